#pragma once
// The program-wide values of the player, one instance each, used only on the
// user-interface thread.
#include <windows.h>

class QuizDocument;

extern QuizDocument* quizDocument;  // the one quiz record, owned by the program entry
extern int currentQuestion;         // 0-based index of the question on show
extern HWND headerPanelWindow;      // the header panel
extern HWND questionPanelWindow;    // the question panel
