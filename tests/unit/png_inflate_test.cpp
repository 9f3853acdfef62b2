// Inflating the IDAT stream and reversing the row filters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "pictures/png_decoder.h"
#include "tests/unit/png_test_files.h"

namespace {

using namespace pngtest;

// A grey 8-bit image of `width` x `height` whose raw data is `raw` bytes.
Bytes GreyHeader(uint32_t width, uint32_t height) {
  return HeaderData(width, height, 8, 0);
}

struct Decoded {
  bool ok;
  uint32_t errorCode;
  Bytes raw;
};

Decoded DecodeRaw(const Bytes& file) {
  Loaded image(file);
  if (!image.loaded) return {false, image.decoder.errorCode, {}};
  const bool ok = PngDecode(&image.decoder) == 1;
  Decoded result = {ok, image.decoder.errorCode, {}};
  if (ok) result.raw.assign(image.decoder.rawData, image.decoder.rawData + image.decoder.rawSize);
  EXPECT_EQ(ok ? kPngStageDecoded : kPngStageParsed, image.decoder.stage);
  if (!ok) {
    EXPECT_EQ(nullptr, image.decoder.rawData);
  }
  return result;
}

Bytes Sequence(size_t count, uint32_t seed = 1) {
  Bytes bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + seed * 13 + (i >> 3)) & 0xFF);
  return bytes;
}

TEST(PngRawSize, CountsFilterBytesAndAdam7Passes) {
  const struct {
    uint32_t width, height;
    uint8_t depth, type, interlace;
    uint32_t size;
  } cases[] = {{800, 600, 8, 2, 0, 1440600}, {1, 1, 1, 0, 0, 2}, {1, 1, 1, 0, 1, 2},    {3, 3, 8, 0, 1, 15},
               {8, 8, 8, 0, 1, 79},          {5, 1, 2, 0, 0, 3}, {10, 2, 16, 6, 0, 162}};
  for (const auto& c : cases) {
    Loaded image(Image(HeaderData(c.width, c.height, c.depth, c.type, c.interlace), ZlibStored({0})));
    ASSERT_TRUE(image.loaded);
    EXPECT_EQ(c.size, PngRawSize(&image.decoder)) << c.width << "x" << c.height << " interlace " << int(c.interlace);
  }
}

TEST(PngInflate, StoredBlocksGiveTheRawBytes) {
  const Bytes raw = Sequence(3 * 101);
  const Decoded one = DecodeRaw(Image(GreyHeader(100, 3), ZlibStored(raw)));
  ASSERT_TRUE(one.ok);
  EXPECT_EQ(raw, one.raw);
  // Blocks of 7 bytes, an empty stored block, then the rest in a final block.
  Bytes again = {0x78, 0x01};
  for (size_t at = 0; at < 100; at += 7) {
    const size_t n = std::min<size_t>(7, 100 - at);
    again.insert(again.end(), {0, uint8_t(n), 0, uint8_t(~n), 0xFF});
    again.insert(again.end(), raw.begin() + at, raw.begin() + at + n);
  }
  again.insert(again.end(), {0, 0, 0, 0xFF, 0xFF});
  again.insert(again.end(), {1, uint8_t(raw.size() - 100), 0, uint8_t(~(raw.size() - 100)), 0xFF});
  again.insert(again.end(), raw.begin() + 100, raw.end());
  AppendBig32(again, Adler32(raw));
  const Decoded many = DecodeRaw(Image(GreyHeader(100, 3), again));
  ASSERT_TRUE(many.ok);
  EXPECT_EQ(raw, many.raw);
}

