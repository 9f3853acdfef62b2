// Bitmap output: formats, colour tables, row conversion and Adam7 placement.
#include <gtest/gtest.h>

#include <random>

#include "pictures/png_decoder.h"
#include "tests/unit/png_test_files.h"

namespace {

using namespace pngtest;

// A picture as PNG samples (`depth` bits each, channels per colour type).
struct Picture {
  uint32_t width;
  uint32_t height;
  uint8_t depth;
  uint8_t colorType;
  std::vector<uint32_t> samples;  // row by row, pixel by pixel, channel by channel
};

// An indexed picture (type 3) has one sample per pixel, the index itself, so it shares the default
// of 1 with grey (type 0).
uint32_t ChannelsOf(uint8_t colorType) {
  return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
}

// The position is widened to size_t before it is multiplied. In an RGB picture 3 pixels wide, x =
// 1, y = 2, c = 1 gives (2 x 3 + 1) x 3 + 1 = 22. There is no range check, so callers must stay
// inside the picture.
uint32_t Sample(const Picture& p, uint32_t x, uint32_t y, uint32_t c) {
  return p.samples[(size_t(y) * p.width + x) * ChannelsOf(p.colorType) + c];
}

// The PNG bytes of the pixels at `columns` of row y.
Bytes PackRow(const Picture& p, uint32_t y, const std::vector<uint32_t>& columns) {
  const uint32_t channels = ChannelsOf(p.colorType);
  Bytes row;
  uint32_t bits = 0, pending = 0;
  for (uint32_t x : columns) {
    for (uint32_t c = 0; c < channels; ++c) {
      const uint32_t value = Sample(p, x, y, c);
      if (p.depth == 16) {
        // PNG stores 16-bit samples with the high byte first.
        row.push_back(static_cast<uint8_t>(value >> 8));
        row.push_back(static_cast<uint8_t>(value));
      } else if (p.depth == 8) {
        row.push_back(static_cast<uint8_t>(value));
      } else {
        // Samples below 8 bits are shifted in from the right, so the leftmost pixel ends in the
        // highest bits: 2-bit samples 0, 1, 2, 3 make 0x1B. Depths 1, 2 and 4 divide 8, so the
        // count meets 8 exactly and no sample is split between bytes.
        pending = (pending << p.depth) | value;
        bits += p.depth;
        if (bits == 8) {
          row.push_back(static_cast<uint8_t>(pending));
          bits = pending = 0;
        }
      }
    }
  }
  // A row that ends inside a byte is padded with zero bits on the right. For five 2-bit samples
  // the last one, 2, is alone in its byte and becomes 2 << 6 = 0x80.
  if (bits != 0) row.push_back(static_cast<uint8_t>(pending << (8 - bits)));
  return row;
}

// Works in int because a + b - c may fall below 0 or pass 255. Ties go to a, then b, as the PNG
// filter demands: a = 14, b = 8, c = 10 gives p = 12 with distances 2, 4 and 2, so a wins over c.
uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Filters a row with `type` against the previous row of its image or pass.
Bytes FilterRow(int type, const Bytes& row, const Bytes* previous, uint32_t unit) {
  Bytes out = {static_cast<uint8_t>(type)};
  for (size_t i = 0; i < row.size(); ++i) {
    // Neighbours come from unfiltered rows, since a decoder predicts from bytes it has already
    // restored. Bytes left of the first pixel, and the whole row above when `previous` is null,
    // count as 0.
    const int a = i >= unit ? row[i - unit] : 0;
    const int b = previous ? (*previous)[i] : 0;
    const int c = previous && i >= unit ? (*previous)[i - unit] : 0;
    // A type above 4 falls through to Paeth, while the type byte already written keeps its value.
    // The test for bad filter types relies on this to build its file.
    const int predictor = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : Paeth(a, b, c);
    // The cast keeps the difference modulo 256: byte 3 with predictor 250 is stored as 9, and 9 +
    // 250 wraps back to 3.
    out.push_back(static_cast<uint8_t>(row[i] - predictor));
  }
  return out;
}

// Each pass is given as first column, column step, first row, row step, the order in which Encode
// reads them.
const uint32_t kAdam7[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                               {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};

// The whole file, rows filtered with types taken in turn from `filters`.
Bytes Encode(const Picture& p, bool interlaced, const std::vector<int>& filters = {0}, const Bytes& palette = Bytes()) {
  const uint32_t bitsPerPixel = ChannelsOf(p.colorType) * p.depth;
  // Filters look back one whole pixel, but at least one byte: 8 bytes for RGBA 16, 1 byte for
  // 2-bit grey, where the neighbour is then the previous byte and not the previous pixel.
  const uint32_t unit = bitsPerPixel >= 8 ? bitsPerPixel / 8 : 1;
  Bytes raw;
  // Counts rows over the whole file and is not reset between passes, so a later pass can open with
  // any type from the list.
  size_t turn = 0;
  for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
    const uint32_t* g = interlaced ? kAdam7[pass] : nullptr;
    const uint32_t firstColumn = g ? g[0] : 0, columnStep = g ? g[1] : 1, firstRow = g ? g[2] : 0,
                   rowStep = g ? g[3] : 1;
    std::vector<uint32_t> columns;
    for (uint32_t x = firstColumn; x < p.width; x += columnStep) columns.push_back(x);
    // A pass without columns must add nothing, not even filter bytes. A pass with columns but no
    // rows adds nothing either, because the row loop below does not run.
    if (columns.empty()) continue;
    Bytes previous;
    // Starts afresh in each pass: Adam7 filters every pass as an image of its own, so its first
    // row has no row above it.
    bool havePrevious = false;
    for (uint32_t y = firstRow; y < p.height; y += rowStep) {
      const Bytes row = PackRow(p, y, columns);
      Append(raw, FilterRow(filters[turn++ % filters.size()], row, havePrevious ? &previous : nullptr, unit));
      previous = row;
      havePrevious = true;
    }
  }
  Bytes plte = palette;
  // An indexed picture needs a palette, so one is made when the caller gives none. It has an entry
  // for each value the depth can hold, with three different channels so that swapped colours would
  // show.
  if (p.colorType == 3 && plte.empty()) {
    for (int i = 0; i < (1 << p.depth); ++i) plte.insert(plte.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)});
  }
  return Image(HeaderData(p.width, p.height, p.depth, p.colorType, interlaced ? 1 : 0), ZlibStored(raw), plte);
}

