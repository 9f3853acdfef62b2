/*
 * Turns a quiz folder into a checked QuizSource and back into manifest text. LoadQuizFolder
 * fetches the manifest through the caller's FolderAccess, ParseManifest cuts it into lines, and a
 * ManifestReader carries the current section and line from one to the next. The manifest is UTF-8,
 * while the quiz texts are kept as code page 1252 bytes in fixed slots, so ConvertText and
 * WriteField translate at the border. Problems go into a Report and reading goes on, so one run
 * shows many of them; success means the error count did not rise. The header must come first, then
 * the questions, then the codes, because question fields are judged by header settings.
 */
#include "tools/quiz_folder.h"

#include <cstdio>
#include <cstring>

#include "pictures/png_decoder.h"

namespace {

// ---- Code page 1252 ----

// The characters of bytes 0x80 to 0x9F; the unassigned ones stand for themselves.
const unsigned kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of a code point, or -1 when code page 1252 lacks it.
int Cp1252Byte(unsigned codePoint) {
  // Code points U+0080 to U+009F are left to the table: U+20AC sits at index 0 and gives byte
  // 0x80, U+0081 stands for itself, and U+0080 is found nowhere and gives -1.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == codePoint) return 0x80 + i;
  }
  return -1;
}

// Does not check its argument: callers pass code points that NextCodePoint accepted or values from
// the code page. U+00E9, for example, takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3
// A9.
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

// Decodes one UTF-8 character at text[*i]; false for a malformed sequence.
bool NextCodePoint(const std::string& text, size_t* i, unsigned* codePoint) {
  // The caller must keep *i below text.size(). Both outputs are written only on success, so a
  // failed call leaves the position at the start of the bad sequence.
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
  // The difference counts the bytes left including the lead, so it must exceed `extra`: a two-byte
  // lead as the last byte leaves 1, which is not more than 1.
  if (text.size() - *i <= extra) return false;  // the sequence is cut short
  for (size_t k = 1; k <= extra; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[*i + k]);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3F);
  }
  // The smallest value each length may carry, indexed by the number of continuation bytes. It
  // rejects overlong forms: C0 80 decodes to 0, below 0x80. Surrogates and values past U+10FFFF
  // are not characters either.
  static const unsigned kSmallest[4] = {0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *i += extra + 1;
  *codePoint = value;
  return true;
}

// An empty text is valid, and so is one with a U+0000 in it; that character is refused later, by
// Utf8ToCp1252.
bool IsValidUtf8(const std::string& text) {
  unsigned codePoint;
  for (size_t i = 0; i < text.size();) {
    if (!NextCodePoint(text, &i, &codePoint)) return false;
  }
  return true;
}

// Four digits are a minimum, not a limit: U+10FFFF prints in full and still fits the buffer.
std::string CodePointName(unsigned codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", codePoint);
  return name;
}

// ---- The manifest's lines ----

enum Section { kHeader, kQuestion, kCodes, kUnknownSection };  // the last: its lines are skipped

// The values index ManifestReader::seen, so kKeyCount must stay last to give that array its size.
enum Key {
  kTitle,
  kAuthor,
  kExplanation,
  kExtra1,
  kExtra2,
  kVariant,
  kAnswers,
  kHintMode,
  kColour,  // header
  kPicture,
  kAnswer,
  kAltAnswer,
  kThirdText,
  kHint,
  kSecondHint,  // question
  kCode,        // codes
  kKeyCount
};

// One row of the manifest's vocabulary, shared by reader and writer so that both agree on the
// spelling.
struct KeyName {
  Key key;
  Section section;
  const char* folded;   // as FoldKey gives it
  const char* written;  // as WriteManifest writes it
};

