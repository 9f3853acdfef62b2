#pragma once
// Two quizzes compared field by field, for the tests of what writes a quiz
// (a manifest, a payload) and reads it back.
#include <gtest/gtest.h>

#include "tools/builder/quiz_source.h"

// The texts and settings a payload holds.
inline void ExpectSamePayloadTexts(const QuizSource& expected, const QuizSource& actual) {
  EXPECT_STREQ(expected.title, actual.title);
  EXPECT_STREQ(expected.author, actual.author);
  EXPECT_STREQ(expected.explanation, actual.explanation);
  EXPECT_STREQ(expected.extraText1, actual.extraText1);
  EXPECT_STREQ(expected.extraText2, actual.extraText2);
  EXPECT_EQ(expected.variant, actual.variant);
  EXPECT_EQ(expected.answersPerQuestion, actual.answersPerQuestion);
  EXPECT_EQ(expected.hintMode, actual.hintMode);
  EXPECT_EQ(expected.red, actual.red);
  EXPECT_EQ(expected.green, actual.green);
  EXPECT_EQ(expected.blue, actual.blue);
  ASSERT_EQ(expected.questionCount, actual.questionCount);
  for (int k = 0; k < expected.questionCount; ++k) {
    SCOPED_TRACE(k);
    const SourceQuestion &e = expected.questions[k], &a = actual.questions[k];
    EXPECT_STREQ(e.answer, a.answer);
    EXPECT_STREQ(e.altAnswer, a.altAnswer);
    EXPECT_STREQ(e.thirdText, a.thirdText);
    EXPECT_STREQ(e.hint, a.hint);
    EXPECT_STREQ(e.secondHint, a.secondHint);
  }
  ASSERT_EQ(expected.codeCount, actual.codeCount);
  for (int k = 0; k < expected.codeCount; ++k) EXPECT_STREQ(expected.codes[k], actual.codes[k]) << k;
}

// Every field a manifest gives: the payload's, the pictures' names and the
// settings resource's.
inline void ExpectSameSource(const QuizSource& expected, const QuizSource& actual) {
  ExpectSamePayloadTexts(expected, actual);
  EXPECT_STREQ(expected.webAddress, actual.webAddress);
  EXPECT_EQ(expected.rating, actual.rating);
  ASSERT_EQ(expected.questionCount, actual.questionCount);
  for (int k = 0; k < expected.questionCount; ++k)
    EXPECT_EQ(expected.questions[k].picture, actual.questions[k].picture) << k;
}
