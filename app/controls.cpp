/*
 * Turns one table line into a child window, passing its id through the menu-handle parameter.
 */
#include "app/controls.h"

HWND CreateControl(HWND panel, const ControlEntry& item, const char* text) {
  return CreateWindowExA(0, item.className, text, item.style, item.x, item.y, item.width, item.height, panel,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), GetModuleHandleA(nullptr), nullptr);
}
