#pragma once
// The quiz as an author gives it: every field a quiz executable carries,
// texts in code page 1252, and the picture file names. The manifest reader
// and writer, the folder loader and the packed resources all work on it.
// Portable: no windows.h.
#include <string>

#include "quiz/limits.h"

// What the manifest leaves out (the panel colour: kDefaultPanelRed, ... of
// common/quiz_format.h).
constexpr int kDefaultVariant = 0;

// The variant is stored plus one in a byte.
constexpr int kMinVariant = -1;
constexpr int kMaxVariant = 254;

struct SourceQuestion {
  std::string picture;  // file name relative to the folder, UTF-8; empty: no picture
  TextSlot answer;
  TextSlot altAnswer;  // only with two answers per question
  TextSlot thirdText;
  TextSlot hint;        // only with hint modes 2, 3 and 4
  TextSlot secondHint;  // only with hint mode 3
  int line;             // the manifest line of its "[question]", 0 when not from a manifest
  int pictureLine;      // the manifest line of its "image", 0 when none
};

// Everything a quiz executable carries, texts in code page 1252.
struct QuizSource {
  TextSlot title;
  TextSlot author;
  TextSlot explanation;
  TextSlot extraText1;
  TextSlot extraText2;
  int variant;
  int answersPerQuestion;  // 1 or 2
  int hintMode;            // 0 to 255; 2 and 4 bring one hint per question, 3 two
  unsigned char red, green, blue;
  // The quiz's settings (quiz/settings.h), which a quiz carries only when one
  // is chosen: the link's address (empty: the player's own) and the rating
  // options (kRating... bits; 0: the rating as always).
  char webAddress[kWebAddressSize];
  unsigned char rating;
  int questionCount;
  SourceQuestion questions[kMaxQuestions];
  int codeCount;  // the codes kept: at most questionCount once validated
  TextSlot codes[kMaxQuestions];
};

// Whether a hint mode brings a hint per question (2, 3 and 4), and whether it
// brings a second one (3).
inline bool HintModeHasHints(int hintMode) {
  return hintMode == 2 || hintMode == 3 || hintMode == 4;
}
inline bool HintModeHasSecondHints(int hintMode) {
  return hintMode == 3;
}

// Sets every field to what a manifest that gives nothing would give.
void ClearQuizSource(QuizSource& source);
