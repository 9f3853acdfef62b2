/*
 * Blocks come uninitialised from the process heap, so PlatformRelease must free them; notices
 * block until dismissed.
 */
#include <windows.h>

#include "platform/platform.h"

void ShowNotice(const char* text, const char* caption) {
  MessageBoxA(nullptr, text, caption, MB_OK);
}

void* PlatformAllocate(size_t byteCount) {
  return HeapAlloc(GetProcessHeap(), 0, byteCount == 0 ? 1 : byteCount);
}

void PlatformRelease(void* block) {
  if (block != nullptr) HeapFree(GetProcessHeap(), 0, block);
}
