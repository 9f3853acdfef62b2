#pragma once
// The main window: a fixed-size frame holding the two panels and a status line.
#include <windows.h>

#include "common/header_layout.h"  // kMainWindowWidth, kMainWindowHeight, kMainWindowStyle

constexpr int IDC_STATUS_LABEL = 8000;
extern const char kMainWindowClass[];  // "WindowsApp"

// Fill of the status label, RGB(212, 208, 200); created and deleted by the entry.
extern HBRUSH mainBrush;

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the main window class; false when Windows refuses it.
bool RegisterMainWindowClass(HINSTANCE instance);

// Moves `window` so that it is centred over `reference`; size and z-order stay.
void CenterWindowOver(HWND window, HWND reference);

// A left-aligned "Static" child with the stock GUI font.
void CreateLabel(HWND parent, const char* text, int x, int y, int width, int height, int id);

// Places the panels and the status label from the main window's client size.
void LayOutMainWindow(HWND window);
