/*
 * Prints the caption, a colon and the text as one line.
 */
#include "platform/notify.h"

#include <cstdio>

void ShowNotice(const char* text, const char* caption) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
}
