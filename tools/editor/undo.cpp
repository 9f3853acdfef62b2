// Undo and redo in the window: each edit of the panel keeps the quiz as it
// was before it (tools/editor/edit_history.h), and Ctrl+Z / Ctrl+Y put a
// kept state back in every field and list, with the question that was shown.
#include <windows.h>

#include "tools/editor/edit_history.h"
#include "tools/editor/editor.h"
#include "tools/editor/editor_ids.h"

namespace {

EditHistory history;

// Shows the quiz an undo or redo put back, at the first question it changed.
void ShowStep(const EditorQuiz& before, bool done) {
  if (!done) {
    MessageBeep(MB_OK);
    return;
  }
  // The fields are disabled for a moment while the quiz is shown again: the
  // focus goes back where it was, or to the list when its field stays disabled.
  HWND focus = GetFocus();
  ShowEditedQuiz(ChangedQuestion(before, editorQuiz, currentQuestion));
  if (focus != nullptr && IsWindowEnabled(focus)) {
    SendMessageW(panelWindow, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
  } else {
    FocusControl(IDC_QUESTIONS);
  }
  MarkChanged();
}

}  // namespace

void ForgetEdits() {
  ClearHistory(history);
}

void RememberEdit() {
  BeginStep(history, editorQuiz);
}

void RememberTyping(Key key) {
  TypingPlace place;
  place.key = key;
  if (kFields[key].section == kQuestion && currentQuestion >= 0)
    place.question = editorQuiz.questions[currentQuestion].id;
  if (kFields[key].section == kCodes) place.code = currentCode;
  BeginTyping(history, editorQuiz, place);
}

void EndTypingStep() {
  EndTyping(history);
}

void UndoEdit() {
  const EditorQuiz before = editorQuiz;
  ShowStep(before, Undo(history, editorQuiz));
}

void RedoEdit() {
  const EditorQuiz before = editorQuiz;
  ShowStep(before, Redo(history, editorQuiz));
}

void DuplicateChosenQuestion() {
  if (currentQuestion < 0) return;
  const EditorQuiz before = editorQuiz;
  const int copy = DuplicateQuestion(editorQuiz, currentQuestion);
  if (copy < 0) {
    MessageBeep(MB_ICONWARNING);
    return;
  }
  BeginStep(history, before);
  RefreshQuestions();
  SelectQuestion(copy);
  MarkChanged();
}
