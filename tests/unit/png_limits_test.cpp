// The decoder's size limit: a picture whose raw data or bitmap would pass
// kPngMaxDecodedBytes is refused by PngDecode before any buffer is asked for,
// however small the file that claims it; quiz-sized pictures are not touched.
#include <gtest/gtest.h>

#include "pictures/png_decoder.h"
#include "tests/unit/png_test_files.h"

namespace {

using namespace pngtest;

struct LimitCase {
  const char* what;
  Bytes header;        // IHDR data
  uint32_t errorCode;  // of PngDecode; 0: decodes
};

// A stored stream of `rawSize` zero bytes: every row of filter None and black.
// For the refused pictures a stream of one byte stands in, which is never read.
Bytes StreamFor(const LimitCase& c, uint64_t rawSize) {
  return ZlibStored(Bytes(c.errorCode == 0 ? static_cast<size_t>(rawSize) : 1, 0));
}

uint64_t RawSize(const Bytes& header) {
  Loaded image(Image(header, ZlibStored(Bytes(1, 0))));
  return image.loaded ? PngRawSize(&image.decoder) : 0;
}

class PngSizeLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PngSizeLimit, RefusesBeforeAllocating) {
  const LimitCase& c = GetParam();
  Loaded image(Image(c.header, StreamFor(c, RawSize(c.header))));
  ASSERT_TRUE(image.loaded) << c.what;  // the header itself is well formed
  EXPECT_EQ(c.errorCode == 0, PngDecode(&image.decoder) == 1) << c.what;
  EXPECT_EQ(c.errorCode, image.decoder.errorCode) << c.what;
  if (c.errorCode != 0) {
    EXPECT_EQ(nullptr, image.decoder.rawData) << c.what;
    EXPECT_EQ(0u, image.decoder.rawSize) << c.what;
    EXPECT_EQ(kPngStageParsed, image.decoder.stage) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PngSizeLimit,
    ::testing::Values(
        // 1 250 100 000 bytes of raw rows, claimed by 69 bytes of file.
        LimitCase{"100 000 x 100 000 grey 1-bit", HeaderData(100000, 100000, 1, 0), kPngErrorUnsupported},
        // (8192 x 8 + 1) x 4096 = 256 MiB + 4096 bytes of raw rows.
        LimitCase{"8192 x 4096 RGBA 16, just past the limit", HeaderData(8192, 4096, 16, 6), kPngErrorUnsupported},
        // 2-bit grey widens to a 4-bit bitmap: 164 MB of rows make a 328 MB bitmap.
        LimitCase{"65536 x 10000 grey 2-bit, bitmap past the limit", HeaderData(65536, 10000, 2, 0),
                  kPngErrorUnsupported},
        LimitCase{"800 x 600 RGBA 16, the largest quiz picture", HeaderData(800, 600, 16, 6), 0},
        LimitCase{"2048 x 2048 grey 8", HeaderData(2048, 2048, 8, 0), 0}));

TEST(PngSizeLimit, TheSixtyNineByteFileIsRefused) {
  const Bytes file = Image(HeaderData(100000, 100000, 1, 0), ZlibStored(Bytes(1, 0)));
  EXPECT_EQ(69u, file.size());
  Loaded image(file);
  ASSERT_TRUE(image.loaded);
  EXPECT_FALSE(PngDecode(&image.decoder));
  EXPECT_EQ(kPngErrorUnsupported, image.decoder.errorCode);
  EXPECT_EQ(nullptr, image.decoder.rawData);
}

}  // namespace
