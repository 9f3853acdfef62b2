#include "checking/rate_answer.h"

#include <cstdio>
#include <cstring>

#include "checking/verdict.h"
#include "common/control_ids.h"
#include "common/header_layout.h"
#include "quiz/quiz_document.h"
#include "quiz/settings.h"

namespace {

// Writes a control's text only when it changes. Every rating rewrites the
// verdict, the score and the code, mostly with what they already show; each
// write costs a trip to the window server and a repaint of the control.
void SetTextIfChanged(HWND dialog, int id, const char* text) {
  char shown[kTextSlotSize + 1];
  const UINT length = GetDlgItemTextA(dialog, id, shown, sizeof shown);
  if (length < sizeof shown - 1 && std::strcmp(shown, text) == 0) return;
  SetDlgItemTextA(dialog, id, text);
}

}  // namespace

void RateAnswer(QuizDocument& quiz, HWND panel, int index) {
  if (index < 0 || index >= quiz.questionCount) return;
  QuestionNode* node = QuestionAt(quiz.questions, static_cast<unsigned>(index));
  if (node == nullptr) return;
  node->found = 0;
  TextSlot typed = {};
  GetDlgItemTextA(panel, IDC_ANSWER_BOX, typed, kTextSlotSize);
  // The quiz's settings name the rating options; the player's own bits and the
  // cascade's are the same ones.
  static_assert(kRateIgnoringAccentsAndCase == kRatingIgnoreAccentsAndCase, "one meaning per bit");
  static_assert(kRateAcceptingSecondAnswer == kRatingAcceptSecondAnswer, "one meaning per bit");
  const Verdict verdict = JudgeAnswerWithOptions(node->answer, node->altAnswer, typed, quiz.ratingOptions);
  if (verdict.found) node->found = 1;
  SetTextIfChanged(panel, IDC_VERDICT, verdict.word);
  RefreshScore(quiz);
}

void RefreshScore(QuizDocument& quiz) {
  int found = 0;
  for (int i = 0; i < quiz.questionCount; ++i) {
    const QuestionNode* node = QuestionAt(quiz.questions, static_cast<unsigned>(i));
    if (node != nullptr && node->found == 1) ++found;
  }
  char score[32];
  std::snprintf(score, sizeof score, kScoreFormat, found, quiz.questionCount);
  SetTextIfChanged(quiz.headerPanel, IDC_SCORE, score);
  SetTextIfChanged(quiz.headerPanel, IDC_CODE_FIELD,
                   found >= 1 && found <= kMaxQuestions ? quiz.rewardCodes[found - 1] : "      ");
}
