// Rating on real controls: a question panel with the answer box and verdict
// label, a header panel with the score label and code field.
#include "checking/rate_answer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/control_ids.h"
#include "quiz/quiz_document.h"
#include "quiz/settings.h"
#include "tests/rating_cases.h"

namespace {

// Two hidden top-level windows hold the controls that rating uses: the answer box and verdict
// under one, the score and code field under the other. RateAnswer is handed the first directly and
// finds the second through quiz.headerPanel, so SetUp must fill that in before a test rates
// anything.
class RatingWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    panel = CreateWindowExA(0, "Static", "panel", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    header = CreateWindowExA(0, "Static", "header", WS_POPUP, 0, 0, 400, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, panel);
    ASSERT_NE(nullptr, header);
    Child(panel, "edit", IDC_ANSWER_BOX);
    Child(panel, "Static", IDC_VERDICT);
    Child(header, "Static", IDC_SCORE);
    Child(header, "edit", IDC_CODE_FIELD);
    quiz.headerPanel = header;
    quiz.questionCount = 0;
  }
  void TearDown() override {
    // Destroying a parent destroys its child controls too. The quiz member outlives both windows,
    // as its destructor runs after TearDown.
    DestroyWindow(panel);
    DestroyWindow(header);
  }
  static void Child(HWND parent, const char* className, int id) {
    // For a child window the menu argument carries the control's id, which the dialog item
    // functions search by.
    HWND child = CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    ASSERT_NE(nullptr, child) << className << " " << id;
  }
  static std::string Text(HWND window, int id) {
    char text[300] = {};
    GetDlgItemTextA(window, id, text, sizeof text);
    return text;
  }
  // Answers count from 0 and codes from 1: a count of 3 gives MOT0 to MOT2 and CODE1 to CODE3, so
  // a code's number is the number of found answers that shows it. Call it once per test, on an
  // empty list, because questionCount is set to this count alone.
  void AddQuestions(int count) {
    for (int i = 0; i < count; ++i) {
      char answer[16];
      std::snprintf(answer, sizeof answer, "MOT%d", i);
      AppendQuestion(quiz.questions, answer, "", "");
      std::snprintf(quiz.rewardCodes[i], kTextSlotSize, "CODE%d", i + 1);
    }
    quiz.questionCount = count;
  }
  // The typed text goes through the real answer box, since RateAnswer receives only the panel and
  // the index.
  void Rate(int index, const char* typed) {
    SetDlgItemTextA(panel, IDC_ANSWER_BOX, typed);
    RateAnswer(quiz, panel, index);
  }

  QuizDocument quiz;
  HWND panel = nullptr;
  HWND header = nullptr;
};

TEST_F(RatingWindows, VerdictGoesToTheLabelAndFoundFlagFollows) {
  AddQuestions(3);
  // Outer spaces and letter case do not matter. The code shown is CODE1 although question 1 is the
  // second one, because it follows the number found.
  Rate(1, "  mot1 ");
  EXPECT_EQ("BRAVO", Text(panel, IDC_VERDICT));
  EXPECT_EQ(1u, QuestionAt(quiz.questions, 1)->found);
  EXPECT_EQ(" 1 / 3", Text(header, IDC_SCORE));
  EXPECT_EQ("CODE1", Text(header, IDC_CODE_FIELD));

  // A later, worse answer clears the found flag again, which takes the score back to 0 and blanks
  // the code field with six spaces.
  Rate(1, "mot");
  EXPECT_EQ("Quasiment", Text(panel, IDC_VERDICT));
  EXPECT_EQ(0u, QuestionAt(quiz.questions, 1)->found);
  EXPECT_EQ(" 0 / 3", Text(header, IDC_SCORE));
  EXPECT_EQ("      ", Text(header, IDC_CODE_FIELD));

  Rate(2, "mot2");
  // A blank answer is left unrated with a question mark, and the point for question 2 stays.
  Rate(0, "  ");
  EXPECT_EQ("?", Text(panel, IDC_VERDICT));
  EXPECT_EQ(" 1 / 3", Text(header, IDC_SCORE));
}

TEST_F(RatingWindows, ScoreShowsTheCodeOfTheFoundCount) {
  AddQuestions(26);
  // The flags are set directly, without rating, and scattered to show that only their number
  // selects the code.
  for (int i : {4, 9, 20}) QuestionAt(quiz.questions, i)->found = 1;
  RefreshScore(quiz);
  EXPECT_EQ(" 3 / 26", Text(header, IDC_SCORE));
  EXPECT_EQ("CODE3", Text(header, IDC_CODE_FIELD));  // slot 2

  for (int i : {4, 9, 20}) QuestionAt(quiz.questions, i)->found = 0;
  RefreshScore(quiz);
  EXPECT_EQ(" 0 / 26", Text(header, IDC_SCORE));
  EXPECT_EQ("      ", Text(header, IDC_CODE_FIELD));
}

