// Reading a manifest: line by line into the fields of a QuizSource, every
// problem reported with its line, then the checks on the whole quiz.
#include <cstring>

#include "checking/measures.h"
#include "quiz/settings.h"
#include "tools/builder/code_page.h"
#include "tools/builder/manifest.h"
#include "tools/builder/manifest_syntax.h"

namespace {

// The state of one ParseManifest call, handed to each function that reads a line. The three
// pointers are borrowed from the caller. Most members build up over the lines and are judged by
// CheckWhole; `use` starts afresh with each line.
struct ManifestReader {
  const char* name;
  QuizSource* source;
  Report* report;
  int line = 0;
  Section section = kHeader;
  // Keys already given, by Key. Those of [question] are cleared when a new question starts, so
  // there "twice" means twice in one question.
  bool seen[kKeyCount] = {};
  int extraQuestions = 0;                 // "[question]" lines past the 96th
  int extraCodes = 0;                     // "code" lines past the 96th
  // Lines count from 1, so 0 means that no [codes] line has been met.
  int codesLine = 0;                      // the "[codes]" line
  int emptyCodeLine[kMaxQuestions] = {};  // the line of a code given empty, by score
  // Set even when the answer was refused, so that CheckWhole does not add "no answer" to an error
  // already reported.
  bool answerGiven[kMaxQuestions] = {};
  SourceQuestion ignored;  // fields of questions past the 96th go here
  TextEncoding encoding = kEncodingUtf8;
  unsigned droppedBlank = 0;  // the first Unicode blank dropped around the value being read, or 0
  LineUse use;                // what the line being read gives
};

void LineError(ManifestReader& reader, const std::string& text) {
  AddError(*reader.report, reader.name, text, reader.line);
}

// A warning about the answer being read that other answers may share: shown
// with them as "<group> : question 3 (ligne 29<more>), ...".
void AnswerWarning(ManifestReader& reader, const std::string& text, const std::string& group, const std::string& more) {
  // questionCount was raised when the question started, so it is already the number counted from 1
  // that the author sees.
  const std::string question = "question " + std::to_string(reader.source->questionCount);
  AddGroupedWarning(*reader.report, reader.name, reader.line, text, {reader.name, group},
                    question + " (ligne " + std::to_string(reader.line) + more + ")");
}

// "« ’ » (U+2019)", or for a blank its name: "l'espace insécable (U+00A0)".
std::string NameOf(unsigned codePoint) {
  if (IsUnicodeBlank(codePoint)) return UnicodeBlankName(codePoint);
  std::string character;
  AppendUtf8(character, codePoint);
  return "« " + character + " » (" + CodePointName(codePoint) + ")";
}

// What to write instead of a character outside code page 1252 that has a
// plain one: the blanks and hyphens of word processors. Empty for the others.
std::string PlainInsteadOf(unsigned codePoint) {
  if (IsUnicodeBlank(codePoint)) return "une espace ordinaire";
  if (codePoint == 0x2010 || codePoint == 0x2011 || codePoint == 0x2212) return "« - »";
  return "";
}

// A text of the quiz: code page 1252, at most `limit` bytes; `isCode` refuses
// CR in place of "|", which separates the payload's texts.
bool ConvertText(ManifestReader& reader, const std::string& value, bool isCode, size_t limit, TextSlot& slot) {
  // The text is converted aside and copied to the slot after the last check, so a refused value
  // leaves the slot as it was.
  std::string bytes;
  unsigned refused = 0;
  int converted = Utf8ToCp1252(value, bytes, &refused);
  if (converted == 0) {
    LineError(reader, "le texte n'est pas en UTF-8 (enregistrez le fichier en UTF-8)");
    return false;
  }
  // A refused code point of 0 means a zero character, which has no form to show in the general
  // message below.
  if (converted < 0 && refused == 0) {
    LineError(reader, "le texte contient un caractère nul");
    return false;
  }
  if (converted < 0) {
    const std::string plain = PlainInsteadOf(refused);
    // The name of a blank already reads as a phrase with its article, so "le caractère" is put
    // before the other characters alone.
    LineError(reader, (IsUnicodeBlank(refused) ? "" : "le caractère ") + NameOf(refused) +
                          " n'existe pas dans le jeu de caractères du lecteur (Windows-1252)" +
                          (plain.empty() ? "" : " : écrivez " + plain));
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
  // This is the one bound on the copy below: `limit` plus the closing NUL must fit in a TextSlot,
  // whatever field the limit comes from.
  if (bytes.size() > limit) {
    LineError(reader, "le texte fait " + std::to_string(bytes.size()) + " octets ; le lecteur en garde " +
                          std::to_string(limit) + " au plus");
    return false;
  }
  std::memcpy(slot, bytes.data(), bytes.size());
  slot[bytes.size()] = '\0';
  return true;
}

// Takes an optional minus and digits, with no plus sign or blanks. A lone "-" is refused because
// no digit follows it. *number is left alone on failure.
bool ParseInteger(const std::string& value, long low, long high, long* number) {
  if (value.empty()) return false;
  size_t i = value[0] == '-' ? 1 : 0;
  if (i == value.size() || value.size() > 12) return false;
  long long result = 0;  // twelve characters fit in 64 bits; a long has only 32 under Windows
  for (; i < value.size(); ++i) {
    if (value[i] < '0' || value[i] > '9') return false;
    result = result * 10 + (value[i] - '0');
  }
  if (value[0] == '-') result = -result;
  // The range is tested in 64 bits, before the cast: 4294967297 would otherwise become 1 in a
  // 32-bit long and pass.
  if (result < low || result > high) return false;
  *number = static_cast<long>(result);
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "R, V, B" (commas, semicolons or blanks between) or "#RRGGBB".
bool ParseColour(const std::string& value, unsigned char rgb[3]) {
  // For "#FF8000", k = 1 reads the digits at 3 and 4, "8" and "0", which make 8 * 16 + 0 = 128. A
  // bad digit may leave rgb partly filled, so the caller must not use it after false.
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
    // A comma imagined past the end closes the last part, so it needs no code of its own after the
    // loop.
    const char c = i < value.size() ? value[i] : ',';
    if (c == ',' || c == ';' || c == ' ' || c == '\t') {
      // Empty parts are passed over, which lets "255, 128, 0" count as three parts though a comma
      // and a blank stand between them. A fourth part refuses the value.
      if (!current.empty()) {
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

// "oui" or "non", in any case: the value of a rating option.
bool ParseYesNo(const std::string& value, bool* yes) {
  std::string folded;
  for (char c : value) folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (folded == "oui")
    *yes = true;
  else if (folded == "non")
    *yes = false;
  else
    return false;
  return true;
}

void ReadRatingOption(ManifestReader& reader, const FieldDescription& field, const std::string& value) {
  bool yes = false;
  if (!ParseYesNo(value, &yes)) {
    LineError(reader, "« " + std::string(field.written) + " » vaut oui ou non");
    return;
  }
  QuizSource& source = *reader.source;
  // Sets or clears this option's bit and keeps the others: with rating 5 and bit 4, "non" gives 5
  // & ~4 = 1. A value refused above changes nothing.
  source.rating = static_cast<unsigned char>(yes ? (source.rating | field.bit) : (source.rating & ~field.bit));
}

// The link's address: the shell opens it when a player clicks the link, so
// only a web address is taken, never a program or a file.
void ReadWebAddress(ManifestReader& reader, const FieldDescription& field, const std::string& value) {
  static_assert(sizeof(QuizSource::webAddress) == kWebAddressSize, "the record holds the longest address");
  TextSlot address;
  // Converted with the wide limit of any text, so that an address somewhat too long gets the
  // message about addresses below and not the general one about bytes.
  if (!ConvertText(reader, value, false, kMaxTextLength, address)) return;
  const size_t length = std::strlen(address);
  if (length > static_cast<size_t>(field.high) || !IsWebAddress(address, length)) {
    LineError(reader, "l'adresse web commence par http://, https:// ou www., sans espace ni guillemet, et tient en " +
                          std::to_string(field.high) +
                          " caractères au plus (le lien du lecteur n'en montre "
                          "pas plus)");
    return;
  }
  // The length was held to field.high above; with its NUL it must fit in webAddress, so the
  // field's limit and the array's size go together.
  std::memcpy(reader.source->webAddress, address, length + 1);
}

// A number out of its range is refused in the words of its field.
std::string NumberRefused(const FieldDescription& field) {
  const std::string low = std::to_string(field.low), high = std::to_string(field.high);
  switch (field.key) {
    case kVariant: return "la variante est un nombre de " + low + " à " + high;
    case kAnswers: return "« " + std::string(field.written) + " » vaut " + low + " ou " + high;
    // The default words are those of the hint mode; another number field would need a case of its
    // own.
    default:
      return "le mode des indices est un nombre de " + low + " à " + high +
             " (0 : pas d'indice, 2 ou 4 : un indice, 3 : deux indices par question)";
  }
}

void ReadHeaderField(ManifestReader& reader, const FieldDescription& field, const std::string& value) {
  QuizSource& source = *reader.source;
  long number;
  unsigned char rgb[3];
  // The field's kind chooses the parser, and its member pointer the place in the source. Numbers
  // and colours are parsed into locals first, so a refused value leaves the earlier one.
  // ConvertText has reported its own error, so its result is not needed.
  switch (field.kind) {
    case kTextField: ConvertText(reader, value, false, field.high, source.*field.text); break;
    case kNumberField:
      if (ParseInteger(value, field.low, field.high, &number)) {
        source.*field.number = static_cast<int>(number);
      } else {
        LineError(reader, NumberRefused(field));
      }
      break;
    case kColourField:
      if (ParseColour(value, rgb)) {
        source.red = rgb[0];
        source.green = rgb[1];
        source.blue = rgb[2];
      } else {
        LineError(reader, "la couleur s'écrit « rouge, vert, bleu » (trois nombres de 0 à 255) ou #RRVVBB");
      }
      break;
    case kAddressField: ReadWebAddress(reader, field, value); break;
    case kOptionField: ReadRatingOption(reader, field, value); break;
    default: break;
  }
}

// The characters of code page 1252 that a French keyboard lacks, which word
// processors put in place of plain ones, and those plain ones. The letters
// Œ and œ are not among them: they are letters of French, which the
// accented letters' warning covers.
struct Typographic {
  // In code page 1252, as answers are once ConvertText has stored them, not a code point.
  unsigned char byte;
  const char* plain;
};
const Typographic kTypographic[] = {
    {0xA0, "une espace ordinaire"},
    {0x91, "« ' »"},
    {0x92, "« ' »"},
    {0x84, "« \" »"},
    {0x93, "« \" »"},
    {0x94, "« \" »"},
    {0xAB, "« \" »"},
    {0xBB, "« \" »"},
    {0x85, "« ... »"},
    {0x96, "« - »"},
    {0x97, "« - »"},
};

const Typographic* FindTypographic(unsigned char byte) {
  for (const Typographic& typographic : kTypographic) {
    if (typographic.byte == byte) return &typographic;
  }
  return nullptr;
}

// "« é », « ç »": letters of code page 1252, as the messages show them.
std::string ShownLetters(const std::string& letters) {
  std::string shown;
  // Cp1252ToUtf8 reads up to a NUL, so each byte is made into a string of its own.
  for (char c : letters) shown += (shown.empty() ? "« " : ", « ") + Cp1252ToUtf8(std::string(1, c).c_str()) + " »";
  return shown;
}

// Answers the player can hardly type right: it compares bytes after trimming
// the typed text of its spaces and putting only a to z in capitals (or, when
// the quiz ignores accents and case, after folding the letters and the
// characters AccentFolded folds).
void WarnAboutAnswer(ManifestReader& reader, const char* answer) {
  // Works on the converted answer, in code page 1252, which holds no NUL of its own. Each kind of
  // trouble gives its own warning, so one answer may get several; none of them refuses it.
  const size_t length = std::strlen(answer);
  if (reader.droppedBlank != 0) {
    AnswerWarning(
        reader,
        UnicodeBlankName(reader.droppedBlank) +
            " autour de la réponse est enlevée : laissée, elle empêcherait de trouver la réponse (le lecteur "
            "n'enlève que les espaces ordinaires autour de ce que tape le joueur)",
        "des espaces insécables ou fines autour des réponses sont enlevées : laissées, elles empêcheraient de "
        "trouver ces réponses (le lecteur n'enlève que les espaces ordinaires autour de ce que tape le joueur)",
        ", " + CodePointName(reader.droppedBlank));
  }
  // The test on the length is needed: an empty answer still comes here after its error, and
  // answer[length - 1] would then read before the slot.
  if (length > 0 && (answer[0] == ' ' || answer[length - 1] == ' ')) {
    AnswerWarning(reader,
                  "la réponse commence ou finit par une espace : le joueur ne pourra jamais "
                  "la taper (le lecteur enlève les espaces autour de ce qu'il tape)",
                  "des réponses commencent ou finissent par une espace : le joueur ne pourra jamais "
                  "les taper (le lecteur enlève les espaces autour de ce qu'il tape)",
                  "");
  }
  // The option stands in the header, and no section line leads back to the header, so its value is
  // final by the time an answer is read.
  const bool folded = (reader.source->rating & kRatingIgnoreAccentsAndCase) != 0;
  // The characters of each warning, each once, in code page 1252: the letters
  // the option of ignoring accents would let the player type plain, and the others.
  std::string foldable, letters, typographic;
  for (size_t i = 0; i < length; ++i) {
    const char c = answer[i];
    const unsigned char byte = static_cast<unsigned char>(c);
    // ASCII needs no warning of these kinds, so just the upper half of the code page is sorted
    // into the lists.
    if (byte < 0x80) continue;
    const bool plain = AccentFolded(byte) != nullptr;
    if (folded && plain) continue;
    // A typographic character goes to its own list first, even when it could be folded, because
    // the advice to write the plain one is more useful. The rest divide by whether folding would
    // help.
    std::string& list = FindTypographic(byte) != nullptr ? typographic : plain ? foldable : letters;
    if (list.find(c) == std::string::npos) list += c;
  }
  // One warning for each character, since each has its own plain form. The group's text holds the
  // character's name, so answers with the same character are shown together.
  for (char c : typographic) {
    const unsigned char byte = static_cast<unsigned char>(c);
    const std::string name = NameOf(Cp1252CodePoint(byte));
    // The pointer cannot be null here: this list holds just bytes that FindTypographic has found.
    const std::string why = std::string(", que le joueur ne peut pas taper sur un clavier français : écrivez ") +
                            FindTypographic(byte)->plain;
    AnswerWarning(reader, "la réponse contient " + name + why, "des réponses contiennent " + name + why, "");
  }
  const std::string exactly = "exactement ainsi (le lecteur ne met en majuscules que a à z)";
  if (!foldable.empty()) {
    const std::string shown = ShownLetters(foldable);
    // The table is read by position, so the entries of kFields must stay in the order of the keys.
    const std::string option = "avec l'option « " + std::string(kFields[kIgnoreAccents].written) + " », il pourra ";
    AnswerWarning(reader,
                  "la réponse contient une lettre accentuée ou spéciale (" + shown + ") : le joueur devra la taper " +
                      exactly + " ; " + option + "la taper sans accents",
                  "des réponses contiennent une lettre accentuée ou spéciale : le joueur devra les taper " + exactly +
                      " ; " + option + "les taper sans accents",
                  ", " + shown);
    // Marks the warning just added, as the last item of the report, with the option that would
    // cure it. Nothing may be reported between the two statements.
    reader.report->items.back().remedy = kIgnoreAccents;
  }
  // Letters that AccentFolded does not fold: the option would not help, so it is not offered and
  // no remedy is set.
  if (!letters.empty()) {
    const std::string shown = ShownLetters(letters);
    const std::string why = " : le joueur devra la taper " + exactly;
    AnswerWarning(reader, "la réponse contient une lettre accentuée ou spéciale (" + shown + ")" + why,
                  "des réponses contiennent une lettre accentuée ou spéciale" + why, ", " + shown);
  }
}

void ReadQuestionField(ManifestReader& reader, const FieldDescription& field, const std::string& value) {
  QuizSource& source = *reader.source;
  const bool beyond = reader.extraQuestions > 0;
  // ReadField comes here just in a [question] section, so without extra questions the count is at
  // least 1 and the last question is the current one.
  SourceQuestion& question = beyond ? reader.ignored : source.questions[source.questionCount - 1];
  if (field.kind == kPictureField) {
    // The picture's name is kept in UTF-8, not converted, so it may hold characters that code page
    // 1252 lacks.
    if (IsValidUtf8(value)) {
      question.picture = value;
      question.pictureLine = reader.line;
    } else {
      LineError(reader, "le nom de l'image n'est pas en UTF-8 (enregistrez le fichier en UTF-8)");
    }
  } else if (field.key == kAnswer) {
    if (!beyond) reader.answerGiven[source.questionCount - 1] = true;  // refused or not, it was given
    // The conversion comes first in the condition so that a question past the last still has its
    // faults reported; the empty answer and the typing warnings matter just for questions that are
    // kept.
    if (ConvertText(reader, value, false, field.high, question.answer) && !beyond) {
      if (question.answer[0] == '\0') LineError(reader, "la réponse est vide : personne ne pourrait la trouver");
      WarnAboutAnswer(reader, question.answer);
    }
  } else if (!FieldKept(field.needs, source.answersPerQuestion, source.hintMode)) {
    // Whether the field is kept depends on the number of answers and the hint mode, both read in
    // the header before any question. The value is dropped without being checked.
    LineError(reader, "« " + std::string(field.written) + " » demande « " + NeededSettings(field.needs) +
                          " » en tête du fichier");
  } else {
    ConvertText(reader, value, false, field.high, question.*field.questionText);
  }
}

void ReadCode(ManifestReader& reader, const std::string& value) {
  QuizSource& source = *reader.source;
  if (source.codeCount == kMaxQuestions) {
    // The code has no place left but is still converted, into a slot thrown away, so that its
    // errors are shown. CheckWhole counts it among those in excess.
    ++reader.extraCodes;
    TextSlot dropped;
    ConvertText(reader, value, true, kFields[kCode].high, dropped);
    return;
  }
  const int errorsBefore = reader.report->errors;
  ConvertText(reader, value, true, kFields[kCode].high, source.codes[source.codeCount]);
  // A refused code leaves its slot empty too, and the count of errors tells the two apart: just a
  // code truly given empty is noted for the later warning.
  if (source.codes[source.codeCount][0] == '\0' && reader.report->errors == errorsBefore) {
    reader.emptyCodeLine[source.codeCount] = reader.line;
  }
  ++source.codeCount;  // refused or not, it holds its score's place
}

void StartSection(ManifestReader& reader, const std::string& name) {
  const std::string folded = FoldKey(name);
  QuizSource& source = *reader.source;
  // Set first, so that each early return below leaves the line refused; the paths that accept or
  // skip it write over this.
  reader.use.read = kReadRefused;
  if (folded == "QUESTION") {
    // The section stays [codes], so the lines that follow are judged by the keys of that section.
    if (reader.section == kCodes) {
      LineError(reader, "les questions viennent avant [codes]");
      return;
    }
    reader.section = kQuestion;
    // Each question may give every key again. This is done before the test on the count, so
    // questions past the last also get their duplicates checked.
    for (const FieldDescription& field : kFields) {
      if (field.section == kQuestion) reader.seen[field.key] = false;
    }
    if (source.questionCount == kMaxQuestions) {
      // Just the first question too many gets an error: with a limit of 96, the 97th is reported
      // and the 98th is skipped.
      if (reader.extraQuestions++ == 0) {
        LineError(reader, "question " + std::to_string(kMaxQuestions + 1) + " : un quiz a " +
                              std::to_string(kMaxQuestions) + " questions au plus");
      } else {
        reader.use.read = kReadSkipped;
      }
      // Emptied so that no field of one ignored question remains for the next.
      reader.ignored = SourceQuestion();
      return;
    }
    // Taken before the count is raised on the next line, so that it is the index from 0 of the new
    // question.
    reader.use = {kReadSection, kKeyCount, source.questionCount, -1};
    SourceQuestion& question = source.questions[source.questionCount++];
    question.line = reader.line;
  } else if (folded == "CODES") {
    if (reader.codesLine != 0) {
      // The section is not changed, and codesLine keeps the first line, which the messages of
      // CheckWhole point to.
      LineError(reader, "une seule section [codes], après les questions");
      return;
    }
    reader.section = kCodes;
    reader.codesLine = reader.line;
    reader.use.read = kReadSection;
  } else {
    LineError(reader, "section inconnue « [" + name + "] » : [question] ou [codes]");
    // Until the next section line that is accepted, ReadField passes over the fields without a
    // word, so one wrong name does not give an error for each line under it.
    reader.section = kUnknownSection;
  }
}

std::string KnownKeys(Section section) {
  std::string list;
  for (const FieldDescription& field : kFields) {
    if (field.section != section) continue;
    if (!list.empty()) list += ", ";
    list += field.written;
  }
  return list;
}

void ReadField(ManifestReader& reader, const std::string& rawKey, const std::string& rawValue) {
  if (reader.section == kUnknownSection) {  // its header line has had its error
    reader.use.read = kReadSkipped;
    return;
  }
  reader.use.read = kReadRefused;
  const FieldDescription* found = FindField(rawKey);
  // Indexed by Section, so the order must follow the enum: header, question, codes. The unknown
  // section has returned above.
  static const char* const kSectionNames[] = {"en tête du fichier", "dans [question]", "dans [codes]"};
  // A known key in the wrong section counts as unknown, and the message lists the keys that this
  // section takes.
  if (found == nullptr || found->section != reader.section) {
    LineError(reader, "clé « " + TrimBlanks(rawKey) + " » inconnue " + kSectionNames[reader.section] +
                          " ; les clés possibles : " + KnownKeys(reader.section));
    return;
  }
  // "code" is the one kind of field that may be repeated, a line for each score. For the others
  // the first value stands and a second is an error.
  if (found->kind != kCodeField) {
    if (reader.seen[found->key]) {
      LineError(reader, "« " + std::string(found->written) + " » est déjà donné plus haut");
      // use.key is not yet set at this point, so ParseManifest could not fill in the field for
      // this error.
      SetDiagnosticField(*reader.report, found->key);
      return;
    }
    // Marked before the value is read: a key whose value is refused counts as given, and a second
    // line with it is still a duplicate.
    reader.seen[found->key] = true;
  }
  const std::string value = Unquote(rawValue, &reader.droppedBlank);
  const QuizSource& source = *reader.source;
  reader.use.key = found->key;
  if (reader.section == kHeader) {
    reader.use.read = kReadField;
    ReadHeaderField(reader, *found, value);
  } else if (reader.section == kQuestion) {
    reader.use.read = reader.extraQuestions > 0 ? kReadSkipped : kReadField;
    reader.use.question = source.questionCount - 1;
    ReadQuestionField(reader, *found, value);
  } else {
    // Both entries are taken before ReadCode raises the count, so they describe the place that
    // this code is about to fill.
    reader.use.read = source.codeCount == kMaxQuestions ? kReadSkipped : kReadField;
    reader.use.code = source.codeCount;
    ReadCode(reader, value);
  }
}

void ReadLine(ManifestReader& reader, std::string line) {
  // Lines are cut at LF, so a file with CR LF ends leaves the CR here.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Comes before any trimming or splitting, which work on the characters. In a UTF-16 file the
  // fault is a byte 0xFF left by DecodeText, hence the other message.
  if (!IsValidUtf8(line)) {
    reader.use.read = kReadRefused;
    LineError(reader, reader.encoding == kEncodingUtf8
                          ? "la ligne n'est pas en UTF-8 (enregistrez le fichier en UTF-8)"
                          : "la ligne n'est pas de l'UTF-16 valide (un caractère y est coupé)");
    return;
  }
  const std::string trimmed = TrimBlanks(line);
  // A "#" counts just at the start, so "#RRGGBB" is free to stand as a value. The line's use stays
  // kReadNothing.
  if (trimmed.empty() || trimmed[0] == '#') return;
  // A lone "[" fails the second test, so there are at least two characters to take off; "[]" gives
  // an empty name and the error for an unknown section.
  if (trimmed.front() == '[' && trimmed.back() == ']') {
    StartSection(reader, trimmed.substr(1, trimmed.size() - 2));
    return;
  }
  // Split at the first colon, so a value may hold others: "a : b : c" gives the key "a " and the
  // value " b : c". The blanks are left for the functions that read the key and the value.
  const size_t colon = line.find(':');
  if (colon == std::string::npos) {
    reader.use.read = kReadRefused;
    LineError(reader, "la ligne n'a pas la forme « clé : valeur »");
    return;
  }
  ReadField(reader, line.substr(0, colon), line.substr(colon + 1));
}

// What can only be judged once the whole manifest is read.
void CheckWhole(ManifestReader& reader) {
  // Runs after the last line, when ParseManifest no longer fills in the field and the question of
  // new diagnostics, so those about one field are marked here by hand, right after they are added.
  QuizSource& source = *reader.source;
  for (int k = 0; k < source.questionCount; ++k) {
    const SourceQuestion& question = source.questions[k];
    const std::string number = std::to_string(k + 1);
    if (!reader.answerGiven[k] && question.answer[0] == '\0') {
      AddError(*reader.report, reader.name, "la question " + number + " n'a pas de « réponse »", question.line);
      SetDiagnosticField(*reader.report, kAnswer, k);
    }
    if (question.picture.empty()) {
      AddGroupedWarning(*reader.report, reader.name, question.line,
                        "la question " + number + " n'a pas d'« image » : le lecteur n'affichera rien",
                        {reader.name, "des questions n'ont pas d'« image » : le lecteur n'affichera rien"},
                        "question " + number + " (ligne " + std::to_string(question.line) + ")");
      SetDiagnosticField(*reader.report, kPicture, k);
    }
  }
  // Without questions the comparisons below have no meaning, so this error stands alone.
  if (source.questionCount == 0) {
    AddError(*reader.report, reader.name, "le quiz n'a aucune question : ajoutez des sections [question]");
    return;
  }
  if ((source.rating & kRatingAcceptSecondAnswer) != 0 && source.answersPerQuestion != 2) {
    AddWarning(*reader.report, reader.name,
               "« " + std::string(WrittenKey(kAcceptSecond)) + " » ne sert qu'avec « " + WrittenKey(kAnswers) +
                   " : 2 » : les questions n'ont pas de deuxième réponse");
  }
  // Too few codes is an error, since some score would have none; too many is a warning, and the
  // excess is dropped.
  if (source.codeCount < source.questionCount) {
    AddError(*reader.report, reader.name,
             std::to_string(source.questionCount) + (source.questionCount > 1 ? " questions" : " question") + " mais " +
                 std::to_string(source.codeCount) + (source.codeCount > 1 ? " codes" : " code") +
                 " : il faut un code par score, de 1 à " + std::to_string(source.questionCount) + " bonnes réponses",
             reader.codesLine);
    SetDiagnosticField(*reader.report, kCode);
  } else if (source.codeCount + reader.extraCodes > source.questionCount) {
    // Codes that found no place count too: 96 questions and 98 code lines give 96 + 2 - 96 = 2 in
    // excess.
    AddWarning(*reader.report, reader.name,
               std::to_string(source.codeCount + reader.extraCodes - source.questionCount) +
                   " code(s) de trop, au-delà du nombre de questions : ils ne seront pas enregistrés",
               reader.codesLine);
    SetDiagnosticField(*reader.report, kCode);
    // Must come before the loop below, so that no warning is given about an empty code that was
    // just dropped.
    source.codeCount = source.questionCount;
  }
  // An empty code is allowed (a score may give nothing), but is more often a
  // code not typed yet.
  for (int k = 0; k < source.codeCount && k < source.questionCount; ++k) {
    // 0 means that the code has a text or was refused with an error.
    const int line = reader.emptyCodeLine[k];
    if (line == 0) continue;
    const std::string score = std::to_string(k + 1);
    AddGroupedWarning(*reader.report, reader.name, line,
                      "le code du score " + score + " est vide : ce score ne révélera aucun code",
                      {reader.name, "des codes sont vides : ces scores ne révéleront aucun code"},
                      "score " + score + " (ligne " + std::to_string(line) + ")");
    SetDiagnosticField(*reader.report, kCode);
  }
}

}  // namespace

bool ParseManifest(const unsigned char* bytes, size_t size, const char* manifestName, QuizSource& source,
                   Report& report, std::vector<LineUse>* uses) {
  // Leaves the texts empty, which ReadCode and CheckWhole count on when they look for a missing
  // one.
  ClearQuizSource(source);
  ManifestReader reader;
  reader.name = manifestName;
  reader.source = &source;
  reader.report = &report;
  // The report may already hold errors from elsewhere, so success is judged by the difference and
  // not by the total.
  const int errorsBefore = report.errors;
  std::string text;
  reader.encoding = DecodeText(bytes, size, text);
  // Indexed by TextEncoding, in the order of the enum. The null entry for UTF-8 is not used, as
  // the warning is skipped for that encoding.
  static const char* const kHowRead[] = {
      nullptr,
      "le fichier est en UTF-16 LE (« Unicode » du Bloc-notes) : il est lu comme tel",
      "le fichier est en UTF-16 BE (« Unicode big endian » du Bloc-notes) : il est lu comme tel",
      "le fichier n'est pas en UTF-8 : il est lu en Windows-1252 (« ANSI » du Bloc-notes)",
  };
  if (reader.encoding != kEncodingUtf8) AddWarning(report, manifestName, kHowRead[reader.encoding]);
  size_t start = 0;
  while (start < text.size()) {
    // A last line without LF ends with the text, and an LF at the very end opens no further line:
    // "a\nb" has two lines and "a\n" has one.
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++reader.line;
    reader.use = LineUse();
    // Whatever the report holds from this index on after ReadLine was added by this line.
    const size_t found = report.items.size();
    ReadLine(reader, text.substr(start, end - start));
    // A line passed over that still had an error was refused with it.
    if (reader.use.read == kReadSkipped && report.items.size() > found) reader.use.read = kReadRefused;
    // Its diagnostics are about its field, in the question whose section it is in.
    const bool inQuestion = reader.section == kQuestion && reader.extraQuestions == 0 && source.questionCount > 0;
    // Fills in just what is unset, so a field or question marked while the line was read is kept.
    for (size_t k = found; k < report.items.size(); ++k) {
      Diagnostic& item = report.items[k];
      if (item.field == kKeyCount) item.field = reader.use.key;
      if (item.question < 0 && inQuestion) item.question = source.questionCount - 1;
    }
    if (uses != nullptr) uses->push_back(reader.use);
    start = end + 1;
  }
  CheckWhole(reader);
  return report.errors == errorsBefore;
}

std::string UnpackComment(const std::string& executableName) {
  return "# Quiz retiré de « " + executableName + " » par quiz-builder.\n";
}

bool IsUnpackComment(const std::string& line) {
  // Must match the words of UnpackComment, without its line end. The test on the size comes first:
  // it keeps the start and the end from overlapping, and the subtraction below from wrapping on a
  // short line. The name between them is not looked at.
  const std::string start = "# Quiz retiré de « ", end = " » par quiz-builder.";
  return line.size() >= start.size() + end.size() && line.compare(0, start.size(), start) == 0 &&
         line.compare(line.size() - end.size(), end.size(), end) == 0;
}
