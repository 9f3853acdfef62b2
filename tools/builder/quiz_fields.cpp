/*
 * Keeps one row of facts for each field of a quiz and answers lookups on it. Constexpr builders,
 * one per kind of field, fill the rows of kFields at compile time, and a static_assert ties each
 * row's place to its key. FieldOf relies on that to index the table directly, and WrittenKey and
 * NeededSettings reach the written names through it. FieldKept and NeededSettings express the same
 * conditions, one as a test and one as text, so they have to change together.
 */
#include "tools/builder/quiz_fields.h"

#include "quiz/settings.h"

namespace {

// One builder per kind of field, so that each line of kFields says only what
// sets its field apart.
constexpr FieldDescription HeaderText(Key key, const char* written, char mnemonic, TextSlot QuizSource::*text,
                                      FieldShown shown) {
  // The values are positional and follow the member order of FieldDescription, here and in the
  // builders below. A member added in the middle of that struct has to be added at the same place
  // in every builder.
  return {key,         kHeader, written, nullptr, mnemonic, kTextField, 0, kMaxTextLength,
          kAlwaysKept, shown,   0,       text,    nullptr,  nullptr};
}

constexpr FieldDescription HeaderNumber(Key key, const char* written, char mnemonic, int QuizSource::*number, int low,
                                        int high, FieldShown shown) {
  return {key,  kHeader,     written, nullptr, mnemonic, kNumberField, low,
          high, kAlwaysKept, shown,   0,       nullptr,  number,       nullptr};
}

constexpr FieldDescription Colour(Key key, const char* written, char mnemonic) {
  // The range 0 to 255 holds for each of the three parts. A colour lives in three separate members
  // of the source (red, green, blue), so no single member pointer can lead to it and all three
  // stay null.
  return {key, kHeader, written, nullptr, mnemonic, kColourField, 0, 255, kAlwaysKept, kShownBehindPictures,
          0,   nullptr, nullptr, nullptr};
}

constexpr FieldDescription Address(Key key, const char* written, const char* label, char mnemonic) {
  // The limit is one less than kWebAddressSize, which leaves a place for the ending zero.
  return {key,         kHeader,        written, label,   mnemonic, kAddressField, 0, kWebAddressSize - 1,
          kAlwaysKept, kShownInHeader, 0,       nullptr, nullptr,  nullptr};
}

constexpr FieldDescription Option(Key key, const char* written, char mnemonic, unsigned char bit) {
  // An option has no range. Its bit is what tells it from the other options, which share one
  // rating value.
  return {key, kHeader, written, nullptr, mnemonic, kOptionField, 0, 0, kAlwaysKept, kComparedWithTyped,
          bit, nullptr, nullptr, nullptr};
}

constexpr FieldDescription Picture(Key key, const char* written) {
  return {key, kQuestion,   written,         nullptr, 0,       kPictureField, 0,
          0,   kAlwaysKept, kShownAsPicture, 0,       nullptr, nullptr,       nullptr};
}

constexpr FieldDescription QuestionText(Key key, const char* written, char mnemonic,
                                        TextSlot SourceQuestion::*questionText, FieldNeeds needs, FieldShown shown) {
  return {key,   kQuestion, written, nullptr, mnemonic, kTextField,  0, kMaxTextLength,
          needs, shown,     0,       nullptr, nullptr,  questionText};
}

constexpr FieldDescription Code(Key key, const char* written, const char* label, char mnemonic) {
  // No member pointer is given: the codes are an array of the source itself, not a member of a
  // question.
  return {key, kCodes,  written, label,  mnemonic, kCodeField, 0, kMaxTextLength, kAlwaysKept, kShownInCodeField,
          0,   nullptr, nullptr, nullptr};
}

}  // namespace

