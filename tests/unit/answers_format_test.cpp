// The saved answers file's lines and name, on byte buffers.
#include "progress/answers_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Parses `content` into `count` slots that start filled with a marker, so a
// slot left untouched shows.
std::vector<std::string> Read(const std::string& content, int count) {
  // One slot more than the table holds, so that slots[count] exists as a guard even when count is
  // kMaxQuestions. A larger count would run past this array.
  TextSlot slots[kMaxQuestions + 1];
  for (TextSlot& slot : slots) std::strcpy(slot, "untouched");
  ParseAnswers(reinterpret_cast<const unsigned char*>(content.data()), content.size(), slots, count);
  // Each slot is read as a C string, so an answer stops at its first zero byte, whatever the slot
  // holds after it.
  std::vector<std::string> answers(slots, slots + count);
  EXPECT_STREQ("untouched", slots[count]) << "the slot after the last one was written";
  return answers;
}

using Lines = std::vector<std::string>;

// A carriage return ends the line, and what follows is skipped through the next LF: in
// "abc\rX\ndef" the X is lost and "def" is the second line. With no LF left, the rest of the file
// is skipped. Slots without a line become empty and do not keep their old text.
TEST(AnswersRead, LinesEndAtCarriageReturn) {
  // content is a std::string so that it can hold a zero byte. That row needs the s suffix to keep
  // its full length, and splits its literal because "\x00cd" would be read as a single escape.
  struct Case {
    const char* what;
    std::string content;
    int count;
    Lines answers;
  } cases[] = {
      {"one line each", "rose\r\ntulipe\r\n\r\n", 3, {"rose", "tulipe", ""}},
      {"no file content", "", 3, {"", "", ""}},
      {"fewer lines than questions", "rose\r\n", 3, {"rose", "", ""}},
      {"more lines than questions", "a\r\nb\r\nc\r\nd\r\n", 2, {"a", "b"}},
      {"last line without CR LF", "a\r\nlast", 3, {"a", "last", ""}},
      {"stray byte between CR and LF", "abc\rX\ndef\r\n", 2, {"abc", "def"}},
      {"CR without any LF after it", "abc\rrest of file", 2, {"abc", ""}},
      {"LF alone is part of the line", "a\nb\nc", 2, {"a\nb\nc", ""}},
      {"LF-only file up to its first CR", "a\nb\r\nc", 2, {"a\nb", "c"}},
      {"CR CR LF", "a\r\r\nb\r\n", 2, {"a", "b"}},
      {"code page 1252 bytes", "\xe9t\xe9\r\n\x80\r\n", 2, {"\xe9t\xe9", "\x80"}},
      {"zero byte ends what the slot shows",
       "ab\x00"
       "cd\r\nef\r\n"s,
       2,
       {"ab", "ef"}},
      {"no questions", "a\r\n", 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.answers, Read(c.content, c.count)) << c.what;
  }
}

// The excess of a long line is dropped, not carried into the next slot, so later answers stay with
// their questions. The 5000-byte case has no line end at all.
TEST(AnswersRead, LongLinesAreCutAtTheSlotSize) {
  const std::string longest(kMaxTextLength, 'L');
  EXPECT_EQ((Lines{longest, "next"}), Read(longest + "\r\nnext\r\n", 2));
  EXPECT_EQ((Lines{longest, "next"}), Read(longest + "OVERFLOW\r\nnext\r\n", 2));
  EXPECT_EQ((Lines{longest}), Read(std::string(5000, 'L'), 1));
}

// Asks for one slot more than kMaxQuestions, with lines enough to fill it. Line k holds the number
// k, so the last valid slot, 95, must read "95" while the guard after it stays as it was.
TEST(AnswersRead, NeverMoreSlotsThanTheTable) {
  std::string content;
  for (int k = 0; k < kMaxQuestions + 10; ++k) content += std::to_string(k) + "\r\n";
  TextSlot slots[kMaxQuestions + 1];
  std::strcpy(slots[kMaxQuestions], "guard");
  ParseAnswers(reinterpret_cast<const unsigned char*>(content.data()), content.size(), slots, kMaxQuestions + 1);
  EXPECT_STREQ("95", slots[kMaxQuestions - 1]);
  EXPECT_STREQ("guard", slots[kMaxQuestions]);
}