Picture RandomPicture(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, uint32_t seed) {
  std::mt19937 random(seed);
  Picture p = {width, height, depth, colorType, {}};
  // Samples cover the full range of the depth, 0 to limit - 1. The same seed gives the same
  // picture, so a failing case can be repeated.
  const uint32_t limit = depth == 16 ? 65536 : 1u << depth;
  for (size_t i = 0; i < size_t(width) * height * ChannelsOf(colorType); ++i) p.samples.push_back(random() % limit);
  return p;
}

// What each pixel should become, by the documented mapping, as B, G, R, A
// (A only for 32-bit bitmaps) or as a colour table index.
Bytes ExpectedPixel(const Picture& p, uint32_t x, uint32_t y, uint32_t bitCount) {
  // A 16-bit sample is cut to its high byte, not rounded: 0x12FF becomes 0x12. Smaller samples
  // stay as they are, even 2-bit ones in a 4-bit bitmap, because the colour table supplies their
  // brightness.
  auto high = [&](uint32_t c) {
    return static_cast<uint8_t>(p.depth == 16 ? Sample(p, x, y, c) >> 8 : Sample(p, x, y, c));
  };
  // Only channel 0 is kept here, so the alpha of a grey and alpha picture is dropped.
  if (bitCount <= 8) return {high(0)};
  Bytes pixel = {high(2), high(1), high(0)};
  if (bitCount == 32) pixel.push_back(high(3));
  return pixel;
}

