// A question dragged to another row of the questions list: the row under
// the mouse is marked while the button is held, and the question goes
// there when it is let go, the questions between moving up or down by one.
// One step to undo. The mouse taken by another window leaves the questions
// as they were.
#include <windows.h>
// commctrl.h needs the types of windows.h first.
#include <commctrl.h>
#include <windowsx.h>

#include "tools/editor/editor.h"
#include "tools/editor/editor_ids.h"

namespace {

int dragged = -1;  // the question held; -1 when none is
int marked = -1;   // the row marked as where it would go

HWND QuestionsList() {
  return GetDlgItem(panelWindow, IDC_QUESTIONS);
}

// The row under the panel's point: the first above the list, the last below it.
int RowAt(LPARAM point) {
  HWND list = QuestionsList();
  POINT at = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  MapWindowPoints(panelWindow, list, &at, 1);
  LVHITTESTINFO hit = {};
  hit.pt = {4, at.y};  // any column of the row
  const int row = ListView_HitTest(list, &hit);
  if (row >= 0) return row;
  const int count = static_cast<int>(editorQuiz.questions.size());
  RECT first;
  if (count == 0 || !ListView_GetItemRect(list, ListView_GetTopIndex(list), &first, LVIR_BOUNDS)) return -1;
  return at.y < first.top ? ListView_GetTopIndex(list) : count - 1;
}

void Mark(int row) {
  HWND list = QuestionsList();
  if (row == marked) return;
  if (marked >= 0) ListView_SetItemState(list, marked, 0, LVIS_DROPHILITED);
  marked = row;
  if (marked >= 0) {
    ListView_SetItemState(list, marked, LVIS_DROPHILITED, LVIS_DROPHILITED);
    ListView_EnsureVisible(list, marked, FALSE);
  }
}

void EndDrag() {
  dragged = -1;
  Mark(-1);
  if (GetCapture() == panelWindow) ReleaseCapture();
}

void MoveQuestionTo(int from, int to) {
  RememberEdit();
  const int step = to > from ? 1 : -1;
  for (int k = from; k != to; k += step) MoveQuestion(editorQuiz, k, k + step);
  currentQuestion = -1;  // another question is at the chosen row now
  RefreshQuestions();
  SelectQuestion(to);
  MarkChanged();
}

}  // namespace

void BeginQuestionDrag(int question) {
  if (question < 0 || question >= static_cast<int>(editorQuiz.questions.size())) return;
  dragged = question;
  SetCapture(panelWindow);
  Mark(question);
}

bool OnQuestionDrag(UINT message, LPARAM lParam) {
  if (dragged < 0) return false;
  switch (message) {
    case WM_MOUSEMOVE: Mark(RowAt(lParam)); return true;
    case WM_LBUTTONUP: {
      const int from = dragged, to = RowAt(lParam);
      EndDrag();
      if (to >= 0 && to != from) MoveQuestionTo(from, to);
      return true;
    }
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != panelWindow) EndDrag();
      return true;
    default: return false;
  }
}
