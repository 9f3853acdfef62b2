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

// The rating options a quiz's author may choose (they travel in the quiz's
// settings); a quiz without them is rated by JudgeAnswer alone.
constexpr unsigned kRateIgnoringAccentsAndCase = 1u << 0;  // both texts through FoldAccentsAndCase first
constexpr unsigned kRateAcceptingSecondAnswer = 1u << 1;   // the second answer is right too

// JudgeAnswer with the options: with kRateIgnoringAccentsAndCase the expected
// answer and the typed text are folded first; with kRateAcceptingSecondAnswer
// and a second answer that is not empty, the typed text is also rated against
// it and the better verdict is given, better being earlier in the cascade's
// order: BRAVO, Anagramme, Quasiment, Presque, Trop court, Trop long, pas loin,
// y a de l'idée, FAUX. Without options it is JudgeAnswer(expected, typed).
Verdict JudgeAnswerWithOptions(const char* expected, const char* second, const char* typed, unsigned options);
