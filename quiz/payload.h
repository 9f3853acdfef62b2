#pragma once
// The unpacked quiz payload (resource 104) and reward codes (resource 105):
// from bytes to fields. Portable: no windows.h. Every byte is read through a
// reader that knows how many remain, and every text goes into a slot only
// after its length has been checked, so damaged data is refused, never
// followed past its buffer.
//
// Payload layout, from byte 0:
//   byte 0 unread; byte 1 variant + 1; byte 2 n (questions); byte 3 a (answers
//   per question, 2 for two); five header texts (title, author, explanation,
//   two extra texts), each ended by "|"; n question records (answer, second
//   answer only when a is 2, third text); the hint mode byte h; the hint block
//   (h 3: n pairs of texts, the first of each kept; h 2 or 4: n texts; else
//   none); the red, green and blue bytes; anything after is unread.
//   The player keeps the first text of each hint pair; the quiz builder reads
//   the second one too, to give an author's quiz back whole.
// Codes layout: n lines, each a code ended by CR plus one more byte (LF).
#include <cstddef>

#include "quiz/limits.h"

// The payload's text separator, and the end of a reward code.
constexpr unsigned char kPayloadBar = 0x7C;   // "|"
constexpr unsigned char kCodeLineEnd = 0x0D;  // CR

// Result codes of ParsePayload and ParseRewardCodes.
constexpr int PAYLOAD_OK = 0;
constexpr int PAYLOAD_ERR_TRUNCATED = -1;  // the data ends before a byte, a bar or a CR it must hold
constexpr int PAYLOAD_ERR_COUNT = -2;      // more than kMaxQuestions questions
constexpr int PAYLOAD_ERR_LONG_TEXT = -3;  // a text or code of more than kMaxTextLength bytes

// A bounds-checked cursor over unpacked bytes.
struct ByteReader {
  const unsigned char* data;
  size_t size;
  size_t position;  // never beyond size
};

struct PayloadQuestion {
  TextSlot answer;
  TextSlot altAnswer;  // empty unless the payload has two answers per question
  TextSlot thirdText;
  TextSlot hint;        // empty unless the hint mode brings texts
  TextSlot secondHint;  // hint mode 3 only: the second text of the pair, which the player does not use
};

// Everything the payload says, before it goes into the quiz record.
struct QuizPayload {
  int variant;             // byte 1 minus 1
  int questionCount;       // 0 to kMaxQuestions
  int answersPerQuestion;  // byte 3 unchanged
  TextSlot title;
  TextSlot author;
  TextSlot explanation;
  TextSlot extraText1;
  TextSlot extraText2;
  PayloadQuestion questions[kMaxQuestions];  // the first questionCount are filled
  int hintMode;
  unsigned char red;
  unsigned char green;
  unsigned char blue;
};

struct RewardCodeTable {
  TextSlot codes[kMaxQuestions];  // code k: earned with k + 1 right answers
};

// Copies the bytes from the reader's position up to, not including, the next
// bar into `destination` and leaves the position on the bar. A zero byte ends
// what the slot keeps while the reading still goes on to the bar. Refuses,
// leaving the destination and the position unchanged, a text with no bar
// before the end (PAYLOAD_ERR_TRUNCATED) or longer than kMaxTextLength bytes
// (PAYLOAD_ERR_LONG_TEXT).
int ReadBarText(ByteReader& reader, TextSlot& destination);

// Reads the whole payload into `payload`, zeroing it first. On a result other
// than PAYLOAD_OK the payload's contents are not to be used.
int ParsePayload(const unsigned char* data, size_t size, QuizPayload& payload);

// Reads `questionCount` (0 to kMaxQuestions) code lines into `table`, zeroing
// it first. Zero bytes inside a line add nothing to its code. On a result
// other than PAYLOAD_OK the table's contents are not to be used.
int ParseRewardCodes(const unsigned char* data, size_t size, int questionCount, RewardCodeTable& table);
