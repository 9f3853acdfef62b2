// Built with -fexec-charset=CP1252: "é" is the single byte 0xE9 here.
#include "checking/measures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quiz/limits.h"

namespace {

std::string Apply(void (*operation)(char*), const char* text) {
  TextSlot slot;
  std::strcpy(slot, text);
  operation(slot);
  return slot;
}

TEST(TrimSpaces, RemovesOnlySpacesAtBothEnds) {
  EXPECT_EQ("A B", Apply(TrimSpaces, "  A B  "));
  EXPECT_EQ("", Apply(TrimSpaces, "   "));
  EXPECT_EQ("", Apply(TrimSpaces, ""));
  EXPECT_EQ("A\t", Apply(TrimSpaces, " A\t"));
  EXPECT_EQ("\tA", Apply(TrimSpaces, "\tA "));
}

TEST(UpperCaseAscii, LeavesAccentedLettersAlone) {
  EXPECT_EQ("\xE9T\xE9", Apply(UpperCaseAscii, "été"));
  EXPECT_EQ("CHAT1!", Apply(UpperCaseAscii, "chat1!"));
  EXPECT_EQ("`AZ{", Apply(UpperCaseAscii, "`az{"));  // the neighbours of a and z stay
}

TEST(SortLetters, OrdersBytesAsSignedNumbers) {
  EXPECT_EQ("ACHT", Apply(SortLetters, "CHAT"));
  EXPECT_EQ("\xC9\xC9T", Apply(SortLetters, "ÉTÉ"));
  // 0x80 is -128 and 0xFF is -1: both come before ASCII, 0x80 first.
  EXPECT_EQ(
      "\x80\xFF"
      "A",
      Apply(SortLetters, "A\xFF\x80"));
  EXPECT_EQ("", Apply(SortLetters, ""));
}

struct DistanceCase {
  const char* first;
  const char* second;
  int distance;
};

TEST(EditDistance, KnownPairsInBothOrders) {
  const DistanceCase cases[] = {
      {"", "ABC", 3}, {"CHAT", "CAHT", 2},      {"CHAT", "CHATS", 1},          {"CHAT", "LE CHAT NOIR", 8},
      {"", "", 0},    {"KITTEN", "SITTING", 3}, {"\xE9T\xE9", "\xC9T\xC9", 2},
  };
  for (const DistanceCase& c : cases) {
    EXPECT_EQ(c.distance, EditDistance(c.first, c.second)) << c.first << " / " << c.second;
    EXPECT_EQ(c.distance, EditDistance(c.second, c.first)) << c.second << " / " << c.first;
  }
}

TEST(EditDistance, LongestTexts) {
  std::string a(kMaxTextLength, 'A');
  std::string b(kMaxTextLength, 'B');
  EXPECT_EQ(kMaxTextLength, EditDistance(a.c_str(), b.c_str()));
  EXPECT_EQ(0, EditDistance(a.c_str(), a.c_str()));
}

struct InsideCase {
  const char* first;
  const char* second;
  int result;
};

TEST(FindInside, ForwardScanNeverStepsBack) {
  const InsideCase cases[] = {
      {"AAB", "XYZAAB", 2},  {"AAB", "AAABXYZ", 0},  // the start at the second A is never tried
      {"ABC", "ABC", 2},     {"ARC DE TRIOMPHE", "TRIOMPHE", -2},
      {"", "ABC", 1},        {"ABC", "", -1},
      {"ABCD", "ABXD", 0},   {"AB", "XAXAB", 2},  // a broken match resumes at the character that broke it
      {"ABAC", "ABABAC", 0},                      // the occurrence at 2 overlaps the broken match at 0
      {"ABC", "XABXABC", 2},
  };
  for (const InsideCase& c : cases) {
    EXPECT_EQ(c.result, FindInside(c.first, c.second)) << '"' << c.first << "\" in \"" << c.second << '"';
  }
}

// Accents and case ignored: each code page 1252 letter to its base capital.
TEST(FoldAccentsAndCase, EveryLetterToItsBaseCapital) {
  struct Case {
    const char* text;
    const char* folded;
  } cases[] = {
      {"ÉÈÊËéèêë", "EEEEEEEE"},
      {"ÀÂÄàâäÁÃÅáãå", "AAAAAAAAAAAA"},
      {"Çç", "CC"},
      {"ÎÏîïÌÍìí", "IIIIIIII"},
      {"ÔÖôöÒÓÕòóõØø", "OOOOOOOOOOOO"},
      {"ÙÛÜùûüÚú", "UUUUUUUU"},
      {"Ÿÿ", "YY"},
      {"Ññ", "NN"},
      {"Œœ", "OEOE"},
      {"Ææ", "AEAE"},
      {"ß", "SS"},
      {"l’île", "L'ILE"},
      {"‘a’", "'A'"},
      {"\xA0"
       "abeille\xA0",
       " ABEILLE "},
      {"éléphant", "ELEPHANT"},
      {"Cœur de lion", "COEUR DE LION"},
      {"ABC xyz 123-_?", "ABC XYZ 123-_?"},
      {"", ""},
  };
  for (const Case& c : cases) {
    TextSlot text = {};
    std::strcpy(text, c.text);
    FoldAccentsAndCase(text);
    EXPECT_STREQ(c.folded, text) << c.text;
  }
}

TEST(FoldAccentsAndCase, LigaturesNeverPassTheSlot) {
  TextSlot text = {};
  std::memset(text, '\x9C', kMaxTextLength);  // 259 œ would be 518 letters
  FoldAccentsAndCase(text);
  EXPECT_EQ(static_cast<size_t>(kMaxTextLength), std::strlen(text));
  EXPECT_EQ('O', text[0]);
  EXPECT_EQ('E', text[1]);
}

}  // namespace
