/*
 * Runs the outer frame from class registration to closing. Creating the window sends WM_CREATE,
 * which reads quizDocument for the status text, so the quiz must be loaded first. The panels are
 * created later by the caller, and each size change places whichever of them exist. Closing saves
 * and ends the message loop but destroys nothing; the teardown after the loop does that.
 */
#include "app/main_window.h"

#include "app/globals.h"
#include "app/one_run.h"
#include "app/saving.h"
#include "progress/answers_file.h"
#include "quiz/quiz_document.h"

// The shared layout spells the main window's style as a number.
static_assert(kMainWindowStyle == (WS_OVERLAPPED | WS_SYSMENU), "the main window has a caption and a close box");

const char kMainWindowClass[] = "WindowsApp";
HBRUSH mainBrush = nullptr;

namespace {

LRESULT OnCreate(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const LayoutBox status = StatusLabelStart(client.bottom);
  CreateLabel(window, quizDocument->versionText, status.x, status.y, status.width, status.height, IDC_STATUS_LABEL);
  SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconA(nullptr, IDI_QUESTION)));
  return 0;
}

// Closing keeps what the player typed: the answer box goes into its slot, then
// the file is written. When that fails the player chooses: try again, quit
// without saving, or go back to the quiz. The window itself stays until the
// process ends.
LRESULT OnClose(HWND window) {
  // This must come before the save, or the answer still being typed would be missing from the
  // file.
  StoreCurrentAnswer(*quizDocument, questionPanelWindow, currentQuestion);
  // Returning 0 without DefWindowProcA, which would destroy the window, keeps the quiz open.
  if (!SaveAnswersBeforeClosing(window)) return 0;
  // Published only after the save has settled: from here a later start waits for this run to end
  // instead of bringing its window forward.
  PublishClosing();
  PostQuitMessage(0);
  return 0;
}

LRESULT OnStatusColor(HDC context, HWND control) {
  if (GetDlgCtrlID(control) != IDC_STATUS_LABEL) return 0;
  SetTextColor(context, RGB(0, 0, 0));
  SetBkMode(context, TRANSPARENT);  // the text stands directly on the label's fill
  // The system does not free a brush returned here, so one brush serves every repaint.
  return reinterpret_cast<LRESULT>(mainBrush);
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return OnCreate(window);
    case WM_SIZE:
      // A minimized window has an empty client area; laying out from it would collapse the panels.
      if (wParam != SIZE_MINIMIZED) LayOutMainWindow(window);
      return 0;
    case WM_CLOSE: return OnClose(window);
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_CTLCOLORSTATIC: return OnStatusColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSEXA known = {};
  known.cbSize = sizeof known;
  // Registering the same class name twice fails, which would make the start give up.
  if (GetClassInfoExA(instance, kMainWindowClass, &known)) return true;  // a second start in one process
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hIconSm = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // A system colour is passed as its index plus one, so that index 0 differs from a null brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_SCROLLBAR + 1);
  windowClass.lpszClassName = kMainWindowClass;
  return RegisterClassExA(&windowClass) != 0;
}

void CenterWindowOver(HWND window, HWND reference) {
  RECT outer;
  RECT moved;
  GetWindowRect(reference, &outer);
  GetWindowRect(window, &moved);
  // Half the spare width goes on each side: a reference from 100 to 1100 and a window 600 wide
  // give 100 + (1000 - 600) / 2 = 300. A window wider than the reference starts left of it.
  const int x = outer.left + ((outer.right - outer.left) - (moved.right - moved.left)) / 2;
  const int y = outer.top + ((outer.bottom - outer.top) - (moved.bottom - moved.top)) / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CreateLabel(HWND parent, const char* text, int x, int y, int width, int height, int id) {
  HWND label = CreateWindowExA(0, "Static", text, WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
}

void LayOutMainWindow(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const int width = client.right;
  const int height = client.bottom;
  // Size messages can arrive before the panels are created, hence the null checks.
  if (questionPanelWindow != nullptr) {
    const LayoutBox box = QuestionPanelBox(width, height);
    SetWindowPos(questionPanelWindow, nullptr, box.x, box.y, box.width, box.height, SWP_NOZORDER);
  }
  if (headerPanelWindow != nullptr) {
    const LayoutBox box = HeaderPanelBox(width);
    SetWindowPos(headerPanelWindow, nullptr, box.x, box.y, box.width, box.height, SWP_NOZORDER);
  }
  // Placed last and at the top of the z-order, so neither panel covers it.
  const LayoutBox status = StatusLabelBox(width, height);
  SetWindowPos(GetDlgItem(window, IDC_STATUS_LABEL), HWND_TOP, status.x, status.y, status.width, status.height,
               SWP_NOOWNERZORDER | SWP_NOACTIVATE);
}
