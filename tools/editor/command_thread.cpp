// The builder's long commands (a build for "Créer le quiz…" or "Essayer",
// an unpack for "Ouvrir…" of a quiz executable) on a thread of their own, one
// at a time, so that the window goes on answering while large photos are
// shrunk and packed. While one runs the status bar says what it does, the
// pointer shows that the editor works, and the actions that would start
// another are disabled; its result comes back to the window's thread as a
// message, where what follows it (a message box, the trial's player, the
// opened folder) is done.
#include <windows.h>
// ole2.h needs windows.h first.
#include <ole2.h>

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
