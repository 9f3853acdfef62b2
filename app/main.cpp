// Program entry: builds the quiz and its windows, runs the message loop, and
// tears everything down in order.
#include <windows.h>

#include "app/globals.h"
#include "app/player.h"

namespace {

// Offers every message to the question panel's dialog keyboard handling first.
int RunMessageLoop() {
  MSG message;
  for (;;) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return 0;
    if (questionPanelWindow != nullptr && IsDialogMessageA(questionPanelWindow, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const int failed = StartPlayer(instance);
  if (failed != 0 || quizDocument == nullptr) return failed;  // nothing to run: it said why
  const int exitCode = RunMessageLoop();
  StopPlayer();
  return exitCode;
}
