/*
 * Keeps whole copies of the quiz on two stacks. An edit pushes the state before it on undo and
 * empties redo; undoing or redoing pops one stack into the quiz and pushes the state it replaces
 * on the other. Callers must therefore record the quiz before they change it.
 */
#include "tools/editor/edit_history.h"

#include <algorithm>
#include <utility>

namespace {

bool SamePlace(const TypingPlace& a, const TypingPlace& b) {
  return a.key == b.key && a.question == b.question && a.code == b.code;
}

// The quiz `restored` with the thumbnails `current` holds for the same
// pictures: the list's images live as long as the quiz's folder is open.
void CarryThumbnails(const EditorQuiz& current, EditorQuiz& restored) {
  for (EditorQuestion& question : restored.questions) {
    for (const EditorQuestion& now : current.questions) {
      // The picture bytes are compared as pointers, so equal bytes loaded anew do not match.
      if (now.id == question.id && now.pictureBytes == question.pictureBytes && now.thumbnail >= 0) {
        question.thumbnail = now.thumbnail;
      }
    }
    if (question.thumbnail < kThumbnailNotMade) question.thumbnail = kThumbnailNotMade;  // asked for elsewhere
  }
}

// Makes `quiz` the last state of `from`, keeping the state it leaves on `to`.
bool Step(std::vector<EditorQuiz>& from, std::vector<EditorQuiz>& to, EditorQuiz& quiz) {
  if (from.empty()) return false;
  EditorQuiz restored = std::move(from.back());
  from.pop_back();
  // Must come before the quiz is moved from below, while its thumbnails can still be read.
  CarryThumbnails(quiz, restored);
  to.push_back(std::move(quiz));
  quiz = std::move(restored);
  return true;
}

}  // namespace

void ClearHistory(EditHistory& history) {
  history.undo.clear();
  history.redo.clear();
  history.typing = TypingPlace();
}

void BeginStep(EditHistory& history, const EditorQuiz& before) {
  history.typing = TypingPlace();
  history.redo.clear();
  // Redo needs no such check: undoing and redoing only move states between the stacks, so their
  // total does not grow.
  if (history.undo.size() >= static_cast<size_t>(kMaxUndoSteps)) history.undo.erase(history.undo.begin());
  history.undo.push_back(before);
}

void BeginTyping(EditHistory& history, const EditorQuiz& before, const TypingPlace& place) {
  // Typing "abc" in one field without a pause keeps only the state before "a", so one undo removes
  // all three. Key -1 would otherwise match a place just reset.
  if (place.key >= 0 && SamePlace(place, history.typing) && !history.undo.empty()) {
    history.redo.clear();
    return;
  }
  BeginStep(history, before);
  history.typing = place;
}

void EndTyping(EditHistory& history) {
  history.typing = TypingPlace();
}

bool Undo(EditHistory& history, EditorQuiz& quiz) {
  history.typing = TypingPlace();
  return Step(history.undo, history.redo, quiz);
}

bool Redo(EditHistory& history, EditorQuiz& quiz) {
  history.typing = TypingPlace();
  return Step(history.redo, history.undo, quiz);
}

int ChangedQuestion(const EditorQuiz& a, const EditorQuiz& b, int otherwise) {
  const size_t count = std::min(a.questions.size(), b.questions.size());
  for (size_t k = 0; k < count; ++k) {
    const EditorQuestion &x = a.questions[k], &y = b.questions[k];
    bool same = x.id == y.id && x.picture == y.picture && x.pictureBytes == y.pictureBytes;
    for (int key = 0; same && key < kKeyCount; ++key) same = x.texts[key] == y.texts[key];
    if (!same) return static_cast<int>(k);
  }
  // With 3 and 4 questions, the first 3 alike, this gives 3, an index the shorter list lacks.
  return a.questions.size() != b.questions.size() ? static_cast<int>(count) : otherwise;
}
