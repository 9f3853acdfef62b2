// The saved answers reader on arbitrary file contents, and the file name on
// arbitrary program paths: nothing read outside the input, nothing written
// outside the slots, and every slot a terminated text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "progress/answers_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks how many slots are read; one extra slot guards the end.
  static TextSlot slots[kMaxQuestions + 1];
  std::memset(slots[kMaxQuestions], 0x5A, kTextSlotSize);
  int count = size > 0 ? data[0] % (kMaxQuestions + 1) : 0;
  const uint8_t* content = size > 0 ? data + 1 : data;
  size_t contentSize = size > 0 ? size - 1 : 0;
  ParseAnswers(content, contentSize, slots, count);
  for (int k = 0; k < count; ++k) {
    if (std::memchr(slots[k], '\0', kTextSlotSize) == nullptr) std::abort();
  }
  for (int i = 0; i < kTextSlotSize; ++i) {
    if (slots[kMaxQuestions][i] != 0x5A) std::abort();
  }

  // A written line reads back as the same answer.
  if (count > 0) {
    char line[kAnswerLineSize];
    int length = FormatAnswerLine(slots[0], line);
    TextSlot again;
    ParseAnswers(reinterpret_cast<const unsigned char*>(line), length, &again, 1);
    if (std::strcmp(again, slots[0]) != 0) std::abort();
  }

  // The content as a program path, cut to the longest path the player reads.
  TextSlot path = {};
  std::memcpy(path, content, contentSize < static_cast<size_t>(kMaxTextLength) ? contentSize : kMaxTextLength);
  TextSlot name;
  AnswersNameFromPath(path, name);
  if (std::memchr(name, '\0', kTextSlotSize) == nullptr) std::abort();
  return 0;
}
