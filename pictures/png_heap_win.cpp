// The decoder's buffers under Windows: the process heap, flags 0.
#include <windows.h>

#include <cstring>

#include "pictures/png_decoder.h"

void* PngAllocate(uint32_t byteCount) {
  return HeapAlloc(GetProcessHeap(), 0, byteCount == 0 ? 1 : byteCount);
}

void PngRelease(void* block) {
  if (block != nullptr) HeapFree(GetProcessHeap(), 0, block);
}

void PngZeroBytes(void* start, uint32_t byteCount) {
  std::memset(start, 0, byteCount);
}
