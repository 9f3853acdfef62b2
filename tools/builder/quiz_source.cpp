/*
 * Resets a QuizSource to what an empty manifest would give, so that one object can be filled
 * again: the single texts are emptied by their first byte, the questions and codes overwritten
 * whole.
 */
#include "tools/builder/quiz_source.h"

#include <cstring>

#include "common/quiz_format.h"

void ClearQuizSource(QuizSource& source) {
  source.title[0] = source.author[0] = source.explanation[0] = source.extraText1[0] = source.extraText2[0] = '\0';
  source.variant = kDefaultVariant;
  source.answersPerQuestion = 1;
  source.hintMode = 0;
  source.red = kDefaultPanelRed;
  source.green = kDefaultPanelGreen;
  source.blue = kDefaultPanelBlue;
  source.webAddress[0] = '\0';
  source.rating = 0;
  source.questionCount = 0;
  for (SourceQuestion& question : source.questions) question = SourceQuestion();
  source.codeCount = 0;
  std::memset(source.codes, 0, sizeof source.codes);
}