// The pixels of a bitmap, one Bytes per pixel, read by its bit count.
std::vector<Bytes> ReadPixels(const Bytes& bitmap, const PngBitmapLayout& layout, uint32_t width, uint32_t height) {
  std::vector<Bytes> pixels;
  for (uint32_t y = 0; y < height; ++y) {
    // The first row in memory is taken as the top row of the picture, and stride, not width, leads
    // to the next one.
    const uint8_t* row = bitmap.data() + size_t(y) * layout.stride;
    for (uint32_t x = 0; x < width; ++x) {
      if (layout.bitCount >= 24) {
        pixels.emplace_back(row + x * (layout.bitCount / 8), row + (x + 1) * (layout.bitCount / 8));
      } else {
        const uint32_t bit = x * layout.bitCount;
        // The leftmost pixel sits in the highest bits. With 4 bits, x = 1 starts at bit 4, so the
        // shift is 8 - 4 - 4 = 0 and the low half of the byte is read. With 8 bits the shift is 0
        // and the mask 255.
        pixels.push_back(
            {static_cast<uint8_t>((row[bit / 8] >> (8 - layout.bitCount - bit % 8)) & ((1u << layout.bitCount) - 1))});
      }
    }
  }
  return pixels;
}

struct PairCase {
  uint8_t colorType;
  uint8_t depth;
  PngOutputFormat format;  // a non-default format, or the default
  uint32_t bitCount;
};

// The first fifteen rows are the colour type and depth pairs that PNG allows, each with its
// default format. The last two turn RGBA into 24-bit pixels without alpha.
const PairCase kFormats[] = {
    {0, 1, kPngDefaultFormat, 1},     {0, 2, kPngDefaultFormat, 4},       {0, 4, kPngDefaultFormat, 4},
    {0, 8, kPngDefaultFormat, 8},     {0, 16, kPngDefaultFormat, 8},      {2, 8, kPngDefaultFormat, 24},
    {2, 16, kPngDefaultFormat, 24},   {3, 1, kPngDefaultFormat, 1},       {3, 2, kPngDefaultFormat, 4},
    {3, 4, kPngDefaultFormat, 4},     {3, 8, kPngDefaultFormat, 8},       {4, 8, kPngDefaultFormat, 8},
    {4, 16, kPngDefaultFormat, 8},    {6, 8, kPngDefaultFormat, 32},      {6, 16, kPngDefaultFormat, 32},
    {6, 8, kPngFormatRgbaAsRgb8, 24}, {6, 16, kPngFormatRgbaAsRgb16, 24},
};

