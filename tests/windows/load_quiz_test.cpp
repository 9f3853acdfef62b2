// LoadQuiz on the real resources of this test program: each build of this
// file carries one fixture quiz (tests/fixtures/quizzes) packed into its
// "PATCH" resources 104 and 105, and QUIZ_FIXTURE_<NAME> says which. Message
// boxes are real: a watcher thread finds each one, reads it and clicks OK.
#include "quiz/load_quiz.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quiz/quiz_document.h"
#include "tests/windows/brush_color.h"
#include "tests/windows/message_box_watcher.h"

namespace {

// --- the record after loading ------------------------------------------------

int NodeCount(const QuizDocument& quiz) {
  // The count comes from walking the links, not from questionCount, so the two can be checked
  // against each other. They need not agree: the built-in test quiz has seven questions on two
  // nodes.
  int count = 0;
  for (const QuestionNode* node = quiz.questions.head; node != nullptr; node = node->next) ++count;
  return count;
}

// A missing node is recorded as a failure but does not end the test: the caller gets an empty node
// instead, so reading its fields cannot go through a null pointer. That node is static because the
// returned reference outlives the call.
const QuestionNode& Question(const QuizDocument& quiz, int index) {
  const QuestionNode* node = QuestionAt(quiz.questions, index);
  EXPECT_NE(nullptr, node);
  static const QuestionNode empty = {};
  return node != nullptr ? *node : empty;
}

// Checks every slot of the array, not just the first questionCount ones, so a code left in a later
// slot is found too.
void ExpectNoRewardCodes(const QuizDocument& quiz) {
  for (const TextSlot& code : quiz.rewardCodes) EXPECT_STREQ("", code);
}

// Loads this program's quiz into a fresh record, watching for message boxes.
class LoadQuizTest : public ::testing::Test {
 protected:
  // Runs before each test body on a new fixture object, so every test loads the quiz again from
  // the resources. If the assertion below fails, googletest skips the test body.
  void SetUp() override {
    // The handle is saved before the load, because afterwards the record may hold another brush
    // and the old one could no longer be checked.
    constructorBrush = quiz.panelBrush;
    ASSERT_NE(nullptr, constructorBrush);
    // The watcher must be running before LoadQuiz is called: a message box holds up this thread
    // until somebody clicks it, and the watcher's thread is what does so.
    MessageBoxWatcher watcher;
    LoadQuiz(quiz);
    // Stop joins the watcher's thread before it copies the list, so nothing is added to the
    // messages while the tests read them.
    messages = watcher.Stop();
  }
  // The constructor's panel brush is gone, replaced by one of the loaded colour.
  void ExpectPanelColour(int red, int green, int blue) {
    EXPECT_EQ(red, quiz.panelRed);
    EXPECT_EQ(green, quiz.panelGreen);
    EXPECT_EQ(blue, quiz.panelBlue);
    // A COLORREF keeps red in its low byte, then green, then blue. For 10, 20, 30 the sum is 10 +
    // 5120 + 1966080 = 1971210, which is 0x001E140A.
    EXPECT_EQ(static_cast<COLORREF>(red + green * 256 + blue * 65536), quiz.panelColor);
    EXPECT_EQ(RGB(red, green, blue), BrushColor(quiz.panelBrush));
    EXPECT_NE(constructorBrush, quiz.panelBrush);
    // GetObjectType gives 0 for a handle that no longer names a GDI object, so this fails if the
    // load replaces the brush but keeps the old one alive.
    EXPECT_EQ(0u, GetObjectType(constructorBrush)) << "the replaced brush is deleted";
  }
  void ExpectNoMessage() { EXPECT_EQ(0u, messages.size()); }
  void ExpectOneMessage(const char* text) {
    // Must be fatal, since the lines below index messages[0]. It leaves only this helper, so the
    // caller's remaining checks still run.
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("Brolt", messages[0].caption);
    EXPECT_EQ(text, messages[0].text);
    EXPECT_EQ(1, messages[0].visibleButtons) << "OK only";
    EXPECT_TRUE(messages[0].okButton);
    EXPECT_EQ(0, messages[0].visibleIcons) << "no icon";
    EXPECT_FALSE(messages[0].hasOwner);
  }
  // The payload was refused: the constructor's values, no questions.
  void ExpectPayloadRefused() {
    // The literal is cut after \xe9 because a hex escape takes in every hex digit that follows,
    // and the "c" of "cryptage" is one.
    ExpectOneMessage(
        "Erreur dans le d\xe9"
        "cryptage des reponses");
    EXPECT_EQ(0, quiz.questionCount);
    EXPECT_EQ(nullptr, quiz.questions.head);
    EXPECT_EQ(nullptr, quiz.questions.tail);
    EXPECT_STREQ("nom du brolt", quiz.title);
    EXPECT_STREQ(" createur", quiz.author);
    EXPECT_STREQ("", quiz.explanation);
    EXPECT_STREQ("", quiz.extraText1);
    EXPECT_EQ(0, quiz.variant);
    EXPECT_EQ(1, quiz.answersPerQuestion);
    EXPECT_EQ(0, quiz.hintMode);
    EXPECT_EQ(0x5A, quiz.panelRed);
    EXPECT_EQ(0x5F, quiz.panelGreen);
    EXPECT_EQ(0x96, quiz.panelBlue);
    // Read as 0x00BBGGRR this is red 0xFF, green 0x9B, blue 0x96, which is not the colour of the
    // three channels above. The sum in ExpectPanelColour therefore holds only once a colour has
    // been loaded, and the initial value is spelled out here.
    EXPECT_EQ(static_cast<COLORREF>(0x00969BFF), quiz.panelColor);
    // The handle must be the very one from before the load. Reading its colour on the next line
    // also shows that the brush still exists: 0x5A red, 0x5F green, 0x96 blue.
    EXPECT_EQ(constructorBrush, quiz.panelBrush);
    EXPECT_EQ(static_cast<COLORREF>(0x00965F5A), BrushColor(quiz.panelBrush));
    ExpectNoRewardCodes(quiz);
  }
  // The payload of the codes-failure fixtures, loaded whole; no codes.
  void ExpectCodesRefusedAfterTheirPayload(int questions) {
    // The codes are judged after the payload has been applied, so a failure here takes nothing
    // back: title, questions and colour stay, and only the code slots are empty. A refused
    // payload, in contrast, leaves the constructor's values.
    ExpectOneMessage(
        "Erreur dans le d\xe9"
        "cryptage des codes");
    EXPECT_STREQ("Titre", quiz.title);
    EXPECT_STREQ("Auteur", quiz.author);
    EXPECT_EQ(questions, quiz.questionCount);
    // In these fixtures each question has a node of its own, so both counts must equal the number
    // given. That also covers the nodes read by index below.
    EXPECT_EQ(questions, NodeCount(quiz));
    EXPECT_STREQ("UN", Question(quiz, 0).answer);
    EXPECT_STREQ("DEUX", Question(quiz, 1).answer);
    ExpectPanelColour(10, 20, 30);
    ExpectNoRewardCodes(quiz);
  }

