#include "tools/builder/code_page.h"

#include <cstdio>

namespace {

// The characters of bytes 0x80 to 0x9F; the unassigned ones stand for themselves.
const unsigned kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of a code point, or -1 when code page 1252 lacks it.
int Cp1252Byte(unsigned codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == codePoint) return 0x80 + i;
  }
  return -1;
}

// Decodes one UTF-8 character at text[*i]; false for a malformed sequence.
bool NextCodePoint(const std::string& text, size_t* i, unsigned* codePoint) {
  const unsigned char lead = static_cast<unsigned char>(text[*i]);
  size_t extra;
  unsigned value;
  if (lead < 0x80) {
    extra = 0, value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07;
  } else {
    return false;
  }
  if (text.size() - *i <= extra) return false;  // the sequence is cut short
  for (size_t k = 1; k <= extra; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[*i + k]);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3F);
  }
  static const unsigned kSmallest[4] = {0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *i += extra + 1;
  *codePoint = value;
  return true;
}

}  // namespace

int Utf8ToCp1252(const std::string& utf8, std::string& cp1252, unsigned* refused) {
  cp1252.clear();
  for (size_t i = 0; i < utf8.size();) {
    unsigned codePoint;
    if (!NextCodePoint(utf8, &i, &codePoint)) return 0;
    const int byte = codePoint == 0 ? -1 : Cp1252Byte(codePoint);
    if (byte < 0) {
      if (refused != nullptr) *refused = codePoint;
      return -1;
    }
    cp1252 += static_cast<char>(byte);
  }
  return 1;
}

std::string Cp1252ToUtf8(const char* cp1252) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(cp1252); *p != 0; ++p) {
    AppendUtf8(out, *p >= 0x80 && *p < 0xA0 ? kHighControls[*p - 0x80] : *p);
  }
  return out;
}

bool IsValidUtf8(const std::string& text) {
  unsigned codePoint;
  for (size_t i = 0; i < text.size();) {
    if (!NextCodePoint(text, &i, &codePoint)) return false;
  }
  return true;
}

void AppendUtf8(std::string& out, unsigned codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string CodePointName(unsigned codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", codePoint);
  return name;
}