// Every format, at sizes where Adam7 passes are empty and where rows end
// inside a byte, with every filter type: the interlaced and plain files give
// the same pixels, and those are the pixels of the documented mapping.
TEST(PngConvertRows, EveryFormatPlainAndInterlaced) {
  // 1 x 1 fills only the first Adam7 pass. 4 x 4 leaves the second pass without columns and the
  // third without rows. A 17-pixel row at 1 bit ends one bit into its third byte.
  const uint32_t sizes[][2] = {{1, 1}, {2, 3}, {3, 3}, {4, 4}, {5, 7}, {8, 8}, {9, 5}, {17, 13}, {33, 2}};
  uint32_t seed = 1;
  for (const PairCase& c : kFormats) {
    for (const auto& size : sizes) {
      const Picture p = RandomPicture(size[0], size[1], c.depth, c.colorType, seed++);
      for (bool interlaced : {false, true}) {
        PngBitmapLayout layout;
        // Interlacing also brings filters that look up to rows with nothing above them: at 8 x 8
        // the first three passes have one row each, so the third opens with type 2.
        const Bytes bitmap = Bitmap(Encode(p, interlaced, {0, 1, 2, 3, 4, 4, 3}), c.format, &layout);
        const std::string what = "type " + std::to_string(c.colorType) + " depth " + std::to_string(c.depth) + " " +
                                 std::to_string(size[0]) + "x" + std::to_string(size[1]) + (interlaced ? " Adam7" : "");
        ASSERT_FALSE(bitmap.empty()) << what;
        ASSERT_EQ(c.bitCount, layout.bitCount) << what;
        EXPECT_EQ(0u, layout.stride % 4) << what;
        // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, rounded up to 4
        // words, or 16 bytes.
        EXPECT_EQ((size[0] * c.bitCount + 31) / 32 * 4, layout.stride) << what;
        const std::vector<Bytes> pixels = ReadPixels(bitmap, layout, p.width, p.height);
        for (uint32_t y = 0; y < p.height; ++y) {
          for (uint32_t x = 0; x < p.width; ++x) {
            ASSERT_EQ(ExpectedPixel(p, x, y, c.bitCount), pixels[y * p.width + x]) << what << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

// The layouts the conversion table promises, on single pixels.
TEST(PngConvertRows, ByteOrderOfEachConversion) {
  const struct {
    const char* what;
    uint8_t colorType, depth;
    uint32_t width;
    Bytes row;  // one PNG row, without its filter byte
    PngOutputFormat format;
    uint32_t bitCount, stride;
    Bytes expected;  // the first bytes of the bitmap row
  } cases[] = {
      {"RGB 8, 3 x 1",
       2,
       8,
       3,
       {0x11, 0x22, 0x33, 1, 2, 3, 4, 5, 6},
       kPngDefaultFormat,
       24,
       12,
       {0x33, 0x22, 0x11, 3, 2, 1, 6, 5, 4}},
      {"RGBA 8", 6, 8, 1, {0x11, 0x22, 0x33, 0x44}, kPngDefaultFormat, 32, 4, {0x33, 0x22, 0x11, 0x44}},
      {"RGBA 8 without alpha",
       6,
       8,
       2,
       {0x11, 0x22, 0x33, 0x44, 1, 2, 3, 4},
       kPngFormatRgbaAsRgb8,
       24,
       8,
       {0x33, 0x22, 0x11, 3, 2, 1}},
      {"RGB 16", 2, 16, 1, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, kPngDefaultFormat, 24, 4, {0x9A, 0x56, 0x12}},
      {"RGBA 16", 6, 16, 1, {1, 2, 3, 4, 5, 6, 7, 8}, kPngDefaultFormat, 32, 4, {5, 3, 1, 7}},
      {"RGBA 16 without alpha", 6, 16, 1, {1, 2, 3, 4, 5, 6, 7, 8}, kPngFormatRgbaAsRgb16, 24, 4, {5, 3, 1}},
      {"grey 16", 0, 16, 2, {0xAB, 0xCD, 0x12, 0x34}, kPngDefaultFormat, 8, 4, {0xAB, 0x12}},
      {"grey and alpha 8", 4, 8, 2, {0x40, 0x80, 0x41, 0x81}, kPngDefaultFormat, 8, 4, {0x40, 0x41}},
      {"grey and alpha 16", 4, 16, 1, {0x40, 0x01, 0x80, 0x02}, kPngDefaultFormat, 8, 4, {0x40}},
      {"grey 2, width 5", 0, 2, 5, {0x1B, 0x80}, kPngDefaultFormat, 4, 4, {0x01, 0x23, 0x20}},
      {"grey 1", 0, 1, 9, {0xA5, 0x80}, kPngDefaultFormat, 1, 4, {0xA5, 0x80}},
      {"indexed 4", 3, 4, 3, {0x12, 0x30}, kPngDefaultFormat, 4, 4, {0x12, 0x30}},
  };
  for (const auto& c : cases) {
    // The leading 0 is the filter byte, type None, so the listed bytes reach the conversion
    // unchanged.
    Bytes raw = {0};
    Append(raw, c.row);
    const Bytes palette = c.colorType == 3 ? Bytes(48, 9) : Bytes();
    PngBitmapLayout layout;
    const Bytes bitmap =
        Bitmap(Image(HeaderData(c.width, 1, c.depth, c.colorType), ZlibStored(raw), palette), c.format, &layout);
    ASSERT_FALSE(bitmap.empty()) << c.what;
    EXPECT_EQ(c.bitCount, layout.bitCount) << c.what;
    EXPECT_EQ(c.stride, layout.stride) << c.what;
    // Only the listed bytes are compared, not the padding after them. For "grey 2, width 5", 0x1B
    // 0x80 holds the samples 0, 1, 2, 3, 2, which widen to the half bytes 0x01 0x23 0x20.
    EXPECT_EQ(c.expected, Bytes(bitmap.begin(), bitmap.begin() + c.expected.size())) << c.what;
  }
}

TEST(PngDescribeBitmap, GreyRampsAndPalettes) {
  const struct {
    uint8_t colorType, depth;
    uint32_t entries, colorsUsed;
    // Levels spread evenly from 0 to 255: steps of 255 / 3 = 85 for 2 bits and 255 / 15 = 17 for 4
    // bits. 16-bit grey has 256 entries because only the high byte is kept.
    std::vector<uint8_t> levels;  // the first few entries' grey levels
  } ramps[] = {{0, 1, 2, 2, {0, 255}},      {0, 2, 4, 4, {0, 85, 170, 255}}, {0, 4, 16, 16, {0, 17, 34}},
               {0, 8, 256, 256, {0, 1, 2}}, {0, 16, 256, 256, {0, 1, 2}},    {4, 8, 256, 256, {0, 1}},
               {4, 16, 256, 256, {0, 1}}};
  for (const auto& r : ramps) {
    Loaded image(Image(HeaderData(1, 1, r.depth, r.colorType), ZlibStored({0, 0, 0, 0, 0})));
    PngBitmapLayout layout;
    // The layout is asked for without a call to PngDecode; a loaded picture is enough.
    ASSERT_TRUE(PngDescribeBitmap(&image.decoder, kPngDefaultFormat, &layout));
    EXPECT_EQ(r.entries, layout.tableEntries) << int(r.depth);
    EXPECT_EQ(r.colorsUsed, layout.colorsUsed) << int(r.depth);
    for (size_t i = 0; i < r.levels.size(); ++i) {
      EXPECT_EQ(r.levels[i], layout.colors[i].blue);
      EXPECT_EQ(r.levels[i], layout.colors[i].green);
      EXPECT_EQ(r.levels[i], layout.colors[i].red);
      EXPECT_EQ(0, layout.colors[i].reserved);
    }
    EXPECT_EQ(255, layout.colors[r.entries - 1].red);
  }

  // Indexed 1-bit with a red, blue palette: entries in blue, green, red order.
  Loaded twoColours(Image(HeaderData(1, 1, 1, 3), ZlibStored({0, 0}), {255, 0, 0, 0, 0, 255}));
  PngBitmapLayout layout;
  ASSERT_TRUE(PngDescribeBitmap(&twoColours.decoder, kPngDefaultFormat, &layout));
  EXPECT_EQ(0u, layout.colorsUsed);
  // Reading four bytes from the address of `blue` also pins the order of the fields in memory:
  // blue, green, red, reserved.
  EXPECT_EQ((Bytes{0, 0, 255, 0}), Bytes(&layout.colors[0].blue, &layout.colors[0].blue + 4));
  EXPECT_EQ((Bytes{255, 0, 0, 0}), Bytes(&layout.colors[1].blue, &layout.colors[1].blue + 4));
}

// Pixel values the PLTE chunk gives no colour for show black.
TEST(PngDescribeBitmap, EntriesPastThePaletteAreBlack) {
  Bytes raw = {0, 0, 2, 200};
  PngBitmapLayout layout;
  const Bytes bitmap = Bitmap(Image(HeaderData(3, 1, 8, 3), ZlibStored(raw), {10, 20, 30, 40, 50, 60, 70, 80, 90}),
                              kPngDefaultFormat, &layout);
  ASSERT_FALSE(bitmap.empty());
  EXPECT_EQ((Bytes{0, 2, 200}), Bytes(bitmap.begin(), bitmap.begin() + 3));  // indexes kept
  // Entry 2 is the last one in the palette, red 70, green 80, blue 90.
  EXPECT_EQ(90, layout.colors[2].blue);
  EXPECT_EQ(70, layout.colors[2].red);
  for (uint32_t i = 3; i < 256; ++i) {
    EXPECT_EQ(0, layout.colors[i].blue | layout.colors[i].green | layout.colors[i].red | layout.colors[i].reserved);
  }
  // More than 256 entries: only 256 are used.
  Loaded big(Image(HeaderData(1, 1, 8, 3), ZlibStored({0, 0}), Bytes(3 * 300, 5)));
  ASSERT_TRUE(PngDescribeBitmap(&big.decoder, kPngDefaultFormat, &layout));
  EXPECT_EQ(256u, layout.tableEntries);
  EXPECT_EQ(5, layout.colors[255].red);
}

// A format word holds the colour type in its top byte, then the depth, a flag byte of 1 and a
// conversion code: 0x0608010E is type 6, depth 8, code 0x0E.
TEST(PngDescribeBitmap, FormatWords) {
  const struct {
    uint8_t colorType, depth;
    PngOutputFormat defaultFormat;
  } defaults[] = {{0, 1, 0x00010100},  {0, 2, 0x0002010B}, {0, 4, 0x00040100},  {0, 8, 0x00080100},
                  {0, 16, 0x00100106}, {2, 8, 0x0208010C}, {2, 16, 0x02100107}, {3, 1, 0x03010100},
                  {3, 2, 0x0302010B},  {3, 4, 0x03040100}, {3, 8, 0x03080100},  {4, 8, 0x04080106},
                  {4, 16, 0x0410010A}, {6, 8, 0x0608010E}, {6, 16, 0x06100109}};
  for (const auto& d : defaults) {
    Loaded image(Image(HeaderData(1, 1, d.depth, d.colorType), ZlibStored({0}), Bytes(6, 0)));
    ASSERT_TRUE(image.loaded);
    EXPECT_EQ(d.defaultFormat, PngDefaultFormat(&image.decoder));
    PngBitmapLayout layout;
    EXPECT_TRUE(PngDescribeBitmap(&image.decoder, d.defaultFormat, &layout));
    EXPECT_EQ(d.defaultFormat, layout.format);
  }

  Loaded rgba(Image(HeaderData(1, 1, 8, 6), ZlibStored({0, 1, 2, 3, 4})));
  PngBitmapLayout layout;
  for (PngOutputFormat refused : {0x0608000Eu,     // flag byte 0
                                  0x0208010Cu,     // another colour type
                                  0x0610010Eu,     // another depth
                                  0x0608010Cu,     // a code not listed for RGBA 8
                                  0x06080101u,     // a reserved code
                                  0x06080108u}) {  // the 16-bit alternative
    // Cleared before each call, so an error left by the previous word cannot satisfy the check
    // below.
    rgba.decoder.errorCode = 0;
    EXPECT_FALSE(PngDescribeBitmap(&rgba.decoder, refused, &layout)) << std::hex << refused;
    EXPECT_EQ(kPngErrorBadFormat, rgba.decoder.errorCode);
  }
  // Conversion also refuses a picture that is not decoded, so decoding comes first and leaves the
  // format as the reason for the refusal.
  ASSERT_TRUE(PngDecode(&rgba.decoder));
  Bytes pixels(4);
  EXPECT_FALSE(PngConvertRows(&rgba.decoder, pixels.data(), 0x0608000E));
  EXPECT_EQ(kPngErrorBadFormat, rgba.decoder.errorCode);
}

TEST(PngConvertRows, NeedsADecodedImage) {
  const Bytes file = Image(HeaderData(1, 1, 8, 0), ZlibStored({0, 7}));
  Loaded image(file);
  // One 8-bit pixel still takes a full row of 4 bytes once padded.
  Bytes pixels(4);
  EXPECT_FALSE(PngConvertRows(&image.decoder, pixels.data(), kPngDefaultFormat));
  EXPECT_EQ(kPngErrorWrongStage, image.decoder.errorCode);
  ASSERT_TRUE(PngDecode(&image.decoder));
  EXPECT_TRUE(PngConvertRows(&image.decoder, pixels.data(), kPngDefaultFormat));
  EXPECT_EQ(7, pixels[0]);
  EXPECT_EQ(kPngStageDecoded, image.decoder.stage);  // and it can be converted again
  EXPECT_TRUE(PngConvertRows(&image.decoder, pixels.data(), kPngDefaultFormat));
}

TEST(PngConvertRows, FilterTypeAbove4FailsWithoutAnErrorCode) {
  for (bool interlaced : {false, true}) {
    // The second row (or pass row) has filter type 5.
    Picture p = RandomPicture(4, 4, 8, 2, 3);
    // In the interlaced 4 x 4 file the second row written belongs to the fourth pass, the single
    // pixel at column 2 of row 0, since passes two and three are empty.
    Bytes file = Encode(p, interlaced, {0, 5});
    Loaded image(file);
    // Decoding succeeds even so; the bad type comes to light only when the rows are converted.
    ASSERT_TRUE(PngDecode(&image.decoder));
    Bytes pixels(16 * 4);
    EXPECT_FALSE(PngConvertRows(&image.decoder, pixels.data(), kPngDefaultFormat));
    // The return value is the only sign of this failure, so callers cannot rely on errorCode
    // alone.
    EXPECT_EQ(kPngOk, image.decoder.errorCode);
  }
}

}  // namespace