TEST(PngInflate, StreamIsTheDataOfConsecutiveIdatChunks) {
  const Bytes raw = Sequence(2 * 41);
  const Bytes stream = ZlibStored(raw);
  const Bytes a(stream.begin(), stream.begin() + 10), b(stream.begin() + 10, stream.end());
  const Bytes header = Chunk("IHDR", GreyHeader(40, 2));
  const Bytes end = Chunk("IEND", {});

  // Three chunks, one of them empty.
  const Decoded split = DecodeRaw(File({header, Chunk("IDAT", a), Chunk("IDAT", {}), Chunk("IDAT", b), end}));
  ASSERT_TRUE(split.ok);
  EXPECT_EQ(raw, split.raw);

  // A chunk between two IDATs ends the stream there.
  const Decoded broken = DecodeRaw(File({header, Chunk("IDAT", a), Chunk("tEXt", {'a', 0}), Chunk("IDAT", b), end}));
  EXPECT_FALSE(broken.ok);
  EXPECT_EQ(kPngErrorDamaged, broken.errorCode);

  // A complete stream followed by more IDATs after another chunk: those are ignored.
  const Decoded later =
      DecodeRaw(File({header, Chunk("IDAT", stream), Chunk("tEXt", {'a', 0}), Chunk("IDAT", b), end}));
  ASSERT_TRUE(later.ok);
  EXPECT_EQ(raw, later.raw);
}

TEST(PngInflate, ChecksTheZlibHeaderButNotTheCheckValues) {
  const Bytes raw = Sequence(2 * 5);
  const Bytes stream = ZlibStored(raw);
  auto with = [&](size_t at, uint8_t value) {
    Bytes s = stream;
    s[at] = value;
    return DecodeRaw(Image(GreyHeader(4, 2), s));
  };
  const struct {
    const char* what;
    size_t at;
    uint8_t value;
    bool ok;
  } cases[] = {{"preset dictionary", 1, 0x01 | 0x20, false},
               {"compression method 15", 0, 0x7F, false},
               {"window field 8", 0, 0x88, false},
               {"window field 0", 0, 0x08, true},
               {"wrong header check", 1, 0x02, true},
               {"wrong Adler-32", stream.size() - 1, static_cast<uint8_t>(stream.back() ^ 0x5A), true}};
  for (const auto& c : cases) {
    const Decoded d = with(c.at, c.value);
    EXPECT_EQ(c.ok, d.ok) << c.what;
    EXPECT_EQ(c.ok ? kPngOk : kPngErrorDamaged, d.errorCode) << c.what;
    if (c.ok) {
      EXPECT_EQ(raw, d.raw) << c.what;
    }
  }
}

// One fixed-code block over a 1 x `rows` grey image written by `write`.
Decoded DecodeFixed(uint32_t width, uint32_t rows, void (*write)(BitWriter&), const Bytes& expected) {
  BitWriter bits;
  bits.Bits(1, 1);
  bits.Bits(1, 2);
  write(bits);
  return DecodeRaw(Image(GreyHeader(width, rows), Zlib(bits.Finish(), expected)));
}

TEST(PngInflate, FixedCodesWithOverlappingMatches) {
  // 0, 'x', then a match of 258 at distance 1, then 'y' 'z' and a match of 3 at distance 2.
  Bytes expected = {0, 'x'};
  expected.insert(expected.end(), 258, 'x');
  expected.insert(expected.end(), {'y', 'z', 'y', 'z', 'y'});
  const Decoded d = DecodeFixed(
      static_cast<uint32_t>(expected.size() - 1), 1,
      [](BitWriter& bits) {
        bits.FixedSymbol(0);
        bits.FixedSymbol('x');
        bits.FixedMatch(258, 1);
        bits.FixedSymbol('y');
        bits.FixedSymbol('z');
        bits.FixedMatch(3, 2);
        bits.FixedSymbol(256);
      },
      expected);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(expected, d.raw);
}

