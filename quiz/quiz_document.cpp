#include "quiz/quiz_document.h"

#include <cstring>

#include "common/header_layout.h"
#include "common/quiz_format.h"
#include "quiz/player_fonts.h"

namespace {

void DeleteHandle(HGDIOBJ object) {
  if (object != nullptr) DeleteObject(object);
}

}  // namespace

QuizDocument::QuizDocument() {
  // The question list is already empty (member initialiser), before any handle exists.
  scoreFont = CreatePlayerFont(kScoreFont);
  titleFont = CreatePlayerFont(kTitleFont);
  variant = 0;
  std::strcpy(title, "nom du brolt");
  std::strcpy(author, " createur");
  questionCount = 2;
  panelRed = kDefaultPanelRed;
  panelGreen = kDefaultPanelGreen;
  panelBlue = kDefaultPanelBlue;
  panelBrush = CreateSolidBrush(RGB(kDefaultPanelRed, kDefaultPanelGreen, kDefaultPanelBlue));
  panelColor = 0x00969BFF;  // not the brush's colour: only a loaded quiz makes the two agree
  answersPerQuestion = 1;
  hintMode = 0;
  wrongBrush = CreateSolidBrush(RGB(255, 0, 0));
  rightBrush = CreateSolidBrush(RGB(0, 255, 0));
  anagramBrush = CreateSolidBrush(RGB(255, 100, 0));
  nearBrush = CreateSolidBrush(RGB(255, 203, 38));
}

QuizDocument::~QuizDocument() {
  DeleteHandle(panelBrush);
  DeleteHandle(wrongBrush);
  DeleteHandle(rightBrush);
  DeleteHandle(anagramBrush);
  DeleteHandle(nearBrush);
  DeleteHandle(titleFont);
  DeleteHandle(scoreFont);
  DestroyQuestionList(questions);
}
