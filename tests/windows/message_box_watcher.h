#pragma once
// Watches for message boxes of this process while a test runs: a thread finds
// each one, reads its caption, text, buttons, icon and owner, and clicks the
// answer the test chose for it (OK by default), so that a test can check what
// the player said and asked (or that it said nothing) without a person.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct SeenMessageBox {
  std::string caption;
  std::string text;
  int visibleButtons = 0;
  int visibleIcons = 0;  // icon statics that hold an icon
  bool okButton = false;
  bool hasOwner = false;
  std::vector<int> buttonIds;  // the ids of the visible buttons (IDOK, IDYES, ...), in window order
};

class MessageBoxWatcher {
 public:
  // `answers`: the button to click in each box, in order; OK (or closing the
  // box) for the boxes after them.
  explicit MessageBoxWatcher(std::vector<int> answers = {})
      : answers_(std::move(answers)), thread_([this] { Watch(); }) {}
  ~MessageBoxWatcher() { Stop(); }
  // Every box seen so far, in order.
  std::vector<SeenMessageBox> Seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  // Stops watching and gives every box seen, in order.
  std::vector<SeenMessageBox> Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return Seen();
  }

 private:
  static BOOL CALLBACK ReadChild(HWND child, LPARAM parameter) {
    SeenMessageBox& seen = *reinterpret_cast<SeenMessageBox*>(parameter);
    if (!IsWindowVisible(child)) return TRUE;
    char className[64] = {};
    char text[1024] = {};
    GetClassNameA(child, className, sizeof className);
    GetWindowTextA(child, text, sizeof text);
    const bool isStatic = lstrcmpiA(className, "Static") == 0;
    if (isStatic && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        SendMessageA(child, STM_GETICON, 0, 0) != 0) {
      ++seen.visibleIcons;
    }
    if (isStatic && text[0] != '\0') seen.text += text;
    if (lstrcmpiA(className, "Button") == 0) {
      ++seen.visibleButtons;
      seen.buttonIds.push_back(GetDlgCtrlID(child));
      if (GetDlgCtrlID(child) == IDOK) seen.okButton = true;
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
      if (box == nullptr) {
        Sleep(10);
        continue;
      }
      Sleep(50);  // let the box finish laying out its controls
      SeenMessageBox seen;
      char caption[256] = {};
      GetWindowTextA(box, caption, sizeof caption);
      seen.caption = caption;
      seen.hasOwner = GetWindow(box, GW_OWNER) != nullptr;
      EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(&seen));
      size_t number;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        number = seen_.size();
        seen_.push_back(seen);
      }
      HWND button = GetDlgItem(box, number < answers_.size() ? answers_[number] : IDOK);
      PostMessageA(button != nullptr ? button : box, button != nullptr ? BM_CLICK : WM_CLOSE, 0, 0);
      for (int wait = 0; wait < 500 && IsWindow(box); ++wait) Sleep(10);
    }
  }

  const std::vector<int> answers_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<SeenMessageBox> seen_;
  std::thread thread_;
};
