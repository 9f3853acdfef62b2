// The quiz page's reading of an answers file a player chooses, on arbitrary
// bytes, for a quiz of any size: a file refused leaves every answer as it
// was, a file taken fills every slot with a terminated text, and what the
// page then writes is a file it takes again, to the same answers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "quiz/limits.h"
#include "quiz/lzw.h"
#include "web/page_api.h"

namespace {

// Opens a quiz of `count` questions with one or two answers each.
void OpenQuiz(int count, bool twoAnswers) {
  std::string payload = std::string("\x00\x01", 2) + static_cast<char>(count) + static_cast<char>(twoAnswers ? 2 : 1);
  payload += "T|A|E|X|Y|";
  std::string codes;
  for (int k = 0; k < count; ++k) {
    payload += twoAnswers ? "R|S|t|" : "R|t|";
    codes += "C\r\n";
  }
  payload += std::string("\x00\x01\x02\x03", 4);
  if (codes.empty()) codes = "\r\n";
  unsigned char* packed[2] = {nullptr, nullptr};
  size_t sizes[2] = {0, 0};
  LzwEncode(reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), &packed[0], &sizes[0]);
  LzwEncode(reinterpret_cast<const unsigned char*>(codes.data()), codes.size(), &packed[1], &sizes[1]);
  // The encoder reports the stream's length plus 1.
  if (QuizOpen(packed[0], static_cast<int>(sizes[0] - 1), packed[1], static_cast<int>(sizes[1] - 1), nullptr, 0) != 0) {
    std::abort();
  }
  std::free(packed[0]);
  std::free(packed[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  OpenQuiz(data[0] % (kMaxQuestions + 1), (data[0] & 0x80) != 0);
  for (int k = 0; k < kMaxQuestions; ++k) std::strcpy(QuizTypedSlot(k), "avant");
  const size_t length = size - 1 < static_cast<size_t>(QuizInputBufferSize()) ? size - 1 : QuizInputBufferSize();
  std::memcpy(QuizInputBuffer(), data + 1, length);
  if (QuizReadAnswers(static_cast<int>(length)) != 0) {
    for (int k = 0; k < kMaxQuestions; ++k) {
      if (std::strcmp(QuizTypedSlot(k), "avant") != 0) std::abort();  // half read
    }
    return 0;
  }
  static TextSlot taken[kMaxQuestions];
  for (int k = 0; k < kMaxQuestions; ++k) {
    if (std::memchr(QuizTypedSlot(k), '\0', kTextSlotSize) == nullptr) std::abort();
    std::memcpy(taken[k], QuizTypedSlot(k), kTextSlotSize);
  }
  const int written = QuizWriteAnswers();
  std::memcpy(QuizInputBuffer(), QuizAnswersFileBytes(), static_cast<size_t>(written));
  if (QuizReadAnswers(written) != 0) std::abort();  // the page's own file
  for (int k = 0; k < kMaxQuestions; ++k) {
    if (std::strcmp(taken[k], QuizTypedSlot(k)) != 0) std::abort();
  }
  return 0;
}
