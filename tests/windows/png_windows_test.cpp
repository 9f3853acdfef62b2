// The PNG decoder's Windows edge: RCDATA resources linked into this program
// (png_resources.rc), and the bitmaps made from them, read back through GDI.
#include "pictures/png_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "pictures/png_decoder.h"
#include "tests/unit/png_test_files.h"

namespace {

using pngtest::Bytes;

// The result is a number dressed as a pointer, which the resource functions recognise. It must not
// be read or printed as text, which is why the failure messages use a separate description or the
// number itself.
const char* Id(int number) {
  return MAKEINTRESOURCEA(number);
}

// A record loaded from resource `name` and decoded.
struct Resource {
  PngDecoder decoder;
  bool ok;
  // Initialises the record before anything can fail, so the destructor has a valid record to clean
  // up even when loading or decoding is refused. Decoding is tried only after a successful load;
  // tests must check ok before using the decoder.
  explicit Resource(const char* name) {
    PngDecoderInit(&decoder);
    ok = PngLoadResource(&decoder, nullptr, name) && PngDecode(&decoder);
  }
  ~Resource() { PngDecoderCleanup(&decoder); }
};

// The bitmap's pixels as 32-bit top-down BGRA through GetDIBits: what Windows
// itself makes of the bitmap, colour table included.
std::vector<uint32_t> ReadBack(HBITMAP bitmap, LONG width, LONG height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height asks GDI for the top row first; a positive one would give the rows from the
  // bottom up and every comparison would be upside down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // At 32 bits a row is exactly four bytes times the width, with no padding, so a plain vector of
  // width * height pixels fits what GetDIBits writes.
  std::vector<uint32_t> pixels(size_t(width) * height);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(height, rows);
  // The fourth byte is alpha or filler depending on the bitmap, so it is cleared and only
  // 0x00RRGGBB is compared.
  for (uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
  return pixels;
}

// The same pixels computed from PngConvertRows and the decoder's colour table.
std::vector<uint32_t> Expected(PngDecoder* decoder, PngOutputFormat format = kPngDefaultFormat) {
  PngBitmapLayout layout;
  EXPECT_TRUE(PngDescribeBitmap(decoder, format, &layout));
  // Sized by the stride and not by the width, because bitmap rows may end in padding; the row
  // address below uses the same stride.
  std::vector<uint8_t> bits(size_t(layout.stride) * decoder->height);
  EXPECT_TRUE(PngConvertRows(decoder, bits.data(), format));
  std::vector<uint32_t> pixels;
  for (uint32_t y = 0; y < decoder->height; ++y) {
    const uint8_t* row = bits.data() + size_t(y) * layout.stride;
    for (uint32_t x = 0; x < decoder->width; ++x) {
      if (layout.bitCount >= 24) {
        // Steps three or four bytes per pixel. The first three are blue, green and red; a fourth
        // is passed over, to match the byte cleared in ReadBack.
        const uint8_t* p = row + x * (layout.bitCount / 8);
        pixels.push_back(p[0] | (p[1] << 8) | (p[2] << 16));
      } else {
        const uint32_t bit = x * layout.bitCount;
        // The leftmost pixel sits in the highest bits of a byte. With 4 bits and x = 3, bit is 12,
        // so byte 1 is shifted by 8 - 4 - 4 = 0 and masked with 15, giving its low half. With 1
        // bit and x = 10, byte 1 is shifted by 5.
        const uint32_t index = (row[bit / 8] >> (8 - layout.bitCount - bit % 8)) & ((1u << layout.bitCount) - 1);
        const PngColorEntry& c = layout.colors[index];
        pixels.push_back(c.blue | (c.green << 8) | (c.red << 16));
      }
    }
  }
  return pixels;
}

TEST(PngLoadResource, TakesTheBytesOfAnRcdataResource) {
  PngDecoder decoder;
  PngDecoderInit(&decoder);
  ASSERT_TRUE(PngLoadResource(&decoder, nullptr, Id(401)));
  HRSRC resource = FindResourceA(nullptr, Id(401), RT_RCDATA);
  ASSERT_NE(nullptr, resource);
  // The same address proves that the decoder points into the module's own resource and made no
  // copy, in line with the borrowed source kind checked below.
  EXPECT_EQ(LockResource(LoadResource(nullptr, resource)), decoder.sourceData);
  EXPECT_EQ(SizeofResource(nullptr, resource), decoder.sourceSize);
  EXPECT_EQ(kPngSourceBorrowed, decoder.sourceKind);
  EXPECT_EQ(kPngStageParsed, decoder.stage);
  EXPECT_EQ(kPngOk, decoder.errorCode);
  EXPECT_EQ(32u, decoder.width);
  EXPECT_EQ(32u, decoder.height);
  EXPECT_EQ(2, decoder.colorType);
  EXPECT_EQ(8, decoder.bitDepth);
  // The signature takes 8 bytes, then the first chunk has a 4-byte length and a 4-byte type, so
  // the header's data starts at offset 16.
  EXPECT_EQ(decoder.sourceData + 16, decoder.headerData);

  // A second load is refused, and the first image stays.
  EXPECT_FALSE(PngLoadResource(&decoder, nullptr, Id(402)));
  EXPECT_EQ(kPngErrorAlreadyLoaded, decoder.errorCode);
  EXPECT_EQ(2, decoder.colorType);
  PngDecoderCleanup(&decoder);
  EXPECT_EQ(nullptr, decoder.sourceData);

  // By name, and with the module given.
  ASSERT_TRUE(PngLoadResource(&decoder, GetModuleHandleA(nullptr), "PNGNAMED"));
  EXPECT_EQ(0, decoder.colorType);
  PngDecoderCleanup(&decoder);
}

TEST(PngLoadResource, RefusalsLeaveTheRecordReusable) {
  const struct {
    const char* what;
    const char* name;
    uint32_t errorCode;
  } cases[] = {{"no such resource", Id(499), kPngErrorNoResource},
               {"no such name", "NOSUCHPNG", kPngErrorNoResource},
               {"same number, another type", Id(407), kPngErrorNoResource},
               {"empty resource", Id(404), kPngErrorBadResource},
               {"damaged signature", Id(405), kPngErrorDamaged}};
  // Each refusal gets a record of its own, which must then take a good picture without a cleanup
  // in between: a refused load may leave nothing behind that would count as already loaded.
  for (const auto& c : cases) {
    PngDecoder decoder;
    PngDecoderInit(&decoder);
    EXPECT_FALSE(PngLoadResource(&decoder, nullptr, c.name)) << c.what;
    EXPECT_EQ(c.errorCode, decoder.errorCode) << c.what;
    EXPECT_EQ(kPngStageEmpty, decoder.stage) << c.what;
    EXPECT_EQ(kPngSourceNone, decoder.sourceKind) << c.what;
    EXPECT_TRUE(PngLoadResource(&decoder, nullptr, Id(401))) << c.what;
    PngDecoderCleanup(&decoder);
  }
}

TEST(PngCreateBitmap, DibSectionHoldsTheConvertedRows) {
  Resource rgb(Id(401));
  ASSERT_TRUE(rgb.ok);
  HBITMAP bitmap = PngCreateBitmap(&rgb.decoder, nullptr, kPngDefaultFormat, false);
  ASSERT_NE(nullptr, bitmap);
  DIBSECTION section = {};
  // For a DIB section GetObject fills the whole structure and returns its size; for another bitmap
  // it would fill only the BITMAP part, so the returned size tells them apart.
  ASSERT_EQ(int(sizeof(section)), GetObject(bitmap, sizeof(section), &section));
  EXPECT_EQ(32, section.dsBm.bmWidth);
  EXPECT_EQ(32, section.dsBm.bmHeight);
  EXPECT_EQ(24, section.dsBm.bmBitsPixel);
  // 32 pixels of 3 bytes are 96, already a multiple of four, so the rows have no padding.
  EXPECT_EQ(96, section.dsBm.bmWidthBytes);
  ASSERT_NE(nullptr, section.dsBm.bmBits);
  // Top-down: the section's first bytes are the first row, and GetDIBits,
  // asked for top-down rows, gives the picture the right way up.

  std::vector<uint8_t> converted(96 * 32);
  ASSERT_TRUE(PngConvertRows(&rgb.decoder, converted.data(), kPngDefaultFormat));
  EXPECT_EQ(0, memcmp(converted.data(), section.dsBm.bmBits, converted.size()));
  EXPECT_EQ(Expected(&rgb.decoder), ReadBack(bitmap, 32, 32));

  // A second bitmap of the same image is a bitmap of its own.
  HBITMAP again = PngCreateBitmap(&rgb.decoder, nullptr, kPngDefaultFormat, false);
  ASSERT_NE(nullptr, again);
  EXPECT_NE(bitmap, again);
  EXPECT_EQ(ReadBack(bitmap, 32, 32), ReadBack(again, 32, 32));
  // Making a bitmap does not use up the decoded image; the stage stays the same and any number of
  // bitmaps can follow.
  EXPECT_EQ(kPngStageDecoded, rgb.decoder.stage);
  DeleteObject(again);
  DeleteObject(bitmap);
}

TEST(PngCreateBitmap, DeviceBitmapOnRequest) {
  for (int id : {401, 402, 403, 406}) {
    Resource image(Id(id));
    ASSERT_TRUE(image.ok) << id;
    HBITMAP bitmap = PngCreateBitmap(&image.decoder, nullptr, kPngDefaultFormat, true);
    ASSERT_NE(nullptr, bitmap) << id;
    BITMAP info = {};
    ASSERT_EQ(int(sizeof(info)), GetObject(bitmap, sizeof(info), &info));
    EXPECT_EQ(nullptr, info.bmBits) << id;  // not a section
    // The device bitmap has its own memory layout, so it cannot be compared byte by byte like the
    // section; both sides are brought to 32-bit colours first.
    EXPECT_EQ(Expected(&image.decoder), ReadBack(bitmap, 32, 32)) << id;
    DeleteObject(bitmap);
  }
}

// The colour table Windows keeps with the section: the palette, or a grey ramp.
TEST(PngCreateBitmap, ColourTablesOfPaletteAndGreyImages) {
  const struct {
    int id;
    WORD bitCount;
    UINT entries;
  } cases[] = {{402, 1, 2}, {406, 4, 4}};
  for (const auto& c : cases) {
    Resource image(Id(c.id));
    ASSERT_TRUE(image.ok);
    HBITMAP bitmap = PngCreateBitmap(&image.decoder, nullptr, kPngDefaultFormat, false);
    ASSERT_NE(nullptr, bitmap);
    DIBSECTION section = {};
    GetObject(bitmap, sizeof(section), &section);
    EXPECT_EQ(c.bitCount, section.dsBm.bmBitsPixel) << c.id;
    HDC memory = CreateCompatibleDC(nullptr);
    // GetDIBColorTable reads the table of the section selected into the device context, so the
    // bitmap has to be selected here and taken out again before it is deleted.
    HGDIOBJ old = SelectObject(memory, bitmap);
    RGBQUAD table[256] = {};
    const UINT got = GetDIBColorTable(memory, 0, 256, table);
    SelectObject(memory, old);
    DeleteDC(memory);
    // Windows may report the full table of the bit depth, up to 16 entries at 4 bits, although the
    // palette of 406 has only 4. So the count is a lower bound, and just the used entries are
    // compared.
    EXPECT_LE(c.entries, got) << c.id;
    PngBitmapLayout layout;
    ASSERT_TRUE(PngDescribeBitmap(&image.decoder, kPngDefaultFormat, &layout));
    for (UINT i = 0; i < c.entries; ++i) {
      EXPECT_EQ(layout.colors[i].blue, table[i].rgbBlue) << c.id << " entry " << i;
      EXPECT_EQ(layout.colors[i].green, table[i].rgbGreen) << c.id << " entry " << i;
      EXPECT_EQ(layout.colors[i].red, table[i].rgbRed) << c.id << " entry " << i;
    }
    DeleteObject(bitmap);
  }
  // The 1-bit palette of basn3p01 is given by its PLTE chunk.
  Resource indexed(Id(402));
  ASSERT_TRUE(indexed.ok);
  const uint8_t* plte = indexed.decoder.paletteData;
  EXPECT_EQ(2u, indexed.decoder.paletteCount);
  HBITMAP bitmap = PngCreateBitmap(&indexed.decoder, nullptr, kPngDefaultFormat, false);
  const std::vector<uint32_t> pixels = ReadBack(bitmap, 32, 32);
  DeleteObject(bitmap);
  // PLTE holds red, green, blue per entry, while a pixel read back is 0x00RRGGBB, so byte 0 is
  // shifted by 16 and byte 2 by none. The second entry starts at byte 3.
  const uint32_t first = plte[2] | (plte[1] << 8) | (plte[0] << 16),
                 second = plte[5] | (plte[4] << 8) | (plte[3] << 16);
  for (uint32_t pixel : pixels) EXPECT_TRUE(pixel == first || pixel == second);
}

TEST(PngCreateBitmap, FormatsAndAdam7) {
  Resource rgba(Id(403));
  ASSERT_TRUE(rgba.ok);
  HBITMAP full = PngCreateBitmap(&rgba.decoder, nullptr, kPngDefaultFormat, false);
  HBITMAP noAlpha = PngCreateBitmap(&rgba.decoder, nullptr, kPngFormatRgbaAsRgb8, false);
  ASSERT_NE(nullptr, full);
  ASSERT_NE(nullptr, noAlpha);
  BITMAP a = {}, b = {};
  GetObject(full, sizeof(a), &a);
  GetObject(noAlpha, sizeof(b), &b);
  EXPECT_EQ(32, a.bmBitsPixel);
  EXPECT_EQ(24, b.bmBitsPixel);
  EXPECT_EQ(ReadBack(full, 32, 32), ReadBack(noAlpha, 32, 32));  // same colours, alpha dropped
  DeleteObject(full);
  DeleteObject(noAlpha);

  // Both resources hold the same picture, one stored row by row and one in Adam7 passes, so equal
  // pixels show that the passes were put back in place.
  Resource plain(Id(401)), interlaced(Id(408));
  ASSERT_TRUE(plain.ok && interlaced.ok);
  HBITMAP one = PngCreateBitmap(&plain.decoder, nullptr, kPngDefaultFormat, false);
  HBITMAP two = PngCreateBitmap(&interlaced.decoder, nullptr, kPngDefaultFormat, false);
  EXPECT_EQ(ReadBack(one, 32, 32), ReadBack(two, 32, 32));
  DeleteObject(one);
  DeleteObject(two);
}

TEST(PngCreateBitmap, Refusals) {
  // Before a decode.
  PngDecoder decoder;
  PngDecoderInit(&decoder);
  ASSERT_TRUE(PngLoadResource(&decoder, nullptr, Id(401)));
  // The picture is loaded but not decoded, so there are no rows to convert yet. The refusal does
  // no harm to the record: the same one is decoded below.
  EXPECT_EQ(nullptr, PngCreateBitmap(&decoder, nullptr, kPngDefaultFormat, false));
  EXPECT_EQ(kPngErrorWrongStage, decoder.errorCode);

  // A format word of another image.
  ASSERT_TRUE(PngDecode(&decoder));
  for (bool device : {false, true}) {
    // Picture 401 has no alpha channel, so a format that drops alpha does not fit it. Both the
    // section and the device path must refuse.
    EXPECT_EQ(nullptr, PngCreateBitmap(&decoder, nullptr, kPngFormatRgbaAsRgb8, device));
    EXPECT_EQ(kPngErrorBadFormat, decoder.errorCode);
  }
  PngDecoderCleanup(&decoder);

  // A row of filter type 5: no bitmap, and the error code is left as it was.
  using namespace pngtest;
  // Two rows of a 2 x 2 grey picture, each a filter byte and two samples: 0, 1, 2 and then 5, 3,
  // 4. PNG defines the filters 0 to 4. PngDecode still succeeds, so the fault shows only when the
  // rows are converted.
  const Bytes file = Image(HeaderData(2, 2, 8, 0), ZlibStored({0, 1, 2, 5, 3, 4}));
  for (bool device : {false, true}) {
    PngDecoderInit(&decoder);
    ASSERT_TRUE(PngLoadBytes(&decoder, file.data(), static_cast<uint32_t>(file.size())));
    ASSERT_TRUE(PngDecode(&decoder));
    EXPECT_EQ(nullptr, PngCreateBitmap(&decoder, nullptr, kPngDefaultFormat, device));
    // After this failure the error code says nothing, so a caller must go by the null bitmap.
    EXPECT_EQ(kPngOk, decoder.errorCode);
    PngDecoderCleanup(&decoder);
  }
}

TEST(PngBuildBitmapInfo, HeaderOfTheDefaultFormat) {
  const struct {
    int id;
    WORD bitCount;
    DWORD colorsUsed;
    PngOutputFormat format;
  } cases[] = {{401, 24, 0, 0x0208010C}, {402, 1, 0, 0x03010100}, {403, 32, 0, 0x0608010E}, {406, 4, 4, 0x0002010B}};
  for (const auto& c : cases) {
    PngDecoder decoder;
    PngDecoderInit(&decoder);
    // Loading is enough here: the header is built from the parsed chunks, so PngDecode is not
    // called.
    ASSERT_TRUE(PngLoadResource(&decoder, nullptr, Id(c.id)));
    PngBitmapInfo info;
    // BITMAPINFO declares room for a single colour, so a palette needs the larger structure behind
    // the pointer. A plain BITMAPINFO would be overrun by the 4 entries of picture 406.
    EXPECT_EQ(c.format, PngBuildBitmapInfo(&decoder, reinterpret_cast<BITMAPINFO*>(&info)));
    EXPECT_EQ(40u, info.bmiHeader.biSize);
    EXPECT_EQ(32, info.bmiHeader.biWidth);
    // Negative for top-down rows, the order in which PngConvertRows writes them.
    EXPECT_EQ(-32, info.bmiHeader.biHeight);
    EXPECT_EQ(1, info.bmiHeader.biPlanes);
    EXPECT_EQ(c.bitCount, info.bmiHeader.biBitCount);
    EXPECT_EQ(DWORD(BI_RGB), info.bmiHeader.biCompression);
    // Zero is allowed for uncompressed BI_RGB bitmaps, where the size follows from the other
    // fields.
    EXPECT_EQ(0u, info.bmiHeader.biSizeImage);
    EXPECT_EQ(c.colorsUsed, info.bmiHeader.biClrUsed);
    EXPECT_EQ(0u, info.bmiHeader.biClrImportant);
    PngDecoderCleanup(&decoder);
  }
}

}  // namespace