TEST(PngInflate, RefusesDamagedFixedCodeStreams) {
  const Bytes fourBytes = {0, 1, 2, 3};
  const struct {
    const char* what;
    void (*write)(BitWriter&);
  } cases[] = {
      {"literal/length symbol 286", [](BitWriter& b) { b.FixedSymbol(0), b.FixedSymbol(286); }},
      {"literal/length symbol 287", [](BitWriter& b) { b.FixedSymbol(0), b.FixedSymbol(287); }},
      {"distance symbol 30", [](BitWriter& b) { b.FixedSymbol(0), b.FixedSymbol(257), b.Code(30, 5); }},
      {"distance symbol 31", [](BitWriter& b) { b.FixedSymbol(0), b.FixedSymbol(257), b.Code(31, 5); }},
      // Two bytes out, then a match reaching three back: the image's five
      // bytes and an end of block, so only the distance is wrong.
      {"match before the start",
       [](BitWriter& b) { b.FixedSymbol(0), b.FixedSymbol(1), b.FixedMatch(3, 3), b.FixedSymbol(256); }},
      {"more bytes than the image", [](BitWriter& b) { b.FixedSymbol(0), b.FixedMatch(5, 1), b.FixedSymbol(256); }},
      {"fewer bytes than the image", [](BitWriter& b) { b.FixedSymbol(0), b.FixedMatch(3, 1), b.FixedSymbol(256); }},
  };
  for (const auto& c : cases) {
    const Decoded d = DecodeFixed(4, 1, c.write, fourBytes);
    EXPECT_FALSE(d.ok) << c.what;
    EXPECT_EQ(kPngErrorDamaged, d.errorCode) << c.what;
  }
  // The references: exactly the image's bytes, and the same match as "match
  // before the start" reaching back only as far as the start.
  const Decoded good = DecodeFixed(4, 1,
                                   [](BitWriter& b) {
                                     b.FixedSymbol(0);
                                     b.FixedSymbol(1);
                                     b.FixedMatch(3, 1);
                                     b.FixedSymbol(256);
                                   },
                                   {0, 1, 1, 1, 1});
  EXPECT_TRUE(good.ok);
  const Decoded fromTheStart = DecodeFixed(4, 1,
                                           [](BitWriter& b) {
                                             b.FixedSymbol(0);
                                             b.FixedSymbol(1);
                                             b.FixedMatch(3, 2);
                                             b.FixedSymbol(256);
                                           },
                                           {0, 1, 0, 1, 0});
  ASSERT_TRUE(fromTheStart.ok);
  EXPECT_EQ(Bytes({0, 1, 0, 1, 0}), fromTheStart.raw);
}

TEST(PngInflate, RefusesDamagedBlockFraming) {
  const Bytes raw = Sequence(2 * 5);
  Bytes stream = ZlibStored(raw);
  Bytes badComplement = stream;
  badComplement[5] ^= 1;  // NLEN
  Bytes type3 = stream;
  type3[2] = 0x07;  // final, type 3
  Bytes notFinal = stream;
  notFinal[2] = 0x00;  // the stream ends after a block that is not final
  Bytes truncated(stream.begin(), stream.end() - 4 - 3);
  for (const Bytes& s : {badComplement, type3, notFinal, truncated}) {
    const Decoded d = DecodeRaw(Image(GreyHeader(4, 2), s));
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(kPngErrorDamaged, d.errorCode);
  }
  // The trailer is not compared; a stream cut right after its final block decodes.
  Bytes noTrailer(stream.begin(), stream.end() - 4);
  const Decoded d = DecodeRaw(Image(GreyHeader(4, 2), noTrailer));
  EXPECT_TRUE(d.ok);
  EXPECT_EQ(raw, d.raw);
}

TEST(PngInflate, NeedsALoadAndAnIdatChunk) {
  PngDecoder empty;
  PngDecoderInit(&empty);
  EXPECT_FALSE(PngDecode(&empty));
  EXPECT_EQ(kPngErrorWrongStage, empty.errorCode);
  EXPECT_EQ(nullptr, empty.rawData);

  const Decoded noData = DecodeRaw(File({Chunk("IHDR", GreyHeader(2, 2)), Chunk("IEND", {})}));
  EXPECT_FALSE(noData.ok);
  EXPECT_EQ(kPngErrorDamaged, noData.errorCode);

  const Bytes file = Image(GreyHeader(4, 2), ZlibStored(Bytes(10, 0)));
  Loaded image(file);
  ASSERT_TRUE(PngDecode(&image.decoder));
  EXPECT_FALSE(PngDecode(&image.decoder));  // already decoded
  EXPECT_EQ(kPngErrorWrongStage, image.decoder.errorCode);
  EXPECT_EQ(kPngStageDecoded, image.decoder.stage);
}

