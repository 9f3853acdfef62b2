// quiz-editor: a Windows editor of quiz folders, for authors who would rather
// not write quiz.txt by hand. It reads, checks, writes and builds quizzes
// with the quiz builder's own library and commands, and carries the player as
// quiz-builder.exe does, so an author needs this one file.
//   quiz-editor [DOSSIER | DOSSIER\quiz.txt | QUIZ.exe]
//
// This file starts the program; the main window is in frame.cpp, its
// controls in panel.cpp, the checks in problems.cpp, the pictures in
// pictures.cpp and the files in quiz_files.cpp.
#include <windows.h>
// ole2.h and shellapi.h need windows.h first.
#include <ole2.h>
#include <shellapi.h>

#include "tools/editor/background.h"
#include "tools/editor/editor.h"
#include "tools/editor/editor_ids.h"

EditorQuiz editorQuiz;
std::wstring quizFolder;
bool quizChanged = false;
int currentQuestion = -1;
int currentCode = -1;
HWND frameWindow = nullptr;
HWND panelWindow = nullptr;
HIMAGELIST thumbnails = nullptr;

const char kManifestComment[] = "# Quiz enregistré par l'éditeur de quiz.\n";

namespace {

// Keys first go to the accelerators, then to the panel's dialog keys (Tab,
// mnemonics), then to their window.
int RunMessageLoop(HACCEL keys) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (TranslateAcceleratorW(frameWindow, keys, &message)) continue;
    if (IsDialogMessageW(panelWindow, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

// The quiz named on the command line; empty when none is.
std::wstring CommandLineQuiz() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  const std::wstring named = arguments != nullptr && count == 2 ? arguments[1] : L"";
  LocalFree(arguments);
  return named;
}

// A quiz executable is unpacked into a folder the author names, in a dialog
// that needs the window shown; a folder opens before the window is shown.
bool IsQuizExecutable(const std::wstring& path) {
  return path.size() > 4 && lstrcmpiW(path.c_str() + path.size() - 4, L".exe") == 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  const HRESULT com = OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls = {sizeof controls,
                                   ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  thumbnails = ImageList_Create(kThumbnailWidth, kThumbnailHeight, ILC_COLOR24, 16, 16);
  int result = 1;
  if (RegisterFrameClass(instance) && CreateFrame(instance) != nullptr) {
    StartBackgroundWork(panelWindow);
    ClearEditorQuiz(editorQuiz);
    ShowQuiz();
    UpdateCaption();
    ShowChecking();
    RunChecks();
    // The window is first drawn with the quiz it opens, its controls in place.
    const std::wstring named = CommandLineQuiz();
    if (!named.empty() && !IsQuizExecutable(named)) OpenQuizPath(named);
    ShowWindow(frameWindow, show);
    UpdateWindow(frameWindow);
    if (IsQuizExecutable(named)) OpenQuizPath(named);
    result = RunMessageLoop(LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_EDITOR_KEYS)));
  }
  WaitForLongCommand();
  const bool stopped = StopBackgroundWork();
  RemoveTrialFiles();
  ImageList_Destroy(thumbnails);
  if (SUCCEEDED(com)) OleUninitialize();
  // Checks still running use the program's values: they end with the process, before those are destroyed.
  if (!stopped) ExitProcess(static_cast<UINT>(result));
  return result;
}
