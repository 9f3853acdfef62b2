#pragma once
// A control of a panel as a line of a table: its id, class, style and place.
// Both panels create their controls from such tables.
#include <windows.h>

struct ControlEntry {
  int id;
  const char* className;
  DWORD style;
  int x, y, width, height;
};

// Creates `item` as a child of `panel` (no extended style, the program's
// instance) with `text`, which may be null.
HWND CreateControl(HWND panel, const ControlEntry& item, const char* text);