TEST(PngInflate, IndexedImageWithoutPaletteIsRefused) {
  const Bytes stream = ZlibStored(Bytes(2 * 3, 0));
  const Decoded none = DecodeRaw(Image(HeaderData(2, 2, 8, 3), stream));
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(kPngErrorDamaged, none.errorCode);
  const Decoded tooShort = DecodeRaw(Image(HeaderData(2, 2, 8, 3), stream, {1, 2}));  // no whole entry
  EXPECT_FALSE(tooShort.ok);
  const Decoded one = DecodeRaw(Image(HeaderData(2, 2, 8, 3), stream, {1, 2, 3}));
  EXPECT_TRUE(one.ok);
}

// Dynamic blocks, with a code-length code of 19 five-bit codes.
TEST(PngInflate, DynamicBlocks) {
  // Literal lengths 0:2 1:2 2:2 3:3 256:3 (a complete code), one distance code.
  std::vector<int> litLen(257, 0);
  litLen[0] = 2, litLen[1] = 2, litLen[2] = 2, litLen[3] = 3, litLen[256] = 3;
  const std::vector<uint32_t> codes = CanonicalCodes(litLen);
  std::vector<int> lengths = litLen;
  lengths.push_back(1);  // distance 0
  // Spell the 256 - 4 zeros between with repeat codes 18 (138) and 18 (114).
  std::vector<std::pair<int, int>> symbols = {{2, 0},         {2, 0},         {2, 0}, {3, 0},
                                              {18, 138 - 11}, {18, 114 - 11}, {3, 0}, {1, 0}};
  BitWriter bits;
  DynamicHeader(bits, true, 257, 1, symbols);
  const Bytes expected = {0, 1, 2, 3, 3, 3, 3, 3};  // 2 rows of 1 filter byte + 3 pixels
  for (int symbol : {0, 1, 2, 3}) bits.Code(codes[symbol], litLen[symbol]);
  bits.Code(codes[3], 3);
  bits.Code(codes[3], 3);
  bits.Code(codes[3], 3);
  bits.Code(codes[3], 3);
  bits.Code(codes[256], 3);
  const Decoded d = DecodeRaw(Image(GreyHeader(3, 2), Zlib(bits.Finish(), expected)));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(expected, d.raw);
}

TEST(PngInflate, DynamicCodeLengthRepeats) {
  // Lengths: 16 first (six zeros: before any length the previous one is 0),
  // symbol 6 of 1 bit, zeros up to 255, end of block of 1 bit, no distance.
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> symbols;
    bool ok;
  } cases[] = {
      {"16 before any length repeats zeros", {{16, 3}, {1, 0}, {18, 127}, {18, 100}, {1, 0}, {0, 0}}, true},
      {"repeat past the last length", {{16, 3}, {1, 0}, {18, 127}, {18, 100}, {1, 0}, {17, 0}}, false},
  };
  for (const auto& c : cases) {
    BitWriter bits;
    DynamicHeader(bits, true, 257, 1, c.symbols);
    bits.Code(0, 1);  // symbol 6
    bits.Code(0, 1);
    bits.Code(1, 1);  // end of block
    const Decoded d = DecodeRaw(Image(GreyHeader(1, 1), Zlib(bits.Finish(), {6, 6})));
    EXPECT_EQ(c.ok, d.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ((Bytes{6, 6}), d.raw) << c.what;
    }
  }
}

