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

// A key in lower case without accents, blanks collapsed: "Réponses  par question"
// gives "reponses par question". Empty when the key is not code page 1252.
std::string FoldKey(const std::string& key);

// The text without the blanks (spaces and tabs) around it.
std::string TrimBlanks(const std::string& text);

// The value as written: blanks around it dropped, or the text between its quotes.
std::string Unquote(const std::string& raw);

// A value that Unquote would not give back as written: blanks around it, a
// final CR (the reader takes it for the line end's), or quotes around it.
bool NeedsQuotes(const std::string& value);
