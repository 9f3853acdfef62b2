/*
 * Blocks the calling thread until the player dismisses the box.
 */
#include "platform/notify.h"

#include <windows.h>

void ShowNotice(const char* text, const char* caption) {
  MessageBoxA(nullptr, text, caption, MB_OK);
}