// What a save cut short left: only its lines ended by CR LF count.
TEST(AnswersRead, CompleteLinesEndAtTheLastCrLf) {
  // whole spells out the part of content that should count, though only its length is compared:
  // for "a\r\nb\r" it is "a\r\n", 3 bytes.
  struct Case {
    const char* what;
    std::string content;
    std::string whole;
  } cases[] = {
      {"every line whole", "a\r\nb\r\n", "a\r\nb\r\n"},   {"last line cut", "a\r\nb\r\nhalf a li", "a\r\nb\r\n"},
      {"cut between CR and LF", "a\r\nb\r", "a\r\n"},     {"first line cut", "hal", ""},
      {"empty lines are whole", "\r\n\r\nx", "\r\n\r\n"}, {"nothing", "", ""},
      {"a lone LF ends nothing", "a\r\nb\n", "a\r\n"},
  };
  for (const Case& c : cases) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.content.data());
    EXPECT_EQ(c.whole.size(), CompleteLinesSize(bytes, c.content.size())) << c.what;
  }
  // A null buffer gives 0 even with a size that is not zero.
  EXPECT_EQ(0u, CompleteLinesSize(nullptr, 5));
}

TEST(AnswersWrite, EachSlotIsItsTextThenCrLf) {
  char line[kAnswerLineSize];
  TextSlot slot = "R\xe9ponse";
  // The returned length counts the CR LF: 7 characters plus 2. The text is then compared by that
  // length, so the check needs no terminator after the line.
  ASSERT_EQ(9, FormatAnswerLine(slot, line));
  EXPECT_EQ("R\xe9ponse\r\n", std::string(line, 9));
  TextSlot empty = "";
  ASSERT_EQ(2, FormatAnswerLine(empty, line));
  EXPECT_EQ("\r\n", std::string(line, 2));
}

// Fills the slot to its last usable character. The line is then kMaxTextLength + 2 bytes, which
// kAnswerLineSize must hold, and reading it back has to give the same text uncut.
TEST(AnswersWrite, LongestAnswerRoundTrips) {
  TextSlot slot;
  std::memset(slot, 'Z', kMaxTextLength);
  slot[kMaxTextLength] = '\0';
  char line[kAnswerLineSize];
  int length = FormatAnswerLine(slot, line);
  ASSERT_EQ(kMaxTextLength + 2, length);
  EXPECT_EQ(std::string(slot) + "\r\n", std::string(line, length));
  EXPECT_EQ((Lines{slot}), Read(std::string(line, length), 1));
}

// The count is questions times one or two, held between 0 and the 96 slots of the table: 2 x 60
// would be 120 and gives 96, while -4 questions give 0.
TEST(AnswersWrite, LineCountFollowsAnswersPerQuestion) {
  struct Case {
    int answersPerQuestion;
    int questionCount;
    int lines;
  } cases[] = {
      {1, 3, 3},   {2, 3, 6},   {1, 0, 0},   {2, 0, 0},
      {1, 96, 96}, {2, 48, 96}, {2, 60, 96},  // two answers for more than 48 questions: never past the table
      {0, 5, 5},                              // any value other than 2 means one answer per question
      {3, 5, 5},   {-1, 5, 5},  {1, -4, 0},  {2, 100000, 96},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.lines, AnswersLineCount(c.answersPerQuestion, c.questionCount))
        << c.answersPerQuestion << " x " << c.questionCount;
  }
}

