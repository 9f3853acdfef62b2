#pragma once
// The question panel: the picture, the answer box, the verdict, the arrows and
// the list of pictures. It owns the current question and the picture shown.
#include <windows.h>

#include "quiz/limits.h"

constexpr int IDC_PICTURE = 9907;
constexpr int IDC_PREV_BUTTON = 9906;
constexpr int IDC_NEXT_BUTTON = 9905;

// The answer box's own procedure, kept when the box is subclassed.
extern WNDPROC answerBoxPrevProc;

INT_PTR CALLBACK QuestionPanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Shows question `index` (always currentQuestion): its picture, its list entry,
// its stored answer, and that answer's verdict.
void ShowQuestion(HWND panel, int index);

// The answer box's subclass: Enter rates on release, F2 saves, Tab and Enter
// never enter the text, focus selects it, losing focus rates it.
LRESULT CALLBACK AnswerBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);

// Rates the questions whose answers a late read of the answers file filled
// in (`filled`, by question), so that the verdicts and the score count them;
// the answer box keeps what the player typed, or takes the file's answer for
// the question on show when it was empty.
void RateFilledAnswers(HWND panel, const bool (&filled)[kMaxQuestions]);
