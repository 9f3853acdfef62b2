// The whole PNG decode on arbitrary bytes: parse, inflate, and row conversion
// into every bitmap format the image has.
#include <cstdint>
#include <cstring>
#include <vector>

#include "pictures/png_decoder.h"

namespace {

// Raw and bitmap buffers above this are not decoded, so that a header
// announcing a huge picture costs no time (a real player would get 0x1001).
constexpr uint32_t kMaxFuzzBytes = 16u << 20;

const PngOutputFormat kAlternatives[] = {kPngDefaultFormat, kPngFormatRgbaAsRgb8, kPngFormatRgbaAsRgb16};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  PngDecoder decoder;
  PngDecoderInit(&decoder);
  if (PngLoadBytes(&decoder, data, static_cast<uint32_t>(size)) && PngRawSize(&decoder) <= kMaxFuzzBytes) {
    if (PngDecode(&decoder)) {
      for (PngOutputFormat format : kAlternatives) {
        PngBitmapLayout layout;
        if (!PngDescribeBitmap(&decoder, format, &layout)) continue;
        const uint64_t bytes = uint64_t(layout.stride) * decoder.height;
        if (bytes > kMaxFuzzBytes) continue;
        std::vector<uint8_t> pixels(bytes);
        PngConvertRows(&decoder, pixels.data(), format);
      }
    }
  }
  PngDecoderCleanup(&decoder);
  return 0;
}