// The name is what follows the last backslash. With three characters or more, its last three are
// replaced by "txt" without looking for a dot, so "quiz.e" loses "z.e" and becomes "quitxt".
// Shorter names are kept and get ".txt" added.
TEST(AnswersName, LastThreeCharactersOfTheProgramFileBecomeTxt) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"C:\\jeux\\x.exe", "x.txt"},
      {"C:\\JEUX\\QUIZ.EXE", "QUIZ.txt"},
      {"Z:\\a\\b\\fleurs.exe", "fleurs.txt"},
      {"quiz.exe", "quiz.txt"},            // no backslash: the whole path
      {"C:\\jeux\\brolt", "brtxt"},        // no dot: the last three characters go
      {"C:\\jeux\\quiz.scr", "quiz.txt"},  // whatever the extension
      {"C:\\jeux\\quiz.e", "quitxt"},      // a short extension loses a letter of the base
      {"C:\\jeux.d\\abc", "txt"},          // exactly three characters
      {"C:\\jeux\\ab", "ab.txt"},          // shorter than three: ".txt" is added
      {"C:\\jeux\\a", "a.txt"},
      {"C:\\jeux\\", ".txt"},
      {"", ".txt"},
      {"C:/jeux/quiz.exe", "C:/jeux/quiz.txt"},  // only a backslash separates
  };
  for (const Case& c : cases) {
    TextSlot name;
    AnswersNameFromPath(c.path, name);
    EXPECT_STREQ(c.name, name) << c.path;
  }
}

// With no backslash the whole path is the name. Replacing three characters by three keeps the
// length at kMaxTextLength, which still fits.
TEST(AnswersName, LongestPathStaysInsideTheSlot) {
  std::string path(kMaxTextLength, 'p');
  TextSlot name;
  AnswersNameFromPath(path.c_str(), name);
  EXPECT_EQ(path.substr(0, kMaxTextLength - 3) + "txt", name);
}

// The files a save writes besides the answers file: one temporary name, and
// the name used while the answers file cannot be read.
TEST(AnswersName, TemporaryAndBesideNamesComeFromTheAnswersFile) {
  // The temporary name adds ".tmp" to the full name. The other first drops a final ".txt" in
  // either case, then adds its own ending, so "QUIZ.TXT" keeps "QUIZ" but "txt", having no dot,
  // stays whole.
  struct Case {
    const char* name;
    const char* temporary;
    const char* beside;
  } cases[] = {
      {"quiz.txt", "quiz.txt.tmp", "quiz (nouvelles r\xE9ponses).txt"},
      {"QUIZ.TXT", "QUIZ.TXT.tmp", "QUIZ (nouvelles r\xE9ponses).txt"},
      {"ab.txt", "ab.txt.tmp", "ab (nouvelles r\xE9ponses).txt"},
      {"program", "program.tmp", "program (nouvelles r\xE9ponses).txt"},
      {"txt", "txt.tmp", "txt (nouvelles r\xE9ponses).txt"},
  };
  for (const Case& c : cases) {
    AnswersName temporary;
    AnswersName beside;
    AnswersTemporaryName(c.name, temporary);
    AnswersBesideName(c.name, beside);
    EXPECT_STREQ(c.temporary, temporary) << c.name;
    EXPECT_STREQ(c.beside, beside) << c.name;
  }
}

// Derived names can be longer than any answer, so AnswersName needs more room than the longest
// text. This name has no ".txt" to drop, so the second result grows by the full 25 bytes of its
// ending.
TEST(AnswersName, LongestNameKeepsItsDerivedNamesInsideTheirBuffers) {
  const std::string longest(kMaxTextLength, 'n');
  AnswersName temporary;
  AnswersName beside;
  AnswersTemporaryName(longest.c_str(), temporary);
  AnswersBesideName(longest.c_str(), beside);
  EXPECT_EQ(longest + ".tmp", temporary);
  EXPECT_EQ(longest + " (nouvelles r\xE9ponses).txt", beside);
}

}  // namespace