  QuizDocument quiz;
  HBRUSH constructorBrush = nullptr;
  std::vector<SeenMessageBox> messages;
};

// Set in every case, first: the built-in address unless the quiz's settings
// give one.
TEST_F(LoadQuizTest, WebAddressAndVersionAreAlwaysSet) {
#if defined(QUIZ_FIXTURE_WEB_ADDRESS)
  EXPECT_STREQ("www.exemple.fr", quiz.webAddress);
#else
  EXPECT_STREQ(QUIZ_WEB_ADDRESS, quiz.webAddress);
#endif
  EXPECT_STREQ(
      "R\xe9"
      "alis\xe9 avec la version 2.2",
      quiz.versionText);
}

#if defined(QUIZ_FIXTURE_ONE_ANSWER) || defined(QUIZ_FIXTURE_WEB_ADDRESS) || defined(QUIZ_FIXTURE_SETTINGS_REFUSED)

// Three fixtures share these tests, so their quizzes must hold the same content. For the one whose
// settings are refused this means that the refusal shows no box and costs the quiz nothing; its
// web address stays the built-in one.
TEST_F(LoadQuizTest, OneAnswerPerQuestion) {
  ExpectNoMessage();
  EXPECT_EQ(0, quiz.variant);
  EXPECT_EQ(3, quiz.questionCount);
  EXPECT_EQ(1, quiz.answersPerQuestion);
  EXPECT_STREQ("Les fleurs", quiz.title);
  EXPECT_STREQ("Marie Dupont", quiz.author);
  EXPECT_STREQ(
      "Trois fleurs \xe0 reconna\xee"
      "tre",
      quiz.explanation);
  EXPECT_STREQ("Quatre", quiz.extraText1);
  EXPECT_STREQ("Cinq", quiz.extraText2);
  // Fatal, so the loop below runs only when all three nodes exist.
  ASSERT_EQ(3, NodeCount(quiz));
  const char* answers[] = {"ROSE", "TULIPE", "IRIS"};
  const char* thirds[] = {"rose.jpg", "tulipe.jpg", "iris.jpg"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_STREQ(answers[k], Question(quiz, k).answer);
    EXPECT_STREQ("", Question(quiz, k).altAnswer) << "no second answer with one answer per question";
    EXPECT_STREQ(thirds[k], Question(quiz, k).thirdText);
    EXPECT_EQ(0u, Question(quiz, k).found);
  }
}

TEST_F(LoadQuizTest, HintModeThreeKeepsTheFirstTextOfEachPair) {
  EXPECT_EQ(3, quiz.hintMode);
  EXPECT_STREQ("Elle pique", Question(quiz, 0).hint);
  EXPECT_STREQ("Hollande", Question(quiz, 1).hint);
  EXPECT_STREQ("Bleu", Question(quiz, 2).hint);
}

TEST_F(LoadQuizTest, ColourAndBrushOfRgb10_20_30) {
  ExpectPanelColour(10, 20, 30);
}

TEST_F(LoadQuizTest, OneRewardCodePerScore) {
  EXPECT_STREQ("AB", quiz.rewardCodes[0]);
  EXPECT_STREQ("CD", quiz.rewardCodes[1]) << "a zero byte inside a code line adds nothing";
  EXPECT_STREQ("TROIS", quiz.rewardCodes[2]);
  // With three questions the fourth slot stays empty.
  EXPECT_STREQ("", quiz.rewardCodes[3]);
}

#elif defined(QUIZ_FIXTURE_TWO_ANSWERS) || defined(QUIZ_FIXTURE_RATING_OPTIONS)

// The two fixtures differ in their settings alone as far as these tests go: the same quiz is
// expected from both, with 3 as the option value in one and 0 in the other.
TEST_F(LoadQuizTest, RatingOptionsComeFromTheSettings) {
#if defined(QUIZ_FIXTURE_RATING_OPTIONS)
  EXPECT_EQ(3u, quiz.ratingOptions);
#else
  EXPECT_EQ(0u, quiz.ratingOptions) << "a quiz without settings rates as it always has";
#endif
}

TEST_F(LoadQuizTest, TwoAnswersPerQuestion) {
  ExpectNoMessage();
  EXPECT_EQ(2, quiz.variant);
  EXPECT_EQ(2, quiz.questionCount);
  EXPECT_EQ(2, quiz.answersPerQuestion);
  EXPECT_STREQ("Capitales", quiz.title);
  EXPECT_STREQ("", quiz.explanation);
  ASSERT_EQ(2, NodeCount(quiz));
  EXPECT_STREQ("PARIS", Question(quiz, 0).answer);
  EXPECT_STREQ("LUTECE", Question(quiz, 0).altAnswer);
  EXPECT_STREQ("paris.jpg", Question(quiz, 0).thirdText);
  EXPECT_STREQ("ROME", Question(quiz, 1).answer);
  // An empty second answer is accepted even when the quiz has two answers per question; it reads
  // as an empty string and the question still counts.
  EXPECT_STREQ("", Question(quiz, 1).altAnswer);
  EXPECT_STREQ("rome.jpg", Question(quiz, 1).thirdText);
}

TEST_F(LoadQuizTest, HintModeTwoGivesOneTextPerQuestion) {
  EXPECT_EQ(2, quiz.hintMode);
  EXPECT_STREQ("Tour Eiffel", Question(quiz, 0).hint);
  // Cut after \xe9 because the following "e" would be read as part of the hex escape.
  EXPECT_STREQ(
      "Colis\xe9"
      "e",
      Question(quiz, 1).hint);
  ExpectPanelColour(200, 100, 50);
  EXPECT_STREQ("UN", quiz.rewardCodes[0]);
  EXPECT_STREQ("DEUX", quiz.rewardCodes[1]);
}

#elif defined(QUIZ_FIXTURE_HINT_MODE_0)

TEST_F(LoadQuizTest, ColourBytesFollowTheModeByte) {
  ExpectNoMessage();
  EXPECT_EQ(-1, quiz.variant) << "a zero byte 1 gives -1";
  EXPECT_EQ(0, quiz.hintMode);
  EXPECT_STREQ("", Question(quiz, 0).hint);
  // The channels are the character codes 65, 124 and 66. The bar must be taken as a green value of
  // 124 and not as a separator between texts.
  ExpectPanelColour('A', '|', 'B');
  EXPECT_STREQ("SEUL", quiz.rewardCodes[0]);
}

#elif defined(QUIZ_FIXTURE_HINT_MODE_4)

TEST_F(LoadQuizTest, HintModeFourGivesOneTextPerQuestion) {
  ExpectNoMessage();
  EXPECT_EQ(4, quiz.hintMode);
  EXPECT_STREQ("premier indice", Question(quiz, 0).hint);
  EXPECT_STREQ("second indice", Question(quiz, 1).hint);
  ExpectPanelColour(1, 2, 3);
  EXPECT_STREQ("C2", quiz.rewardCodes[1]);
}

#elif defined(QUIZ_FIXTURE_NO_QUESTIONS)

TEST_F(LoadQuizTest, NoQuestionsNoHintsNoCodes) {
  ExpectNoMessage();
  EXPECT_EQ(0, quiz.questionCount);
  EXPECT_EQ(nullptr, quiz.questions.head);
  EXPECT_STREQ("Vide", quiz.title);
  // Mode and colour are still read when there are no questions, so an empty quiz keeps its own
  // appearance and is not treated as a missing payload.
  EXPECT_EQ(3, quiz.hintMode);
  ExpectPanelColour(9, 8, 7);
  ExpectNoRewardCodes(quiz);
}

#elif defined(QUIZ_FIXTURE_NO_PAYLOAD) || defined(QUIZ_FIXTURE_EMPTY_PAYLOAD)

// A missing payload and an empty one give the same result: the built-in quiz, without a message.
// This differs from a damaged payload, which is reported and leaves no questions.
TEST_F(LoadQuizTest, BuiltInTestQuiz) {
  ExpectNoMessage();
  EXPECT_STREQ("Nom du brolt", quiz.title);
  EXPECT_STREQ("Createur brolt", quiz.author);
  EXPECT_STREQ("Explications du brolt", quiz.explanation);
  EXPECT_STREQ("TEST", quiz.extraText1);
  EXPECT_STREQ("TEST", quiz.extraText2);
  EXPECT_EQ(7, quiz.questionCount);
  EXPECT_EQ(1, quiz.answersPerQuestion);
  EXPECT_EQ(3, quiz.hintMode);
  EXPECT_EQ(2, quiz.variant);
  ExpectPanelColour(0x35, 0xCB, 0xA3);
  EXPECT_EQ(static_cast<COLORREF>(0x00A3CB35), quiz.panelColor);
  ExpectNoRewardCodes(quiz);
}

TEST_F(LoadQuizTest, TestQuizHasSevenQuestionsOverTwoNodes) {
  // The question count is 7 but only two nodes exist, so code that goes through this quiz must not
  // take questionCount for the length of the list.
  ASSERT_EQ(2, NodeCount(quiz));
  for (const QuestionNode* node = quiz.questions.head; node != nullptr; node = node->next) {
    EXPECT_STREQ("test", node->answer);
    EXPECT_STREQ("test", node->altAnswer);
    EXPECT_STREQ("emplacement", node->thirdText);
    EXPECT_STREQ("", node->hint);
  }
  // Index 0 is the head; the indexes 1 to 6 must all give the tail, so a lookup beyond the last
  // node stops there and does not return null.
  for (int k = 1; k < quiz.questionCount; ++k) EXPECT_EQ(quiz.questions.tail, QuestionAt(quiz.questions, k));
}

#elif defined(QUIZ_FIXTURE_PAYLOAD_DAMAGED) || defined(QUIZ_FIXTURE_TOO_MANY_QUESTIONS) || \
    defined(QUIZ_FIXTURE_LONG_TEXT) || defined(QUIZ_FIXTURE_MISSING_BAR) || defined(QUIZ_FIXTURE_COLOUR_PAST_END)

// Each kind of damage must end in the same state. Whatever had been read before the fault was met,
// none of it may show in the record.
TEST_F(LoadQuizTest, PayloadIsRefusedWithItsMessage) {
  ExpectPayloadRefused();
}

#elif defined(QUIZ_FIXTURE_NO_CODES) || defined(QUIZ_FIXTURE_CODES_DAMAGED) || defined(QUIZ_FIXTURE_MISSING_CR) || \
    defined(QUIZ_FIXTURE_LONG_CODE)

TEST_F(LoadQuizTest, CodesAreRefusedWithTheirMessage) {
  ExpectCodesRefusedAfterTheirPayload(2);
}

#elif defined(QUIZ_FIXTURE_FEWER_CODES)

TEST_F(LoadQuizTest, CodesAreRefusedWithTheirMessage) {
  // This quiz has three questions where the other refused ones have two; the third is checked here
  // because the helper reads only the first two.
  ExpectCodesRefusedAfterTheirPayload(3);
  EXPECT_STREQ("TROIS", Question(quiz, 2).answer);
}

#else
#error "build with one QUIZ_FIXTURE_<NAME> definition"
#endif

}  // namespace
