// The decoder's buffers outside Windows: the C heap.
#include <cstdlib>
#include <cstring>

#include "pictures/png_decoder.h"

void* PngAllocate(uint32_t byteCount) {
  return std::malloc(byteCount == 0 ? 1 : byteCount);
}

void PngRelease(void* block) {
  std::free(block);
}

void PngZeroBytes(void* start, uint32_t byteCount) {
  std::memset(start, 0, byteCount);
}
