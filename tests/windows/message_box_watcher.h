#pragma once
// Watches for message boxes of this process while a test runs: a thread finds
// each one, reads its caption and text, and dismisses it, so that a test can
// check what the player said (or that it said nothing) without a person.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SeenMessageBox {
  std::string caption;
  std::string text;
};

class MessageBoxWatcher {
 public:
  MessageBoxWatcher() : thread_([this] { Watch(); }) {}
  ~MessageBoxWatcher() {
    stop_ = true;
    thread_.join();
  }
  // Every box seen so far, in order.
  std::vector<SeenMessageBox> Seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

 private:
  static BOOL CALLBACK FindText(HWND child, LPARAM parameter) {
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") == 0 && GetWindowTextLengthA(child) > 0) {
      char text[1024] = {};
      GetWindowTextA(child, text, sizeof text);
      *reinterpret_cast<std::string*>(parameter) = text;
    }
    return TRUE;
  }
  static BOOL CALLBACK FindBox(HWND window, LPARAM parameter) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    if (process == GetCurrentProcessId() && lstrcmpA(className, "#32770") == 0 && IsWindowVisible(window)) {
      *reinterpret_cast<HWND*>(parameter) = window;
      return FALSE;
    }
    return TRUE;
  }
  void Watch() {
    while (!stop_) {
      HWND box = nullptr;
      EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
      if (box != nullptr) {
        SeenMessageBox seen;
        char caption[256] = {};
        GetWindowTextA(box, caption, sizeof caption);
        seen.caption = caption;
        EnumChildWindows(box, FindText, reinterpret_cast<LPARAM>(&seen.text));
        {
          std::lock_guard<std::mutex> lock(mutex_);
          seen_.push_back(seen);
        }
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        while (IsWindow(box) && !stop_) Sleep(5);
      }
      Sleep(10);
    }
  }

  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<SeenMessageBox> seen_;
  std::thread thread_;
};
