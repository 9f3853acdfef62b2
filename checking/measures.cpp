#include "checking/measures.h"

#include <cstring>

#include "quiz/limits.h"

void TrimSpaces(char* text) {
  std::size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
  std::size_t leading = 0;
  while (text[leading] == ' ') ++leading;
  if (leading > 0) std::memmove(text, text + leading, length - leading + 1);
}

void UpperCaseAscii(char* text) {
  for (; *text != '\0'; ++text) {
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 0x20);
  }
}

void SortLetters(char* text) {
  // Insertion sort on signed bytes: the same order as exchanging neighbours
  // until a pass changes nothing, in fewer steps.
  std::size_t length = std::strlen(text);
  for (std::size_t i = 1; i < length; ++i) {
    signed char value = static_cast<signed char>(text[i]);
    std::size_t j = i;
    while (j > 0 && static_cast<signed char>(text[j - 1]) > value) {
      text[j] = text[j - 1];
      --j;
    }
    text[j] = static_cast<char>(value);
  }
}

int EditDistance(const char* first, const char* second) {
  const int length1 = static_cast<int>(std::strlen(first));
  const int length2 = static_cast<int>(std::strlen(second));
  if (length1 == 0) return length2;
  if (length2 == 0) return length1;
  // Two rows of the (length1 + 1) x (length2 + 1) table are enough for its last cell.
  int above[kTextSlotSize];
  int current[kTextSlotSize];
  for (int j = 0; j <= length2; ++j) above[j] = j;
  for (int i = 1; i <= length1; ++i) {
    current[0] = i;
    for (int j = 1; j <= length2; ++j) {
      int best = above[j] + 1;
      if (current[j - 1] + 1 < best) best = current[j - 1] + 1;
      const int replace = above[j - 1] + (first[i - 1] == second[j - 1] ? 0 : 1);
      if (replace < best) best = replace;
      current[j] = best;
    }
    std::memcpy(above, current, sizeof(int) * (length2 + 1));
  }
  return above[length2];
}

int FindInside(const char* first, const char* second) {
  const char* needle = first;
  const char* haystack = second;
  int sign = 1;
  if (std::strlen(second) < std::strlen(first)) {
    needle = second;
    haystack = first;
    sign = -1;
  }
  if (needle[0] == '\0') return sign;
  std::size_t position = 0;
  for (;;) {
    while (haystack[position] != '\0' && haystack[position] != needle[0]) ++position;
    if (haystack[position] == '\0') return 0;
    std::size_t matched = 0;
    while (needle[matched] != '\0' && needle[matched] == haystack[position + matched]) ++matched;
    if (needle[matched] == '\0') return 2 * sign;
    position += matched;  // resume where the comparison stopped, never earlier
  }
}
