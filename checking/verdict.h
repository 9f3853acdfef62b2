#pragma once
// The verdict cascade: from the expected answer and the typed text to one of
// the French verdict words. Portable; allocates nothing.

// The verdict words, as code page 1252 bytes.
extern const char kVerdictUnknown[];   // "?"
extern const char kVerdictRight[];     // "BRAVO"
extern const char kVerdictAnagram[];   // "Anagramme"
extern const char kVerdictAlmost[];    // "Quasiment"
extern const char kVerdictNearly[];    // "Presque"
extern const char kVerdictTooLong[];   // "Trop long"
extern const char kVerdictTooShort[];  // "Trop court"
extern const char kVerdictNotFar[];    // "pas loin"
extern const char kVerdictIdea[];      // "y a de l'idée"
extern const char kVerdictWrong[];     // "FAUX"

struct Verdict {
  const char* word;  // one of the words above
  bool found;        // true for "BRAVO" only
};

// Rates a typed text against an expected answer, both of at most 259
// characters. The typed text is trimmed of spaces; both are upper-cased
// (ASCII only); the expected answer is not trimmed.
Verdict JudgeAnswer(const char* expected, const char* typed);
