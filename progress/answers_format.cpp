/*
 * Converts answer slots to CR LF lines and back, and derives the names of the files a save uses.
 * It works on the caller's buffers and keeps no state. A slot's position is its line number, so an
 * empty answer still takes a line. For content that may be cut short, the size from
 * CompleteLinesSize is what ParseAnswers should be given.
 */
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
    // Overwrites in place, so the terminator set above still ends the name: "quiz.exe" becomes
    // "quiz.txt".
    std::memcpy(name + length - kExtensionLength, kExtension, kExtensionLength);
  } else {  // too short to lose three characters: keep it whole and add ".txt"
    name[length] = '.';
    std::memcpy(name + length + 1, kExtension, kExtensionLength + 1);
  }
}

void AnswersTemporaryName(const char* name, AnswersName& temporary) {
  static const char kSuffix[] = ".tmp";
  // sizeof counts the suffix's terminator, so an overlong name is cut and the suffix always fits
  // whole.
  size_t length = BoundedLength(name, kAnswersNameSize - sizeof kSuffix);
  std::memcpy(temporary, name, length);
  std::memcpy(temporary + length, kSuffix, sizeof kSuffix);
}

void AnswersBesideName(const char* name, AnswersName& beside) {
  // "r\xE9ponses": the name is code page 1252 bytes, like every text of the player.
  static const char kSuffix[] = " (nouvelles r\xE9ponses).txt";
  size_t length = BoundedLength(name, kAnswersNameSize - sizeof kSuffix);
  const char* extension = length >= 4 ? name + length - 4 : nullptr;
  // Setting bit 0x20 folds ASCII capitals, so ".TXT" is stripped too.
  if (extension != nullptr && extension[0] == '.' && (extension[1] | 0x20) == 't' && (extension[2] | 0x20) == 'x' &&
      (extension[3] | 0x20) == 't') {
    length -= 4;
  }
  std::memcpy(beside, name, length);
  std::memcpy(beside + length, kSuffix, sizeof kSuffix);
}

int AnswersLineCount(int answersPerQuestion, int questionCount) {
  if (questionCount <= 0) return 0;
  // Clamping before doubling keeps the product from overflowing.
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
    // Only the copy is cut; position is already at the line's end, so the excess never spills into
    // the next slot.
    if (length > static_cast<size_t>(kMaxTextLength)) length = kMaxTextLength;
    if (length > 0) std::memcpy(slots[k], content + start, length);
    slots[k][length] = '\0';
    // "ab", CR LF, CR LF, "cd" gives "ab", an empty slot, then "cd".
    if (position < size) {  // stopped on a CR: drop everything up to and past the next LF
      while (position < size && content[position] != kLineFeed) ++position;
      if (position < size) ++position;
    }
  }
}

size_t CompleteLinesSize(const unsigned char* content, size_t size) {
  if (content == nullptr) return 0;
  while (size >= 2 && !(content[size - 2] == kCarriageReturn && content[size - 1] == kLineFeed)) --size;
  // Without any CR LF the loop stops at one byte, which is no whole line.
  return size >= 2 ? size : 0;
}

int FormatAnswerLine(const TextSlot& slot, char (&line)[kAnswerLineSize]) {
  // At most 259 bytes, so CR and LF end exactly at the buffer's 261.
  size_t length = BoundedLength(slot, kMaxTextLength);
  std::memcpy(line, slot, length);
  line[length] = static_cast<char>(kCarriageReturn);
  line[length + 1] = static_cast<char>(kLineFeed);
  return static_cast<int>(length + 2);
}
