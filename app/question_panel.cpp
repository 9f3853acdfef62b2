#include "app/question_panel.h"

#include "app/globals.h"
#include "progress/answers_file.h"
#include "quiz/quiz_document.h"

// For now the panel keeps the saved answers and shows the quiz's colour; its
// controls (picture, answer box, verdict, navigation) come with the pictures.
INT_PTR CALLBACK QuestionPanelProc(HWND, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      LoadAnswers(*quizDocument);
      currentQuestion = 0;
      return TRUE;
    case WM_CTLCOLORDLG:
      return reinterpret_cast<INT_PTR>(quizDocument->panelBrush);
    default:
      return FALSE;
  }
}
