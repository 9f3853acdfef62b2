#include "checking/rate_answer.h"

#include <cstdio>

#include "app/control_ids.h"
#include "checking/verdict.h"
#include "quiz/quiz_document.h"

void RateAnswer(QuizDocument& quiz, HWND panel, int index) {
  if (index < 0 || index >= quiz.questionCount) return;
  QuestionNode* node = QuestionAt(quiz.questions, static_cast<unsigned>(index));
  if (node == nullptr) return;
  node->found = 0;
  TextSlot typed = {};
  GetDlgItemTextA(panel, IDC_ANSWER_BOX, typed, kTextSlotSize);
  const Verdict verdict = JudgeAnswer(node->answer, typed);
  if (verdict.found) node->found = 1;
  SetDlgItemTextA(panel, IDC_VERDICT, verdict.word);
  RefreshScore(quiz);
}

void RefreshScore(QuizDocument& quiz) {
  int found = 0;
  for (int i = 0; i < quiz.questionCount; ++i) {
    const QuestionNode* node = QuestionAt(quiz.questions, static_cast<unsigned>(i));
    if (node != nullptr && node->found == 1) ++found;
  }
  char score[32];
  std::snprintf(score, sizeof score, " %d / %d", found, quiz.questionCount);
  SetDlgItemTextA(quiz.headerPanel, IDC_SCORE, score);
  SetDlgItemTextA(quiz.headerPanel, IDC_CODE_FIELD, found >= 1 && found <= kMaxQuestions ? quiz.rewardCodes[found - 1] : "      ");
}
