// The LZW codec on arbitrary bytes, read both ways:
// - as a code stream: LzwDecode must return one of its result codes and stay
//   inside its buffers whatever the bytes say;
// - as data: LzwEncode then LzwDecode must give the bytes back, and the plain
//   lengthIndex search must produce the same stream as the hash lookup.
// An input that starts with kExpandMark stands for a longer one, 24 000 to
// 32 000 bytes made from it: long enough for the encoder to meet the
// LZW_MAX_ENCODED limit at any place in a code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/quiz_format.h"
#include "quiz/lzw.h"

namespace {

// The plain search is quadratic; it is compared on inputs up to this size.
constexpr size_t kReferenceLimit = 600;

constexpr uint8_t kExpandMark = 0xA5;
constexpr size_t kExpandedMin = 24000;
constexpr size_t kExpandedRange = 8000;

// The input after the mark: two bytes of length, one of mode, then a body
// repeated to that length; with mode bit 0 each byte is mixed with a
// pseudo-random one (seeded by the body), which makes the stream grow.
std::vector<uint8_t> Expand(const uint8_t* data, size_t size) {
  size_t length = kExpandedMin + ((data[0] << 8) | data[1]) % kExpandedRange;
  bool mixed = (data[2] & 1) != 0;
  const uint8_t* body = data + 3;
  size_t bodySize = size - 3;
  uint64_t random = 0x9E3779B97F4A7C15ull;
  for (size_t i = 0; i < bodySize; ++i) random = (random ^ body[i]) * 0x100000001B3ull;
  std::vector<uint8_t> expanded(length);
  for (size_t i = 0; i < length; ++i) {
    random ^= random << 13;
    random ^= random >> 7;
    random ^= random << 17;
    uint8_t byte = bodySize > 0 ? body[i % bodySize] : 0;
    expanded[i] = mixed ? static_cast<uint8_t>(byte ^ (random >> 24)) : byte;
  }
  return expanded;
}

[[noreturn]] void Fail(const char* what) {
  __builtin_printf("lzw_fuzz: %s\n", what);
  std::abort();
}

bool IsResultCode(int result) {
  switch (result) {
    case LZW_OK:
    case LZW_ERR_MEMORY:
    case LZW_ERR_NO_INPUT:
    case LZW_ERR_STREAM:
    case LZW_ERR_INPUT_TOO_LONG:
    case LZW_ERR_DECODED_TOO_LONG:
    case LZW_ERR_TOO_MANY_CODES: return true;
    default: return false;
  }
}

void DecodeArbitrary(const uint8_t* data, size_t size) {
  unsigned char* output = nullptr;
  size_t outputLength = 0;
  int result = LzwDecode(data, size, &output, &outputLength);
  if (!IsResultCode(result)) Fail("decode returned an unknown result");
  if (result == LZW_ERR_INPUT_TOO_LONG) {
    if (size <= LZW_MAX_INPUT || output != nullptr) Fail("input refused wrongly, or outputs set");
    return;
  }
  size_t count = 0;
  if (output == nullptr || !UnpackedCount(outputLength, &count) || count > LZW_MAX_DECODED)
    Fail("decode outputs wrong");
  if (result == LZW_OK && size == 0) Fail("empty input decoded");
  std::free(output);
}

void RoundTrip(const uint8_t* data, size_t size) {
  unsigned char* stream = nullptr;
  size_t streamLength = 0;
  int result = LzwEncode(data, size, &stream, &streamLength);
  if (size > LZW_MAX_INPUT) {
    if (result != LZW_ERR_INPUT_TOO_LONG || stream != nullptr) Fail("long input not refused");
    return;
  }
  if (size == 0 ? result != LZW_ERR_NO_INPUT : result != LZW_OK && result != LZW_ERR_ENCODED_TOO_LONG) {
    Fail("encode returned a wrong result");
  }
  if (stream == nullptr || streamLength < kEncodedSurplus || streamLength - kEncodedSurplus > LZW_MAX_ENCODED) {
    Fail("encode outputs wrong");
  }
  const size_t streamBytes = streamLength - kEncodedSurplus;

  if (size <= kReferenceLimit) {
    unsigned char* reference = nullptr;
    size_t referenceLength = 0;
    int referenceResult = LzwEncodeByLengthIndex(data, size, &reference, &referenceLength);
    if (referenceResult != result || referenceLength != streamLength ||
        std::memcmp(reference, stream, streamBytes) != 0) {
      Fail("the hash lookup and the lengthIndex search differ");
    }
    std::free(reference);
  }

  if (result == LZW_OK) {
    unsigned char* output = nullptr;
    size_t outputLength = 0;
    if (LzwDecode(stream, streamBytes, &output, &outputLength) != LZW_OK) Fail("own stream not decoded");
    size_t count = 0;
    if (!UnpackedCount(outputLength, &count) || count != size || std::memcmp(output, data, size) != 0) {
      Fail("round trip changed the bytes");
    }
    std::free(output);
  }
  std::free(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 4 && data[0] == kExpandMark) {
    std::vector<uint8_t> expanded = Expand(data + 1, size - 1);
    RoundTrip(expanded.data(), expanded.size());
    return 0;
  }
  DecodeArbitrary(data, size);
  RoundTrip(data, size);
  return 0;
}