// A mnemonic is matched with case against the finished label, whose first letter is already a
// capital: hence 'T' for "Titre" but 'u' for "Auteur". Within the header, and within a question,
// no letter is used twice; "u" and "x" serve once in each.
constexpr FieldDescription kFields[kKeyCount] = {
    HeaderText(kTitle, "titre", 'T', &QuizSource::title, kShownInHeader),
    HeaderText(kAuthor, "auteur", 'u', &QuizSource::author, kShownInHeader),
    HeaderText(kExplanation, "explication", 'l', &QuizSource::explanation, kShownInHeader),
    HeaderText(kExtra1, "texte supplémentaire 1", '1', &QuizSource::extraText1, kNotShown),
    HeaderText(kExtra2, "texte supplémentaire 2", '2', &QuizSource::extraText2, kNotShown),
    HeaderNumber(kVariant, "variante", 'r', &QuizSource::variant, kMinVariant, kMaxVariant, kNotShown),
    // The second answer is compared with what is typed.
    HeaderNumber(kAnswers, "réponses par question", 'p', &QuizSource::answersPerQuestion, 1, 2, kComparedWithTyped),
    HeaderNumber(kHintMode, "mode des indices", 'd', &QuizSource::hintMode, 0, 255, kNotShown),
    Colour(kColour, "couleur du panneau", 'o'),
    Address(kWebAddress, "adresse web", "adresse web du lien", 'w'),
    Option(kIgnoreAccents, "accents et majuscules ignorés", 'j', kRatingIgnoreAccentsAndCase),
    Option(kAcceptSecond, "deuxième réponse acceptée", 'x', kRatingAcceptSecondAnswer),
    Picture(kPicture, "image"),
    QuestionText(kAnswer, "réponse", 'R', &SourceQuestion::answer, kAlwaysKept, kComparedWithTyped),
    QuestionText(kAltAnswer, "deuxième réponse", 'D', &SourceQuestion::altAnswer, kNeedsTwoAnswers, kComparedWithTyped),
    QuestionText(kThirdText, "troisième texte", 'x', &SourceQuestion::thirdText, kAlwaysKept, kNotShown),
    QuestionText(kHint, "indice", 'c', &SourceQuestion::hint, kNeedsHints, kNotShown),
    QuestionText(kSecondHint, "deuxième indice", 'u', &SourceQuestion::secondHint, kNeedsSecondHints, kNotShown),
    Code(kCode, "code", "code du score choisi", 'h'),
};

// A forgotten row fails here too: the array's last row is then zero-filled, so its key reads as
// kTitle instead of its own place.
static_assert(InKeyOrder(kFields), "kFields lists every field once, in the order of Key");

const FieldDescription* FieldOf(Key key) {
  return key >= 0 && key < kKeyCount ? &kFields[key] : nullptr;
}

const char* WrittenKey(Key key) {
  const FieldDescription* field = FieldOf(key);
  return field != nullptr ? field->written : "";
}

std::string FieldLabel(const FieldDescription& field) {
  std::string label = field.label != nullptr ? field.label : field.written;
  // Only an ASCII letter is raised; a label that began with an accented letter would keep it, as
  // its first byte is outside 'a' to 'z'. This comes before the search below, which may look for
  // the capital.
  if (!label.empty() && label[0] >= 'a' && label[0] <= 'z') label[0] = static_cast<char>(label[0] - 'a' + 'A');
  const size_t mnemonic = field.mnemonic != 0 ? label.find(field.mnemonic) : std::string::npos;
  // For "réponses par question" and 'p', the label is "Réponses par question" and the find gives
  // byte 3, since "é" takes two bytes in UTF-8. A letter that is not in the label leaves it
  // without "&".
  if (mnemonic != std::string::npos) label.insert(mnemonic, "&");
  return label;
}

bool FieldKept(FieldNeeds needs, int answersPerQuestion, int hintMode) {
  switch (needs) {
    case kNeedsTwoAnswers: return answersPerQuestion == 2;
    case kNeedsHints: return HintModeHasHints(hintMode);
    case kNeedsSecondHints: return HintModeHasSecondHints(hintMode);
    // Takes in kAlwaysKept, whatever the settings are.
    default: return true;
  }
}

std::string NeededSettings(FieldNeeds needs) {
  switch (needs) {
    case kNeedsTwoAnswers: return std::string(WrittenKey(kAnswers)) + " : 2";
    // The modes listed here repeat in words what HintModeHasHints and HintModeHasSecondHints
    // decide, and must follow them if they change.
    case kNeedsHints: return std::string(WrittenKey(kHintMode)) + " : 2, 3 ou 4";
    case kNeedsSecondHints: return std::string(WrittenKey(kHintMode)) + " : 3";
    default: return "";
  }
}
