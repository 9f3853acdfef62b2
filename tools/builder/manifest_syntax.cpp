/*
 * Matches manifest keys to fields and strips or restores the blanks and quotes around values. Keys
 * go through FoldKey on both sides, so FindField compares only folded forms. Values go through
 * TrimBlanks, then Unquote; NeedsQuotes is the writer's test for what that path would change.
 * BlankLengthAt decides for all of them what a blank is.
 */
#include "tools/builder/manifest_syntax.h"

#include <vector>

#include "checking/measures.h"
#include "tools/builder/code_page.h"

namespace {

// The length of the blank that starts at text[i], 0 when none does.
size_t BlankLengthAt(const std::string& text, size_t i) {
  if (text[i] == ' ' || text[i] == '\t') return 1;
  size_t next = i;
  unsigned codePoint;
  // The length is in bytes: 2 for U+00A0, 3 for the other three. Bytes that do not decode count as
  // no blank.
  return NextCodePoint(text, &next, &codePoint) && IsUnicodeBlank(codePoint) ? next - i : 0;
}

// The first Unicode blank among the blanks from text[i] on, 0 when none.
unsigned FirstUnicodeBlank(const std::string& text, size_t i) {
  for (size_t blank; i < text.size() && (blank = BlankLengthAt(text, i)) > 0; i += blank) {
    size_t next = i;
    unsigned codePoint;
    // Space and tab are one byte long, so a longer blank is a Unicode one.
    if (blank > 1 && NextCodePoint(text, &next, &codePoint)) return codePoint;
  }
  return 0;
}

// The key with every Unicode blank made a space.
std::string PlainBlanks(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size();) {
    const size_t blank = BlankLengthAt(text, i);
    plain += blank > 0 ? std::string(" ") : text.substr(i, 1);
    i += blank > 0 ? blank : 1;
  }
  return plain;
}

}  // namespace

bool IsUnicodeBlank(unsigned codePoint) {
  return codePoint == 0xA0 || codePoint == 0x2007 || codePoint == 0x2009 || codePoint == 0x202F;
}

std::string UnicodeBlankName(unsigned codePoint) {
  // The last name also takes any unlisted code point, so pass only what IsUnicodeBlank accepts.
  const char* name = codePoint == 0xA0     ? "l'espace insécable"
                     : codePoint == 0x202F ? "l'espace fine insécable"
                     : codePoint == 0x2009 ? "l'espace fine"
                                           : "l'espace numérique";
  return std::string(name) + " (" + CodePointName(codePoint) + ")";
}

std::string FoldKey(const std::string& key) {
  std::string bytes;
  // Blanks are made plain before the conversion because U+2007, U+2009 and U+202F have no byte in
  // code page 1252.
  if (Utf8ToCp1252(PlainBlanks(key), bytes, nullptr) != 1) return "";
  std::string folded;
  for (unsigned char c : bytes) {
    const char* plain = c >= 0x80 ? AccentFolded(c) : nullptr;
    std::string letters = plain != nullptr ? plain : std::string(1, static_cast<char>(c == '\t' ? ' ' : c));
    for (char& letter : letters) {
      if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
      // Drops leading and repeated spaces, so at most one is left at the end for the loop below: "
      // a\t b " gives "A B".
      if (letter == ' ' && (folded.empty() || folded.back() == ' ')) continue;
      folded += letter;
    }
  }
  while (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

const FieldDescription* FindField(const std::string& key) {
  // Folded once, on the first call, in the order of kFields, so that one index serves both.
  static const std::vector<std::string> folded = [] {
    std::vector<std::string> keys;
    for (const FieldDescription& field : kFields) keys.push_back(FoldKey(field.written));
    return keys;
  }();
  const std::string wanted = FoldKey(key);
  for (int k = 0; k < kKeyCount; ++k) {
    // FoldKey also gives "" for a key it cannot convert, so an empty result must match no field.
    if (!wanted.empty() && folded[k] == wanted) return &kFields[k];
  }
  return nullptr;
}

std::string TrimBlanks(const std::string& text, unsigned* unicodeBlank) {
  size_t start = text.size(),
         end = text.size();  // the text kept: from its first character that is no blank to the last
  for (size_t i = 0, blank; i<text.size(); i += blank> 0 ? blank : 1) {
    blank = BlankLengthAt(text, i);
    if (blank > 0) continue;
    if (start == text.size()) start = i;
    // Characters are passed byte by byte, so end stops after the last byte of the last one. In a
    // text all blank, start and end both stay at its size and the result is empty.
    end = i + 1;
  }
  if (unicodeBlank != nullptr) {
    *unicodeBlank = FirstUnicodeBlank(text, 0);                            // before the text
    if (*unicodeBlank == 0) *unicodeBlank = FirstUnicodeBlank(text, end);  // after it
  }
  return text.substr(start, end - start);
}

std::string Unquote(const std::string& raw, unsigned* unicodeBlank) {
  std::string value = TrimBlanks(raw, unicodeBlank);
  // The size test keeps a lone quote as it is. Only the outer pair goes: "a"b" gives a"b.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

bool NeedsQuotes(const std::string& value) {
  if (value.empty()) return false;
  if (TrimBlanks(value) != value) return true;
  // TrimBlanks does not count CR as a blank, so it needs its own test.
  if (value.back() == '\r') return true;
  // Written bare, "a" would come back as a; with a second pair around it, Unquote removes just
  // that pair.
  return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}
