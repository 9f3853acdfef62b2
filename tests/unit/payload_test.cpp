// The payload and reward-code parsers on hand-made byte strings.
#include "quiz/payload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace std::string_literals;

namespace {

// The pointer borrows the string's own bytes, so the string must outlive its use. The parsers take
// the size separately, which lets zero bytes inside the data count as data.
const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// The payload lives on the heap: 96 questions of four slots each.
struct Parsed {
  std::unique_ptr<QuizPayload> payload = std::make_unique<QuizPayload>();
  int result = 0;
};

// Each call parses into a newly made payload, so nothing from an earlier case can satisfy a later
// check. The result code is stored rather than asserted here, because the refusal cases go through
// this function too.
Parsed Parse(const std::string& bytes) {
  Parsed parsed;
  parsed.result = ParsePayload(Bytes(bytes), bytes.size(), *parsed.payload);
  return parsed;
}

// The counts bytes: unread byte, variant + 1, n, a.
std::string Counts(int variantPlusOne, int count, int answers) {
  // The s suffix makes the first operand a std::string, so each char after it is appended as one
  // byte, zero included. Counts(1, 2, 1) gives the bytes 7F 01 02 01, and a value of 255 becomes
  // the byte FF.
  return "\x7f"s + static_cast<char>(variantPlusOne) + static_cast<char>(count) + static_cast<char>(answers);
}

// The five header texts in reading order: title, author, explanation, extraText1 and extraText2.
// Each needs its closing bar, the last one too.
const std::string kHeader = "Titre|Auteur|Explication|Quatre|Cinq|";

TEST(Payload, OneAnswerPerQuestionHasNoSecondAnswerTexts) {
  // With a = 1 a record is two texts, so ROSE is followed directly by its third text and the
  // alternative answer stays empty. The mode byte 0 needs the s suffix, as a plain literal would
  // end at it. The colour bytes 0A 14 1E are then 10, 20 and 30.
  Parsed parsed = Parse(Counts(1, 2, 1) + kHeader + "ROSE|rose.jpg|TULIPE|tulipe.jpg|" + "\x00"s + "\x0a\x14\x1e"s);
  ASSERT_EQ(PAYLOAD_OK, parsed.result);
  const QuizPayload& p = *parsed.payload;
  EXPECT_EQ(0, p.variant);
  EXPECT_EQ(2, p.questionCount);
  EXPECT_EQ(1, p.answersPerQuestion);
  EXPECT_STREQ("Titre", p.title);
  EXPECT_STREQ("Auteur", p.author);
  EXPECT_STREQ("Explication", p.explanation);
  EXPECT_STREQ("Quatre", p.extraText1);
  EXPECT_STREQ("Cinq", p.extraText2);
  EXPECT_STREQ("ROSE", p.questions[0].answer);
  EXPECT_STREQ("", p.questions[0].altAnswer);
  EXPECT_STREQ("rose.jpg", p.questions[0].thirdText);
  EXPECT_STREQ("TULIPE", p.questions[1].answer);
  EXPECT_STREQ("", p.questions[1].altAnswer);
  EXPECT_STREQ("tulipe.jpg", p.questions[1].thirdText);
  EXPECT_EQ(0, p.hintMode);
  EXPECT_EQ(10, p.red);
  EXPECT_EQ(20, p.green);
  EXPECT_EQ(30, p.blue);
}

TEST(Payload, TwoAnswersPerQuestionHaveThreeTexts) {
  // The variant byte 3 is read as variant 2. With a = 2 the six texts form two records of three,
  // and the last four bytes are mode 1 and the colour 5, 6, 7.
  Parsed parsed = Parse(Counts(3, 2, 2) + kHeader + "A1|A2|A3|B1|B2|B3|" + "\x01\x05\x06\x07"s);
  ASSERT_EQ(PAYLOAD_OK, parsed.result);
  const QuizPayload& p = *parsed.payload;
  EXPECT_EQ(2, p.variant);
  EXPECT_EQ(2, p.answersPerQuestion);
  EXPECT_STREQ("A1", p.questions[0].answer);
  EXPECT_STREQ("A2", p.questions[0].altAnswer);
  EXPECT_STREQ("A3", p.questions[0].thirdText);
  EXPECT_STREQ("B1", p.questions[1].answer);
  EXPECT_STREQ("B2", p.questions[1].altAnswer);
  EXPECT_STREQ("B3", p.questions[1].thirdText);
  EXPECT_EQ(1, p.hintMode);
  EXPECT_EQ(5, p.red);
  EXPECT_EQ(6, p.green);
  EXPECT_EQ(7, p.blue);
}

TEST(Payload, AnswersByteOtherThanTwoMeansOneAndIsKept) {
  // The record holds two texts, X and Y. Taking any of these values for 2 would read the mode byte
  // and the colour as part of a third text and find no bar. The value 255 must come back as 255,
  // so the byte is read as unsigned.
  for (int answers : {0, 1, 3, 255}) {
    Parsed parsed = Parse(Counts(1, 1, answers) + kHeader + "X|Y|" + "\x00\x01\x02\x03"s);
    ASSERT_EQ(PAYLOAD_OK, parsed.result) << answers;
    EXPECT_EQ(answers, parsed.payload->answersPerQuestion);
    EXPECT_STREQ("X", parsed.payload->questions[0].answer);
    EXPECT_STREQ("", parsed.payload->questions[0].altAnswer);
    EXPECT_STREQ("Y", parsed.payload->questions[0].thirdText);
    EXPECT_EQ(1, parsed.payload->red);
  }
}

TEST(Payload, VariantIsByteOneMinusOne) {
  // Byte 0 gives -1, so the variant has to be a signed number, while 255 gives 254, so the byte
  // itself is read as unsigned. The count is 0, so the mode byte comes right after the header.
  struct Case {
    int byte;
    int variant;
  } cases[] = {{1, 0}, {0, -1}, {3, 2}, {255, 254}};
  for (const Case& c : cases) {
    Parsed parsed = Parse(Counts(c.byte, 0, 1) + kHeader + "\x00\x01\x02\x03"s);
    ASSERT_EQ(PAYLOAD_OK, parsed.result) << c.byte;
    EXPECT_EQ(c.variant, parsed.payload->variant) << c.byte;
  }
}

// Which texts follow the mode byte, and where the colour bytes then are.
TEST(Payload, HintModesChooseTheHintBlock) {
  // Two questions, so modes 2 and 4 read two hint texts and mode 3 reads four, taken in pairs:
  // both texts of the first question come before those of the second.
  const std::string questions = "Q1|t1|Q2|t2|";
  struct Case {
    int mode;
    std::string block;
    const char* hint0;
    const char* hint1;
    // The defaults let the rows for the other modes leave these out and still check that the
    // second hints stay empty.
    const char* second0 = "";  // the second texts of mode 3's pairs
    const char* second1 = "";
  } cases[] = {
      {3, "h1|second1|h2|second2|", "h1", "h2", "second1", "second2"},
      {2, "h1|h2|", "h1", "h2"},
      {4, "h1|h2|", "h1", "h2"},
      {0, "", "", ""},
      {1, "", "", ""},
      {5, "", "", ""},
      {124, "", "", ""},  // a bar as the mode byte is just a mode
  };
  for (const Case& c : cases) {
    // The mode is appended as a char, so mode 0 adds a real zero byte. The colour literal holds no
    // zero and needs no s suffix.
    Parsed parsed = Parse(Counts(1, 2, 1) + kHeader + questions + static_cast<char>(c.mode) + c.block + "\x0a\x14\x1e");
    ASSERT_EQ(PAYLOAD_OK, parsed.result) << c.mode;
    const QuizPayload& p = *parsed.payload;
    EXPECT_EQ(c.mode, p.hintMode);
    EXPECT_STREQ(c.hint0, p.questions[0].hint) << c.mode;
    EXPECT_STREQ(c.hint1, p.questions[1].hint) << c.mode;
    EXPECT_STREQ(c.second0, p.questions[0].secondHint) << c.mode;
    EXPECT_STREQ(c.second1, p.questions[1].secondHint) << c.mode;
    // The colour also shows that the hint block was consumed exactly. If mode 3 read two texts
    // instead of four, red would be the 'h' of h2, not 10.
    EXPECT_EQ(10, p.red) << c.mode;
    EXPECT_EQ(20, p.green) << c.mode;
    EXPECT_EQ(30, p.blue) << c.mode;
  }
}

TEST(Payload, ColourBytesComeRightAfterTheModeByteWithoutHints) {
  // Mode 0 followed by bytes that would read as texts if hints were expected.
  Parsed parsed = Parse(Counts(1, 1, 1) + kHeader + "Q|t|" + "\x00"s + "A|B|");
  // Red, green and blue are the bytes 'A', '|' and 'B', that is 65, 124 and 66. The last bar is
  // left unread.
  ASSERT_EQ(PAYLOAD_OK, parsed.result);
  EXPECT_EQ('A', parsed.payload->red);
  EXPECT_EQ('|', parsed.payload->green);
  EXPECT_EQ('B', parsed.payload->blue);
}

// The hint texts are counted by the questions, so with n = 0 even modes 2, 3 and 4 read none and
// the colour follows the mode byte at once. The value a = 2 has no effect without records.
TEST(Payload, NoQuestionsMeansNoRecordsAndNoHintsWhateverTheMode) {
  for (int mode : {0, 2, 3, 4}) {
    Parsed parsed = Parse(Counts(1, 0, 2) + kHeader + static_cast<char>(mode) + "\x0a\x14\x1e");
    ASSERT_EQ(PAYLOAD_OK, parsed.result) << mode;
    EXPECT_EQ(0, parsed.payload->questionCount);
    EXPECT_EQ(mode, parsed.payload->hintMode);
    EXPECT_EQ(10, parsed.payload->red);
    EXPECT_EQ(30, parsed.payload->blue);
  }
}

TEST(Payload, EmptyTextsAndBytesAfterTheColourAreFine) {
  // Five bars are the five empty header texts, and the next three are the single record with a =
  // 2. Parsing ends after blue, so whatever follows is ignored.
  Parsed parsed = Parse(Counts(1, 1, 2) + "|||||" + "|||" + "\x00\x01\x02\x03"s + "trailing bytes|||");
  ASSERT_EQ(PAYLOAD_OK, parsed.result);
  EXPECT_STREQ("", parsed.payload->title);
  EXPECT_STREQ("", parsed.payload->extraText2);
  EXPECT_STREQ("", parsed.payload->questions[0].answer);
  EXPECT_STREQ("", parsed.payload->questions[0].thirdText);
  EXPECT_EQ(3, parsed.payload->blue);
}

TEST(Payload, ZeroByteEndsWhatTheSlotKeepsButReadingGoesOnToTheBar) {
  // The bytes "tle" after the zero are passed over up to the bar. If reading stopped at the zero,
  // "tle" would become the author and every later text would shift by one. The s suffix keeps the
  // zeros in these literals.
  Parsed parsed = Parse(Counts(1, 1, 1) + "Ti\x00tle|Au\x00|Ex|E1|E2|"s + "AN\x00SWER|third|"s + "\x00\x01\x02\x03"s);
  ASSERT_EQ(PAYLOAD_OK, parsed.result);
  EXPECT_STREQ("Ti", parsed.payload->title);
  EXPECT_STREQ("Au", parsed.payload->author);
  EXPECT_STREQ("Ex", parsed.payload->explanation);
  EXPECT_STREQ("AN", parsed.payload->questions[0].answer);
  EXPECT_STREQ("third", parsed.payload->questions[0].thirdText);
}

TEST(Payload, CodePage1252BytesArePassedThrough) {
  // The bytes from 0x80 up are negative where char is signed, and they must still be copied
  // unchanged. The two empty texts between \x80 and \xff are the explanation and extraText1.
  Parsed parsed = Parse(Counts(1, 1, 1) + "R\xe9sum\xe9|\x80|||\xff|"s + "\xe9t\xe9|x|"s + "\x00\x01\x02\x03"s);
  ASSERT_EQ(PAYLOAD_OK, parsed.result);
  EXPECT_STREQ("R\xe9sum\xe9", parsed.payload->title);
  EXPECT_STREQ("\x80", parsed.payload->author);
  EXPECT_STREQ("\xff", parsed.payload->extraText2);
  EXPECT_STREQ("\xe9t\xe9", parsed.payload->questions[0].answer);
}

TEST(Payload, TextOfExactly259BytesFitsItsSlot) {
  // kMaxTextLength leaves out the ending zero. The limit is tried on the title, both texts of a
  // record and a mode 2 hint; DamagedDataIsRefused tries one byte more.
  const std::string longest(kMaxTextLength, 'L');
  Parsed parsed =
      Parse(Counts(1, 1, 1) + longest + "|||||" + longest + "|" + longest + "|\x02" + longest + "|" + "\x01\x02\x03");
  ASSERT_EQ(PAYLOAD_OK, parsed.result);
  EXPECT_EQ(longest, parsed.payload->title);
  EXPECT_EQ(longest, parsed.payload->questions[0].answer);
  EXPECT_EQ(longest, parsed.payload->questions[0].thirdText);
  EXPECT_EQ(longest, parsed.payload->questions[0].hint);
}

TEST(Payload, NinetySixQuestionsFit) {
  // The numbered texts show that the last record and hint land at index 95. Mode 3 reads 96 pairs
  // here, and blue is 3 only if all the records and pairs were consumed exactly.
  std::string records;
  for (int k = 0; k < kMaxQuestions; ++k) records += "Q" + std::to_string(k) + "|t|";
  std::string hints;
  for (int k = 0; k < kMaxQuestions; ++k) hints += "H" + std::to_string(k) + "|x|";
  Parsed parsed = Parse(Counts(1, kMaxQuestions, 1) + kHeader + records + "\x03" + hints + "\x01\x02\x03");
  ASSERT_EQ(PAYLOAD_OK, parsed.result);
  EXPECT_EQ(kMaxQuestions, parsed.payload->questionCount);
  EXPECT_STREQ("Q95", parsed.payload->questions[95].answer);
  EXPECT_STREQ("H95", parsed.payload->questions[95].hint);
  EXPECT_EQ(3, parsed.payload->blue);
}

// Data that breaks the limits is refused with a result code, whatever part breaks.
TEST(Payload, DamagedDataIsRefused) {
  const std::string tooLong(kMaxTextLength + 1, 'L');
  // There are 97 complete records, so the data does not run out and the count alone is the reason
  // for refusal.
  std::string records97;
  for (int k = 0; k < kMaxQuestions + 1; ++k) records97 += "Q|t|";
  // Some rows also fix which error wins. 255 questions with no records at all is a count error,
  // not truncated data. A text of 260 bytes without a bar is truncated, not too long, so the
  // missing bar outranks the length. With a = 2, "Q|t|" supplies the two answers and the third
  // text is missing.
  struct Case {
    const char* what;
    std::string bytes;
    int result;
  } cases[] = {
      {"empty", "", PAYLOAD_ERR_TRUNCATED},
      {"counts cut short", "\x00\x01\x02"s, PAYLOAD_ERR_TRUNCATED},
      {"no header texts", Counts(1, 0, 1), PAYLOAD_ERR_TRUNCATED},
      {"header text without bar", Counts(1, 0, 1) + "Titre|Auteur|Expl", PAYLOAD_ERR_TRUNCATED},
      {"97 questions", Counts(1, kMaxQuestions + 1, 1) + kHeader + records97 + "\x00\x01\x02\x03"s, PAYLOAD_ERR_COUNT},
      {"255 questions", Counts(1, 255, 1) + kHeader, PAYLOAD_ERR_COUNT},
      {"title of 260 bytes", Counts(1, 0, 1) + tooLong + "|||||\x00\x01\x02\x03"s, PAYLOAD_ERR_LONG_TEXT},
      {"answer of 260 bytes", Counts(1, 1, 1) + kHeader + tooLong + "|t|\x00\x01\x02\x03"s, PAYLOAD_ERR_LONG_TEXT},
      {"hint of 260 bytes", Counts(1, 1, 1) + kHeader + "Q|t|\x02" + tooLong + "|\x01\x02\x03", PAYLOAD_ERR_LONG_TEXT},
      {"unterminated text of 260 bytes", Counts(1, 0, 1) + tooLong, PAYLOAD_ERR_TRUNCATED},
      {"fewer question records than n", Counts(1, 3, 1) + kHeader + "Q|t|Q|t|", PAYLOAD_ERR_TRUNCATED},
      {"second answer missing with a = 2", Counts(1, 1, 2) + kHeader + "Q|t|", PAYLOAD_ERR_TRUNCATED},
      {"no mode byte", Counts(1, 1, 1) + kHeader + "Q|t|", PAYLOAD_ERR_TRUNCATED},
      {"hint pair cut short", Counts(1, 2, 1) + kHeader + "Q|t|Q|t|\x03h1|d1|h2|", PAYLOAD_ERR_TRUNCATED},
      {"no colour bytes", Counts(1, 1, 1) + kHeader + "Q|t|\x00"s, PAYLOAD_ERR_TRUNCATED},
      {"two colour bytes", Counts(1, 1, 1) + kHeader + "Q|t|\x00\x01\x02"s, PAYLOAD_ERR_TRUNCATED},
      {"colour cut after hints", Counts(1, 1, 1) + kHeader + "Q|t|\x02h|\x01"s, PAYLOAD_ERR_TRUNCATED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, Parse(c.bytes).result) << c.what;
  }
}

// A text is looked for only inside the given size, even when a bar follows in memory.
TEST(Payload, ReadingStopsAtTheGivenSize) {
  // This payload is 4 count bytes, 37 header bytes, the mode and 3 colour bytes: 45 in all, with
  // nothing to spare. Every size from 0 to 44 must therefore fail, although the remaining bytes do
  // lie in memory and a parser reading past the size would succeed.
  const std::string bytes = Counts(1, 0, 1) + kHeader + "\x00\x01\x02\x03"s;
  auto payload = std::make_unique<QuizPayload>();
  EXPECT_EQ(PAYLOAD_OK, ParsePayload(Bytes(bytes), bytes.size(), *payload));
  for (size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_NE(PAYLOAD_OK, ParsePayload(Bytes(bytes), size, *payload)) << size;
  }
  // A null pointer is refused as truncated data even though the size claims 100 bytes.
  EXPECT_EQ(PAYLOAD_ERR_TRUNCATED, ParsePayload(nullptr, 100, *payload));
}

TEST(PayloadReadBarText, LeavesThePositionOnTheBarAndRefusesWithoutTouching) {
  const std::string bytes = "abc|de";
  // The reader holds a pointer into the string, so the string is a named variable that outlives
  // it.
  ByteReader reader = {Bytes(bytes), bytes.size(), 0};
  TextSlot slot = "unchanged";
  ASSERT_EQ(PAYLOAD_OK, ReadBarText(reader, slot));
  EXPECT_STREQ("abc", slot);
  EXPECT_EQ(3u, reader.position);
  // The first call stops on the bar at index 3 without stepping over it. Whoever reads the next
  // text has to advance the position by one first, or gets an empty text again and again.
  ASSERT_EQ(PAYLOAD_OK, ReadBarText(reader, slot));  // still on the bar: an empty text
  EXPECT_STREQ("", slot);
  EXPECT_EQ(3u, reader.position);

  // Index 4 is just past the bar, where "de" has no bar after it. The slot is refilled because the
  // previous read emptied it, so a write by the refused call would show.
  reader.position = 4;
  std::strcpy(slot, "unchanged");
  EXPECT_EQ(PAYLOAD_ERR_TRUNCATED, ReadBarText(reader, slot));
  EXPECT_STREQ("unchanged", slot);
  EXPECT_EQ(4u, reader.position);
}

struct Codes {
  std::unique_ptr<RewardCodeTable> table = std::make_unique<RewardCodeTable>();
  int result = 0;
};

// The count is passed in because the code lines carry none of their own. The table is new for each
// call, so entries beyond the count can be checked for being empty.
Codes ParseCodes(const std::string& bytes, int count) {
  Codes codes;
  codes.result = ParseRewardCodes(Bytes(bytes), bytes.size(), count, *codes.table);
  return codes;
}

TEST(RewardCodes, OneCodePerLineInScoreOrder) {
  // The empty third line is a code of its own and keeps its index, so "last" lands at 3. Reading
  // stops after four lines, which leaves entry 4 empty.
  Codes codes = ParseCodes("AB\r\nCODE2\r\n\r\nlast\r\nnot read\r\n", 4);
  ASSERT_EQ(PAYLOAD_OK, codes.result);
  EXPECT_STREQ("AB", codes.table->codes[0]);
  EXPECT_STREQ("CODE2", codes.table->codes[1]);
  EXPECT_STREQ("", codes.table->codes[2]);
  EXPECT_STREQ("last", codes.table->codes[3]);
  EXPECT_STREQ("", codes.table->codes[4]);
}

TEST(RewardCodes, ZeroByteInsideALineAddsNothing) {
  // The literal is split because a hex escape takes in every hex digit that follows: \x00B would
  // be the single byte 0B. Unlike in the payload texts, a zero does not cut the code short: A,
  // zero, B gives AB.
  Codes codes = ParseCodes(
      "A\x00"
      "B\r\n\x00\x00X\r\n"s,
      2);
  ASSERT_EQ(PAYLOAD_OK, codes.result);
  EXPECT_STREQ("AB", codes.table->codes[0]);
  EXPECT_STREQ("X", codes.table->codes[1]);
}

TEST(RewardCodes, TheByteAfterCarriageReturnIsSkippedWhateverItIs) {
  // The X after the first CR is dropped, and so is the second CR of the pair, which therefore does
  // not make an empty code. After EF the data ends at the CR, with no byte left to skip.
  Codes codes = ParseCodes("AB\rXCD\r\rEF\r", 3);
  ASSERT_EQ(PAYLOAD_OK, codes.result);
  EXPECT_STREQ("AB", codes.table->codes[0]);
  EXPECT_STREQ("CD", codes.table->codes[1]);
  EXPECT_STREQ("EF", codes.table->codes[2]);  // a last line may end with a bare CR
}

TEST(RewardCodes, NoQuestionsReadsNothing) {
  EXPECT_EQ(PAYLOAD_OK, ParseCodes("", 0).result);
  // With a count of 1 the same bytes would be truncated data, since they hold no CR.
  EXPECT_EQ(PAYLOAD_OK, ParseCodes("junk without end", 0).result);
}

TEST(RewardCodes, DamagedCodesAreRefused) {
  const std::string longest(kMaxTextLength, 'C');
  EXPECT_EQ(PAYLOAD_OK, ParseCodes(longest + "\r\n", 1).result);
  // The table belongs to a temporary that lasts until the comparison is done. Together with the
  // 260-byte row below, this fixes the limit at exactly 259 bytes.
  EXPECT_EQ(longest, ParseCodes(longest + "\r\n", 1).table->codes[0]);
  // In the last two rows the data holds one complete line, yet the count decides the result: 97 is
  // over the limit, and -1 is an error rather than a count of nothing to read.
  struct Case {
    const char* what;
    std::string bytes;
    int count;
    int result;
  } cases[] = {
      {"fewer lines than questions", "A\r\nB\r\n", 3, PAYLOAD_ERR_TRUNCATED},
      {"last line without CR", "A\r\nB", 2, PAYLOAD_ERR_TRUNCATED},
      {"empty", "", 1, PAYLOAD_ERR_TRUNCATED},
      {"code of 260 bytes", longest + "C\r\n", 1, PAYLOAD_ERR_LONG_TEXT},
      {"97 questions", "A\r\n", kMaxQuestions + 1, PAYLOAD_ERR_COUNT},
      {"negative count", "A\r\n", -1, PAYLOAD_ERR_COUNT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, ParseCodes(c.bytes, c.count).result) << c.what;
  }
}

}  // namespace