TEST(PngInflate, CodesAreReadAsACanonicalBitByBitDecoderReadsThem) {
  {
    // Complete: 0 of 1 bit, 1 and end of block of 2: bit strings 0, 10, 11.
    std::vector<std::pair<int, int>> symbols = {{1, 0}, {2, 0}, {18, 127}, {18, 105}, {2, 0}, {0, 0}};
    BitWriter bits;
    DynamicHeader(bits, true, 257, 1, symbols);
    bits.Code(0, 1);
    bits.Code(2, 2);
    bits.Code(0, 1);
    bits.Code(3, 2);
    const Decoded d = DecodeRaw(Image(GreyHeader(2, 1), Zlib(bits.Finish(), {0, 1, 0})));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ((Bytes{0, 1, 0}), d.raw);
  }
  {
    // Over-full: 0, 1 and 2 of 1 bit, end of block of 2. Codes 0 and 1 give
    // symbols 0 and 1; symbol 2 and end of block are pushed out of range, so
    // the block can only run past the image.
    std::vector<std::pair<int, int>> symbols = {{1, 0}, {1, 0}, {1, 0}, {18, 127}, {18, 104}, {2, 0}, {0, 0}};
    BitWriter bits;
    DynamicHeader(bits, true, 257, 1, symbols);
    bits.Code(0, 1);
    bits.Code(1, 1);
    bits.Code(0, 1);
    for (int i = 0; i < 40; ++i) bits.Code(1, 1);
    const Decoded d = DecodeRaw(Image(GreyHeader(2, 1), Zlib(bits.Finish(), {0, 1, 0})));
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(kPngErrorDamaged, d.errorCode);
  }
  {
    // Incomplete: 0 is 00 and end of block 01; the bit string 10 matches no code.
    std::vector<std::pair<int, int>> symbols = {{2, 0}, {18, 127}, {18, 106}, {2, 0}, {0, 0}};
    BitWriter bits;
    DynamicHeader(bits, true, 257, 1, symbols);
    bits.Code(0, 2);
    bits.Code(2, 2);
    const Decoded d = DecodeRaw(Image(GreyHeader(1, 1), Zlib(bits.Finish(), {0, 0})));
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(kPngErrorDamaged, d.errorCode);
  }
}

// A long stream of fixed-code literals and matches, split into IDAT chunks
// of 1 to 13 bytes, must give exactly the bytes written: this runs the bit
// buffer's refills across chunk ends at every offset.
TEST(PngInflate, LongStreamSplitIntoManySmallChunks) {
  std::mt19937 random(12345);
  const uint32_t width = 999, height = 40;
  Bytes expected;
  BitWriter bits;
  bits.Bits(1, 1);
  bits.Bits(1, 2);
  while (expected.size() < size_t(width + 1) * height) {
    const size_t room = size_t(width + 1) * height - expected.size();
    if (expected.size() > 300 && room > 258 && random() % 3 == 0) {
      const uint32_t length = 3 + random() % 256;
      const uint32_t distance = 1 + random() % std::min<size_t>(expected.size(), 32768);
      bits.FixedMatch(length, distance);
      for (uint32_t i = 0; i < length; ++i) expected.push_back(expected[expected.size() - distance]);
    } else {
      const uint8_t literal = static_cast<uint8_t>(random());
      bits.FixedSymbol(literal);
      expected.push_back(literal);
    }
  }
  bits.FixedSymbol(256);
  // Filter bytes: make every row's first byte 0 so the raw data stays as written.
  const Bytes stream = Zlib(bits.Finish(), expected);
  Bytes file = Signature();
  Append(file, Chunk("IHDR", GreyHeader(width, height)));
  for (size_t at = 0; at < stream.size();) {
    const size_t n = std::min<size_t>(1 + random() % 13, stream.size() - at);
    Append(file, Chunk("IDAT", Bytes(stream.begin() + at, stream.begin() + at + n)));
    at += n;
  }
  Append(file, Chunk("IEND", {}));
  const Decoded d = DecodeRaw(file);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(expected, d.raw);
}

// The file of a stream split into IDAT chunks of 1 to `longest` bytes.
Bytes InChunks(const Bytes& header, const Bytes& stream, std::mt19937& random, uint32_t longest) {
  Bytes file = Signature();
  Append(file, Chunk("IHDR", header));
  for (size_t at = 0; at < stream.size();) {
    const size_t n = std::min<size_t>(1 + random() % longest, stream.size() - at);
    Append(file, Chunk("IDAT", Bytes(stream.begin() + at, stream.begin() + at + n)));
    at += n;
  }
  Append(file, Chunk("IEND", {}));
  return file;
}

