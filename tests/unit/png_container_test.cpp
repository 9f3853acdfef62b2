// The PNG container: signature, chunk walk, header checks and the record's life.
#include <gtest/gtest.h>

#include <cstring>

#include "pictures/png_decoder.h"
#include "tests/unit/png_test_files.h"

namespace {

using namespace pngtest;

// Four grey pixels of 8 bits by two rows. The cases below vary one argument at a time from these
// values; the optional arguments after the colour type are interlace, compression and filter
// method, in that order.
const Bytes kGreyHeader = HeaderData(4, 2, 8, 0);
// Loading walks the chunks without inflating them, so this ten-byte stream also serves headers of
// quite other dimensions, where decoding it would fail.
const Bytes kStream = ZlibStored(Bytes(2 * 5, 0));  // two rows: filter byte + 4 pixels

// The file comes in by value, so the shared constants stay whole. As an example, a cut at 8 + 8 +
// 13 keeps the signature, the length and type of IHDR and its 13 data bytes, but drops the CRC,
// which is enough for the chunk not to fit.
Bytes Cut(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// Works on its own copy as well. The offset is not checked and must lie inside the bytes.
Bytes WithByte(Bytes bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

// One file and the code its load must leave. The code also decides the expected stage and source
// kind, so a case needs no other field.
struct ParseCase {
  const char* what;
  Bytes file;
  uint32_t errorCode;  // 0: loads
};

class PngParse : public ::testing::TestWithParam<ParseCase> {};

// A refused load must leave the record empty and with no source, not half filled, which is what
// lets the same record be loaded again. A successful one only borrows the caller's bytes. The code
// is compared on success too, so loading has to leave it at 0.
TEST_P(PngParse, GivesTheExpectedCode) {
  const ParseCase& c = GetParam();
  Loaded image(c.file);
  EXPECT_EQ(c.errorCode == 0, image.loaded) << c.what;
  EXPECT_EQ(c.errorCode, image.decoder.errorCode) << c.what;
  EXPECT_EQ(image.loaded ? kPngStageParsed : kPngStageEmpty, image.decoder.stage) << c.what;
  EXPECT_EQ(image.loaded ? kPngSourceBorrowed : kPngSourceNone, image.decoder.sourceKind) << c.what;
}

// Built from the two constants above, so it has to stay below them: constants of one file are
// initialised in the order they are written.
const Bytes kGood = Image(kGreyHeader, kStream);

// The size cases separate the limits. Width 65532 gives 65533 x 65536 = 4294770688 raw bytes,
// which still fits 32 bits. Width 0x40000000 at 8 bytes a pixel is 2^33, so in 32 bits a row would
// shrink to its filter byte and four rows to 4 bytes. Width 0x7FFFFFFF at 2 bits needs 4 x (2^29 +
// 1) raw bytes, but 4 x 2^30 = 2^32 in the bitmap. Width 0x80000000 has small rows at 1 bit, so
// only the limit on the width refuses it.
INSTANTIATE_TEST_SUITE_P(
    Files, PngParse,
    ::testing::Values(
        ParseCase{"well formed", kGood, 0}, ParseCase{"15 bytes", Cut(kGood, 15), kPngErrorDamaged},
        ParseCase{"16 bytes, no room for a chunk", Cut(kGood, 16), kPngErrorDamaged},
        ParseCase{"signature byte 0", WithByte(kGood, 0, 0x88), kPngErrorDamaged},
        ParseCase{"signature byte 7", WithByte(kGood, 7, 0x0B), kPngErrorDamaged},
        ParseCase{"tEXt before IHDR", File({Chunk("tEXt", {'a', 0, 'b'}), Chunk("IHDR", kGreyHeader)}),
                  kPngErrorDamaged},
        ParseCase{"width 0", Image(HeaderData(0, 2, 8, 0), kStream), kPngErrorDamaged},
        ParseCase{"height 0", Image(HeaderData(4, 0, 8, 0), kStream), kPngErrorDamaged},
        ParseCase{"IHDR of 12 bytes", File({Chunk("IHDR", Cut(kGreyHeader, 12)), Chunk("IDAT", kStream)}),
                  kPngErrorDamaged},
        ParseCase{"IHDR running past the end", Cut(File({Chunk("IHDR", kGreyHeader)}), 8 + 8 + 13), kPngErrorDamaged},
        ParseCase{"RGB at 4 bits", Image(HeaderData(4, 2, 4, 2), kStream), kPngErrorUnsupported},
        ParseCase{"indexed at 16 bits", Image(HeaderData(4, 2, 16, 3), kStream), kPngErrorUnsupported},
        ParseCase{"colour type 5", Image(HeaderData(4, 2, 8, 5), kStream), kPngErrorUnsupported},
        ParseCase{"grey at 3 bits", Image(HeaderData(4, 2, 3, 0), kStream), kPngErrorUnsupported},
        ParseCase{"interlace 2", Image(HeaderData(4, 2, 8, 0, 2), kStream), kPngErrorUnsupported},
        ParseCase{"compression 1", Image(HeaderData(4, 2, 8, 0, 0, 1), kStream), kPngErrorUnsupported},
        ParseCase{"filter method 1", Image(HeaderData(4, 2, 8, 0, 0, 0, 1), kStream), kPngErrorUnsupported},
        ParseCase{"ancillary chunks before IDAT",
                  File({Chunk("IHDR", kGreyHeader), Chunk("tEXt", {'k', 0, 'v'}), Chunk("gAMA", {0, 1, 0x86, 0xA0}),
                        Chunk("IDAT", kStream), Chunk("IEND", {})}),
                  0},
        ParseCase{"critical chunk ABCD", File({Chunk("IHDR", kGreyHeader), Chunk("ABCD", {1}), Chunk("IDAT", kStream)}),
                  kPngErrorUnsupported},
        ParseCase{"ancillary chunk aBCD",
                  File({Chunk("IHDR", kGreyHeader), Chunk("aBCD", {1}), Chunk("IDAT", kStream)}), 0},
        ParseCase{"critical chunk after IEND",
                  File({Chunk("IHDR", kGreyHeader), Chunk("IDAT", kStream), Chunk("IEND", {}), Chunk("XYZW", {})}),
                  kPngErrorUnsupported},
        ParseCase{"first letter of IHDR in lower case", File({Chunk("iHDR", kGreyHeader), Chunk("IDAT", kStream)}), 0},
        ParseCase{"chunk running past the end ends the walk",
                  Cut(File({Chunk("IHDR", kGreyHeader), Chunk("IDAT", kStream), Chunk("ABCD", Bytes(100, 0))}),
                      8 + 25 + 12 + kStream.size() + 20),
                  0},
        ParseCase{"damaged CRCs", File({Chunk("IHDR", kGreyHeader, true), Chunk("IDAT", kStream, true)}), 0},
        // 32-bit sizes: (65535 + 1) x 65536 bytes of raw data is 2^32.
        ParseCase{"raw size of 2^32", Image(HeaderData(65535, 65536, 8, 0), kStream), kPngErrorDamaged},
        ParseCase{"raw and bitmap sizes just below 2^32", Image(HeaderData(65532, 65536, 8, 0), kStream), 0},
        ParseCase{"RGBA 16 of 65536 x 65536", Image(HeaderData(65536, 65536, 16, 6), kStream), kPngErrorDamaged},
        ParseCase{"raw size wrapping to a small number", Image(HeaderData(0x40000000, 4, 16, 6), kStream),
                  kPngErrorDamaged},
        // 2-bit grey widens to a 4-bit bitmap twice the size of the raw rows.
        ParseCase{"raw size fits, bitmap does not", Image(HeaderData(0x7FFFFFFF, 4, 2, 0), kStream), kPngErrorDamaged},
        ParseCase{"width above 2^31 - 1", Image(HeaderData(0x80000000u, 1, 1, 0), kStream), kPngErrorDamaged}));

TEST(PngParse, FillsTheHeaderFieldsAndPointers) {
  // 769 / 3 leaves 256 entries and a remainder of 1, which must not be counted as an entry.
  Bytes palette(769, 7);  // 256 whole entries and one stray byte
  const Bytes file =
      File({Chunk("IHDR", HeaderData(300, 200, 4, 3, 1)), Chunk("PLTE", palette), Chunk("PLTE", Bytes(6, 1)),
            Chunk("tEXt", {'a', 0}), Chunk("IDAT", kStream), Chunk("IDAT", kStream), Chunk("IEND", {})});
  Loaded image(file);
  ASSERT_TRUE(image.loaded);
  const PngDecoder& d = image.decoder;
  const uint8_t* start = image.file.data();
  EXPECT_EQ(300u, d.width);
  EXPECT_EQ(200u, d.height);
  EXPECT_EQ(3, d.colorType);
  EXPECT_EQ(4, d.bitDepth);
  EXPECT_EQ(1, d.interlace);
  // The signature takes 8 bytes, then the chunk's length and type 4 each, so the header's data
  // begins at 16.
  EXPECT_EQ(start + 16, d.headerData);
  // IHDR ends at 8 + 12 + 13 = 33; 8 more bytes skip the palette chunk's length and type.
  EXPECT_EQ(start + 33 + 8, d.paletteData);  // the first PLTE counts
  EXPECT_EQ(256u, d.paletteCount);
  // Unlike the palette pointer, this one stands on the chunk's length field, not on its data: 33 +
  // 781 + 18 + 14 = 846. The second IDAT does not move it.
  EXPECT_EQ(start + 33 + 12 + 769 + 12 + 6 + 12 + 2, d.firstIdat);
  EXPECT_EQ(start, d.sourceData);
  EXPECT_EQ(file.size(), d.sourceSize);
}

// An indexed image with neither palette nor data still loads, with null pointers and a count of
// zero. The refusal comes later, from PngDecode, so code that runs between the two must expect
// these nulls.
TEST(PngParse, MissingPaletteAndDataAreNotRefusedByTheWalk) {
  Loaded image(File({Chunk("IHDR", HeaderData(1, 1, 8, 3))}));
  ASSERT_TRUE(image.loaded);
  EXPECT_EQ(nullptr, image.decoder.paletteData);
  EXPECT_EQ(0u, image.decoder.paletteCount);
  EXPECT_EQ(nullptr, image.decoder.firstIdat);
}

// The case of the first letter is ignored when a known type is recognised, so iHDR is still a
// header. The other letters must match exactly: IHDr is unknown, and its capital first letter
// makes it critical.
TEST(PngChunkHeader, ClassifiesChunkTypes) {
  const struct {
    const char* type;
    uint32_t kind;
  } cases[] = {{"IHDR", kPngChunkHeader},
               {"iHDR", kPngChunkHeader},
               {"PLTE", kPngChunkPalette},
               {"pLTE", kPngChunkPalette},
               {"IDAT", kPngChunkData},
               {"IEND", kPngChunkEnd},
               {"IHDr", kPngChunkUnknownCritical},
               {"ABCD", kPngChunkUnknownCritical},
               {"aBCD", kPngChunkAncillary},
               {"tEXt", kPngChunkAncillary}};
  for (const auto& c : cases) {
    const Bytes chunk = Chunk(c.type, {1, 2, 3});
    PngDecoder decoder;
    PngDecoderInit(&decoder);
    // The record is filled by hand to read one bare chunk with no signature before it; the reader
    // starts at the cursor and takes its end from the source fields.
    decoder.sourceData = chunk.data();
    decoder.sourceSize = static_cast<uint32_t>(chunk.size());
    decoder.chunkCursor = chunk.data();
    uint32_t kind = 99, length = 0, crc = 0;
    ASSERT_TRUE(PngReadChunkHeader(&decoder, &kind, &length, &crc)) << c.type;
    EXPECT_EQ(c.kind, kind) << c.type;
    EXPECT_EQ(3u, length);
    // The sum covers the type and the data but not the length: 4 + 3 = 7 bytes, from offset 4.
    EXPECT_EQ(Crc32(chunk.data() + 4, 7), crc);
  }
}

TEST(PngChunkHeader, FailsWhenTheChunkDoesNotFit) {
  const Bytes chunk = Chunk("tEXt", {1, 2, 3});
  // A chunk without data already takes 12 bytes, so 11 cannot hold one. The last size, 14 of 15,
  // lacks a single byte of the CRC.
  for (size_t size : {size_t(0), size_t(11), chunk.size() - 1}) {
    PngDecoder decoder;
    PngDecoderInit(&decoder);
    decoder.sourceData = chunk.data();
    decoder.sourceSize = static_cast<uint32_t>(size);
    decoder.chunkCursor = chunk.data();
    uint32_t kind = 0, length = 0, crc = 0;
    EXPECT_FALSE(PngReadChunkHeader(&decoder, &kind, &length, &crc)) << size;
  }
  // A declared length near 2^32 must not wrap the end test.
  Bytes huge = chunk;
  // Added in 32 bits, 0xFFFFFFFF + 12 gives 11, which would seem to fit in the 15 bytes present.
  huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
  PngDecoder decoder;
  PngDecoderInit(&decoder);
  decoder.sourceData = huge.data();
  decoder.sourceSize = static_cast<uint32_t>(huge.size());
  decoder.chunkCursor = huge.data();
  uint32_t kind = 0, length = 0, crc = 0;
  EXPECT_FALSE(PngReadChunkHeader(&decoder, &kind, &length, &crc));
}

TEST(PngRecord, SecondLoadIsRefusedUntilCleanup) {
  // Declared before the record that borrows it at the end of the test, so that the bytes outlive
  // the record.
  const Bytes other = Image(HeaderData(9, 9, 8, 0), kStream);
  Loaded image(kGood);
  ASSERT_TRUE(image.loaded);
  // The refusal writes the error code but leaves the stage, the fields and the source of the first
  // image alone.
  EXPECT_FALSE(PngLoadBytes(&image.decoder, other.data(), static_cast<uint32_t>(other.size())));
  EXPECT_EQ(kPngErrorAlreadyLoaded, image.decoder.errorCode);
  EXPECT_EQ(4u, image.decoder.width);  // the first image stays
  EXPECT_EQ(image.file.data(), image.decoder.sourceData);

  PngDecoderCleanup(&image.decoder);
  const PngDecoder zero = {};
  // Compares the whole record, so a field added to PngDecoder has to be cleared by the cleanup
  // too.
  EXPECT_EQ(0, memcmp(&zero, &image.decoder, sizeof(zero)));
  EXPECT_TRUE(PngLoadBytes(&image.decoder, other.data(), static_cast<uint32_t>(other.size())));
  EXPECT_EQ(9u, image.decoder.width);
}

// No cleanup is needed between the two loads, because the failed one goes back to the empty stage.
// The second load also replaces the old error code.
TEST(PngRecord, FailedLoadCanBeRetried) {
  const Bytes bad = WithByte(kGood, 1, 'Q');
  PngDecoder decoder;
  PngDecoderInit(&decoder);
  EXPECT_FALSE(PngLoadBytes(&decoder, bad.data(), static_cast<uint32_t>(bad.size())));
  EXPECT_EQ(kPngStageEmpty, decoder.stage);
  EXPECT_EQ(kPngSourceNone, decoder.sourceKind);
  EXPECT_TRUE(PngLoadBytes(&decoder, kGood.data(), static_cast<uint32_t>(kGood.size())));
  EXPECT_EQ(kPngOk, decoder.errorCode);
  PngDecoderCleanup(&decoder);
}

TEST(PngRecord, CleanupFreesAHeapSource) {
  // Source kind 1 is the decoder's to free (a leak checker sees the result).
  uint8_t* copy = static_cast<uint8_t*>(PngAllocate(static_cast<uint32_t>(kGood.size())));
  ASSERT_NE(nullptr, copy);
  memcpy(copy, kGood.data(), kGood.size());
  PngDecoder decoder;
  PngDecoderInit(&decoder);
  // These steps stand in for PngLoadBytes, which would mark the source as borrowed. The source
  // fields come first, since the chunk walk reads them.
  decoder.sourceData = copy;
  decoder.sourceSize = static_cast<uint32_t>(kGood.size());
  decoder.sourceKind = kPngSourceHeap;
  ASSERT_TRUE(PngParseChunks(&decoder));
  // PngDecode refuses a record at the wrong stage, and the stage is set by hand here because the
  // walk was called directly.
  decoder.stage = kPngStageParsed;
  ASSERT_TRUE(PngDecode(&decoder));
  // From here the copy belongs to no one and must not be read or freed again; the cleared pointer
  // checked next shows that the record has let go of it.
  PngDecoderCleanup(&decoder);
  EXPECT_EQ(nullptr, decoder.sourceData);
  EXPECT_EQ(kPngStageEmpty, decoder.stage);
}

}  // namespace
