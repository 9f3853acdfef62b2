// Built with -fexec-charset=CP1252: "é" is the single byte 0xE9 here.
#include "checking/verdict.h"

#include <gtest/gtest.h>

#include <cstring>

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

}  // namespace
