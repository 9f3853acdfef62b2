// Conformance over the PNG suite (tests/data/pngsuite): every file decodes to
// libpng's pixels after the bitmap mapping, or is refused with its code.
//
// The mapping from PNG samples to bitmap pixels: blue-green-red order, the
// high byte of 16-bit samples, grey ramps for grey images, the palette for
// indexed ones (black past its end), alpha kept only in 32-bit bitmaps.
#include <dirent.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "pictures/png_decoder.h"
#include "tests/native/libpng_pixels.h"
#include "tests/unit/png_test_files.h"

namespace {

// Drives the picture decoder along two paths. A table of file names and expected outcomes feeds a
// parameterised test, which decodes each file with the project's decoder, checks the stage and
// code of a failure, and otherwise compares the pixels with libpng's and, where a twin is named,
// with the twin's. Both decoders end in the same four-byte pixel layout, so one comparison serves
// both checks. A second test holds the table against the directory, and a third wraps zlib's own
// output in a PNG and compares the decoder's inflated data, without any bitmap conversion.
enum class Outcome { kAccepted, kRefused, kNotDecoded };

// Build these through the three functions below, which keep the unused fields at 0 or null. The
// test reads errorCode only for the two failing outcomes and twin only for kAccepted.
struct SuiteCase {
  Outcome outcome;
  uint32_t errorCode;  // for kRefused (at load) and kNotDecoded (at decode)
  const char* twin;    // for an interlaced file: its non-interlaced twin
};

// Without a twin the file is compared with libpng alone. The twin must show the same picture at
// the same size, since sizes are compared too.
constexpr SuiteCase Accepted(const char* twin = nullptr) {
  return {Outcome::kAccepted, 0, twin};
}
// Expects PngLoadBytes itself to fail, so decoding is never tried.
constexpr SuiteCase Refused(uint32_t code) {
  return {Outcome::kRefused, code, nullptr};
}
// Expects the load to succeed and the later PngDecode to fail; a file that fails already at load
// does not meet this outcome.
constexpr SuiteCase NotDecoded(uint32_t code) {
  return {Outcome::kNotDecoded, code, nullptr};
}

// The parameter type of the suite test; the file name also supplies the name of the test instance.
struct SuiteRow {
  const char* file;
  SuiteCase expected;
};

// A picture added to the suite directory needs a row here, and a row needs its file, or
// NamesEveryFileOfTheSuite fails. The first eight characters of each name must differ from those
// of the others, as they become the test names.
const SuiteRow kSuite[] = {
    {"basi0g01.png", Accepted("basn0g01.png")},
    {"basi0g02.png", Accepted("basn0g02.png")},
    {"basi0g04.png", Accepted("basn0g04.png")},
    {"basi0g08.png", Accepted("basn0g08.png")},
    {"basi0g16.png", Accepted("basn0g16.png")},
    {"basi2c08.png", Accepted("basn2c08.png")},
    {"basi2c16.png", Accepted("basn2c16.png")},
    {"basi3p01.png", Accepted("basn3p01.png")},
    {"basi3p02.png", Accepted("basn3p02.png")},
    {"basi3p04.png", Accepted("basn3p04.png")},
    {"basi3p08.png", Accepted("basn3p08.png")},
    {"basi4a08.png", Accepted("basn4a08.png")},
    {"basi4a16.png", Accepted("basn4a16.png")},
    {"basi6a08.png", Accepted("basn6a08.png")},
    {"basi6a16.png", Accepted("basn6a16.png")},
    {"basn0g01.png", Accepted()},
    {"basn0g02.png", Accepted()},
    {"basn0g04.png", Accepted()},
    {"basn0g08.png", Accepted()},
    {"basn0g16.png", Accepted()},
    {"basn2c08.png", Accepted()},
    {"basn2c16.png", Accepted()},
    {"basn3p01.png", Accepted()},
    {"basn3p02.png", Accepted()},
    {"basn3p04.png", Accepted()},
    {"basn3p08.png", Accepted()},
    {"basn4a08.png", Accepted()},
    {"basn4a16.png", Accepted()},
    {"basn6a08.png", Accepted()},
    {"basn6a16.png", Accepted()},
    {"bgai4a08.png", Accepted("basn4a08.png")},
    {"bgai4a16.png", Accepted("basn4a16.png")},
    {"bgan6a08.png", Accepted()},
    {"bgan6a16.png", Accepted()},
    {"bgbn4a08.png", Accepted()},
    {"bggn4a16.png", Accepted()},
    {"bgwn6a08.png", Accepted()},
    {"bgyn6a16.png", Accepted()},
    {"ccwn2c08.png", Accepted()},
    {"ccwn3p08.png", Accepted()},
    {"cdfn2c08.png", Accepted()},
    {"cdhn2c08.png", Accepted()},
    {"cdsn2c08.png", Accepted()},
    {"cdun2c08.png", Accepted()},
    {"ch1n3p04.png", Accepted()},
    {"ch2n3p08.png", Accepted()},
    {"cm0n0g04.png", Accepted()},
    {"cm7n0g04.png", Accepted()},
    {"cm9n0g04.png", Accepted()},
    {"cs3n2c16.png", Accepted()},
    {"cs3n3p08.png", Accepted()},
    {"cs5n2c08.png", Accepted()},
    {"cs5n3p08.png", Accepted()},
    {"cs8n2c08.png", Accepted()},
    {"cs8n3p08.png", Accepted()},
    {"ct0n0g04.png", Accepted()},
    {"ct1n0g04.png", Accepted()},
    {"cten0g04.png", Accepted()},
    {"ctfn0g04.png", Accepted()},
    {"ctgn0g04.png", Accepted()},
    {"cthn0g04.png", Accepted()},
    {"ctjn0g04.png", Accepted()},
    {"ctzn0g04.png", Accepted()},
    {"exif2c08.png", Accepted()},
    {"f00n0g08.png", Accepted()},
    {"f00n2c08.png", Accepted()},
    {"f01n0g08.png", Accepted()},
    {"f01n2c08.png", Accepted()},
    {"f02n0g08.png", Accepted()},
    {"f02n2c08.png", Accepted()},
    {"f03n0g08.png", Accepted()},
    {"f03n2c08.png", Accepted()},
    {"f04n0g08.png", Accepted()},
    {"f04n2c08.png", Accepted()},
    {"f99n0g04.png", Accepted()},
    {"g03n0g16.png", Accepted()},
    {"g03n2c08.png", Accepted()},
    {"g03n3p04.png", Accepted()},
    {"g04n0g16.png", Accepted()},
    {"g04n2c08.png", Accepted()},
    {"g04n3p04.png", Accepted()},
    {"g05n0g16.png", Accepted()},
    {"g05n2c08.png", Accepted()},
    {"g05n3p04.png", Accepted()},
    {"g07n0g16.png", Accepted()},
    {"g07n2c08.png", Accepted()},
    {"g07n3p04.png", Accepted()},
    {"g10n0g16.png", Accepted()},
    {"g10n2c08.png", Accepted()},
    {"g10n3p04.png", Accepted()},
    {"g25n0g16.png", Accepted()},
    {"g25n2c08.png", Accepted()},
    {"g25n3p04.png", Accepted()},
    {"oi1n0g16.png", Accepted()},
    {"oi1n2c16.png", Accepted()},
    {"oi2n0g16.png", Accepted()},
    {"oi2n2c16.png", Accepted()},
    {"oi4n0g16.png", Accepted()},
    {"oi4n2c16.png", Accepted()},
    {"oi9n0g16.png", Accepted()},
    {"oi9n2c16.png", Accepted()},
    {"pp0n2c16.png", Accepted()},
    {"pp0n6a08.png", Accepted()},
    {"ps1n0g08.png", Accepted()},
    {"ps1n2c16.png", Accepted()},
    {"ps2n0g08.png", Accepted()},
    {"ps2n2c16.png", Accepted()},
    {"s01i3p01.png", Accepted("s01n3p01.png")},
    {"s01n3p01.png", Accepted()},
    {"s02i3p01.png", Accepted("s02n3p01.png")},
    {"s02n3p01.png", Accepted()},
    {"s03i3p01.png", Accepted("s03n3p01.png")},
    {"s03n3p01.png", Accepted()},
    {"s04i3p01.png", Accepted("s04n3p01.png")},
    {"s04n3p01.png", Accepted()},
    {"s05i3p02.png", Accepted("s05n3p02.png")},
    {"s05n3p02.png", Accepted()},
    {"s06i3p02.png", Accepted("s06n3p02.png")},
    {"s06n3p02.png", Accepted()},
    {"s07i3p02.png", Accepted("s07n3p02.png")},
    {"s07n3p02.png", Accepted()},
    {"s08i3p02.png", Accepted("s08n3p02.png")},
    {"s08n3p02.png", Accepted()},
    {"s09i3p02.png", Accepted("s09n3p02.png")},
    {"s09n3p02.png", Accepted()},
    {"s32i3p04.png", Accepted("s32n3p04.png")},
    {"s32n3p04.png", Accepted()},
    {"s33i3p04.png", Accepted("s33n3p04.png")},
    {"s33n3p04.png", Accepted()},
    {"s34i3p04.png", Accepted("s34n3p04.png")},
    {"s34n3p04.png", Accepted()},
    {"s35i3p04.png", Accepted("s35n3p04.png")},
    {"s35n3p04.png", Accepted()},
    {"s36i3p04.png", Accepted("s36n3p04.png")},
    {"s36n3p04.png", Accepted()},
    {"s37i3p04.png", Accepted("s37n3p04.png")},
    {"s37n3p04.png", Accepted()},
    {"s38i3p04.png", Accepted("s38n3p04.png")},
    {"s38n3p04.png", Accepted()},
    {"s39i3p04.png", Accepted("s39n3p04.png")},
    {"s39n3p04.png", Accepted()},
    {"s40i3p04.png", Accepted("s40n3p04.png")},
    {"s40n3p04.png", Accepted()},
    {"tbbn0g04.png", Accepted()},
    {"tbbn2c16.png", Accepted()},
    {"tbbn3p08.png", Accepted()},
    {"tbgn2c16.png", Accepted()},
    {"tbgn3p08.png", Accepted()},
    {"tbrn2c08.png", Accepted()},
    {"tbwn0g16.png", Accepted()},
    {"tbwn3p08.png", Accepted()},
    {"tbyn3p08.png", Accepted()},
    {"tm3n3p02.png", Accepted()},
    {"tp0n0g08.png", Accepted()},
    {"tp0n2c08.png", Accepted()},
    {"tp0n3p08.png", Accepted()},
    {"tp1n3p08.png", Accepted()},
    {"xc1n0g08.png", Refused(kPngErrorUnsupported)},  // colour type 1
    {"xc9n2c08.png", Refused(kPngErrorUnsupported)},  // colour type 9
    {"xcrn0g04.png", Refused(kPngErrorDamaged)},      // signature: CR added
    {"xcsn0g01.png", Accepted()},                     // IDAT CRC damaged: not checked
    {"xd0n2c08.png", Refused(kPngErrorUnsupported)},  // bit depth 0
    {"xd3n2c08.png", Refused(kPngErrorUnsupported)},  // bit depth 3
    {"xd9n2c08.png", Refused(kPngErrorUnsupported)},  // bit depth 99
    {"xdtn0g01.png", NotDecoded(kPngErrorDamaged)},   // no IDAT chunk
    {"xhdn0g08.png", Accepted()},                     // IHDR CRC damaged: not checked
    {"xlfn0g04.png", Refused(kPngErrorDamaged)},      // signature: LF added
    {"xs1n0g01.png", Refused(kPngErrorDamaged)},      // signature byte 1
    {"xs2n0g01.png", Refused(kPngErrorDamaged)},      // signature byte 2
    {"xs4n0g01.png", Refused(kPngErrorDamaged)},      // signature byte 4
    {"xs7n0g01.png", Refused(kPngErrorDamaged)},      // signature byte 7
    {"z00n2c08.png", Accepted()},
    {"z03n2c08.png", Accepted()},
    {"z06n2c08.png", Accepted()},
    {"z09n2c08.png", Accepted()},
};

// PNG_SUITE_DIR is a string macro the build must define. The suite test takes an empty result as a
// failure to read the file.
std::vector<uint8_t> ReadFile(const std::string& name) {
  return pngtest::ReadWholeFile(std::string(PNG_SUITE_DIR) + "/" + name);
}

// One picture as a list of blue, green, red, alpha quadruples (alpha 0 when
// the bitmap has none), row by row.
using Pixels = pngtest::LibpngPixels;

// Our decoder: load, decode, convert to the default bitmap format, then read
// each pixel back through the bitmap's colour table.
::testing::AssertionResult DecodeOurs(const std::vector<uint8_t>& bytes, Pixels* pixels, uint32_t* failedCode,
                                      bool* loaded) {
  PngDecoder decoder;
  // The decoder is a plain structure, so it is initialised before the load and released by
  // PngDecoderCleanup at the end.
  PngDecoderInit(&decoder);
  *loaded = PngLoadBytes(&decoder, bytes.data(), static_cast<uint32_t>(bytes.size())) == 1;
  // The short circuit keeps PngDecode from running on a decoder whose load failed. The value left
  // in *loaded then tells the caller which of the two stages refused the file.
  if (!*loaded || !PngDecode(&decoder)) {
    *failedCode = decoder.errorCode;
    // The error code has been copied out by now, so nothing is read from the decoder after its
    // cleanup.
    PngDecoderCleanup(&decoder);
    return ::testing::AssertionFailure() << "refused with 0x" << std::hex << *failedCode;
  }
  PngBitmapLayout layout;
  // The layout gives the stride, the bit count and the colour table. It must be asked for with the
  // same format constant as the conversion below, because the buffer is sized from it.
  if (!PngDescribeBitmap(&decoder, kPngDefaultFormat, &layout)) return ::testing::AssertionFailure() << "no layout";
  // The cast widens the product to size_t before multiplying. Stride times height covers whole
  // rows, including any bytes after the last pixel of a row.
  std::vector<uint8_t> bitmap(size_t(layout.stride) * decoder.height);
  if (!PngConvertRows(&decoder, bitmap.data(), kPngDefaultFormat)) {
    *failedCode = decoder.errorCode;
    PngDecoderCleanup(&decoder);
    return ::testing::AssertionFailure() << "rows not converted";
  }
  pixels->width = decoder.width;
  pixels->height = decoder.height;
  // The zero fill is what gives alpha 0 to pixels from 24-bit and colour table bitmaps: the loop
  // below writes just three bytes of those.
  pixels->bgra.assign(size_t(decoder.width) * decoder.height * 4, 0);
  for (uint32_t y = 0; y < decoder.height; ++y) {
    // Rows are found by the stride and not by width times pixel size, while the output is packed
    // with no gaps between rows.
    const uint8_t* row = bitmap.data() + size_t(y) * layout.stride;
    for (uint32_t x = 0; x < decoder.width; ++x) {
      uint8_t* out = &pixels->bgra[(size_t(y) * decoder.width + x) * 4];
      // At 24 or 32 bits the bitmap already holds blue, green, red and, at 32, alpha in the order
      // of the output, so 3 or 4 bytes are copied as they are.
      if (layout.bitCount >= 24) {
        std::memcpy(out, row + size_t(x) * (layout.bitCount / 8), layout.bitCount / 8);
        continue;
      }
      const uint32_t bits = layout.bitCount;
      const uint32_t bitOffset = x * bits;
      // Pixels are packed from the high bits of each byte down. With 4 bits, x = 2 has bit offset
      // 8, so byte 1 is shifted right by 8 - 4 - 0 = 4, giving its high half; x = 3 has offset 12
      // and shift 0, giving the low half. With 8 bits the shift is 0 and the mask 255.
      const uint32_t index = (row[bitOffset / 8] >> (8 - bits - bitOffset % 8)) & ((1u << bits) - 1);
      EXPECT_LT(index, layout.tableEntries);
      // Comparing colours and not indices lets a grey ramp or palette be checked against libpng's
      // pixels whatever index the bitmap uses for a colour.
      out[0] = layout.colors[index].blue;
      out[1] = layout.colors[index].green;
      out[2] = layout.colors[index].red;
    }
  }
  PngDecoderCleanup(&decoder);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ReadWithLibpng(const std::vector<uint8_t>& bytes, Pixels* pixels) {
  // Turns the plain bool into an assertion result, so that a failed ASSERT_TRUE prints the reason.
  if (!pngtest::DecodeWithLibpng(bytes, pixels)) return ::testing::AssertionFailure() << "libpng refused it";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SamePixels(const Pixels& expected, const Pixels& actual) {
  // Equal sizes must be settled first: the loop below indexes both pixel lists by the length of
  // the expected one, which holds only when both have the same number of pixels.
  if (expected.width != actual.width || expected.height != actual.height) {
    return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                         << expected.width << "x" << expected.height;
  }
  for (size_t i = 0; i < expected.bgra.size(); ++i) {
    if (expected.bgra[i] != actual.bgra[i]) {
      // Turns a byte index into a position for the message. In a picture 32 wide, i = 141 is pixel
      // 35, reported as (3, 1), byte 1, which is green.
      const size_t pixel = i / 4;
      return ::testing::AssertionFailure()
             << "pixel (" << pixel % expected.width << ", " << pixel / expected.width << ") byte " << i % 4 << ": "
             << int(actual.bgra[i]) << ", expected " << int(expected.bgra[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

// The fixture has no state of its own; it only binds SuiteRow as the parameter type.
class PngSuite : public ::testing::TestWithParam<SuiteRow> {};

TEST_P(PngSuite, GivesTheExpectedOutcome) {
  const SuiteRow& row = GetParam();
  const std::vector<uint8_t> bytes = ReadFile(row.file);
  // Stops here on an unreadable file, which would otherwise look like a picture the decoder
  // refused.
  ASSERT_FALSE(bytes.empty()) << row.file;
  Pixels ours;
  uint32_t failedCode = 0;
  bool loaded = false;
  // The result is kept, not asserted at once, since a failure is the right answer for some rows.
  const ::testing::AssertionResult decoded = DecodeOurs(bytes, &ours, &failedCode, &loaded);

  switch (row.expected.outcome) {
    case Outcome::kRefused:
      // If the file is accepted after all, this fails, and failedCode still holds the 0 it started
      // with.
      EXPECT_FALSE(loaded);
      EXPECT_EQ(row.expected.errorCode, failedCode);
      return;
    case Outcome::kNotDecoded:
      // Loading must succeed and decoding fail. Checking both keeps this outcome apart from
      // kRefused, which may carry the same code, as kPngErrorDamaged does in the table.
      EXPECT_TRUE(loaded);
      EXPECT_FALSE(decoded);
      EXPECT_EQ(row.expected.errorCode, failedCode);
      return;
    case Outcome::kAccepted: break;
  }
  // Fatal, because the pixels are not filled in when decoding fails and the comparisons below
  // would mean nothing.
  ASSERT_TRUE(decoded);
  Pixels reference;
  ASSERT_TRUE(ReadWithLibpng(bytes, &reference));
  // The first argument is the one the message calls expected, so libpng's pixels go first.
  EXPECT_TRUE(SamePixels(reference, ours));

  // The twin goes through the project's decoder as well, so this compares two of its own results.
  // It reuses failedCode and loaded, whose values for the first file are no longer needed.
  if (row.expected.twin != nullptr) {
    Pixels twin;
    ASSERT_TRUE(DecodeOurs(ReadFile(row.expected.twin), &twin, &failedCode, &loaded));
    EXPECT_TRUE(SamePixels(twin, ours)) << "against " << row.expected.twin;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFile, PngSuite, ::testing::ValuesIn(kSuite),
                         [](const ::testing::TestParamInfo<SuiteRow>& info) {
                           // Drops ".png", because test names may not contain a dot:
                           // "basi0g01.png" runs as basi0g01.
                           return std::string(info.param.file).substr(0, 8);
                         });

// The table covers the whole suite directory, so no file goes untested.
TEST(PngSuiteTable, NamesEveryFileOfTheSuite) {
  // Two sets compared for equality catch both directions, a file without a row and a row without a
  // file, whatever order readdir returns.
  std::set<std::string> listed;
  for (const SuiteRow& row : kSuite) listed.insert(row.file);
  std::set<std::string> present;
  DIR* directory = opendir(PNG_SUITE_DIR);
  // Fatal, since readdir and closedir need an open directory.
  ASSERT_NE(nullptr, directory);
  while (dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    // The length test comes first because size() - 4 would wrap around for shorter names such as
    // "." and "..", and compare throws when its position is past the end. The match is
    // case-sensitive.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) present.insert(name);
  }
  closedir(directory);
  EXPECT_EQ(present, listed);
}

// Streams from zlib itself at every strategy and several levels, over a
// picture big enough for long distances, many dynamic blocks and IDAT chunks
// of zlib's usual 8 KiB: the raw data must come back byte for byte.
TEST(PngZlibStreams, EveryStrategyAndLevelInflates) {
  // Each row is one filter byte plus 700 * 3 sample bytes, 2101 in all, so the raw data is 630300
  // bytes, far more than deflate's 32 KiB window.
  const uint32_t width = 700, height = 300;
  pngtest::Bytes raw;
  uint32_t noise = 1;
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // filter None keeps the raw data as written
    for (uint32_t x = 0; x < width * 3; ++x) {
      // A fixed seed and unsigned arithmetic, which wraps by definition, give the same picture on
      // every run.
      noise = noise * 1103515245u + 12345u;
      // A diagonal gradient with a slope for each channel: x / 3 is the pixel and x % 3 the
      // channel. For x = 4, y = 10 this is (1 + 10) * 2 / 4 = 5. The noise added below is 0 to 8,
      // and the cast keeps the low 8 bits of the sum.
      const uint32_t smooth = (x / 3 + y) * (1 + x % 3) / 4;
      raw.push_back(static_cast<uint8_t>(smooth + ((noise >> 16) % 9)));
    }
  }
  // The settings reach different block kinds: level 0 stores the data, Z_FIXED keeps to the fixed
  // codes, Z_HUFFMAN_ONLY makes no matches and Z_RLE only matches at distance one.
  const struct {
    int level, strategy;
  } settings[] = {{1, Z_DEFAULT_STRATEGY},
                  {6, Z_DEFAULT_STRATEGY},
                  {9, Z_DEFAULT_STRATEGY},
                  {6, Z_FILTERED},
                  {6, Z_HUFFMAN_ONLY},
                  {6, Z_RLE},
                  {6, Z_FIXED},
                  {0, Z_DEFAULT_STRATEGY}};
  for (const auto& setting : settings) {
    z_stream stream = {};
    // Window bits 15 means a 32 KiB window with the zlib header and checksum that PNG's IDAT data
    // carries; a negative value would give a raw stream without them.
    ASSERT_EQ(Z_OK, deflateInit2(&stream, setting.level, Z_DEFLATED, 15, 9, setting.strategy));
    // deflateBound needs the initialised stream, as the bound depends on its settings. With that
    // much room a single deflate call with Z_FINISH can complete, hence Z_STREAM_END below.
    pngtest::Bytes compressed(deflateBound(&stream, raw.size()));
    stream.next_in = raw.data();
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = compressed.data();
    stream.avail_out = static_cast<uInt>(compressed.size());
    ASSERT_EQ(Z_STREAM_END, deflate(&stream, Z_FINISH));
    // Cuts the buffer from the bound to the bytes really written, so no trailing zeros end up in
    // the IDAT chunks.
    compressed.resize(stream.total_out);
    deflateEnd(&stream);

    pngtest::Bytes file = pngtest::Signature();
    // Bit depth 8 and colour type 2, three bytes per pixel, must agree with how raw was built
    // above.
    pngtest::Append(file, pngtest::Chunk("IHDR", pngtest::HeaderData(width, height, 8, 2)));
    for (size_t at = 0; at < compressed.size(); at += 8192) {
      // The last chunk takes what is left: 20000 compressed bytes would become chunks of 8192,
      // 8192 and 3616.
      const size_t n = std::min<size_t>(8192, compressed.size() - at);
      pngtest::Append(file,
                      pngtest::Chunk("IDAT", pngtest::Bytes(compressed.begin() + at, compressed.begin() + at + n)));
    }
    pngtest::Append(file, pngtest::Chunk("IEND", {}));
    pngtest::Loaded image(file);
    ASSERT_TRUE(image.loaded);
    ASSERT_TRUE(PngDecode(&image.decoder)) << "level " << setting.level << " strategy " << setting.strategy;
    // rawData still includes the filter byte that starts each row. As all of those are 0, undoing
    // the filters changes nothing, and the data can be compared with raw directly, length
    // included.
    EXPECT_TRUE(pngtest::Bytes(image.decoder.rawData, image.decoder.rawData + image.decoder.rawSize) == raw)
        << "level " << setting.level << " strategy " << setting.strategy;
  }
}

}  // namespace
