/*
 * Rewrites short texts in place into a comparable form and measures how alike two of them are. The
 * rewriting functions change the caller's buffer, so a caller that still needs the original passes
 * a copy; the measures only read their arguments. FoldAccentsAndCase takes its replacements from
 * AccentFolded and does the a-z step itself. The measures compare byte for byte, so case, accents
 * and spaces count unless they were normalised beforehand.
 */
#include "checking/measures.h"

#include <cstring>

#include "quiz/limits.h"

void TrimSpaces(char* text) {
  std::size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
  std::size_t leading = 0;
  while (text[leading] == ' ') ++leading;
  // The + 1 carries the terminator along, and the ranges may overlap, hence memmove. For "  ab",
  // length 4 and leading 2 move 3 bytes. A text of spaces alone was emptied above, so leading is 0
  // here.
  if (leading > 0) std::memmove(text, text + leading, length - leading + 1);
}

void UpperCaseAscii(char* text) {
  for (; *text != '\0'; ++text) {
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 0x20);
  }
}

const char* AccentFolded(unsigned char byte) {
  switch (byte) {
    case 0x8A:
    case 0x9A: return "S";  // Š š
    case 0x8C:
    case 0x9C: return "OE";  // Œ œ
    case 0x8E:
    case 0x9E: return "Z";  // Ž ž
    case 0x91:
    case 0x92: return "'";  // ‘ ’
    case 0x9F:
    case 0xDD:
    case 0xFD:
    case 0xFF: return "Y";  // Ÿ Ý ý ÿ
    case 0xA0: return " ";  // the non-breaking space
    case 0xC6:
    case 0xE6: return "AE";  // Æ æ
    case 0xC7:
    case 0xE7: return "C";  // Ç ç
    case 0xD0:
    case 0xF0: return "D";  // Ð ð
    case 0xD1:
    case 0xF1: return "N";  // Ñ ñ
    case 0xD8:
    case 0xF8: return "O";   // Ø ø
    case 0xDF: return "SS";  // ß
    default: break;
  }
  if ((byte >= 0xC0 && byte <= 0xC5) || (byte >= 0xE0 && byte <= 0xE5)) return "A";
  if ((byte >= 0xC8 && byte <= 0xCB) || (byte >= 0xE8 && byte <= 0xEB)) return "E";
  if ((byte >= 0xCC && byte <= 0xCF) || (byte >= 0xEC && byte <= 0xEF)) return "I";
  if ((byte >= 0xD2 && byte <= 0xD6) || (byte >= 0xF2 && byte <= 0xF6)) return "O";
  if ((byte >= 0xD9 && byte <= 0xDC) || (byte >= 0xF9 && byte <= 0xFC)) return "U";
  return nullptr;
}

void FoldAccentsAndCase(char* text) {
  // Built aside because a two-letter replacement would overwrite bytes of the text not yet read.
  char folded[kTextSlotSize];
  std::size_t length = 0;
  for (const char* c = text; *c != '\0' && length < static_cast<std::size_t>(kMaxTextLength); ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    const char* replacement = byte >= 0x80 ? AccentFolded(byte) : nullptr;
    if (replacement == nullptr) {
      folded[length++] = byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 0x20) : *c;
      continue;
    }
    // The limit is tested per letter, so a ligature met with one place left gives only its first
    // letter.
    for (; *replacement != '\0' && length < static_cast<std::size_t>(kMaxTextLength); ++replacement) {
      folded[length++] = *replacement;
    }
  }
  folded[length] = '\0';
  // The result can be longer than the text was: "ß" comes back as "SS" and takes three bytes, so
  // the caller's buffer needs that room.
  std::memcpy(text, folded, length + 1);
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
  // Row 0: making the first j characters of second out of nothing takes j insertions. Index
  // length2 is written, so second must be shorter than kTextSlotSize.
  for (int j = 0; j <= length2; ++j) above[j] = j;
  for (int i = 1; i <= length1; ++i) {
    current[0] = i;
    for (int j = 1; j <= length2; ++j) {
      int best = above[j] + 1;
      if (current[j - 1] + 1 < best) best = current[j - 1] + 1;
      // The diagonal cell is free when the characters match. For "AB" against "B" the rows are 0
      // 1, then 1 1, then 2 1: distance 1.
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
  // Equal lengths keep first as the needle, so equal texts give 2, not -2.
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
    // At least the first character matched, so the scan advances each time. "AAB" in "AAAB" gives
    // 0: two letters match, and the scan resumes at index 2, past the real start at 1.
    position += matched;  // resume where the comparison stopped, never earlier
  }
}
