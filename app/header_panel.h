#pragma once
// The header band: title, author, explanation, score, reward code, "Sauver"
// and the link to the author's web address, on a light blue of its own.
#include <windows.h>

constexpr int IDC_LINK = 24;
constexpr int IDC_BY_LABEL = 25;
constexpr int IDC_AUTHOR = 26;
constexpr int IDC_SAVE_BUTTON = 27;
constexpr int IDC_EXPLANATION = 28;
constexpr int IDC_TITLE = 29;
constexpr int IDC_CODE_LABEL = 31;
constexpr int IDC_RULE_TOP = 120;
constexpr int IDC_RULE_LEFT = 121;
constexpr int IDC_RULE_RIGHT = 122;

// The panel's background, RGB(128, 128, 255): created when the panel starts,
// deleted when it is destroyed.
extern HBRUSH headerBrush;

INT_PTR CALLBACK HeaderPanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Gives the link label an underlined font of three quarters of its height and
// the hand cursor of the resources.
void SetupLinkLabel(HWND label);
