#pragma once
// Fills the quiz record from the running executable's packed resources.
#include <windows.h>

#include "common/quiz_format.h"

class QuizDocument;

// The two messages LoadQuiz may show, with the caption "Brolt" (code page 1252).
extern const char kPayloadErrorText[];  // "Erreur dans le décryptage des reponses"
extern const char kCodesErrorText[];    // "Erreur dans le décryptage des codes"
extern const char kLoaderCaption[];     // "Brolt"

// Runs once on a freshly constructed record, before any window exists:
// 1. always sets webAddress (fixed at build time) and versionText;
// 2. without a payload resource (missing or empty), puts in the built-in test
//    quiz and shows nothing;
// 3. a payload that does not unpack, or whose bytes break the layout's limits,
//    shows kPayloadErrorText and leaves the constructor's values with
//    questionCount 0;
// 4. otherwise loads the payload, then the reward codes; codes that are
//    missing, do not unpack or break the limits show kCodesErrorText and leave
//    every reward code empty;
// 5. then the optional settings: their web address replaces the built-in one,
//    their rating options go into ratingOptions;
//    settings that are missing or cannot be read change nothing and say nothing.
void LoadQuiz(QuizDocument& document);