// `folded` must equal FoldKey of `written`, or a manifest from WriteManifest could not be read
// back. Folded names must also be unique over all sections, because ReadField looks a key up by
// name first and compares its section afterwards.
const KeyName kKeys[] = {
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

// The empty result is reached only for a value without a row in kKeys, such as kKeyCount.
const char* WrittenKey(Key key) {
  for (const KeyName& name : kKeys) {
    if (name.key == key) return name.written;
  }
  return "";
}

// A key in lower case without accents, blanks collapsed: "Réponses  par question"
// gives "reponses par question". Empty when the key is not code page 1252.
std::string FoldKey(const std::string& key) {
  // Folding works on code page 1252 because there an accented letter is a single byte, and the
  // variants of a vowel lie in short ranges.
  std::string bytes;
  if (Utf8ToCp1252(key, bytes, nullptr) != 1) return "";
  std::string folded;
  for (unsigned char c : bytes) {
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    // Must run before the accent ranges below, which list only lower-case bytes: 0xC9 (É) becomes
    // 0xE9 and then 'e'. 0xD7 lies among the capitals but is the multiplication sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) c = static_cast<unsigned char>(c + 32);  // upper accented letters
    if (c >= 0xE0 && c <= 0xE5) c = 'a';
    if (c == 0xE7) c = 'c';
    if (c >= 0xE8 && c <= 0xEB) c = 'e';
    if (c >= 0xEC && c <= 0xEF) c = 'i';
    if (c >= 0xF2 && c <= 0xF6) c = 'o';
    if (c >= 0xF9 && c <= 0xFC) c = 'u';
    if (c == '\t') c = ' ';
    // Drops leading blanks and all but the first of a run; a single trailing one can still get in
    // and is removed after the loop.
    if (c == ' ' && (folded.empty() || folded.back() == ' ')) continue;
    folded += static_cast<char>(c);
  }
  while (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

// Only spaces and tabs count as blanks; a text made of nothing else gives an empty string.
std::string TrimBlanks(const std::string& text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

// The value as written: blanks around it dropped, or the text between its quotes.
std::string Unquote(const std::string& raw) {
  std::string value = TrimBlanks(raw);
  // Removes one pair only and knows no escapes, so inner quotes survive: ""a"" gives "a" with its
  // quotes. The size test keeps a lone quote mark from serving as both ends.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

// A value that Unquote would not give back as written: blanks around it, a
// final CR (the reader takes it for the line end's), or quotes around it.
bool NeedsQuotes(const std::string& value) {
  // An empty value needs no quotes: WriteValue leaves nothing after the colon, and Unquote gives
  // back an empty string.
  if (value.empty()) return false;
  if (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' || value.back() == '\t') return true;
  if (value.back() == '\r') return true;
  // Without a second pair, a value that is itself quoted would lose its own quotes on reading.
  return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

// ---- Reading ----

struct ManifestReader {
  // The state of one ParseManifest run. The name, source and report are borrowed from its caller
  // and must outlive the reader.
  const char* name;
  QuizSource* source;
  Report* report;
  // Counts from 1 while lines are read, since ParseManifest raises it before each ReadLine.
  int line = 0;
  // No line opens the header: it is whatever precedes the first section line, and no section line
  // leads back to it.
  Section section = kHeader;
  // Keys already met, to refuse duplicates. StartSection clears the question keys for each new
  // question; kCode is not recorded, as it may repeat.
  bool seen[kKeyCount] = {};
  int extraQuestions = 0;  // "[question]" lines past the 96th
  int extraCodes = 0;      // "code" lines past the 96th
  int codesLine = 0;       // the "[codes]" line
  // Set even when the answer was refused, so that CheckWhole does not report the same question a
  // second time as having no answer.
  bool answerGiven[kMaxQuestions] = {};
  SourceQuestion ignored;  // fields of questions past the 96th go here
};

// Takes the line as an argument because CheckWhole points back to lines read long before the
// current one.
std::string Where(const ManifestReader& reader, int line) {
  return std::string(reader.name) + ", ligne " + std::to_string(line);
}

// Meant for use while a line is being read, as it blames reader.line.
void LineError(ManifestReader& reader, const std::string& text) {
  AddError(*reader.report, Where(reader, reader.line), text);
}

// A text of the quiz: code page 1252, at most 259 bytes; `isCode` refuses CR
// in place of "|", which separates the payload's texts.
bool ConvertText(ManifestReader& reader, const std::string& value, bool isCode, TextSlot& slot) {
  // The slot is written only after every check has passed, so a refused text leaves what was
  // there, which is the empty string set by ClearQuizSource or SourceQuestion. Each refusal has
  // reported its own error, so callers may ignore the result.
  std::string bytes;
  unsigned refused = 0;
  int converted = Utf8ToCp1252(value, bytes, &refused);
  if (converted == 0) {
    LineError(reader, "le texte n'est pas en UTF-8 (enregistrez le fichier en UTF-8)");
    return false;
  }
  // Utf8ToCp1252 returns -1 for U+0000 too, with `refused` at 0; it gets its own message because
  // the character cannot be shown.
  if (converted < 0 && refused == 0) {
    LineError(reader, "le texte contient un caractère nul");
    return false;
  }
  if (converted < 0) {
    std::string character;
    // The refused character goes back to UTF-8 so that the message can show it beside its number.
    AppendUtf8(character, refused);
    LineError(reader, "le caractère « " + character + " » (" + CodePointName(refused) +
                          ") n'existe pas dans le jeu de caractères du lecteur (Windows-1252)");
    return false;
  }
  if (!isCode && bytes.find('|') != std::string::npos) {
    LineError(reader, "un texte ne peut pas contenir le caractère « | »");
    return false;
  }
  if (isCode && bytes.find('\r') != std::string::npos) {
    LineError(reader, "un code ne peut pas contenir de retour chariot");
    return false;
  }
  // The limit applies to converted bytes, so é counts as one although it takes two in the
  // manifest. A TextSlot must hold kMaxTextLength bytes plus the terminator written below.
  if (bytes.size() > static_cast<size_t>(kMaxTextLength)) {
    LineError(reader, "le texte fait " + std::to_string(bytes.size()) + " octets ; le lecteur en garde " +
                          std::to_string(kMaxTextLength) + " au plus");
    return false;
  }
  std::memcpy(slot, bytes.data(), bytes.size());
  slot[bytes.size()] = '\0';
  return true;
}

// Accepts an optional minus sign and digits, nothing else: a plus sign, a blank or trailing text
// fails. Both bounds are included, and *number is untouched on failure.
bool ParseInteger(const std::string& value, long low, long high, long* number) {
  if (value.empty()) return false;
  size_t i = value[0] == '-' ? 1 : 0;
  // Refuses a minus sign alone, and caps the length before the loop so that `result` cannot
  // overflow.
  if (i == value.size() || value.size() > 12) return false;
  long long result = 0;  // twelve characters fit in 64 bits; a long has only 32 under Windows
  for (; i < value.size(); ++i) {
    if (value[i] < '0' || value[i] > '9') return false;
    result = result * 10 + (value[i] - '0');
  }
  if (value[0] == '-') result = -result;
  if (result < low || result > high) return false;
  *number = static_cast<long>(result);
  return true;
}

// Gives 0 to 15 for either letter case, or -1, which ParseColour tests before combining two
// digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "R, V, B" (commas, semicolons or blanks between) or "#RRGGBB".
bool ParseColour(const std::string& value, unsigned char rgb[3]) {
  // For "#FF8000" the digit pairs at 1, 3 and 5 give 255, 128 and 0. On failure rgb may be partly
  // filled, so callers use it only after true.
  if (value.size() == 7 && value[0] == '#') {
    for (int k = 0; k < 3; ++k) {
      int high = HexDigit(value[1 + 2 * k]), low = HexDigit(value[2 + 2 * k]);
      if (high < 0 || low < 0) return false;
      rgb[k] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
  }
  std::string parts[3];
  int count = 0;
  std::string current;
  for (size_t i = 0; i <= value.size(); ++i) {
    // A pretended comma after the last character closes the final number without a copy of the
    // code below.
    const char c = i < value.size() ? value[i] : ',';
    if (c == ',' || c == ';' || c == ' ' || c == '\t') {
      // Empty parts are skipped, so separators may pile up: in "12, 34" the comma ends "12" and
      // the blank after it finds nothing to store.
      if (!current.empty()) {
        // A fourth number fails here, before it could be written past the end of `parts`; fewer
        // than three fail after the loop.
        if (count == 3) return false;
        parts[count++] = current;
        current.clear();
      }
    } else {
      current += c;
    }
  }
  if (count != 3) return false;
  for (int k = 0; k < 3; ++k) {
    long number;
    if (!ParseInteger(parts[k], 0, 255, &number)) return false;
    rgb[k] = static_cast<unsigned char>(number);
  }
  return true;
}

// A refused value leaves the default that ClearQuizSource set, so the rest of the manifest is
// still read against usable settings. The key must belong to the header, which ReadField has
// checked.
void ReadHeaderField(ManifestReader& reader, Key key, const std::string& value) {
  QuizSource& source = *reader.source;
  long number;
  switch (key) {
    case kTitle:
      ConvertText(reader, value, false, source.title);
      break;
    case kAuthor:
      ConvertText(reader, value, false, source.author);
      break;
    case kExplanation:
      ConvertText(reader, value, false, source.explanation);
      break;
    case kExtra1:
      ConvertText(reader, value, false, source.extraText1);
      break;
    case kExtra2:
      ConvertText(reader, value, false, source.extraText2);
      break;
    case kVariant:
      if (ParseInteger(value, kMinVariant, kMaxVariant, &number)) {
        source.variant = static_cast<int>(number);
      } else {
        LineError(reader,
                  "la variante est un nombre de " + std::to_string(kMinVariant) + " à " + std::to_string(kMaxVariant));
      }
      break;
    case kAnswers:
      if (ParseInteger(value, 1, 2, &number)) {
        source.answersPerQuestion = static_cast<int>(number);
      } else {
        LineError(reader, "« réponses par question » vaut 1 ou 2");
      }
      break;
    case kHintMode:
      if (ParseInteger(value, 0, 255, &number)) {
        source.hintMode = static_cast<int>(number);
      } else {
        LineError(reader,
                  "le mode des indices est un nombre de 0 à 255 (0 : pas d'indice, 2 ou 4 : un indice, "
                  "3 : deux indices par question)");
      }
      break;
    case kColour: {
      unsigned char rgb[3];
      if (ParseColour(value, rgb)) {
        source.red = rgb[0];
        source.green = rgb[1];
        source.blue = rgb[2];
      } else {
        LineError(reader, "la couleur s'écrit « rouge, vert, bleu » (trois nombres de 0 à 255) ou #RRVVBB");
      }
      break;
    }
    default:
      break;
  }
}

// Answers the player can hardly type right: it compares bytes after trimming
// the typed text and putting only a to z in capitals.
void WarnAboutAnswer(ManifestReader& reader, const char* answer) {
  const size_t length = std::strlen(answer);
  const std::string where = Where(reader, reader.line);
  // The length test comes first because an empty answer has no last character to look at.
  if (length > 0 && (answer[0] == ' ' || answer[length - 1] == ' ')) {
    AddWarning(*reader.report, where,
               "la réponse commence ou finit par une espace : le joueur ne pourra jamais "
               "la taper (le lecteur enlève les espaces autour de ce qu'il tape)");
  }
  for (size_t i = 0; i < length; ++i) {
    // The answer is already in code page 1252, where every byte from 0x80 up is outside ASCII. The
    // return limits this to one warning per answer, however many such letters it holds.
    if (static_cast<unsigned char>(answer[i]) >= 0x80) {
      AddWarning(*reader.report, where,
                 "la réponse contient une lettre accentuée ou spéciale : le joueur devra la "
                 "taper exactement ainsi (le lecteur ne met en majuscules que a à z)");
      return;
    }
  }
}

// Runs only after StartSection has accepted a [question] line, so questionCount is at least 1 and
// the index below is valid. The header can no longer change by then, which makes hintMode and
// answersPerQuestion final.
void ReadQuestionField(ManifestReader& reader, Key key, const std::string& value) {
  QuizSource& source = *reader.source;
  // Once a question was past the limit, those after it are too: their fields go to `ignored`,
  // where they are still checked but do not overwrite the last question kept.
  const bool beyond = reader.extraQuestions > 0;
  SourceQuestion& question = beyond ? reader.ignored : source.questions[source.questionCount - 1];
  const bool hintsKept = source.hintMode == 2 || source.hintMode == 3 || source.hintMode == 4;
  switch (key) {
    case kPicture:
      if (IsValidUtf8(value)) {
        // The name stays in UTF-8, unlike the quiz texts: LoadQuizFolder appends it to the folder
        // path. The line is kept so that a picture problem found later can still point to it.
        question.picture = value;
        question.pictureLine = reader.line;
      } else {
        LineError(reader, "le nom de l'image n'est pas en UTF-8 (enregistrez le fichier en UTF-8)");
      }
      break;
    case kAnswer:
      if (!beyond) reader.answerGiven[source.questionCount - 1] = true;  // refused or not, it was given
      // The text is converted for surplus questions as well, so its errors show, but the advice on
      // answers is kept for questions that count.
      if (ConvertText(reader, value, false, question.answer) && !beyond) {
        if (question.answer[0] == '\0') LineError(reader, "la réponse est vide : personne ne pourrait la trouver");
        WarnAboutAnswer(reader, question.answer);
      }
      break;
    case kAltAnswer:
      // The key itself is refused here, even with an empty value; WriteManifest therefore writes
      // it only when there are two answers per question.
      if (source.answersPerQuestion != 2) {
        LineError(reader, "« deuxième réponse » demande « réponses par question : 2 » en tête du fichier");
      } else {
        ConvertText(reader, value, false, question.altAnswer);
      }
      break;
    case kThirdText:
      ConvertText(reader, value, false, question.thirdText);
      break;
    case kHint:
      if (!hintsKept) {
        LineError(reader, "« indice » demande « mode des indices : 2, 3 ou 4 » en tête du fichier");
      } else {
        ConvertText(reader, value, false, question.hint);
      }
      break;
    case kSecondHint:
      if (source.hintMode != 3) {
        LineError(reader, "« deuxième indice » demande « mode des indices : 3 » en tête du fichier");
      } else {
        ConvertText(reader, value, false, question.secondHint);
      }
      break;
    default:
      break;
  }
}

// Codes go by position: index 0 belongs to a score of 1, index 1 to a score of 2, and so on.
void ReadCode(ManifestReader& reader, const std::string& value) {
  QuizSource& source = *reader.source;
  if (source.codeCount == kMaxQuestions) {
    ++reader.extraCodes;
    TextSlot dropped;
    // A surplus code is converted into a throwaway slot just to report its errors; the count lets
    // CheckWhole say how many are too many.
    ConvertText(reader, value, true, dropped);
    return;
  }
  ConvertText(reader, value, true, source.codes[source.codeCount]);
  ++source.codeCount;  // refused or not, it holds its score's place
}

// The name is folded like a key, so [Question] and [ CODES ] are understood.
void StartSection(ManifestReader& reader, const std::string& name) {
  const std::string folded = FoldKey(name);
  QuizSource& source = *reader.source;
  if (folded == "question") {
    // The section stays kCodes after this error, so the refused question's fields are then
    // reported as unknown keys in [codes].
    if (reader.section == kCodes) {
      LineError(reader, "les questions viennent avant [codes]");
      return;
    }
    reader.section = kQuestion;
    // Each question may give every question key once; header marks are left alone.
    for (const KeyName& key : kKeys) {
      if (key.section == kQuestion) reader.seen[key.key] = false;
    }
    if (source.questionCount == kMaxQuestions) {
      // Only the first surplus question is reported; later ones just raise the count.
      if (reader.extraQuestions++ == 0) {
        LineError(reader, "question " + std::to_string(kMaxQuestions + 1) + " : un quiz a " +
                              std::to_string(kMaxQuestions) + " questions au plus");
      }
      // Starts the throwaway question afresh, as a real one would be.
      reader.ignored = SourceQuestion();
      return;
    }
    SourceQuestion& question = source.questions[source.questionCount++];
    question.line = reader.line;
  } else if (folded == "codes") {
    // Codes cannot be split over two sections. The current section is left as it is, so if that is
    // still [codes], the lines that follow continue the list.
    if (reader.codesLine != 0) {
      LineError(reader, "une seule section [codes], après les questions");
      return;
    }
    reader.section = kCodes;
    reader.codesLine = reader.line;
  } else {
    LineError(reader, "section inconnue « [" + name + "] » : [question] ou [codes]");
    // The lines up to the next accepted section are skipped, so a misspelt section name costs one
    // error and not one for each of its lines.
    reader.section = kUnknownSection;
  }
}

// Lists the accented spellings in the order of kKeys, for the message about an unknown key.
std::string KnownKeys(Section section) {
  std::string list;
  for (const KeyName& key : kKeys) {
    if (key.section != section) continue;
    if (!list.empty()) list += ", ";
    list += key.written;
  }
  return list;
}

void ReadField(ManifestReader& reader, const std::string& rawKey, const std::string& rawValue) {
  if (reader.section == kUnknownSection) return;  // its header line has had its error
  // A key outside code page 1252 folds to an empty string, which matches no row and so ends as an
  // unknown key.
  const std::string folded = FoldKey(rawKey);
  const KeyName* found = nullptr;
  for (const KeyName& key : kKeys) {
    if (folded == key.folded) found = &key;
  }
  // Indexed by Section, so the order must follow that enum. kUnknownSection has no entry and needs
  // none, as it returned above.
  static const char* const kSectionNames[] = {"en tête du fichier", "dans [question]", "dans [codes]"};
  if (found == nullptr || found->section != reader.section) {
    LineError(reader, "clé « " + TrimBlanks(rawKey) + " » inconnue " + kSectionNames[reader.section] +
                          " ; les clés possibles : " + KnownKeys(reader.section));
    return;
  }
  if (found->key != kCode) {
    if (reader.seen[found->key]) {
      LineError(reader, "« " + std::string(found->written) + " » est déjà donné plus haut");
      return;
    }
    // Marked before the value is judged: a second try after a refused value is still reported as a
    // duplicate.
    reader.seen[found->key] = true;
  }
  const std::string value = Unquote(rawValue);
  if (reader.section == kHeader) {
    ReadHeaderField(reader, found->key, value);
  } else if (reader.section == kQuestion) {
    ReadQuestionField(reader, found->key, value);
  } else {
    ReadCode(reader, value);
  }
}

void ReadLine(ManifestReader& reader, std::string line) {
  // Takes the CR of a CR LF line end, one at most; ParseManifest has already cut at the LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Checked on the whole line, before it is cut. The later cuts fall on ASCII characters, which do
  // not occur inside a multi-byte sequence, so the pieces stay well formed.
  if (!IsValidUtf8(line)) {
    LineError(reader, "la ligne n'est pas en UTF-8 (enregistrez le fichier en UTF-8)");
    return;
  }
  const std::string trimmed = TrimBlanks(line);
  // A # starts a comment only at the head of a line; further on it belongs to the value, as in a
  // #RRGGBB colour.
  if (trimmed.empty() || trimmed[0] == '#') return;
  // A lone "[" does not end with "]", so the text has at least two characters here and the
  // subtraction cannot wrap.
  if (trimmed.front() == '[' && trimmed.back() == ']') {
    StartSection(reader, trimmed.substr(1, trimmed.size() - 2));
    return;
  }
  // The first colon separates, so a value may hold others: "titre : A : B" gives the title "A :
  // B".
  const size_t colon = line.find(':');
  if (colon == std::string::npos) {
    LineError(reader, "la ligne n'a pas la forme « clé : valeur »");
    return;
  }
  ReadField(reader, line.substr(0, colon), line.substr(colon + 1));
}

// What can only be judged once the whole manifest is read.
void CheckWhole(ManifestReader& reader) {
  QuizSource& source = *reader.source;
  for (int k = 0; k < source.questionCount; ++k) {
    const SourceQuestion& question = source.questions[k];
    // An empty answer that was given has had its error on its own line; this one is for questions
    // without the key.
    if (!reader.answerGiven[k] && question.answer[0] == '\0') {
      AddError(*reader.report, Where(reader, question.line),
               "la question " + std::to_string(k + 1) + " n'a pas de « réponse »");
    }
    if (question.picture.empty()) {
      AddWarning(*reader.report, Where(reader, question.line),
                 "la question " + std::to_string(k + 1) + " n'a pas d'« image » : le lecteur n'affichera rien");
    }
  }
  if (source.questionCount == 0) {
    AddError(*reader.report, reader.name, "le quiz n'a aucune question : ajoutez des sections [question]");
    // Without questions there is no number to compare the codes with.
    return;
  }
  // With no [codes] line to point to, the manifest as a whole is named.
  const std::string codesWhere = reader.codesLine != 0 ? Where(reader, reader.codesLine) : std::string(reader.name);
  if (source.codeCount < source.questionCount) {
    AddError(*reader.report, codesWhere,
             std::to_string(source.questionCount) + (source.questionCount > 1 ? " questions" : " question") + " mais " +
                 std::to_string(source.codeCount) + (source.codeCount > 1 ? " codes" : " code") +
                 " : il faut un code par score, de 1 à " + std::to_string(source.questionCount) + " bonnes réponses");
  } else if (source.codeCount + reader.extraCodes > source.questionCount) {
    // With 5 questions and 7 codes this reports 2 and the count is cut to 5. With 96 questions and
    // 98 codes, codeCount stops at 96 and extraCodes supplies the other 2.
    AddWarning(*reader.report, codesWhere,
               std::to_string(source.codeCount + reader.extraCodes - source.questionCount) +
                   " code(s) de trop, au-delà du nombre de questions : ils ne seront pas enregistrés");
    // From here on a manifest without errors has exactly one code per question.
    source.codeCount = source.questionCount;
  }
}

// ---- Writing ----

// One "key : value" line, the value quoted when Unquote needs it so.
void WriteValue(std::string& out, Key key, const std::string& value) {
  out += WrittenKey(key);
  out += " :";
  // An empty value leaves the line at "key :" with no trailing blank. The whole conditional is the
  // operand of +=, since ?: binds more loosely than +.
  if (!value.empty()) out += NeedsQuotes(value) ? " \"" + value + "\"" : " " + value;
  out += "\n";
}

void WriteField(std::string& out, Key key, const char* cp1252) {
  std::string value = Cp1252ToUtf8(cp1252);
  for (char& c : value) {
    // A value must fit on one line, so line breaks in a text become spaces; a text that holds them
    // does not come back byte for byte.
    if (c == '\r' || c == '\n') c = ' ';
  }
  WriteValue(out, key, value);
}

// For values built from numbers, which have no outer blanks or quotes and so can skip NeedsQuotes.
void WriteNumberField(std::string& out, Key key, const std::string& value) {
  out += std::string(WrittenKey(key)) + " : " + value + "\n";
}

// ---- Pictures ----

// Walks a JPEG's markers to its frame header; false when there is none.
bool ReadJpegSize(const unsigned char* bytes, size_t size, int* width, int* height) {
  // Starts behind the two bytes FF D8, which IdentifyPicture has checked; the caller must not pass
  // anything else.
  size_t position = 2;
  // Four bytes are needed to read a marker and its length; running out of them means no frame was
  // found.
  while (position + 4 <= size) {
    if (bytes[position] != 0xFF) return false;
    const unsigned char marker = bytes[position + 1];
    if (marker == 0xFF) {  // fill byte
      ++position;
      continue;
    }
    // Big-endian, and it counts its own two bytes but not the marker's: FF E0 00 10 has length 16,
    // and the next marker lies 18 bytes on.
    const size_t length = (size_t(bytes[position + 2]) << 8) | bytes[position + 3];
    if (length < 2) return false;
    // C0 to CF announce a frame with the picture's size, except C4 (Huffman tables), C8 (reserved)
    // and CC (arithmetic coding settings).
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // The size fields end at offset 8 from the marker: one byte of precision follows the length,
      // then two of height and two of width. The length itself must cover them, hence 7.
      if (position + 9 > size || length < 7) return false;
      *height = (bytes[position + 5] << 8) | bytes[position + 6];
      *width = (bytes[position + 7] << 8) | bytes[position + 8];
      return *width > 0 && *height > 0;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // end, or scan data before any frame
    position += 2 + length;
  }
  return false;
}

// Decodes the whole picture, not just its header, so a PNG with a good header and damaged data is
// refused too. `info` gets its size only on success.
bool DecodePngHeader(const unsigned char* bytes, size_t size, PictureInfo& info, std::string& why) {
  // The length is cast to 32 bits for PngLoadBytes; a larger one would be silently cut.
  if (size > 0xFFFFFFFFu) {
    why = "le fichier est trop grand";
    return false;
  }
  PngDecoder decoder;
  PngDecoderInit(&decoder);
  bool ok = PngLoadBytes(&decoder, bytes, static_cast<uint32_t>(size)) && PngDecode(&decoder);
  if (ok) {
    info.width = static_cast<int>(decoder.width);
    info.height = static_cast<int>(decoder.height);
  } else {
    char reason[96];
    std::snprintf(reason, sizeof reason, "le décodeur PNG du lecteur le refuse (erreur 0x%04X)",
                  static_cast<unsigned>(decoder.errorCode));
    why = reason;
  }
  // Reached on success and failure alike. The size and the error code are read before it, while
  // the decoder still holds them.
  PngDecoderCleanup(&decoder);
  return ok;
}

}  // namespace

// The list and the counter must move together: ParseManifest and LoadQuizFolder decide success by
// comparing report.errors before and after.
void AddError(Report& report, const std::string& where, const std::string& text) {
  report.items.push_back({true, where, text});
  ++report.errors;
}

// Raises only the warning counter, so a manifest with nothing but warnings still loads
// successfully.
void AddWarning(Report& report, const std::string& where, const std::string& text) {
  report.items.push_back({false, where, text});
  ++report.warnings;
}

// Gives "place : erreur : text" or "place : attention : text"; an empty place is dropped along
// with its colon.
std::string FormatDiagnostic(const Diagnostic& diagnostic) {
  std::string line = diagnostic.where.empty() ? "" : diagnostic.where + " : ";
  line += diagnostic.error ? "erreur : " : "attention : ";
  return line + diagnostic.text;
}

// Resets everything the parser may leave unset, so a reused QuizSource keeps nothing of the
// manifest before. A field added to the struct needs its default here.
void ClearQuizSource(QuizSource& source) {
  source.title[0] = source.author[0] = source.explanation[0] = source.extraText1[0] = source.extraText2[0] = '\0';
  source.variant = kDefaultVariant;
  source.answersPerQuestion = 1;
  source.hintMode = 0;
  source.red = kDefaultPanelRed;
  source.green = kDefaultPanelGreen;
  source.blue = kDefaultPanelBlue;
  source.questionCount = 0;
  for (SourceQuestion& question : source.questions) question = SourceQuestion();
  source.codeCount = 0;
  std::memset(source.codes, 0, sizeof source.codes);
}

// Returns 1 on success, 0 for malformed UTF-8 and -1 for a character without a byte; `refused` is
// set only with -1 and may be null. After a failure cp1252 holds the part converted so far.
int Utf8ToCp1252(const std::string& utf8, std::string& cp1252, unsigned* refused) {
  cp1252.clear();
  for (size_t i = 0; i < utf8.size();) {
    unsigned codePoint;
    if (!NextCodePoint(utf8, &i, &codePoint)) return 0;
    // U+0000 has a byte but is refused, because the texts are stored as null-terminated strings
    // and would end there.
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
  // Read as unsigned bytes, since with a signed char the values from 0x80 up would be negative and
  // miss the table. Byte 0x80 becomes U+20AC and is written as E2 82 AC.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(cp1252); *p != 0; ++p) {
    AppendUtf8(out, *p >= 0x80 && *p < 0xA0 ? kHighControls[*p - 0x80] : *p);
  }
  return out;
}

// Replaces whatever `source` held. It reads to the end despite errors, so after false the source
// is filled as far as the lines allowed.
bool ParseManifest(const unsigned char* bytes, size_t size, const char* manifestName, QuizSource& source,
                   Report& report) {
  ClearQuizSource(source);
  ManifestReader reader;
  reader.name = manifestName;
  reader.source = &source;
  reader.report = &report;
  // The report may already hold errors from elsewhere; only those added from here on decide the
  // result.
  const int errorsBefore = report.errors;
  std::string text(reinterpret_cast<const char*>(bytes), size);
  // Left in place, it would stick to the first key or hide a # at the start of the first line.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // the BOM Notepad writes
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack a line feed; `start` then ends up one past the size, which stops the
    // loop.
    if (end == std::string::npos) end = text.size();
    // Blank lines and comments are counted too, so the numbers match those of a text editor.
    ++reader.line;
    ReadLine(reader, text.substr(start, end - start));
    start = end + 1;
  }
  CheckWhole(reader);
  return report.errors == errorsBefore;
}

// Writes in the order ParseManifest demands: header fields before any section, and the codes last.
// The headerComment goes out unchanged, so its lines must begin with # and end with a line feed.
std::string WriteManifest(const QuizSource& source, const std::string& headerComment) {
  std::string out = headerComment;
  out += "# Les lignes qui commencent par # sont des commentaires. Chaque ligne donne\n";
  out += "# « clé : valeur » ; une valeur entre guillemets garde ses espaces.\n\n";
  WriteField(out, kTitle, source.title);
  WriteField(out, kAuthor, source.author);
  WriteField(out, kExplanation, source.explanation);
  WriteField(out, kExtra1, source.extraText1);
  WriteField(out, kExtra2, source.extraText2);
  WriteNumberField(out, kVariant, std::to_string(source.variant));
  // The reader accepts only 1 or 2, so any other count is written as 1.
  WriteNumberField(out, kAnswers, std::to_string(source.answersPerQuestion == 2 ? 2 : 1));
  WriteNumberField(out, kHintMode, std::to_string(source.hintMode));
  WriteNumberField(
      out, kColour,
      std::to_string(source.red) + ", " + std::to_string(source.green) + ", " + std::to_string(source.blue));
  // The same modes as in ReadQuestionField, which refuses a hint key under any other; the two
  // conditions must change together.
  const bool hints = source.hintMode == 2 || source.hintMode == 3 || source.hintMode == 4;
  for (int k = 0; k < source.questionCount; ++k) {
    const SourceQuestion& question = source.questions[k];
    out += "\n[question]\n";
    if (!question.picture.empty()) WriteValue(out, kPicture, question.picture);  // kept whole: a read name holds no LF
    WriteField(out, kAnswer, question.answer);
    if (source.answersPerQuestion == 2) WriteField(out, kAltAnswer, question.altAnswer);
    WriteField(out, kThirdText, question.thirdText);
    if (hints) WriteField(out, kHint, question.hint);
    if (source.hintMode == 3) WriteField(out, kSecondHint, question.secondHint);
  }
  out += "\n[codes]\n# Un code par score : le premier est montré pour 1 bonne réponse.\n";
  // An empty code still gets its line, since leaving it out would move the later codes to the
  // wrong scores.
  for (int k = 0; k < source.codeCount; ++k) WriteField(out, kCode, source.codes[k]);
  return out;
}

// Goes by the first bytes, so a wrong file extension does not matter. A file too short for a
// signature is simply unknown.
int IdentifyPicture(const unsigned char* bytes, size_t size) {
  if (size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0) return kPicturePng;
  if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return kPictureJpeg;
  if (size >= 6 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0)) return kPictureGif;
  // Asks for 26 bytes although the signature has two: ProbePictureHeader then reads the width and
  // height up to byte 25 without a length test of its own.
  if (size >= 26 && bytes[0] == 'B' && bytes[1] == 'M') return kPictureBmp;
  return kPictureUnknown;
}

bool IsImgKind(int kind) {
  return kind == kPictureJpeg || kind == kPictureGif || kind == kPictureBmp;
}

const char* PictureExtension(int kind) {
  switch (kind) {
    case kPictureJpeg:
      return "jpg";
    case kPictureGif:
      return "gif";
    case kPictureBmp:
      return "bmp";
    case kPicturePng:
      return "png";
    default:
      return "img";
  }
}

// `info` is always filled, with a size of 0 × 0 when the kind is unknown. `why` is set only on
// failure.
bool ProbePictureHeader(const unsigned char* bytes, size_t size, PictureInfo& info, std::string& why) {
  info.kind = IdentifyPicture(bytes, size);
  info.width = info.height = 0;
  bool ok = false;
  switch (info.kind) {
    case kPicturePng:
      // Returns at once because DecodePngHeader words its own reason, which the general message
      // below would overwrite.
      return DecodePngHeader(bytes, size, info, why);
    case kPictureJpeg:
      ok = ReadJpegSize(bytes, size, &info.width, &info.height);
      break;
    case kPictureGif:
      // Little-endian: bytes 40 01 give 0x40 + 0x100 = 320. A shorter file keeps the zeros set
      // above and fails the next test.
      if (size >= 10) info.width = bytes[6] | (bytes[7] << 8), info.height = bytes[8] | (bytes[9] << 8);
      ok = info.width > 0 && info.height > 0;  // a screen of no width or height holds no picture
      break;
    case kPictureBmp: {
      // The top byte is widened to unsigned before the shift, because as an int a value from 0x80
      // up would run into the sign bit. A width of 2^31 or more turns negative in `info` and is
      // refused.
      const uint32_t width = bytes[18] | (bytes[19] << 8) | (bytes[20] << 16) | (uint32_t(bytes[21]) << 24);
      const uint32_t height = bytes[22] | (bytes[23] << 8) | (bytes[24] << 16) | (uint32_t(bytes[25]) << 24);
      info.width = static_cast<int>(width);
      // A negative height is a top-down bitmap; negated as unsigned, -2^31 stays negative and is refused.
      info.height = static_cast<int>(static_cast<int32_t>(height) < 0 ? 0u - height : height);
      ok = info.width > 0 && info.height > 0;
      break;
    }
    default:
      why = "ce n'est ni un JPEG ni un PNG (ni un GIF, ni un BMP)";
      return false;
  }
  if (!ok) why = std::string("l'en-tête du fichier ") + PictureExtension(info.kind) + " est abîmé";
  return ok;
}

// Leaves `quiz` untouched when there is no readable manifest; otherwise it is filled as far as
// possible, even when the result is false.
bool LoadQuizFolder(const std::string& folder, const FolderAccess& access, QuizFolder& quiz, Report& report) {
  const int errorsBefore = report.errors;
  std::vector<unsigned char> manifest;
  const std::string manifestPath = folder + "/" + kManifestName;
  if (!access.readFile(manifestPath, manifest)) {
    AddError(report, folder, std::string("pas de fichier ") + kManifestName + " lisible dans ce dossier");
    return false;
  }
  // The result is ignored on purpose of the flow: the pictures are examined even after manifest
  // errors, and the final comparison of counts takes both into account.
  ParseManifest(manifest.data(), manifest.size(), kManifestName, quiz.source, report);
  for (int k = 0; k < quiz.source.questionCount; ++k) {
    const SourceQuestion& question = quiz.source.questions[k];
    // Only entries below questionCount are reset; those after it keep what an earlier load left,
    // so users of the arrays must stop at questionCount.
    quiz.pictures[k].clear();
    quiz.pictureInfo[k] = PictureInfo{kPictureUnknown, 0, 0};
    // CheckWhole has already warned about a question without a picture.
    if (question.picture.empty()) continue;
    const std::string where = std::string(kManifestName) + ", ligne " + std::to_string(question.pictureLine);
    const std::string named = "image « " + question.picture + " »";
    if (!access.readFile(folder + "/" + question.picture, quiz.pictures[k])) {
      AddError(report, where, named + " : fichier introuvable ou illisible dans le dossier");
      // Goes on to the next question, so that one run names every picture with a problem.
      continue;
    }
    std::string why;
    PictureInfo& info = quiz.pictureInfo[k];
    if (!access.decodePicture(quiz.pictures[k].data(), quiz.pictures[k].size(), info, why)) {
      AddError(report, where, named + " : le lecteur ne sait pas la décoder (" + why + ")");
      continue;
    }
    // Another size is only a warning, so it does not make the load fail.
    if (info.width != kAuthoredPictureWidth || info.height != kAuthoredPictureHeight) {
      AddWarning(report, where,
                 named + " fait " + std::to_string(info.width) + " × " + std::to_string(info.height) + " et non " +
                     std::to_string(kAuthoredPictureWidth) + " × " + std::to_string(kAuthoredPictureHeight) +
                     " : le lecteur la mettra à l'échelle");
    }
  }
  return report.errors == errorsBefore;
}
