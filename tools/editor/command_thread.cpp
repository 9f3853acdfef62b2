// The builder's long commands (a build for "Créer le quiz…" or "Essayer",
// an unpack for "Ouvrir…" of a quiz executable) on a thread of their own, one
// at a time, so that the window goes on answering while large photos are
// shrunk and packed. While one runs the status bar says what it does, the
// pointer shows that the editor works, and the actions that would start
// another are disabled; its result comes back to the window's thread as a
// message, where what follows it (a message box, the trial's player, the
// opened folder) is done. A build that shrinks pictures says how far it is:
// a progress bar appears in the status bar with a button that cancels it.
#include <windows.h>
// ole2.h needs windows.h first.
#include <ole2.h>

#include <atomic>
#include <memory>
#include <thread>

#include "tools/editor/editor.h"
#include "tools/editor/editor_ids.h"

namespace {

struct Finished {
  CommandResult result;
};

std::thread runner;
LongCommandDone whenDone;  // touched on the window's thread only
bool running = false;
bool closeWhenDone = false;
std::wstring workingText;                  // the status bar's words while it runs
std::atomic<bool> cancelRequested{false};  // set on the window's thread, read on the command's
HWND progressBar = nullptr;                // children of the status bar, made when first needed
HWND cancelButton = nullptr;
HWND focusBeforeCancel = nullptr;  // the control the button's click took the focus from

// The progress bar's and the button's width, at the status bar's right.
constexpr int kProgressWidth = 220;
constexpr int kCancelWidth = 90;

// The actions that start a command, or replace the quiz it works on.
const int kCommandActions[] = {IDM_NEW, IDM_OPEN, IDM_BUILD, IDM_BUILD_PAGE, IDM_TRY};

void EnableCommandActions(bool enabled) {
  HMENU menu = GetMenu(frameWindow);
  for (int id : kCommandActions) {
    EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    HWND button = GetDlgItem(panelWindow, id);
    if (button == nullptr) continue;
    // A disabled button would keep the focus, and the keys typed meanwhile with it.
    if (!enabled && GetFocus() == button) SendMessageW(panelWindow, WM_NEXTDLGCTL, 0, FALSE);
    EnableWindow(button, enabled);
  }
}

// Makes Windows ask the window under the pointer for its cursor again.
void RefreshCursor() {
  POINT at;
  if (GetCursorPos(&at)) SetCursorPos(at.x, at.y);
}

// The status bar's button sends its click to the frame, where commands go.
LRESULT CALLBACK StatusBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDC_CANCEL_BUILD) {
    CancelLongCommand();
    return 0;
  }
  return DefSubclassProc(bar, message, wParam, lParam);
}

void MakeProgressControls() {
  if (progressBar != nullptr) return;
  HWND bar = GetDlgItem(frameWindow, IDC_STATUS);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  progressBar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | PBS_SMOOTH, 0, 0, 0, 0, bar,
                                reinterpret_cast<HMENU>(IDC_BUILD_PROGRESS), instance, nullptr);
  cancelButton = CreateWindowExW(0, L"BUTTON", L"Annuler", WS_CHILD | BS_PUSHBUTTON, 0, 0, 0, 0, bar,
                                 reinterpret_cast<HMENU>(IDC_CANCEL_BUILD), instance, nullptr);
  SendMessageW(cancelButton, WM_SETFONT, SendMessageW(bar, WM_GETFONT, 0, 0), FALSE);
  SetWindowSubclass(bar, StatusBarProc, 0, 0);
  PlaceLongCommandProgress();
}

