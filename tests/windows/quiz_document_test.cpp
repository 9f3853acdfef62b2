/*
 * Checks the starting values of a QuizDocument, the GDI fonts and brushes it creates and releases,
 * and the doubly linked question list it owns. To watch the list's memory, the program replaces
 * the global operator new and delete and counts the blocks that have a QuestionNode's size. The
 * list tests append through AppendQuestion and read back through the head, the tail and
 * QuestionAt. The destruction tests keep what they need, counters or handle values, outside the
 * document's scope and look at it once the document is gone.
 */
#include "quiz/quiz_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tests/windows/brush_color.h"

// Counts the nodes the list allocates and frees: every QuestionNode-sized
// block that goes through operator new / delete in this program.
namespace {
int nodesAllocated = 0;
int nodesFreed = 0;
}  // namespace

// Size is all that tells a node from another block here, so the counts mean nodes only while
// nothing else of that size is allocated between the reset and the check.
void* operator new(std::size_t size) {
  if (size == sizeof(QuestionNode)) ++nodesAllocated;
  if (void* block = std::malloc(size)) return block;
  throw std::bad_alloc();
}
// The nothrow form counts too and returns null on failure, so a node is seen whichever form
// allocates it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (size == sizeof(QuestionNode)) ++nodesAllocated;
  return std::malloc(size);
}
// Only the sized form can recognise a node. One released through the unsized form below would be
// freed but leave nodesFreed short.
void operator delete(void* block, std::size_t size) noexcept {
  if (size == sizeof(QuestionNode)) ++nodesFreed;
  std::free(block);
}
void operator delete(void* block) noexcept {
  std::free(block);
}

namespace {

// GetObjectA returns the number of bytes it wrote, so a full LOGFONTA proves the handle is a live
// font. On failure the test is marked failed and the caller gets a zeroed description.
LOGFONTA FontOf(HFONT font) {
  LOGFONTA description = {};
  EXPECT_EQ(static_cast<int>(sizeof description), GetObjectA(font, sizeof description, &description));
  return description;
}

TEST(QuizDocument, DefaultsAfterConstruction) {
  QuizDocument quiz;
  EXPECT_EQ(0, quiz.variant);
  EXPECT_STREQ("nom du brolt", quiz.title);
  EXPECT_STREQ(" createur", quiz.author);
  EXPECT_STREQ("", quiz.explanation);
  EXPECT_STREQ("", quiz.extraText1);
  EXPECT_STREQ("", quiz.extraText2);
  EXPECT_EQ(2, quiz.questionCount);
  EXPECT_EQ(1, quiz.answersPerQuestion);
  EXPECT_EQ(0, quiz.hintMode);
  for (int i = 0; i < kMaxQuestions; ++i) {
    EXPECT_STREQ("", quiz.rewardCodes[i]) << i;
    EXPECT_STREQ("", quiz.typedAnswers[i]) << i;
  }
  EXPECT_EQ(0x5A, quiz.panelRed);
  EXPECT_EQ(0x5F, quiz.panelGreen);
  EXPECT_EQ(0x96, quiz.panelBlue);
  EXPECT_EQ(0x00969BFFu, quiz.panelColor);
  EXPECT_EQ(nullptr, quiz.headerPanel);
  EXPECT_STREQ("", quiz.webAddress);
  EXPECT_STREQ("", quiz.versionText);
  EXPECT_EQ(nullptr, quiz.questions.head);
  EXPECT_EQ(nullptr, quiz.questions.tail);
}

TEST(QuizDocument, CreatesItsFontsAndBrushes) {
  QuizDocument quiz;
  // A COLORREF keeps red in its low byte: 0x5A, 0x5F and 0x96 make 0x00965F5A. The brush thus
  // matches the three panel components, not panelColor.
  EXPECT_EQ(0x00965F5Au, BrushColor(quiz.panelBrush));
  EXPECT_EQ(RGB(255, 0, 0), BrushColor(quiz.wrongBrush));
  EXPECT_EQ(RGB(0, 255, 0), BrushColor(quiz.rightBrush));
  EXPECT_EQ(RGB(255, 100, 0), BrushColor(quiz.anagramBrush));
  EXPECT_EQ(RGB(255, 203, 38), BrushColor(quiz.nearBrush));

  const LOGFONTA score = FontOf(quiz.scoreFont);
  // A positive height measures the character cell; the negative one of the title font below
  // measures the characters without internal leading.
  EXPECT_EQ(25, score.lfHeight);
  EXPECT_EQ(400, score.lfWeight);
  EXPECT_EQ(0, score.lfItalic);
  EXPECT_STREQ("", score.lfFaceName);
  const LOGFONTA title = FontOf(quiz.titleFont);
  EXPECT_EQ(-15, title.lfHeight);
  EXPECT_EQ(700, title.lfWeight);
  EXPECT_EQ(1, title.lfItalic);
  EXPECT_EQ(0, title.lfUnderline);
}

TEST(QuizDocument, DestructionReleasesEveryHandle) {
  HGDIOBJ handles[7];
  {
    QuizDocument quiz;
    HGDIOBJ owned[] = {quiz.panelBrush, quiz.wrongBrush, quiz.rightBrush, quiz.anagramBrush,
                       quiz.nearBrush,  quiz.titleFont,  quiz.scoreFont};
    // Handle values can be reused, so nothing should create a GDI object between the end of this
    // scope and the loop that checks them.
    std::copy(std::begin(owned), std::end(owned), handles);
  }
  for (HGDIOBJ handle : handles) EXPECT_EQ(0u, GetObjectType(handle)) << handle;  // no longer a GDI object
}

TEST(QuestionList, AppendLinksBothWays) {
  QuizDocument quiz;
  AppendQuestion(quiz.questions, "UN", "ONE", "T1");
  QuestionNode* first = quiz.questions.head;
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, quiz.questions.tail);
  EXPECT_EQ(nullptr, first->prev);
  EXPECT_EQ(nullptr, first->next);

