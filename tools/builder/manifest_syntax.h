#pragma once
// What the manifest's reader and writer share: the sections, the keys as they
// are matched and as they are written, and the quoting of values. Portable.
#include <string>

enum Section { kHeader, kQuestion, kCodes, kUnknownSection };  // the last: its lines are skipped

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

struct KeyName {
  Key key;
  Section section;
  const char* folded;   // as FoldKey gives it
  const char* written;  // as WriteManifest writes it
};

// Every key, in the order of Key.
extern const KeyName kKeys[kKeyCount];

// The key as the writer spells it: "réponses par question".
const char* WrittenKey(Key key);

// A key in lower case without accents, blanks (Unicode ones too) collapsed:
// "Réponses  par question" gives "reponses par question". Empty when the key
// is not code page 1252.
std::string FoldKey(const std::string& key);

// The blanks that word processors write beside the ordinary space, before a
// colon or after a word: the no-break space U+00A0, the figure space U+2007,
// the thin space U+2009 and the narrow no-break space U+202F. Around keys and
// values they count as spaces.
bool IsUnicodeBlank(unsigned codePoint);
// "l'espace insécable (U+00A0)".
std::string UnicodeBlankName(unsigned codePoint);

// The text (UTF-8) without the blanks around it: spaces, tabs and Unicode
// blanks. *unicodeBlank, when not null, gets the first Unicode blank dropped, or 0.
std::string TrimBlanks(const std::string& text, unsigned* unicodeBlank = nullptr);

// The value as written: blanks around it dropped, or the text between its
// quotes. *unicodeBlank as for TrimBlanks.
std::string Unquote(const std::string& raw, unsigned* unicodeBlank = nullptr);

// A value that Unquote would not give back as written: blanks around it, a
// final CR (the reader takes it for the line end's), or quotes around it.
bool NeedsQuotes(const std::string& value);