void ShowProgressControls(bool shown) {
  if (progressBar == nullptr) return;
  if (!shown && GetFocus() == cancelButton) {
    if (focusBeforeCancel != nullptr && IsWindow(focusBeforeCancel)) {
      SetFocus(focusBeforeCancel);
    } else {
      SendMessageW(panelWindow, WM_NEXTDLGCTL, 0, FALSE);
    }
  }
  ShowWindow(progressBar, shown ? SW_SHOWNOACTIVATE : SW_HIDE);
  ShowWindow(cancelButton, shown ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void Run(LongCommand command) {
  const HRESULT com = CoInitialize(nullptr);  // the picture services the build uses
  std::unique_ptr<Finished> finished(new Finished{command()});
  if (SUCCEEDED(com)) CoUninitialize();
  if (PostMessageW(frameWindow, WM_APP_COMMAND_DONE, 0, reinterpret_cast<LPARAM>(finished.get()))) {
    finished.release();
  }
}

}  // namespace

bool StartLongCommand(const std::wstring& working, bool holdPanel, LongCommand command, LongCommandDone done) {
  if (running) {
    MessageBeep(MB_ICONWARNING);
    return false;
  }
  running = true;
  whenDone = done;
  workingText = working;
  cancelRequested = false;
  EnableCommandActions(false);
  if (holdPanel) EnableWindow(panelWindow, FALSE);
  SetStatus(working);
  RefreshCursor();
  runner = std::thread(Run, command);
  return true;
}

bool LongCommandRunning() {
  return running;
}

void OnLongCommandDone(LPARAM finishedPointer) {
  std::unique_ptr<Finished> finished(reinterpret_cast<Finished*>(finishedPointer));
  if (runner.joinable()) runner.join();  // it has posted its last word
  running = false;
  ShowProgressControls(false);
  EnableWindow(panelWindow, TRUE);
  EnableCommandActions(true);
  RefreshCursor();
  LongCommandDone done;
  done.swap(whenDone);
  if (done) done(finished->result);
  if (closeWhenDone) PostMessageW(frameWindow, WM_CLOSE, 0, 0);
}

bool SetLongCommandCursor() {
  if (!running) return false;
  SetCursor(LoadCursorA(nullptr, IDC_APPSTARTING));
  return true;
}

void CloseAfterLongCommand() {
  closeWhenDone = true;
  SetStatus(L"L'éditeur se fermera dès que la commande en cours sera finie.");
}

void WaitForLongCommand() {
  if (runner.joinable()) runner.join();
}

BuildProgress LongCommandProgress() {
  BuildProgress progress;
  progress.picture = [](int done, int total, const std::string&) {
    PostMessageW(frameWindow, WM_APP_COMMAND_PROGRESS, static_cast<WPARAM>(done), static_cast<LPARAM>(total));
  };
  progress.cancel = &cancelRequested;
  return progress;
}

void OnLongCommandProgress(int done, int total) {
  if (!running || cancelRequested) return;  // a late word, or one the author no longer waits for
  MakeProgressControls();
  SendMessageW(progressBar, PBM_SETRANGE32, 0, total);
  SendMessageW(progressBar, PBM_SETPOS, done, 0);
  if (!IsWindowVisible(progressBar)) {
    focusBeforeCancel = GetFocus();
    ShowProgressControls(true);
  }
  SetStatus(workingText + L" image " + std::to_wstring(done) + L" sur " + std::to_wstring(total));
}

void CancelLongCommand() {
  if (!running || cancelRequested) return;
  cancelRequested = true;
  ShowProgressControls(false);  // the focus back where the author was, before the button goes
  SetStatus(L"Annulation : les images en cours sont finies, rien n'est écrit…");
}

void PlaceLongCommandProgress() {
  if (progressBar == nullptr) return;
  HWND bar = GetParent(progressBar);
  RECT area;
  GetClientRect(bar, &area);
  const int grip = GetSystemMetrics(SM_CXVSCROLL);  // the size grip's corner
  const int height = area.bottom - 4;
  const int buttonLeft = area.right - grip - kCancelWidth;
  MoveWindow(cancelButton, buttonLeft, 2, kCancelWidth - 4, height, TRUE);
  MoveWindow(progressBar, buttonLeft - kProgressWidth, 3, kProgressWidth - 6, height - 2, TRUE);
}
