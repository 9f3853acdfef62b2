#pragma once
// The question panel: where the quiz is played.
#include <windows.h>

INT_PTR CALLBACK QuestionPanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
