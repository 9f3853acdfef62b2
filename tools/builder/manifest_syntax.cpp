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

std::string FoldKey(const std::string& key) {
  std::string bytes;
  if (Utf8ToCp1252(key, bytes, nullptr) != 1) return "";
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

std::string TrimBlanks(const std::string& text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

std::string Unquote(const std::string& raw) {
  std::string value = TrimBlanks(raw);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

bool NeedsQuotes(const std::string& value) {
  if (value.empty()) return false;
  if (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' || value.back() == '\t') return true;
  if (value.back() == '\r') return true;
  return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}