// A long stream in one IDAT chunk, so that most of it runs through the fast
// loop: literals and matches of every length and distance, first with the
// fixed codes, then with dynamic codes up to 15 bits whose longest ones go
// past the first-level tables and, with 13 extra bits, past what one 32-bit
// refill holds. Lengths and distances whose extra bits fit a first-level
// lookup, and those that do not, are both met many times. The third code
// gives most literals 4 to 6 bits, as photographs have them: one lookup then
// often holds two literals (and sometimes only one, the second's code
// running past the lookup), literals come in runs between matches, and the
// literals of 12 bits go past the first level. It ends with a long run of
// literals of 9 bits, the longest of the first level: the most input for
// each byte written. That stream is decoded again from chunks of 1 to 400
// bytes, so that the careful steps meet lookups of two literals at every
// offset, and the fast loop's runs of literals end where the room before a
// chunk's end does. The fourth code has short literals and short length
// codes, as palette pictures have them: lookups of two literals between
// matches that come every few symbols, in a block whose literal runs are
// short; it too is decoded again from small chunks.
TEST(PngInflate, EveryLengthAndDistanceThroughTheFastLoop) {
  enum Codes { kFixedCodes, kLongCodes, kShortLiterals, kShortCodes };
  // Long codes: literals 9 bits; lengths 6 to 15 bits, the end of the block
  // 15; distances 4 to 15 bits, the two farthest 15.
  std::vector<int> longLitLen(286, 9);
  longLitLen[256] = 15;
  for (int symbol = 257; symbol < 286; ++symbol) {
    longLitLen[symbol] = symbol < 265 ? 6 : symbol < 273 ? 7 : symbol < 281 ? 10 : symbol < 285 ? 14 : 15;
  }
  // Short literals: 0-7 of 4 bits, 8-15 of 5, 16-23 of 6, 24-31 of 8, 32-47
  // of 9; every other symbol 12 bits.
  std::vector<int> shortLitLen(286, 12);
  for (int symbol = 0; symbol < 48; ++symbol) shortLitLen[symbol] = symbol < 24 ? 4 + symbol / 8 : 8 + symbol / 32;
  // Short codes: literals 0-7 of 4 bits, 8-15 of 5, 16-31 of 9; lengths 3 to
  // 10 of 6 bits; every other symbol 12 bits.
  std::vector<int> shortCodes(286, 12);
  for (int symbol = 0; symbol < 32; ++symbol) shortCodes[symbol] = symbol < 8 ? 4 : symbol < 16 ? 5 : 9;
  for (int symbol = 257; symbol < 265; ++symbol) shortCodes[symbol] = 6;
  std::vector<int> distance(30);
  for (int symbol = 0; symbol < 30; ++symbol) {
    distance[symbol] = symbol < 8 ? 4 : symbol < 16 ? 6 : symbol < 24 ? 9 : symbol < 28 ? 12 : 15;
  }
  const std::vector<uint32_t> distanceCodes = CanonicalCodes(distance);

  static const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  const uint32_t width = 2047, height = 160;
  const size_t rawSize = size_t(width + 1) * height;
  for (const Codes codes : {kFixedCodes, kLongCodes, kShortLiterals, kShortCodes}) {
    const bool fixed = codes == kFixedCodes;
    const bool shortLiterals = codes == kShortLiterals || codes == kShortCodes;
    const char* const what = fixed                     ? "fixed codes"
                             : codes == kLongCodes     ? "long codes"
                             : codes == kShortLiterals ? "short literals"
                                                       : "short codes";
    const std::vector<int>& litLen = codes == kShortLiterals ? shortLitLen
                                     : codes == kShortCodes  ? shortCodes
                                                             : longLitLen;
    const std::vector<uint32_t> litLenCodes = CanonicalCodes(litLen);
    std::mt19937 random(7 + codes);
    Bytes expected;
    BitWriter bits;
    if (fixed) {
      bits.Bits(1, 1);
      bits.Bits(1, 2);
    } else {
      std::vector<int> lengths = litLen;
      lengths.insert(lengths.end(), distance.begin(), distance.end());
      DynamicHeader(bits, true, 286, 30, Plain(lengths));
    }
    // Short literals: one step in eight a match, and the last 5000 bytes literals only.
    const bool matchesOften = codes != kShortLiterals;
    auto symbol = [&](uint32_t value) {
      if (fixed) {
        bits.FixedSymbol(value);
      } else {
        bits.Code(litLenCodes[value], litLen[value]);
      }
    };
    uint32_t longestDistance = 0;
    while (expected.size() < rawSize) {
      const size_t room = rawSize - expected.size();
      const bool match = matchesOften ? random() % 4 != 0 : room > 5000 && random() % 8 == 0;
      if (expected.size() >= 4 && room > 258 && match) {
        // Lengths spread over every symbol; distances over every symbol as
        // far back as the data goes.
        const int lengthSymbol = random() % 29;
        const uint32_t length = kLengthBase[lengthSymbol] + random() % (1u << kLengthExtra[lengthSymbol]);
        int distanceSymbol = random() % 30;
        while (distanceSymbol > 0 && BitWriter::DistanceBase(distanceSymbol) > expected.size()) --distanceSymbol;
        const uint32_t spread = 1u << BitWriter::DistanceExtra(distanceSymbol);
        const uint32_t reach =
            std::min<uint32_t>(spread, uint32_t(expected.size()) + 1 - BitWriter::DistanceBase(distanceSymbol));
        const uint32_t back = BitWriter::DistanceBase(distanceSymbol) + random() % reach;
        if (fixed) {
          bits.FixedMatch(std::min<uint32_t>(length, 258), back);
        } else {
          symbol(257 + lengthSymbol);
          bits.Bits(length - kLengthBase[lengthSymbol], kLengthExtra[lengthSymbol]);
          bits.Code(distanceCodes[distanceSymbol], distance[distanceSymbol]);
          bits.Bits(back - BitWriter::DistanceBase(distanceSymbol), BitWriter::DistanceExtra(distanceSymbol));
        }
        for (uint32_t i = 0; i < length; ++i) expected.push_back(expected[expected.size() - back]);
        longestDistance = std::max(longestDistance, back);
      } else {
        const bool common = shortLiterals && random() % 8 != 0;
        const bool last = codes == kShortLiterals && room <= 5000;
        const uint8_t literal = static_cast<uint8_t>(last ? 32 + random() % 16 : common ? random() % 32 : random());
        symbol(literal);
        expected.push_back(literal);
      }
    }
    symbol(256);
    ASSERT_GT(longestDistance, 24577u) << "the farthest distance symbol was met";
    const Bytes stream = Zlib(bits.Finish(), expected);
    const Decoded d = DecodeRaw(Image(GreyHeader(width, height), stream));
    ASSERT_TRUE(d.ok) << what;
    EXPECT_TRUE(expected == d.raw) << what;
    if (shortLiterals) {
      const Decoded split = DecodeRaw(InChunks(GreyHeader(width, height), stream, random, 400));
      ASSERT_TRUE(split.ok) << what << " in chunks";
      EXPECT_TRUE(expected == split.raw) << what << " in chunks";
    }
  }
}

