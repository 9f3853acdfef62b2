#pragma once
// The editor's undo and redo: the quiz as it was before each step of the
// author's, and as it was after each step undone. A step is one edit (a
// question added, removed, moved or duplicated, a picture replaced, a
// setting chosen) or the typing in one field up to a pause: keys typed in
// the same field one after another are one step, until the checks' pause
// ends it or an edit elsewhere begins another. Portable: no windows.h.
#include <vector>

#include "tools/editor/editor_quiz.h"

// The steps kept: the oldest are forgotten past it.
constexpr int kMaxUndoSteps = 200;

// Where typing goes: a field of the header, of one question (by its id) or
// one score's code.
struct TypingPlace {
  int key = -1;  // the field's Key; -1 for none
  unsigned question = 0;
  int code = -1;
};

struct EditHistory {
  std::vector<EditorQuiz> undo;  // the states before each step, the last step's last
  std::vector<EditorQuiz> redo;  // the states after each step undone, the last undone's last
  TypingPlace typing;            // the step typing adds to; key -1: the next key typed begins one
};

// Forgets every step: a quiz made or opened.
void ClearHistory(EditHistory& history);

// Keeps `before`, the quiz as it is before an edit, as a step of its own.
void BeginStep(EditHistory& history, const EditorQuiz& before);

// Keeps `before` for a key typed at `place`: the start of a step, unless
// the last step is typing at the same place that no pause has ended.
void BeginTyping(EditHistory& history, const EditorQuiz& before, const TypingPlace& place);

// The pause after typing: the next key begins a step of its own.
void EndTyping(EditHistory& history);

// Undoes the last step: `quiz` becomes what it was before it. The
// thumbnails made since carry over to the questions of the same picture,
// and one asked for and not made yet is asked for again. False when there
// is nothing to undo.
bool Undo(EditHistory& history, EditorQuiz& quiz);

// Does again the last step undone; false when there is none.
bool Redo(EditHistory& history, EditorQuiz& quiz);

// The first question where `a` and `b` differ (another question, picture or
// text at that place; the first one past the shorter list), or `otherwise`
// when their questions are the same: the question to show after an undo.
int ChangedQuestion(const EditorQuiz& a, const EditorQuiz& b, int otherwise);
