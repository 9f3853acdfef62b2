// Every allocation of the LZW codec failing in turn. The test is linked with
// --wrap=malloc and --wrap=calloc, so the codec's calls come here first; the
// nth call after arming fails. Each operation must then return
// LZW_ERR_MEMORY, show the notice only when its output buffer is the one
// missing, hand over its outputs only where it says it does, and release the
// rest (the leak checker of the sanitized build sees what it does not).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>

#include "quiz/lzw.h"
#include "tests/unit/lzw_samples.h"

extern "C" void* __real_malloc(size_t size);
extern "C" void* __real_calloc(size_t count, size_t size);

namespace {

long failAt = -1;  // the number of allocations to let through before one fails; -1: none fails
long allocations = 0;

bool Fails() {
  if (failAt < 0) return false;
  return allocations++ == failAt;
}

}  // namespace

extern "C" void* __wrap_malloc(size_t size) {
  return Fails() ? nullptr : __real_malloc(size);
}
extern "C" void* __wrap_calloc(size_t count, size_t size) {
  return Fails() ? nullptr : __real_calloc(count, size);
}

namespace {

using Operation = int (*)(const unsigned char*, size_t, unsigned char**, size_t*);

struct Attempt {
  int result;
  bool outputsSet;
  std::string notice;
};

Attempt RunFailing(Operation operation, const std::string& input, long failing) {
  unsigned char sentinel = 0;
  unsigned char* output = &sentinel;
  size_t outputLength = 0;
  testing::internal::CaptureStderr();
  allocations = 0;
  failAt = failing;
  Attempt attempt;
  attempt.result =
      operation(reinterpret_cast<const unsigned char*>(input.data()), input.size(), &output, &outputLength);
  failAt = -1;
  attempt.notice = testing::internal::GetCapturedStderr();
  attempt.outputsSet = output != &sentinel;
  if (attempt.outputsSet) std::free(output);
  return attempt;
}

const std::string kNotice = std::string(LZW_MEMORY_CAPTION) + ": " + LZW_MEMORY_TEXT + "\n";

TEST(LzwDecode, FailsCleanlyAtEveryAllocation) {
  unsigned char* stream = nullptr;
  size_t streamLength = 0;
  const std::string text = lzw_samples::FrenchText(30000, 8);
  ASSERT_EQ(LZW_OK,
            LzwEncode(reinterpret_cast<const unsigned char*>(text.data()), text.size(), &stream, &streamLength));
  const std::string packed(reinterpret_cast<char*>(stream), streamLength - 1);
  std::free(stream);

  // The dictionary, then the output buffer; nothing more.
  Attempt dictionary = RunFailing(LzwDecode, packed, 0);
  EXPECT_EQ(LZW_ERR_MEMORY, dictionary.result);
  EXPECT_FALSE(dictionary.outputsSet);
  EXPECT_EQ("", dictionary.notice);

  Attempt output = RunFailing(LzwDecode, packed, 1);
  EXPECT_EQ(LZW_ERR_MEMORY, output.result);
  EXPECT_FALSE(output.outputsSet);
  EXPECT_EQ(kNotice, output.notice);

  Attempt none = RunFailing(LzwDecode, packed, 2);
  EXPECT_EQ(LZW_OK, none.result);
  EXPECT_TRUE(none.outputsSet);
}

// The output buffer, the staging buffer, the dictionary, lengthIndex's list
// table and counts, and the three tables of the hash lookup.
constexpr long kEncodeStateAllocations = 8;

void ExpectEncodeFailsCleanly(Operation encode) {
  // Long enough for LZW_CLEAR, so that lengthIndex lists are made again.
  const std::string input = lzw_samples::RandomBytes(9000, 9);
  long failing = 0;
  for (;; ++failing) {
    Attempt attempt = RunFailing(encode, input, failing);
    if (attempt.result == LZW_OK) break;
    ASSERT_EQ(LZW_ERR_MEMORY, attempt.result) << "allocation " << failing;
    // The output buffer comes first and is the only one with a notice; the
    // working state follows, and lengthIndex lists made while packing fail
    // with the outputs handed over.
    EXPECT_EQ(failing == 0 ? kNotice : "", attempt.notice) << "allocation " << failing;
    EXPECT_EQ(failing >= kEncodeStateAllocations, attempt.outputsSet) << "allocation " << failing;
  }
  EXPECT_GT(failing, kEncodeStateAllocations + 3) << "the lengthIndex lists of two generations";
}

TEST(LzwEncode, FailsCleanlyAtEveryAllocation) {
  ExpectEncodeFailsCleanly(LzwEncode);
}
TEST(LzwEncodeByLengthIndex, FailsCleanlyAtEveryAllocation) {
  ExpectEncodeFailsCleanly(LzwEncodeByLengthIndex);
}

}  // namespace
