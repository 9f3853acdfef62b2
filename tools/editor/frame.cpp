// The editor's main window: the menu, the status bar and the panel that fills
// the rest; files dropped from Explorer; the question before closing.
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include "tools/builder/file_name.h"
#include "tools/builder/manifest.h"
#include "tools/commands/console.h"
#include "tools/commands/files.h"
#include "tools/editor/editor.h"
#include "tools/editor/editor_ids.h"

namespace {

const wchar_t kFrameClass[] = L"QuizEditor";
const wchar_t kProgramName[] = L"Éditeur de quiz";
constexpr int kInitialWidth = 1000;
constexpr int kInitialHeight = 720;

HWND statusBar = nullptr;
HWND focusBeforeLeaving = nullptr;  // the control that had the focus when another window was activated

// The panel fills the client area above the status bar.
void LayOutFrame(HWND frame) {
  RECT client, status;
  GetClientRect(frame, &client);
  SendMessageW(statusBar, WM_SIZE, 0, 0);
  GetWindowRect(statusBar, &status);
  const int height = client.bottom - (status.bottom - status.top);
  MoveWindow(panelWindow, 0, 0, client.right, height > 0 ? height : 0, TRUE);
  LayOutPanel(client.right, height);
  PlaceLongCommandProgress();
}

LRESULT OnFrameCreate(HWND frame) {
  frameWindow = frame;
  statusBar = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, frame,
                              reinterpret_cast<HMENU>(IDC_STATUS), GetModuleHandleW(nullptr), nullptr);
  if (CreatePanel(frame) == nullptr) return -1;
  // The controls get their sizes before any text: an edit filled while it
  // has no width keeps its text scrolled out of sight.
  LayOutFrame(frame);
  DragAcceptFiles(frame, TRUE);
  return 0;
}

// The size under which the fields no longer fit.
void OnMinMaxInfo(HWND frame, MINMAXINFO* limits) {
  if (panelWindow == nullptr) return;
  const SIZE panel = PanelMinimumSize();
  RECT status = {0, 0, 0, 0};
  if (statusBar != nullptr) GetWindowRect(statusBar, &status);
  RECT outer = {0, 0, panel.cx, panel.cy + (status.bottom - status.top)};
  AdjustWindowRectEx(&outer, GetWindowLongW(frame, GWL_STYLE), TRUE, GetWindowLongW(frame, GWL_EXSTYLE));
  limits->ptMinTrackSize.x = outer.right - outer.left;
  limits->ptMinTrackSize.y = outer.bottom - outer.top;
}

// Dropped pictures become questions; a dropped quiz folder, quiz.txt or quiz executable is opened.
void OnDropFiles(HDROP drop) {
  std::vector<std::wstring> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT k = 0; k < count; ++k) {
    std::wstring path(DragQueryFileW(drop, k, nullptr, 0) + 1, L'\0');
    DragQueryFileW(drop, k, &path[0], static_cast<UINT>(path.size()));
    path.resize(path.size() - 1);
    paths.push_back(path);
  }
  DragFinish(drop);
  SetForegroundWindow(frameWindow);
  if (paths.size() == 1) {
    const std::wstring& path = paths[0];
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    const std::wstring name = FileNameOf(path);
    const bool executable = name.size() > 4 && lstrcmpiW(name.c_str() + name.size() - 4, L".exe") == 0;
    if (folder || executable || lstrcmpiW(name.c_str(), Wide(kManifestName).c_str()) == 0) {
      if (MayDropChanges()) OpenQuizPath(path);
      return;
    }
  }
  AddPictureFiles(paths);
}

void OnFrameClose(HWND frame) {
  if (LongCommandRunning()) {  // a build writes its file beside the target until it is checked
    CloseAfterLongCommand();
    return;
  }
  if (MayDropChanges()) DestroyWindow(frame);
}

// A dialog inside a frame: the focus goes back to where it was when the frame
// is activated again.
void OnActivate(WPARAM state) {
  if (LOWORD(state) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(panelWindow, focus)) focusBeforeLeaving = focus;
  } else if (focusBeforeLeaving != nullptr && IsWindow(focusBeforeLeaving)) {
    SetFocus(focusBeforeLeaving);
  }
}

LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return OnFrameCreate(frame);
    case WM_SIZE: LayOutFrame(frame); return 0;
    case WM_GETMINMAXINFO: OnMinMaxInfo(frame, reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
    case WM_COMMAND: RunEditorCommand(LOWORD(wParam)); return 0;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_ACTIVATE: OnActivate(wParam); return 0;
    case WM_SETFOCUS:  // the first field when nothing had the focus yet
      if (focusBeforeLeaving == nullptr) SendMessageW(panelWindow, WM_NEXTDLGCTL, 0, FALSE);
      return 0;
    case WM_CLOSE: OnFrameClose(frame); return 0;
    case WM_APP_COMMAND_DONE: OnLongCommandDone(lParam); return 0;
    case WM_APP_COMMAND_PROGRESS: OnLongCommandProgress(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case WM_SETCURSOR:  // the panel and its controls ask here first
      if (LOWORD(lParam) == HTCLIENT && SetLongCommandCursor()) return TRUE;
      return DefWindowProcW(frame, message, wParam, lParam);
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(frame, message, wParam, lParam);
  }
}

// The program's name, version and purpose.
void ShowAbout() {
  MessageBoxW(frameWindow,
              L"Éditeur de quiz, version " QUIZ_VERSION
              L"\n\nFait des quiz à images pour Windows : des images et leurs réponses deviennent un seul "
              L"fichier .exe, le lecteur et le quiz ensemble.",
              L"À propos de l'éditeur de quiz", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

bool RegisterFrameClass(HINSTANCE instance) {
  WNDCLASSEXW frameClass = {};
  frameClass.cbSize = sizeof frameClass;
  frameClass.lpfnWndProc = FrameProc;
  frameClass.hInstance = instance;
  frameClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_EDITOR));
  frameClass.hIconSm = frameClass.hIcon;
  frameClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  frameClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  frameClass.lpszMenuName = MAKEINTRESOURCEW(IDR_EDITOR_MENU);
  frameClass.lpszClassName = kFrameClass;
  return RegisterClassExW(&frameClass) != 0;
}

HWND CreateFrame(HINSTANCE instance) {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = kInitialWidth < work.right - work.left ? kInitialWidth : work.right - work.left;
  const int height = kInitialHeight < work.bottom - work.top ? kInitialHeight : work.bottom - work.top;
  return CreateWindowExW(WS_EX_CONTROLPARENT, kFrameClass, kProgramName, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                         work.left + (work.right - work.left - width) / 2,
                         work.top + (work.bottom - work.top - height) / 2, width, height, nullptr, nullptr, instance,
                         nullptr);
}

void RunEditorCommand(int command) {
  const bool startsCommand = command == IDM_NEW || command == IDM_OPEN || command == IDM_BUILD ||
                             command == IDM_BUILD_PAGE || command == IDM_TRY;
  if (startsCommand && LongCommandRunning()) {  // an accelerator of a disabled item
    MessageBeep(MB_ICONWARNING);
    return;
  }
  switch (command) {
    case IDM_NEW: NewQuiz(); break;
    case IDM_OPEN: ChooseQuizToOpen(); break;
    case IDM_SAVE: SaveQuiz(false); break;
    case IDM_SAVE_AS: SaveQuiz(true); break;
    case IDM_BUILD: ChooseWhereToBuild(); break;
    case IDM_BUILD_PAGE: ChooseWhereToBuildPage(); break;
    case IDM_TRY: TryQuiz(); break;
    case IDM_QUIT: PostMessageW(frameWindow, WM_CLOSE, 0, 0); break;
    case IDM_HEADER_PREVIEW: ToggleHeaderPreview(); break;
    case IDM_ADD_PICTURES: ChoosePicturesToAdd(); break;
    case IDM_REPLACE_PICTURE: ChooseReplacementPicture(); break;
    case IDM_TURN_LEFT: TurnChosenPicture(-1); break;
    case IDM_TURN_RIGHT: TurnChosenPicture(1); break;
    case IDM_MOVE_UP: MoveChosenQuestion(-1); break;
    case IDM_MOVE_DOWN: MoveChosenQuestion(1); break;
    case IDM_REMOVE: RemoveChosenQuestion(); break;
    case IDM_UNDO: UndoEdit(); break;
    case IDM_REDO: RedoEdit(); break;
    case IDM_DUPLICATE: DuplicateChosenQuestion(); break;
    case IDM_ABOUT: ShowAbout(); break;
    default: break;
  }
}

void UpdateCaption() {
  const std::wstring caption = QuizDisplayName() + (quizChanged ? L"*" : L"") + L" - " + kProgramName;
  SetWindowTextW(frameWindow, caption.c_str());
}

void SetStatus(const std::wstring& text) {
  SendMessageW(statusBar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
