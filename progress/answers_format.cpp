#include "progress/answers_format.h"

#include <cstring>

namespace {

constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kLineFeed = 0x0A;
constexpr char kExtension[] = "txt";
constexpr int kExtensionLength = sizeof kExtension - 1;

size_t BoundedLength(const char* text, size_t limit) {
  size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  return length;
}

}  // namespace

void AnswersNameFromPath(const char* path, TextSlot& name) {
  const char* base = std::strrchr(path, '\\');
  base = base != nullptr ? base + 1 : path;
  size_t length = BoundedLength(base, kMaxTextLength);
  std::memcpy(name, base, length);
  name[length] = '\0';
  if (length >= static_cast<size_t>(kExtensionLength)) {
    std::memcpy(name + length - kExtensionLength, kExtension, kExtensionLength);
  } else {  // too short to lose three characters: keep it whole and add ".txt"
    name[length] = '.';
    std::memcpy(name + length + 1, kExtension, kExtensionLength + 1);
  }
}

int AnswersLineCount(int answersPerQuestion, int questionCount) {
  if (questionCount <= 0) return 0;
  if (questionCount > kMaxQuestions) questionCount = kMaxQuestions;
  int lines = answersPerQuestion == 2 ? 2 * questionCount : questionCount;
  return lines < kMaxQuestions ? lines : kMaxQuestions;
}

void ParseAnswers(const unsigned char* content, size_t size, TextSlot* slots, int slotCount) {
  if (content == nullptr) size = 0;
  if (slotCount > kMaxQuestions) slotCount = kMaxQuestions;
  size_t position = 0;
  for (int k = 0; k < slotCount; ++k) {
    size_t start = position;
    while (position < size && content[position] != kCarriageReturn) ++position;
    size_t length = position - start;
    if (length > static_cast<size_t>(kMaxTextLength)) length = kMaxTextLength;
    if (length > 0) std::memcpy(slots[k], content + start, length);
    slots[k][length] = '\0';
    if (position < size) {  // stopped on a CR: drop everything up to and past the next LF
      while (position < size && content[position] != kLineFeed) ++position;
      if (position < size) ++position;
    }
  }
}

int FormatAnswerLine(const TextSlot& slot, char (&line)[kAnswerLineSize]) {
  size_t length = BoundedLength(slot, kMaxTextLength);
  std::memcpy(line, slot, length);
  line[length] = static_cast<char>(kCarriageReturn);
  line[length + 1] = static_cast<char>(kLineFeed);
  return static_cast<int>(length + 2);
}
