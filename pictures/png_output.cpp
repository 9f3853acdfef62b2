// Bitmap output, portable part: the bitmap formats, their colour tables, and
// the conversion of reconstructed rows (Adam7 passes put in place) into
// top-down Windows bitmap rows: blue-green-red order, rows padded to 4 bytes.
#include <cstring>

#include "pictures/png_container.h"
#include "pictures/png_decoder.h"

namespace {

// The conversion codes; 1 to 5 belong to 16-bit layouts no bitmap uses.
enum ConversionCode : uint8_t {
  kCopy = 0,
  kFirstOfTwo = 6,
  kRgb16ToBgr = 7,
  kRgba16ToBgr = 8,
  kRgba16ToBgra = 9,
  kFirstOfFour = 10,
  kWiden2To4 = 11,
  kRgbToBgr = 12,
  kRgbaToBgr = 13,
  kRgbaToBgra = 14,
  kConversionCount = 15,
};

constexpr uint32_t kFormatFlag = 0x100;
constexpr uint32_t kRowSlack = 8;    // room after each reconstructed row
constexpr uint32_t kPassSlack = 16;  // room after each converted pass row

struct BitmapFormat {
  uint8_t colorType;
  uint8_t bitDepth;
  uint8_t code;
  uint8_t bitCount;
};

// Every bitmap format; the first row of each (colour type, bit depth) is its default.
const BitmapFormat kBitmapFormats[] = {
    {0, 1, kCopy, 1},          {0, 2, kWiden2To4, 4},   {0, 4, kCopy, 4},           {0, 8, kCopy, 8},
    {0, 16, kFirstOfTwo, 8},   {2, 8, kRgbToBgr, 24},   {2, 16, kRgb16ToBgr, 24},   {3, 1, kCopy, 1},
    {3, 2, kWiden2To4, 4},     {3, 4, kCopy, 4},        {3, 8, kCopy, 8},           {4, 8, kFirstOfTwo, 8},
    {4, 16, kFirstOfFour, 8},  {6, 8, kRgbaToBgra, 32}, {6, 16, kRgba16ToBgra, 32}, {6, 8, kRgbaToBgr, 24},
    {6, 16, kRgba16ToBgr, 24},
};

PngOutputFormat FormatWord(const BitmapFormat& format) {
  return (uint32_t(format.colorType) << 24) | (uint32_t(format.bitDepth) << 16) | kFormatFlag | format.code;
}

// The bitmap format of `word` for this image (kPngDefaultFormat: its default); null when none suits.
const BitmapFormat* FindFormat(const PngDecoder* decoder, PngOutputFormat word) {
  for (const BitmapFormat& format : kBitmapFormats) {
    if (format.colorType != decoder->colorType || format.bitDepth != decoder->bitDepth) continue;
    if (word == kPngDefaultFormat || word == FormatWord(format)) return &format;
  }
  return nullptr;
}

uint32_t Stride(uint32_t width, uint32_t bitCount) {
  return static_cast<uint32_t>((PngRowBytes(width, bitCount) + 3) / 4 * 4);
}

// ---- Row conversions: `columns` pixels from `in` (`inBytes` bytes) to `out` ----

typedef void (*ConvertRoutine)(const uint8_t* in, uint8_t* out, uint32_t columns, uint32_t inBytes);

void ConvertCopy(const uint8_t* in, uint8_t* out, uint32_t, uint32_t inBytes) {
  std::memcpy(out, in, inBytes);
}

void ConvertFirstOfTwo(const uint8_t* in, uint8_t* out, uint32_t, uint32_t inBytes) {
  for (uint32_t i = 0; i < inBytes / 2; ++i) out[i] = in[2 * i];
}

void ConvertFirstOfFour(const uint8_t* in, uint8_t* out, uint32_t, uint32_t inBytes) {
  for (uint32_t i = 0; i < inBytes / 4; ++i) out[i] = in[4 * i];
}

void ConvertRgb16ToBgr(const uint8_t* in, uint8_t* out, uint32_t columns, uint32_t) {
  for (uint32_t i = 0; i < columns; ++i, in += 6, out += 3) {
    out[0] = in[4];
    out[1] = in[2];
    out[2] = in[0];
  }
}

void ConvertRgba16ToBgr(const uint8_t* in, uint8_t* out, uint32_t columns, uint32_t) {
  for (uint32_t i = 0; i < columns; ++i, in += 8, out += 3) {
    out[0] = in[4];
    out[1] = in[2];
    out[2] = in[0];
  }
}

void ConvertRgba16ToBgra(const uint8_t* in, uint8_t* out, uint32_t columns, uint32_t) {
  for (uint32_t i = 0; i < columns; ++i, in += 8, out += 4) {
    out[0] = in[4];
    out[1] = in[2];
    out[2] = in[0];
    out[3] = in[6];
  }
}

// Each byte of four 2-bit values becomes two bytes of two 4-bit values.
void ConvertWiden2To4(const uint8_t* in, uint8_t* out, uint32_t, uint32_t inBytes) {
  for (uint32_t i = 0; i < inBytes; ++i) {
    const uint32_t v = in[i];
    out[2 * i] = static_cast<uint8_t>(((v >> 2) & 0x30) | ((v >> 4) & 0x03));
    out[2 * i + 1] = static_cast<uint8_t>(((v << 2) & 0x30) | (v & 0x03));
  }
}

void ConvertRgbToBgr(const uint8_t* in, uint8_t* out, uint32_t columns, uint32_t) {
  for (uint32_t i = 0; i < columns; ++i, in += 3, out += 3) {
    const uint8_t red = in[0];
    out[1] = in[1];
    out[0] = in[2];
    out[2] = red;
  }
}

void ConvertRgbaToBgr(const uint8_t* in, uint8_t* out, uint32_t columns, uint32_t) {
  for (uint32_t i = 0; i < columns; ++i, in += 4, out += 3) {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
  }
}

void ConvertRgbaToBgra(const uint8_t* in, uint8_t* out, uint32_t columns, uint32_t) {
  for (uint32_t i = 0; i < columns; ++i, in += 4, out += 4) {
    uint32_t pixel;
    std::memcpy(&pixel, in, 4);
    // R G B A in memory to B G R A: swap the first and third bytes.
    pixel = (pixel & 0xFF00FF00u) | ((pixel & 0xFFu) << 16) | ((pixel >> 16) & 0xFFu);
    std::memcpy(out, &pixel, 4);
  }
}

const ConvertRoutine kConversions[kConversionCount] = {
    ConvertCopy,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    ConvertFirstOfTwo,
    ConvertRgb16ToBgr,
    ConvertRgba16ToBgr,
    ConvertRgba16ToBgra,
    ConvertFirstOfFour,
    ConvertWiden2To4,
    ConvertRgbToBgr,
    ConvertRgbaToBgr,
    ConvertRgbaToBgra,
};

template <uint32_t PixelBytes>
void PlaceWholePixels(const uint8_t* passRow, uint8_t* outRow, const PngPass& pass, uint32_t columns) {
  uint8_t* out = outRow + size_t(pass.firstColumn) * PixelBytes;
  const size_t step = size_t(pass.columnStep) * PixelBytes;
  for (uint32_t i = 0; i < columns; ++i, passRow += PixelBytes, out += step) std::memcpy(out, passRow, PixelBytes);
}

// Puts the `columns` converted pixels of an Adam7 pass row into their columns
// of the output row: whole-byte pixels are copied, 4-bit and 1-bit pixels are
// ORed into a row cleared beforehand. A pass covering every column is copied whole.
void PlacePassPixels(const uint8_t* passRow, uint8_t* outRow, const PngPass& pass, uint32_t columns,
                     uint32_t bitCount) {
  if (pass.firstColumn == 0 && pass.columnStep == 1) {
    std::memcpy(outRow, passRow, static_cast<size_t>(PngRowBytes(columns, bitCount)));
    return;
  }
  if (bitCount >= 8) {
    switch (bitCount) {
      case 8: PlaceWholePixels<1>(passRow, outRow, pass, columns); break;
      case 24: PlaceWholePixels<3>(passRow, outRow, pass, columns); break;
      default: PlaceWholePixels<4>(passRow, outRow, pass, columns); break;
    }
    return;
  }
  uint32_t column = pass.firstColumn;
  for (uint32_t i = 0; i < columns; ++i, column += pass.columnStep) {
    if (bitCount == 4) {
      const uint32_t value = (passRow[i >> 1] >> ((i & 1) ? 0 : 4)) & 0x0F;
      outRow[column >> 1] |= static_cast<uint8_t>(value << ((column & 1) ? 0 : 4));
    } else {
      const uint32_t value = (passRow[i >> 3] >> (7 - (i & 7))) & 1;
      outRow[column >> 3] |= static_cast<uint8_t>(value << (7 - (column & 7)));
    }
  }
}

}  // namespace

