// The LZW codec on arbitrary bytes, read both ways:
// - as a code stream: LzwDecode must return one of its result codes and stay
//   inside its buffers whatever the bytes say;
// - as data: LzwEncode then LzwDecode must give the bytes back, and the plain
//   lengthIndex search must produce the same stream as the hash lookup.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "quiz/lzw.h"

namespace {

// The plain search is quadratic; it is compared on inputs up to this size.
constexpr size_t kReferenceLimit = 600;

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
    case LZW_ERR_TOO_MANY_CODES:
      return true;
    default:
      return false;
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
  if (output == nullptr || outputLength < 2 || outputLength - 2 > LZW_MAX_DECODED) Fail("decode outputs wrong");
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
  if (stream == nullptr || streamLength < 1 || streamLength - 1 > LZW_MAX_ENCODED) Fail("encode outputs wrong");

  if (size <= kReferenceLimit) {
    unsigned char* reference = nullptr;
    size_t referenceLength = 0;
    int referenceResult = LzwEncodeByLengthIndex(data, size, &reference, &referenceLength);
    if (referenceResult != result || referenceLength != streamLength ||
        std::memcmp(reference, stream, streamLength - 1) != 0) {
      Fail("the hash lookup and the lengthIndex search differ");
    }
    std::free(reference);
  }

  if (result == LZW_OK) {
    unsigned char* output = nullptr;
    size_t outputLength = 0;
    if (LzwDecode(stream, streamLength - 1, &output, &outputLength) != LZW_OK) Fail("own stream not decoded");
    if (outputLength - 2 != size || std::memcmp(output, data, size) != 0) Fail("round trip changed the bytes");
    std::free(output);
  }
  std::free(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodeArbitrary(data, size);
  RoundTrip(data, size);
  return 0;
}
