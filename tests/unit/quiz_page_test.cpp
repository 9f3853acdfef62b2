// The quiz page's writer on a quiz in memory: the quiz's data goes into the
// template's one place and cannot end the script element that holds it; a
// template without the place, a picture no browser shows and settings whose
// address the page would not open are refused.
#include "tools/builder/quiz_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "quiz/settings.h"

namespace {

// The marker is 6 characters long, and the weight check below subtracts exactly that; change both
// together.
const std::string kTemplate = "<html><script type=\"application/json\">@QUIZ@</script></html>";
// 22 bytes: JPEG start, a JFIF segment and the end marker, with no image data. They make 32 base64
// characters.
const Bytes kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0xFF, 0xD9};

PageQuiz SmallQuiz() {
  PageQuiz quiz;
  quiz.payload = {1, 2, 3};
  quiz.codes = {4, 5};
  // The second picture is empty on purpose: it must come out as an empty string that keeps its
  // place in the list.
  quiz.pictures = {kJpeg, {}};
  quiz.answersName = "dessins.txt";
  return quiz;
}

TEST(ComposeQuizPage, PutsTheQuizInTheTemplatesPlace) {
  std::string html;
  PageWeight weight = {};
  Report report;
  ASSERT_TRUE(ComposeQuizPage(kTemplate, SmallQuiz(), "q.html", html, weight, report));
  EXPECT_EQ(0, report.errors);
  EXPECT_EQ(0u, html.find("<html><script type=\"application/json\">{\"identity\":\""));
  EXPECT_NE(std::string::npos, html.find("\"payload\":\"AQID\",\"codes\":\"BAU=\",\"settings\":\"\""));
  EXPECT_NE(std::string::npos,
            html.find("\"pictures\":[\"data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD/2Q==\",\"\"]"));
  EXPECT_EQ(std::string::npos, html.find("@QUIZ@"));
  EXPECT_EQ(kTemplate.size() - 6, weight.codeBytes);
  EXPECT_EQ(html.size(), weight.totalBytes);
  // 23 characters of prefix and 32 of base64 make 55; the empty second picture adds nothing.
  EXPECT_EQ(std::string("data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD/2Q==").size(), weight.pictureBytes);
}

TEST(ComposeQuizPage, NoTextEndsTheScriptElement) {
  PageQuiz quiz = SmallQuiz();
  // One name tries all five escapes: both angle brackets, the ampersand, the quote and the
  // backslash.
  quiz.answersName = "</script><script>alert(1)</script>&\"\\.txt";
  std::string html;
  PageWeight weight = {};
  Report report;
  ASSERT_TRUE(ComposeQuizPage(kTemplate, quiz, "q.html", html, weight, report));
  // Every "<" of the page is the template's own.
  const auto count = [](const std::string& text) { return std::count(text.begin(), text.end(), '<'); };
  EXPECT_EQ(count(kTemplate), count(html));
  EXPECT_NE(std::string::npos, html.find("\\u003c/script\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\\u0026"
                                         "\\u0022\\u005c.txt"));
}

TEST(ComposeQuizPage, IdentityFollowsTheResources) {
  std::string first, second, same;
  PageWeight weight = {};
  Report report;
  PageQuiz quiz = SmallQuiz();
  ASSERT_TRUE(ComposeQuizPage(kTemplate, quiz, "q.html", first, weight, report));
  quiz.answersName = "autre.txt";
  ASSERT_TRUE(ComposeQuizPage(kTemplate, quiz, "q.html", same, weight, report));
  // The name stays autre.txt, so only one code byte differs from the page before, 5 becoming 6;
  // that alone must change the identity.
  quiz.codes[1] = 6;
  ASSERT_TRUE(ComposeQuizPage(kTemplate, quiz, "q.html", second, weight, report));
  // Takes 30 characters from the key on: the key and its punctuation use 11, which leaves 19 to
  // compare.
  const auto identity = [](const std::string& html) { return html.substr(html.find("identity"), 30); };
  EXPECT_EQ(identity(first), identity(same));
  EXPECT_NE(identity(first), identity(second));
}

TEST(ComposeQuizPage, RefusesWhatThePageCouldNotCarry) {
  // Each case spoils one input and keeps the others good, so the one expected error comes from
  // that input. The rating record stops after its tag; the address record is well formed, 13 being
  // the length of javascript:xy, and fails on its value.
  struct Case {
    const char* what;
    std::string pageTemplate;
    Bytes picture;
    Bytes settings;
  } cases[] = {
      {"a template without the quiz's place", "<html></html>", kJpeg, {}},
      {"a picture no browser shows", kTemplate, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}, {}},
      {"settings that do not read", kTemplate, kJpeg, {kSettingsVersion, kSettingRating}},
      {"an address that is not a web address",
       kTemplate,
       kJpeg,
       {kSettingsVersion, kSettingWebAddress, 13, 'j', 'a', 'v', 'a', 's', 'c', 'r', 'i', 'p', 't', ':', 'x', 'y'}},
  };
  for (const Case& c : cases) {
    PageQuiz quiz = SmallQuiz();
    quiz.pictures[0] = c.picture;
    quiz.settings = c.settings;
    std::string html;
    PageWeight weight = {};
    Report report;
    EXPECT_FALSE(ComposeQuizPage(c.pageTemplate, quiz, "q.html", html, weight, report)) << c.what;
    EXPECT_EQ(1, report.errors) << c.what;
  }
}

// A leading dot starts a name, not an extension, so .html is kept whole and gains .txt.
TEST(PageAnswersName, TheLastExtensionBecomesTxt) {
  EXPECT_EQ("dessins.txt", PageAnswersName("dessins.html"));
  EXPECT_EQ("mon.quiz.txt", PageAnswersName("mon.quiz.htm"));
  EXPECT_EQ("page.txt", PageAnswersName("page"));
  EXPECT_EQ(".html.txt", PageAnswersName(".html"));
}

}  // namespace