PngOutputFormat PngDefaultFormat(const PngDecoder* decoder) {
  const BitmapFormat* format = FindFormat(decoder, kPngDefaultFormat);
  return format != nullptr ? FormatWord(*format) : 0;
}

int PngDescribeBitmap(PngDecoder* decoder, PngOutputFormat word, PngBitmapLayout* layout) {
  const BitmapFormat* format = FindFormat(decoder, word);
  if (format == nullptr) return PngFail(decoder, kPngErrorBadFormat);
  std::memset(layout, 0, sizeof(*layout));
  layout->format = FormatWord(*format);
  layout->bitCount = format->bitCount;
  layout->stride = Stride(decoder->width, format->bitCount);
  if (format->bitCount > 8) return 1;

  layout->tableEntries = 1u << format->bitCount;
  if (decoder->colorType == 3) {
    // Entries the PLTE chunk does not give stay black.
    const uint32_t given =
        decoder->paletteCount < kPngMaxPaletteEntries ? decoder->paletteCount : kPngMaxPaletteEntries;
    for (uint32_t i = 0; i < given && decoder->paletteData != nullptr; ++i) {
      layout->colors[i].red = decoder->paletteData[3 * i];
      layout->colors[i].green = decoder->paletteData[3 * i + 1];
      layout->colors[i].blue = decoder->paletteData[3 * i + 2];
    }
    return 1;
  }
  // Grey ramp: 2-bit values keep their 4 levels in a 4-bit bitmap, and
  // 16-bit samples keep only their high byte.
  const uint32_t levels = decoder->bitDepth == 2 ? 4 : 1u << format->bitCount;
  layout->tableEntries = levels;
  layout->colorsUsed = levels;
  for (uint32_t i = 0; i < levels; ++i) {
    const uint8_t grey = static_cast<uint8_t>(i * 255 / (levels - 1));
    layout->colors[i].red = grey;
    layout->colors[i].green = grey;
    layout->colors[i].blue = grey;
  }
  return 1;
}

