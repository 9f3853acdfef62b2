/*
 * Handles stay null until start-up fills them; teardown nulls them again.
 */
#include "app/globals.h"

QuizDocument* quizDocument = nullptr;
int currentQuestion = 0;
HWND headerPanelWindow = nullptr;
HWND questionPanelWindow = nullptr;
