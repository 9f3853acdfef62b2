// A code typed straight into the codes table: an edit over the Code cell of
// a score, opened by a double-click, Enter or F2 on the table. Enter keeps
// the code and goes on to the next score's cell, Escape leaves the code as
// it was, and leaving the cell keeps what was typed. The code is written
// through the code field below the table, so that it is one edit as typing
// there is, undone with Ctrl+Z.
#include <windows.h>
// commctrl.h needs the types of windows.h first.
#include <commctrl.h>

#include "tools/commands/console.h"
#include "tools/editor/editor.h"
#include "tools/editor/editor_ids.h"

namespace {

HWND cell = nullptr;         // the edit, a child of the codes table; hidden between uses
int editedCode = -1;         // the score whose code it holds; -1 while it is hidden
WNDPROC editProc = nullptr;  // the edit's own

// Hides the edit; `keep`: its text becomes the code.
void CloseCell(bool keep) {
  const int code = editedCode;
  if (code < 0) return;
  editedCode = -1;  // hiding it takes its focus away: no second close
  std::wstring text(GetWindowTextLengthW(cell) + 1, L'\0');
  GetWindowTextW(cell, &text[0], static_cast<int>(text.size()));
  SetFocus(GetDlgItem(panelWindow, IDC_CODES));
  ShowWindow(cell, SW_HIDE);
  if (!keep || code >= static_cast<int>(editorQuiz.codes.size())) return;
  const std::string typed = Utf8(text.c_str());
  if (typed == editorQuiz.codes[code]) return;
  SelectCode(code);
  EndTypingStep();                                                         // a cell is a step of its own
  SetWindowTextW(GetDlgItem(panelWindow, IDC_CODE), Wide(typed).c_str());  // the field's edit writes it
  EndTypingStep();
}

LRESULT CALLBACK CellProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;  // Enter and Escape are the cell's, not the panel's
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        const int next = editedCode + 1;
        CloseCell(true);
        if (next < static_cast<int>(editorQuiz.codes.size())) EditCodeInPlace(next);
        return 0;
      }
      if (wParam == VK_ESCAPE) {
        CloseCell(false);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == L'\r' || wParam == 27) return 0;  // no beep
      break;
    case WM_KILLFOCUS: CloseCell(true); break;
    default: break;
  }
  return CallWindowProcW(editProc, edit, message, wParam, lParam);
}

}  // namespace

void EditCodeInPlace(int code) {
  HWND list = GetDlgItem(panelWindow, IDC_CODES);
  if (code < 0 || code >= static_cast<int>(editorQuiz.codes.size())) return;
  CloseCell(true);
  if (cell == nullptr) {
    cell = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 0, 0, list, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    if (cell == nullptr) return;
    editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(cell, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CellProc)));
    SendMessageW(cell, EM_LIMITTEXT, kFields[kCode].high, 0);
  }
  SendMessageW(cell, WM_SETFONT, SendMessageW(list, WM_GETFONT, 0, 0), FALSE);
  SelectCode(code);
  RECT box;
  ListView_GetSubItemRect(list, code, 1, LVIR_BOUNDS, &box);
  SetWindowTextW(cell, Wide(editorQuiz.codes[code]).c_str());
  SetWindowPos(cell, HWND_TOP, box.left, box.top, box.right - box.left, box.bottom - box.top, SWP_SHOWWINDOW);
  editedCode = code;
  SetFocus(cell);
  SendMessageW(cell, EM_SETSEL, 0, -1);
}