// Literals that one lookup gives two at a time, up to the image's last byte
// and one past it. Literals 0 and 1 have 2 bits, 2 has 3; the end of the block
// and lengths 3 and 4 have 3 bits; one distance code, distance 1.
TEST(PngInflate, TwoLiteralsOfOneLookupAtTheImagesEnd) {
  std::vector<int> lengths(259, 0);
  lengths[0] = 2, lengths[1] = 2, lengths[2] = 3, lengths[256] = 3, lengths[257] = 3, lengths[258] = 3;
  const std::vector<uint32_t> codes = CanonicalCodes(lengths);
  lengths.push_back(1);
  const struct {
    const char* what;
    std::vector<int> symbols;  // 258: a match of 4 at distance 1
    bool ok;
  } cases[] = {
      {"eight literals", {2, 0, 1, 2, 0, 1, 2, 0}, true},
      {"nine literals", {2, 0, 1, 2, 0, 1, 2, 0, 1}, false},
      {"a match, then three literals", {2, 258, 0, 1, 2}, true},
      // The last lookup holds two literals for the one byte left.
      {"a match, then four literals", {2, 258, 0, 1, 2, 0}, false},
  };
  for (const auto& c : cases) {
    BitWriter bits;
    DynamicHeader(bits, true, 259, 1, Plain(lengths));
    Bytes expected;
    for (int symbol : c.symbols) {
      bits.Code(codes[symbol], lengths[symbol]);
      if (symbol == 258) {
        bits.Code(0, 1);
        expected.insert(expected.end(), 4, expected.back());
      } else {
        expected.push_back(static_cast<uint8_t>(symbol));
      }
    }
    bits.Code(codes[256], 3);
    const Decoded d = DecodeRaw(Image(GreyHeader(3, 2), Zlib(bits.Finish(), expected)));
    EXPECT_EQ(c.ok, d.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(expected, d.raw) << c.what;
    } else {
      EXPECT_EQ(kPngErrorDamaged, d.errorCode) << c.what;
    }
  }
}

