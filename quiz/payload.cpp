#include "quiz/payload.h"

#include <cstring>

namespace {

// --- the reader -------------------------------------------------------------

int ReadByte(ByteReader& reader, unsigned char& value) {
  if (reader.position >= reader.size) return PAYLOAD_ERR_TRUNCATED;
  value = reader.data[reader.position++];
  return PAYLOAD_OK;
}

// Steps over the byte the position rests on (a bar after ReadBarText).
int SkipByte(ByteReader& reader) {
  unsigned char ignored;
  return ReadByte(reader, ignored);
}

// One payload text and the bar after it.
int ReadField(ByteReader& reader, TextSlot& destination) {
  int result = ReadBarText(reader, destination);
  if (result != PAYLOAD_OK) return result;
  return SkipByte(reader);
}

// --- the payload's parts, in the order they come ------------------------------

int ReadCounts(ByteReader& reader, QuizPayload& payload) {
  unsigned char unread, variantPlusOne, count, answers;
  if (ReadByte(reader, unread) != PAYLOAD_OK || ReadByte(reader, variantPlusOne) != PAYLOAD_OK ||
      ReadByte(reader, count) != PAYLOAD_OK || ReadByte(reader, answers) != PAYLOAD_OK) {
    return PAYLOAD_ERR_TRUNCATED;
  }
  if (count > kMaxQuestions) return PAYLOAD_ERR_COUNT;
  payload.variant = static_cast<int>(variantPlusOne) - 1;
  payload.questionCount = count;
  payload.answersPerQuestion = answers;
  return PAYLOAD_OK;
}

int ReadHeaderTexts(ByteReader& reader, QuizPayload& payload) {
  TextSlot* texts[] = {&payload.title, &payload.author, &payload.explanation, &payload.extraText1, &payload.extraText2};
  for (TextSlot* text : texts) {
    int result = ReadField(reader, *text);
    if (result != PAYLOAD_OK) return result;
  }
  return PAYLOAD_OK;
}

int ReadQuestions(ByteReader& reader, QuizPayload& payload) {
  for (int k = 0; k < payload.questionCount; ++k) {
    PayloadQuestion& question = payload.questions[k];
    int result = ReadField(reader, question.answer);
    if (result == PAYLOAD_OK && payload.answersPerQuestion == 2) result = ReadField(reader, question.altAnswer);
    if (result == PAYLOAD_OK) result = ReadField(reader, question.thirdText);
    if (result != PAYLOAD_OK) return result;
  }
  return PAYLOAD_OK;
}

int ReadHints(ByteReader& reader, QuizPayload& payload) {
  unsigned char mode;
  if (ReadByte(reader, mode) != PAYLOAD_OK) return PAYLOAD_ERR_TRUNCATED;
  payload.hintMode = mode;
  if (mode != 2 && mode != 3 && mode != 4) return PAYLOAD_OK;  // no hint texts follow
  for (int k = 0; k < payload.questionCount; ++k) {
    int result = ReadField(reader, payload.questions[k].hint);
    if (result == PAYLOAD_OK && mode == 3) result = ReadField(reader, payload.questions[k].secondHint);
    if (result != PAYLOAD_OK) return result;
  }
  return PAYLOAD_OK;
}

int ReadColour(ByteReader& reader, QuizPayload& payload) {
  if (ReadByte(reader, payload.red) != PAYLOAD_OK || ReadByte(reader, payload.green) != PAYLOAD_OK ||
      ReadByte(reader, payload.blue) != PAYLOAD_OK) {
    return PAYLOAD_ERR_TRUNCATED;
  }
  return PAYLOAD_OK;
}

// Finds the next `terminator` from the reader's position: the bytes before it
// are at `start`, `length` of them, at most a text slot's worth.
int FindTerminated(const ByteReader& reader, unsigned char terminator, const unsigned char** start, size_t* length) {
  *start = reader.data + reader.position;
  const size_t remaining = reader.size - reader.position;
  const void* end = remaining > 0 ? std::memchr(*start, terminator, remaining) : nullptr;
  if (end == nullptr) return PAYLOAD_ERR_TRUNCATED;
  *length = static_cast<const unsigned char*>(end) - *start;
  if (*length > static_cast<size_t>(kMaxTextLength)) return PAYLOAD_ERR_LONG_TEXT;
  return PAYLOAD_OK;
}

// One code line: the bytes up to CR, then CR and the byte after it skipped.
int ReadCodeLine(ByteReader& reader, TextSlot& code) {
  const unsigned char* start = nullptr;
  size_t length = 0;
  const int found = FindTerminated(reader, kCodeLineEnd, &start, &length);
  if (found != PAYLOAD_OK) return found;
  size_t kept = 0;
  for (size_t i = 0; i < length; ++i) {
    if (start[i] != 0) code[kept++] = static_cast<char>(start[i]);
  }
  code[kept] = '\0';
  // CR and the one byte after it; the last line may end with a bare CR.
  reader.position += length + 1;
  if (reader.position < reader.size) ++reader.position;
  return PAYLOAD_OK;
}

}  // namespace

int ReadBarText(ByteReader& reader, TextSlot& destination) {
  const unsigned char* start = nullptr;
  size_t length = 0;
  const int found = FindTerminated(reader, kPayloadBar, &start, &length);
  if (found != PAYLOAD_OK) return found;
  // The slot keeps the bytes before the first zero byte, as a plain string copy would.
  const void* zero = std::memchr(start, 0, length);
  size_t kept = zero != nullptr ? static_cast<const unsigned char*>(zero) - start : length;
  std::memcpy(destination, start, kept);
  destination[kept] = '\0';
  reader.position += length;
  return PAYLOAD_OK;
}

int ParsePayload(const unsigned char* data, size_t size, QuizPayload& payload) {
  std::memset(&payload, 0, sizeof payload);
  ByteReader reader = {data, data != nullptr ? size : 0, 0};
  int result = ReadCounts(reader, payload);
  if (result == PAYLOAD_OK) result = ReadHeaderTexts(reader, payload);
  if (result == PAYLOAD_OK) result = ReadQuestions(reader, payload);
  if (result == PAYLOAD_OK) result = ReadHints(reader, payload);
  if (result == PAYLOAD_OK) result = ReadColour(reader, payload);
  return result;
}

int ParseRewardCodes(const unsigned char* data, size_t size, int questionCount, RewardCodeTable& table) {
  std::memset(&table, 0, sizeof table);
  if (questionCount < 0 || questionCount > kMaxQuestions) return PAYLOAD_ERR_COUNT;
  ByteReader reader = {data, data != nullptr ? size : 0, 0};
  for (int k = 0; k < questionCount; ++k) {
    int result = ReadCodeLine(reader, table.codes[k]);
    if (result != PAYLOAD_OK) return result;
  }
  return PAYLOAD_OK;
}
