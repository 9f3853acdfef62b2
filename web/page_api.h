#pragma once
// The quiz page's entry points into the player's portable code (page_api.cpp),
// as the page's script calls them in the WebAssembly module; declared here for
// the native fuzz target of the same code.
extern "C" {
int QuizOpen(const unsigned char* payload, int payloadSize, const unsigned char* codes, int codesSize,
             const unsigned char* settings, int settingsSize);
int QuizQuestionCount();
unsigned QuizPanelColor();
const char* QuizText(int which);
const char* QuizLinkTarget();
char* QuizTypedSlot(int index);
const char* QuizRate(int index);
int QuizFoundCount();
const char* QuizRewardCode();
int QuizWriteAnswers();
const char* QuizAnswersFileBytes();
unsigned char* QuizInputBuffer();
int QuizInputBufferSize();
int QuizReadAnswers(int size);
}
