/*
 * Converts text between UTF-8, UTF-16 and code page 1252, one code point at a time. Reading UTF-8
 * rests on NextCodePoint, which checks each sequence, and writing it on AppendUtf8; one table
 * serves code page 1252 in both directions. DecodeText tries the encodings in a fixed order: the
 * UTF-16 marks, then UTF-8, then code page 1252 if ReadsAsCp1252 agrees. What cannot be decoded is
 * handed on as bytes that still fail IsValidUtf8, so the caller can find the faulty line itself.
 */
#include "tools/builder/code_page.h"

#include <cstdio>

namespace {

// The characters of bytes 0x80 to 0x9F; the unassigned ones stand for themselves.
const unsigned kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The unassigned bytes of code page 1252 (Windows maps them to U+0081 ...).
bool IsUnassignedCp1252(unsigned char byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// Whether bytes that are not UTF-8 read as code page 1252 text: no NUL, no
// unassigned byte, and no well-formed multi-byte UTF-8 sequence among them.
bool ReadsAsCp1252(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0 || IsUnassignedCp1252(byte)) return false;
    // A copy of the index, so that a decoded sequence does not move the loop. E9 followed by a
    // blank fails to decode and passes as code page 1252; the pair C3 A9 decodes to U+00E9 and
    // refuses the whole text.
    size_t next = i;
    unsigned codePoint;
    if (byte >= 0x80 && NextCodePoint(bytes, &next, &codePoint)) return false;
  }
  return true;
}

// UTF-16 to UTF-8; a unit that is no character becomes byte 0xFF.
std::string Utf16ToUtf8(const unsigned char* bytes, size_t size, bool bigEndian) {
  std::string out;
  auto unitAt = [&](size_t i) { return bigEndian ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i + 1] << 8 | bytes[i]); };
  size_t i = 0;
  for (; i + 1 < size; i += 2) {
    const unsigned unit = static_cast<unsigned>(unitAt(i));
    // A pair needs four bytes left. Units D83D DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600, and
    // the extra step of 2 skips the low half.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < size) {
      const unsigned low = static_cast<unsigned>(unitAt(i + 2));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // AppendUtf8 encodes a surrogate without complaint, so a lone one has to be caught here.
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      out += '\xFF';
    } else {
      AppendUtf8(out, unit);
    }
  }
  if (i < size) out += '\xFF';  // an odd last byte
  return out;
}

}  // namespace

int Cp1252Byte(unsigned codePoint) {
  // Code points 0x80 to 0x9F go through the table: U+0081 is found at index 1 and gives 0x81,
  // while U+0080 is not there and gives -1.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == codePoint) return 0x80 + i;
  }
  return -1;
}

bool NextCodePoint(const std::string& text, size_t* i, unsigned* codePoint) {
  // The caller makes sure that *i is below the size; the length test further down covers just the
  // bytes after the lead.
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
  // Refuses overlong forms by the count of extra bytes: C0 AF would give 0x2F, below the 0x80 that
  // a two-byte sequence must reach.
  if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *i += extra + 1;
  *codePoint = value;
  return true;
}

int Utf8ToCp1252(const std::string& utf8, std::string& cp1252, unsigned* refused) {
  cp1252.clear();
  for (size_t i = 0; i < utf8.size();) {
    unsigned codePoint;
    if (!NextCodePoint(utf8, &i, &codePoint)) return 0;
    // Cp1252Byte would give byte 0 for a zero character, which would end the text early for a
    // reader of C strings. On failure cp1252 keeps what was converted before the fault.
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
    AppendUtf8(out, Cp1252CodePoint(*p));
  }
  return out;
}

unsigned Cp1252CodePoint(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

TextEncoding DecodeText(const unsigned char* bytes, size_t size, std::string& utf8) {
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    utf8 = Utf16ToUtf8(bytes + 2, size - 2, false);
    return kEncodingUtf16Le;
  }
  if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    utf8 = Utf16ToUtf8(bytes + 2, size - 2, true);
    return kEncodingUtf16Be;
  }
  const bool bom = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;  // the BOM Notepad writes
  utf8.assign(reinterpret_cast<const char*>(bytes) + (bom ? 3 : 0), size - (bom ? 3 : 0));
  // After a BOM the bytes count as UTF-8 even when some are faulty; code page 1252 is not tried.
  if (bom || IsValidUtf8(utf8) || !ReadsAsCp1252(utf8)) return kEncodingUtf8;
  utf8 = Cp1252ToUtf8(utf8.c_str());  // no NUL: ReadsAsCp1252 made sure
  return kEncodingCp1252;
}

bool IsValidUtf8(const std::string& text) {
  unsigned codePoint;
  for (size_t i = 0; i < text.size();) {
    if (!NextCodePoint(text, &i, &codePoint)) return false;
  }
  return true;
}

// The code point is not checked. U+00E9 becomes C3 (0xC0 | 3) and A9 (0x80 | 0x29).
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
