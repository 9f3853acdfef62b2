#pragma once
// Rating on the real controls: the answer box and verdict label of the
// question panel, the score label and code field of the header panel.
#include <windows.h>

class QuizDocument;

// Rates the answer box of `panel` against question `index`: writes the verdict
// word into the panel's verdict label, sets the question's found flag, then
// refreshes the score. An index outside 0 .. questionCount - 1 changes nothing.
void RateAnswer(QuizDocument& quiz, HWND panel, int index);

// Counts the found questions and writes " k / n" into the header's score label
// and the reward code for k (six spaces for none) into its code field.
void RefreshScore(QuizDocument& quiz);
