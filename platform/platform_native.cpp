/*
 * Notices go to standard error; blocks come from malloc, so they must be released through
 * PlatformRelease.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

void ShowNotice(const char* text, const char* caption) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
}

void* PlatformAllocate(size_t byteCount) {
  return std::malloc(byteCount == 0 ? 1 : byteCount);
}

void PlatformRelease(void* block) {
  std::free(block);
}