  AppendQuestion(quiz.questions, "DEUX", "", "T2");
  QuestionNode* second = quiz.questions.tail;
  ASSERT_NE(first, second);
  EXPECT_EQ(first, quiz.questions.head);
  EXPECT_EQ(second, first->next);
  EXPECT_EQ(first, second->prev);
  EXPECT_EQ(nullptr, second->next);
  EXPECT_STREQ("DEUX", second->answer);
  EXPECT_STREQ("", second->altAnswer);
  EXPECT_STREQ("T2", second->thirdText);
  EXPECT_STREQ("", second->hint);
  EXPECT_EQ(0u, second->found);
}

// Past the end the lookup gives the last node, and only an empty list gives null. With A, B and C,
// indexes 3 and 0xFFFFFFFF both reach C.
TEST(QuestionList, LookupStopsAtTheLastNode) {
  QuizDocument quiz;
  EXPECT_EQ(nullptr, QuestionAt(quiz.questions, 0));
  EXPECT_EQ(nullptr, QuestionAt(quiz.questions, 5));
  AppendQuestion(quiz.questions, "A", "", "");
  AppendQuestion(quiz.questions, "B", "", "");
  AppendQuestion(quiz.questions, "C", "", "");
  EXPECT_STREQ("A", QuestionAt(quiz.questions, 0)->answer);
  EXPECT_STREQ("B", QuestionAt(quiz.questions, 1)->answer);
  EXPECT_STREQ("C", QuestionAt(quiz.questions, 2)->answer);
  EXPECT_EQ(quiz.questions.tail, QuestionAt(quiz.questions, 3));
  EXPECT_EQ(quiz.questions.tail, QuestionAt(quiz.questions, 0xFFFFFFFFu));
}

TEST(QuestionList, DestructionFreesEveryNodeOnce) {
  for (int count : {0, 1, 7}) {
    nodesAllocated = 0;
    nodesFreed = 0;
    {
      QuizDocument quiz;
      for (int i = 0; i < count; ++i) AppendQuestion(quiz.questions, "X", "", "");
      EXPECT_EQ(count, nodesAllocated);
      EXPECT_EQ(0, nodesFreed);
    }
    EXPECT_EQ(count, nodesFreed) << count << " nodes";
  }
  // A list outside any document: destroying it must also clear both ends, so no pointer to a freed
  // node remains.
  QuestionList list = {nullptr, nullptr};
  AppendQuestion(list, "A", "", "");
  DestroyQuestionList(list);
  EXPECT_EQ(nullptr, list.head);
  EXPECT_EQ(nullptr, list.tail);
}

}  // namespace
