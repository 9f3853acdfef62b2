#include "tools/builder/manifest_syntax.h"

#include "tools/builder/code_page.h"

const KeyName kKeys[kKeyCount] = {
    {kTitle, kHeader, "titre", "titre"},
    {kAuthor, kHeader, "auteur", "auteur"},
    {kExplanation, kHeader, "explication", "explication"},
    {kExtra1, kHeader, "texte supplementaire 1", "texte supplémentaire 1"},
    {kExtra2, kHeader, "texte supplementaire 2", "texte supplémentaire 2"},
    {kVariant, kHeader, "variante", "variante"},
    {kAnswers, kHeader, "reponses par question", "réponses par question"},
    {kHintMode, kHeader, "mode des indices", "mode des indices"},
    {kColour, kHeader, "couleur du panneau", "couleur du panneau"},
    {kWebAddress, kHeader, "adresse web", "adresse web"},
    {kIgnoreAccents, kHeader, "accents et majuscules ignores", "accents et majuscules ignorés"},
    {kAcceptSecond, kHeader, "deuxieme reponse acceptee", "deuxième réponse acceptée"},
    {kPicture, kQuestion, "image", "image"},
    {kAnswer, kQuestion, "reponse", "réponse"},
    {kAltAnswer, kQuestion, "deuxieme reponse", "deuxième réponse"},
    {kThirdText, kQuestion, "troisieme texte", "troisième texte"},
    {kHint, kQuestion, "indice", "indice"},
    {kSecondHint, kQuestion, "deuxieme indice", "deuxième indice"},
    {kCode, kCodes, "code", "code"},
};

const char* WrittenKey(Key key) {
  for (const KeyName& name : kKeys) {
    if (name.key == key) return name.written;
  }
  return "";
}

namespace {

// The length of the blank that starts at text[i], 0 when none does.
size_t BlankLengthAt(const std::string& text, size_t i) {
  if (text[i] == ' ' || text[i] == '\t') return 1;
  size_t next = i;
  unsigned codePoint;
  return NextCodePoint(text, &next, &codePoint) && IsUnicodeBlank(codePoint) ? next - i : 0;
}

// The first Unicode blank among the blanks from text[i] on, 0 when none.
unsigned FirstUnicodeBlank(const std::string& text, size_t i) {
  for (size_t blank; i < text.size() && (blank = BlankLengthAt(text, i)) > 0; i += blank) {
    size_t next = i;
    unsigned codePoint;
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
  const char* name = codePoint == 0xA0     ? "l'espace insécable"
                     : codePoint == 0x202F ? "l'espace fine insécable"
                     : codePoint == 0x2009 ? "l'espace fine"
                                           : "l'espace numérique";
  return std::string(name) + " (" + CodePointName(codePoint) + ")";
}

std::string FoldKey(const std::string& key) {
  std::string bytes;
  if (Utf8ToCp1252(PlainBlanks(key), bytes, nullptr) != 1) return "";
  std::string folded;
  for (unsigned char c : bytes) {
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) c = static_cast<unsigned char>(c + 32);  // upper accented letters
    if (c >= 0xE0 && c <= 0xE5) c = 'a';
    if (c == 0xE7) c = 'c';
    if (c >= 0xE8 && c <= 0xEB) c = 'e';
    if (c >= 0xEC && c <= 0xEF) c = 'i';
    if (c >= 0xF2 && c <= 0xF6) c = 'o';
    if (c >= 0xF9 && c <= 0xFC) c = 'u';
    if (c == '\t') c = ' ';
    if (c == ' ' && (folded.empty() || folded.back() == ' ')) continue;
    folded += static_cast<char>(c);
  }
  while (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

std::string TrimBlanks(const std::string& text, unsigned* unicodeBlank) {
  size_t start = text.size(),
         end = text.size();  // the text kept: from its first character that is no blank to the last
  for (size_t i = 0, blank; i<text.size(); i += blank> 0 ? blank : 1) {
    blank = BlankLengthAt(text, i);
    if (blank > 0) continue;
    if (start == text.size()) start = i;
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
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

bool NeedsQuotes(const std::string& value) {
  if (value.empty()) return false;
  if (TrimBlanks(value) != value) return true;
  if (value.back() == '\r') return true;
  return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}