int PngConvertRows(PngDecoder* decoder, uint8_t* pixels, PngOutputFormat word) {
  if (decoder->stage != kPngStageDecoded) return PngFail(decoder, kPngErrorWrongStage);
  const BitmapFormat* format = FindFormat(decoder, word);
  if (format == nullptr) return PngFail(decoder, kPngErrorBadFormat);

  // 1. Geometry and the routine.
  const uint32_t bitsPerPixel = PngBitsPerPixel(decoder);
  const uint32_t filterUnit = bitsPerPixel >= 8 ? bitsPerPixel / 8 : 1;
  const uint32_t rowBytes = static_cast<uint32_t>(PngRowBytes(decoder->width, bitsPerPixel));
  const uint32_t stride = Stride(decoder->width, format->bitCount);
  const ConvertRoutine convert = kConversions[format->code];

  // 2. Two row buffers for reconstruction, and for Adam7 a pass row buffer.
  // The sizes fit 32 bits: the parse checked the raw data and bitmap sizes.
  const uint64_t rowBufferBytes = (uint64_t(rowBytes) + kRowSlack + 7) / 8 * 8;
  const uint64_t passBufferBytes = decoder->interlace ? uint64_t(stride) + kPassSlack : 0;
  const uint64_t bufferBytes = 2 * rowBufferBytes + passBufferBytes;
  uint8_t* buffers =
      bufferBytes <= UINT32_MAX ? static_cast<uint8_t*>(PngAllocate(static_cast<uint32_t>(bufferBytes))) : nullptr;
  if (buffers == nullptr) return PngFail(decoder, kPngErrorNoMemory);
  uint8_t* rowBuffers[2] = {buffers, buffers + rowBufferBytes};
  uint8_t* passRow = buffers + 2 * rowBufferBytes;

  int ok = 1;
  const uint8_t* raw = decoder->rawData;
  if (decoder->interlace == 0) {
    // 3. Rows straight into the bitmap.
    const uint8_t* previous = nullptr;
    uint8_t* out = pixels;
    for (uint32_t y = 0; y < decoder->height && ok; ++y, raw += rowBytes + 1, out += stride) {
      const uint8_t* row = nullptr;
      ok = UnfilterRow(raw[0], raw + 1, previous, rowBuffers[y & 1], rowBytes, filterUnit, &row);
      if (ok) convert(row, out, decoder->width, rowBytes);
      previous = row;
    }
  } else {
    // 4. Adam7: each pass row converted, then put in its columns.
    if (format->bitCount < 8) PngZeroBytes(pixels, stride * decoder->height);
    for (const PngPass& pass : kPngPasses) {
      const uint32_t columns = static_cast<uint32_t>(PngPassExtent(decoder->width, pass.firstColumn, pass.columnStep));
      const uint32_t rows = static_cast<uint32_t>(PngPassExtent(decoder->height, pass.firstRow, pass.rowStep));
      if (columns == 0 || rows == 0) continue;
      const uint32_t passBytes = static_cast<uint32_t>(PngRowBytes(columns, bitsPerPixel));
      const uint8_t* previous = nullptr;
      for (uint32_t r = 0; r < rows && ok; ++r, raw += passBytes + 1) {
        const uint8_t* row = nullptr;
        ok = UnfilterRow(raw[0], raw + 1, previous, rowBuffers[r & 1], passBytes, filterUnit, &row);
        if (!ok) break;
        convert(row, passRow, columns, passBytes);
        uint8_t* outRow = pixels + size_t(pass.firstRow + r * pass.rowStep) * stride;
        PlacePassPixels(passRow, outRow, pass, columns, format->bitCount);
        previous = row;
      }
      if (!ok) break;
    }
  }
  PngRelease(buffers);
  return ok;
}
