#pragma once
// The one quiz record: everything the player knows about the quiz. Created
// once by the program entry, filled by the loader, read by every window.
#include <windows.h>

#include "quiz/limits.h"
#include "quiz/question_list.h"

class QuizDocument {
 public:
  QuizDocument();   // the defaults below; creates the fonts and brushes
  ~QuizDocument();  // deletes the brushes and fonts, then every question node
  QuizDocument(const QuizDocument&) = delete;
  QuizDocument& operator=(const QuizDocument&) = delete;

  int variant = 0;
  TextSlot title = {};
  TextSlot author = {};
  TextSlot explanation = {};
  TextSlot extraText1 = {};
  TextSlot extraText2 = {};
  int questionCount = 0;                     // 0 to kMaxQuestions
  int answersPerQuestion = 0;                // 2: every question carries a second answer; else one
  TextSlot rewardCodes[kMaxQuestions] = {};  // slot k - 1: the code for k right answers
  int hintMode = 0;
  HFONT scoreFont = nullptr;
  HFONT titleFont = nullptr;
  unsigned char panelRed = 0;
  unsigned char panelBlue = 0;
  unsigned char panelGreen = 0;
  COLORREF panelColor = 0;
  HBRUSH panelBrush = nullptr;    // background of the question panel
  HBRUSH wrongBrush = nullptr;    // verdict "FAUX"
  HBRUSH rightBrush = nullptr;    // verdict "BRAVO"
  HBRUSH anagramBrush = nullptr;  // verdict "Anagramme"
  HBRUSH nearBrush = nullptr;     // the other verdict words
  HWND headerPanel = nullptr;     // set by the entry once the header panel exists
  char webAddress[kWebAddressSize] = {};
  unsigned ratingOptions = 0;  // the kRating... bits of the quiz's settings; 0: the rating as always
  TextSlot versionText = {};
  QuestionList questions = {nullptr, nullptr};
  TextSlot typedAnswers[kMaxQuestions] = {};  // slot k: the player's answer to question k
};