// ---- Unfiltering ----

// The filters as the PNG standard writes them, byte by byte with branches.
uint8_t ReferencePaeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

Bytes ReferenceUnfilter(int type, const Bytes& in, const Bytes* up, uint32_t unit) {
  Bytes out(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const int a = i >= unit ? out[i - unit] : 0;
    const int b = up ? (*up)[i] : 0;
    const int c = up && i >= unit ? (*up)[i - unit] : 0;
    const int predictor = type == 0   ? 0
                          : type == 1 ? a
                          : type == 2 ? b
                          : type == 3 ? (a + b) / 2
                                      : ReferencePaeth(a, b, c);
    out[i] = static_cast<uint8_t>(in[i] + predictor);
  }
  return out;
}

TEST(PngUnfilter, MatchesTheStandardForEveryTypeAndUnit) {
  std::mt19937 random(99);
  for (uint32_t unit : {1u, 2u, 3u, 4u, 6u, 8u}) {
    for (uint32_t pixels : {1u, 2u, 5u, 64u}) {
      const uint32_t count = unit * pixels;
      for (int type = 0; type <= 4; ++type) {
        for (bool withUp : {false, true}) {
          Bytes in(count), up(count);
          // Runs of equal bytes as well as noise, so that Paeth's ties occur.
          for (uint32_t i = 0; i < count; ++i) {
            in[i] = static_cast<uint8_t>(random() % 4 == 0 ? 0 : random());
            up[i] = static_cast<uint8_t>(random() % 3 == 0 ? 128 : random());
          }
          Bytes destination(count + 8, 0xEE);
          const uint8_t* row = nullptr;
          ASSERT_TRUE(
              UnfilterRow(type, in.data(), withUp ? up.data() : nullptr, destination.data(), count, unit, &row));
          const Bytes expected = ReferenceUnfilter(type, in, withUp ? &up : nullptr, unit);
          EXPECT_EQ(expected, Bytes(row, row + count)) << "type " << type << " unit " << unit << " pixels " << pixels;
          if (type == 0) {
            EXPECT_EQ(in.data(), row);  // None is not copied
          } else {
            EXPECT_EQ(0xEE, destination[count]);  // nothing written past the row
          }
        }
      }
    }
  }
}

TEST(PngUnfilter, RefusesFilterTypesAbove4) {
  const Bytes in(6, 1);
  Bytes destination(16);
  const uint8_t* row = nullptr;
  for (uint32_t type : {5u, 6u, 255u})
    EXPECT_FALSE(UnfilterRow(type, in.data(), nullptr, destination.data(), 6, 3, &row));
}

}  // namespace