TEST_F(RatingWindows, IndexOutsideTheQuizChangesNothing) {
  AddQuestions(2);
  Rate(0, "mot0");
  SetDlgItemTextA(panel, IDC_VERDICT, "unchanged");
  SetDlgItemTextA(header, IDC_SCORE, "score");
  // 2 is the first index past the quiz. QuestionAt would give the last node for it, so without a
  // range check in the rating, "mot1" would mark question 1 as found.
  for (int index : {2, -1, 96, 100000}) {
    Rate(index, "mot1");
    EXPECT_EQ("unchanged", Text(panel, IDC_VERDICT)) << index;
    EXPECT_EQ("score", Text(header, IDC_SCORE)) << index;
  }
  EXPECT_EQ(1u, QuestionAt(quiz.questions, 0)->found);
  EXPECT_EQ(0u, QuestionAt(quiz.questions, 1)->found);
}

TEST_F(RatingWindows, NodeReachedByManyIndexesCountsForEach) {
  // Seven questions on two nodes, as in the built-in test quiz.
  AppendQuestion(quiz.questions, "UN", "", "");
  AppendQuestion(quiz.questions, "DEUX", "", "");
  quiz.questionCount = 7;
  for (int i = 0; i < 7; ++i) std::snprintf(quiz.rewardCodes[i], kTextSlotSize, "C%d", i + 1);
  // Index 6 stops at the last node, DEUX, as do 1 to 5. The score goes by question index rather
  // than by node, so this one flag counts six times while UN adds nothing: 6 of 7, and code C6.
  Rate(6, "deux");
  EXPECT_EQ(" 6 / 7", Text(header, IDC_SCORE));
  EXPECT_EQ("C6", Text(header, IDC_CODE_FIELD));
}

TEST_F(RatingWindows, AccentedVerdictReachesTheLabelAsCodePage1252) {
  AppendQuestion(quiz.questions, "ABCDEFGHIJKLMNOP", "", "");
  quiz.questionCount = 1;
  // The first 13 of 16 letters agree and the last three differ, which earns the accented verdict.
  Rate(0, "abcdefghijklmxyz");
  EXPECT_EQ(
      "y a de l'id\xE9"
      "e",
      Text(panel, IDC_VERDICT));
}

// The quiz's rating options reach the verdict, the found flag and the score;
// a quiz without them rates an accented answer as it always has.
TEST_F(RatingWindows, RatingOptionsOfTheQuiz) {
  AppendQuestion(quiz.questions, "ÉLÉPHANT", "MAMMOUTH", "");
  AppendQuestion(quiz.questions, "ETOILE", "", "");
  quiz.questionCount = 2;
  std::strcpy(quiz.rewardCodes[0], "UN");
  // The cases share one quiz and their order matters, because found flags carry over. Ignoring
  // accents brings the score to 2; the second answer keeps question 0 found; then "étoile" without
  // the accent option clears question 1, leaving 1 of 2.
  struct Case {
    unsigned options;
    int question;
    const char* typed;
    const char* word;
    const char* score;
  } cases[] = {
      {0, 1, "étoile", "Quasiment", " 0 / 2"},
      {0, 0, "éléphant", "Presque", " 0 / 2"},
      {0, 0, "mammouth", "FAUX", " 0 / 2"},
      {kRatingIgnoreAccentsAndCase, 0, "Éléphant", "BRAVO", " 1 / 2"},
      {kRatingIgnoreAccentsAndCase, 1, "étoile", "BRAVO", " 2 / 2"},
      {kRatingAcceptSecondAnswer, 0, "mammouth", "BRAVO", " 2 / 2"},
      {kRatingAcceptSecondAnswer, 1, "étoile", "Quasiment", " 1 / 2"},
  };
  for (const Case& c : cases) {
    // New options apply from the next rating on and do not rate the other question again.
    quiz.ratingOptions = c.options;
    Rate(c.question, c.typed);
    EXPECT_EQ(c.word, Text(panel, IDC_VERDICT)) << c.typed << " " << c.options;
    EXPECT_EQ(c.score, Text(header, IDC_SCORE)) << c.typed << " " << c.options;
  }
}

// The table the native cascade and the quiz page are held to, through the
// player's rating on its controls: each case a quiz of one question.
TEST_F(RatingWindows, SharedTableOfRatingCases) {
  const std::vector<RatingCase> cases = LoadRatingCases(QUIZ_RATING_CASES);
  // An empty table would let the loop below pass without checking anything.
  ASSERT_FALSE(cases.empty()) << QUIZ_RATING_CASES;
  quiz.questionCount = 1;
  // One node serves the whole table: its texts are overwritten for each case, so they must fit the
  // node's buffers. Its found flag carries over, but only the verdict is compared.
  AppendQuestion(quiz.questions, "", "", "");
  QuestionNode* node = QuestionAt(quiz.questions, 0);
  ASSERT_NE(nullptr, node);
  for (const RatingCase& c : cases) {
    std::strcpy(node->answer, c.expected.c_str());
    std::strcpy(node->altAnswer, c.second.c_str());
    quiz.ratingOptions = c.options;
    Rate(0, c.typed.c_str());
    EXPECT_EQ(c.word, Text(panel, IDC_VERDICT)) << c.line;
  }
}

}  // namespace
