// Built with -fexec-charset=CP1252: "é" is the single byte 0xE9 here.
#include "checking/verdict.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/rating_cases.h"

namespace {

struct VerdictCase {
  const char* expected;
  const char* typed;
  const char* word;
};

TEST(JudgeAnswer, WholeVerdictTable) {
  const VerdictCase cases[] = {
      {"Chat", "  chat  ", "BRAVO"},
      {"CHAT ", "chat", "Quasiment"},  // the expected answer is not trimmed
      {"CHAT", "   ", "?"},
      {"CHAT", "", "?"},
      {"CHAT", "CAHT", "Anagramme"},
      {"CHAT", "CHATS", "Quasiment"},
      {"CHAT", "CHATTE", "Presque"},
      {"CHAT", "LE CHAT NOIR", "Trop long"},
      {"ÉTÉ", "été", "Presque"},
      {"ARC DE TRIOMPHE", "DE TRIOMPHE", "Trop court"},
      {"ARC DE TRIOMPHE", "TRIOMPHE", "pas loin"},
      {"ARC DE TRIOMPHE", "ARC", "FAUX"},
      {"ABCDEFGHIJ", "ABCDEFG", "pas loin"},  // coverage exactly 70
      {"ABCDEFGHIJ", "ABCDEFGH", "Presque"},  // two edits come before containment
      {"ABCDEFGHIJ", "ABCDEF", "pas loin"},
      {"ABCDEFGHIJ", "ABCDE", "FAUX"},                            // coverage exactly 50
      {"ABCDEFGHI", "ABCDEF", "FAUX"},                            // expected answer shorter than 10
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMXYZ", "y a de l'idée"},  // similarity 81.25
      {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLXYZ", "FAUX"},             // similarity exactly 80
      {"AAB", "AAABXYZ", "FAUX"},
      {"AAB", "XYZAAB", "Trop long"},
      {"", "A", "Quasiment"},
      {"", "AB", "Presque"},
      {"", "ABC", "FAUX"},
      {"LA TOUR", "tour la", "Anagramme"},  // spaces are characters too
      {"ÉCOLE", "éCOLE", "Quasiment"},
  };
  for (const VerdictCase& c : cases) {
    const Verdict verdict = JudgeAnswer(c.expected, c.typed);
    EXPECT_STREQ(c.word, verdict.word) << '"' << c.expected << "\" / \"" << c.typed << '"';
    EXPECT_EQ(std::strcmp(c.word, "BRAVO") == 0, verdict.found) << c.expected << " / " << c.typed;
  }
}

TEST(JudgeAnswer, WordsAreCodePage1252Bytes) {
  EXPECT_STREQ(
      "y a de l'id\xE9"
      "e",
      kVerdictIdea);
  EXPECT_EQ(13u, std::strlen(kVerdictIdea));
}

TEST(JudgeAnswer, LongestTextsStayInTheirSlots) {
  char longest[260];
  std::memset(longest, 'a', 259);
  longest[259] = '\0';
  char upper[260];
  std::memset(upper, 'A', 259);
  upper[259] = '\0';
  EXPECT_STREQ("BRAVO", JudgeAnswer(upper, longest).word);
  upper[258] = 'B';
  EXPECT_STREQ("Quasiment", JudgeAnswer(upper, longest).word);
}

// The author's rating options; without them a quiz is rated as it always was.
TEST(JudgeAnswerWithOptions, AccentsCaseAndSecondAnswer) {
  constexpr unsigned kNone = 0, kFold = kRateIgnoringAccentsAndCase, kSecond = kRateAcceptingSecondAnswer;
  struct Case {
    const char* expected;
    const char* second;
    const char* typed;
    unsigned options;
    const char* word;
  } cases[] = {
      {"ETOILE", "", "étoile", kNone, "Quasiment"},  // as every quiz without options rates it
      {"ÉLÉPHANT", "", "éléphant", kNone, "Presque"},
      {"ÉLÉPHANT", "", "éléphant", kFold, "BRAVO"},
      {"ÉLÉPHANT", "", "elephant", kFold, "BRAVO"},
      {"ÉLÉPHANT", "", "Éléphant ", kFold, "BRAVO"},
      {"ETOILE", "", "étoile", kFold, "BRAVO"},
      {"ÉLÉPHANT", "", "elefant", kFold, "Presque"},  // the near-miss word of ELEFANT
      {"CŒUR", "", "coeur", kFold, "BRAVO"},
      {"L'ÎLE", "", "l’ile", kFold, "BRAVO"},
      {"ABEILLE", "", "abeille\xA0", kFold, "BRAVO"},  // the non-breaking space is trimmed as a space
      {"CHAT", "MINOU", "minou", kNone, "FAUX"},
      {"CHAT", "MINOU", "minou", kSecond, "BRAVO"},
      {"CHAT", "MINOU", "minous", kSecond, "Quasiment"},  // the better of FAUX and Quasiment
      {"CHAT", "MINOU", "chats", kSecond, "Quasiment"},
      {"CHAT", "MINOU", "hcat", kSecond, "Anagramme"},  // Anagramme for CHAT comes before FAUX for MINOU
      {"CHAT", "", "minou", kSecond, "FAUX"},           // no second answer: nothing more to try
      {"CHAT", "MINOU", "", kSecond, "?"},
      {"CHAT", "MINÔU", "minou", kFold | kSecond, "BRAVO"},
  };
  for (const Case& c : cases) {
    const Verdict verdict = JudgeAnswerWithOptions(c.expected, c.second, c.typed, c.options);
    EXPECT_STREQ(c.word, verdict.word) << c.expected << " / " << c.second << " / " << c.typed << " / " << c.options;
    EXPECT_EQ(std::strcmp(c.word, "BRAVO") == 0, verdict.found) << c.typed;
    if (c.options == kNone) {
      EXPECT_STREQ(JudgeAnswer(c.expected, c.typed).word, verdict.word) << c.typed;
    }
  }
}

}  // namespace

// The cases the Windows player and the quiz page are held to as well.
TEST(JudgeAnswerWithOptions, SharedTableOfRatingCases) {
  const std::vector<RatingCase> cases = LoadRatingCases(QUIZ_RATING_CASES);
  ASSERT_FALSE(cases.empty()) << QUIZ_RATING_CASES;
  for (const RatingCase& c : cases) {
    EXPECT_EQ(c.word, JudgeAnswerWithOptions(c.expected.c_str(), c.second.c_str(), c.typed.c_str(), c.options).word)
        << c.line;
  }
}
