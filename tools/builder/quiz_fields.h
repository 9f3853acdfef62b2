#pragma once
// Every field of a quiz, described once: its key in the manifest, the label
// the editor gives it, its limit, the settings it needs to be kept, where
// the player shows it and where the quiz record holds it. The manifest's
// reader and writer, their checks, the editor's controls and its problems
// list all take the field from here, so a new field is one line of kFields
// (and the editor's control for it). Portable: no windows.h.
#include <string>

#include "tools/builder/quiz_source.h"

enum Section { kHeader, kQuestion, kCodes, kUnknownSection };  // the last: its lines are skipped

// The fields, in the order the manifest's writer writes them.
enum Key {
  kTitle,
  kAuthor,
  kExplanation,
  kExtra1,
  kExtra2,
  kVariant,
  kAnswers,
  kHintMode,
  kColour,
  kWebAddress,
  kIgnoreAccents,
  kAcceptSecond,  // header
  kPicture,
  kAnswer,
  kAltAnswer,
  kThirdText,
  kHint,
  kSecondHint,  // question
  kCode,        // codes
  kKeyCount
};

// What a field's value is, which tells how it is read, written and edited.
enum FieldKind {
  kTextField,     // a text of code page 1252: at most `high` bytes, no "|"
  kNumberField,   // a whole number from `low` to `high`
  kColourField,   // "rouge, vert, bleu" (each from `low` to `high`) or #RRVVBB
  kAddressField,  // the link's web address, at most `high` characters; written only when given
  kOptionField,   // "oui" or "non": the rating bit `bit`; written only when "oui"
  kPictureField,  // a picture's file name in the folder, UTF-8; written only when given
  kCodeField,     // a reward code: a text of at most `high` bytes that may hold "|" but no CR
};

// The header's settings a question's field needs to be kept in the quiz.
enum FieldNeeds {
  kAlwaysKept,
  kNeedsTwoAnswers,   // réponses par question : 2
  kNeedsHints,        // mode des indices : 2, 3 or 4
  kNeedsSecondHints,  // mode des indices : 3
};

// Where the player shows the field's value.
enum FieldShown {
  kNotShown,             // carried in the quiz, never shown
  kShownInHeader,        // a text of the header panel
  kShownInCodeField,     // the header's code field, for its score
  kShownBehindPictures,  // the question panel's colour
  kShownAsPicture,       // the question panel's picture
  kComparedWithTyped,    // what the typed answer is rated against, or how
};

struct FieldDescription {
  Key key;
  Section section;
  const char* written;  // the key as the writer writes it and messages name it: "réponses par question"
  const char* label;    // the editor's label where it is not the key: "adresse web du lien"; null for the key
  char mnemonic;        // the label's letter that Alt reaches (its first occurrence), 0 for none
  FieldKind kind;
  int low, high;  // a number's (a colour's parts') range; a text's most bytes, an address's most characters
  FieldNeeds needs;
  FieldShown shown;
  unsigned char bit;                       // an option's kRating... bit (quiz/settings.h)
  TextSlot QuizSource::*text;              // a header text's place in the record
  int QuizSource::*number;                 // a number's
  TextSlot SourceQuestion::*questionText;  // a question text's
};

// Every field, in the order of Key: kFields[key].key == key.
extern const FieldDescription kFields[kKeyCount];

// Whether a table of one row per field gives them in the order of Key (row
// k for key k), for the static_assert beside such a table.
template <typename Row>
constexpr bool InKeyOrder(const Row (&rows)[kKeyCount]) {
  for (int k = 0; k < kKeyCount; ++k) {
    if (rows[k].key != k) return false;
  }
  return true;
}

// The field of a key; kKeyCount (a line that gives no field) has no field, and gets null.
const FieldDescription* FieldOf(Key key);

// The key as the writer spells it: "réponses par question"; "" for kKeyCount.
const char* WrittenKey(Key key);

// The editor's label of the field, UTF-8, first letter in capitals, with "&"
// before its mnemonic: "Ré&ponses par question".
std::string FieldLabel(const FieldDescription& field);

// Whether a question field is kept in a quiz of these settings.
bool FieldKept(FieldNeeds needs, int answersPerQuestion, int hintMode);

// The settings a field needs, as the manifest gives them: "réponses par
// question : 2"; "" for kAlwaysKept.
std::string NeededSettings(FieldNeeds needs);
