#pragma once
// The player's own PNG decoder, portable part: the decoder record, the
// container walk, inflating the IDAT stream, unfiltering and the conversion of
// rows into Windows bitmap layouts. Resource loading and bitmap creation are
// in png_windows.h. Nothing here includes windows.h.
//
// Calling order: PngDecoderInit, PngLoadResource (or PngParseChunks over bytes
// the caller owns), PngDecode, PngCreateBitmap / PngConvertRows (any number
// of times), PngDecoderCleanup. Operations return 1 on success and 0 on
// failure; the reason of the last failure stays in errorCode.
#include <cstdint>

// Result codes kept in PngDecoder::errorCode.
constexpr uint32_t kPngOk = 0;                       // no failure
constexpr uint32_t kPngErrorNoMemory = 0x1001;       // a buffer could not be allocated
constexpr uint32_t kPngErrorAlreadyLoaded = 0x1002;  // the record already holds an image
constexpr uint32_t kPngErrorDamaged = 0x2000;        // not a PNG, or damaged data
constexpr uint32_t kPngErrorUnsupported = 0x2001;    // a PNG this decoder does not read
constexpr uint32_t kPngErrorBadFormat = 0x2002;      // output format does not suit the image
constexpr uint32_t kPngErrorWrongStage = 0x2003;     // called before the record was ready
constexpr uint32_t kPngErrorBitmapRefused = 0x2006;  // Windows refused to create the bitmap
constexpr uint32_t kPngErrorNoResource = 0x3001;     // no RCDATA resource of that name
constexpr uint32_t kPngErrorBadResource = 0x3002;    // resource not loadable or empty

// Values of PngDecoder::stage.
constexpr uint32_t kPngStageEmpty = 0;
constexpr uint32_t kPngStageParsed = 1;
constexpr uint32_t kPngStageDecoded = 2;

// Values of PngDecoder::sourceKind.
constexpr uint32_t kPngSourceNone = 0;
constexpr uint32_t kPngSourceHeap = 1;      // freed by PngDecoderCleanup
constexpr uint32_t kPngSourceBorrowed = 2;  // a module resource or the caller's bytes, never freed here

// Chunk kinds given by PngReadChunkHeader.
constexpr uint32_t kPngChunkAncillary = 0;
constexpr uint32_t kPngChunkHeader = 1;   // IHDR
constexpr uint32_t kPngChunkPalette = 2;  // PLTE
constexpr uint32_t kPngChunkData = 3;     // IDAT
constexpr uint32_t kPngChunkEnd = 4;      // IEND
constexpr uint32_t kPngChunkUnknownCritical = 5;

// The eight bytes every PNG file starts with.
constexpr uint32_t kPngSignatureSize = 8;
constexpr uint8_t kPngSignature[kPngSignatureSize] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint32_t kPngChunkOverhead = 12;   // length, type and CRC around the data
constexpr uint32_t kPngHeaderDataSize = 13;  // IHDR data: the fields read from it
constexpr uint32_t kPngMinimumSize = 16;     // signature plus a chunk's length and type
constexpr uint32_t kPngMaxPaletteEntries = 256;
constexpr uint32_t kPngMaxDimension = 0x7FFFFFFF;  // widths and heights are 31-bit in PNG
// The most bytes a picture's raw data or its bitmap may take: 256 MiB, far
// above any quiz picture (800 x 600 RGBA at 16 bits is 3.8 MB) and a small part
// of a 32-bit process's address space, which a tiny file claiming a huge
// picture would otherwise have the decoder ask for before reading any data.
constexpr uint32_t kPngMaxDecodedBytes = 256u << 20;

struct PngDecoder {
  uint32_t width;
  uint32_t height;
  uint32_t errorCode;
  uint32_t paletteCount;
  uint8_t colorType;
  uint8_t bitDepth;
  uint8_t interlace;
  const uint8_t* sourceData;
  uint32_t sourceSize;
  const uint8_t* chunkCursor;
  uint8_t* rawData;
  uint32_t rawSize;
  const uint8_t* paletteData;
  uint32_t sourceKind;
  const uint8_t* headerData;
  const uint8_t* firstIdat;
  uint32_t stage;
};

// The decoder's buffers, through the platform seam: the process heap under
// Windows, malloc natively.
void* PngAllocate(uint32_t byteCount);  // null when there is no memory
void PngRelease(void* block);           // null is ignored
void PngZeroBytes(void* start, uint32_t byteCount);

// ---- Record and container ----

// Zeroes the record. Returns 1.
int PngDecoderInit(PngDecoder* decoder);

// Takes `size` PNG bytes that the caller keeps alive until cleanup, and
// parses them; stage becomes 1. The portable twin of PngLoadResource
// (png_windows.h): 0x1002 when the record already holds an image, otherwise
// the codes of PngParseChunks.
int PngLoadBytes(PngDecoder* decoder, const uint8_t* data, uint32_t size);

// Checks the signature, walks every chunk and validates the header, from
// sourceData / sourceSize. Fills the header fields, paletteCount,
// paletteData, headerData and firstIdat; does not change stage.
// 0x2000 damaged (also a header shorter than 13 bytes, or an image whose raw
// or bitmap size does not fit 32 bits), 0x2001 unsupported.
int PngParseChunks(PngDecoder* decoder);

// Reads the chunk at chunkCursor. Fails when fewer than 12 bytes remain or
// when its CRC would end past the data; the CRC is not checked.
int PngReadChunkHeader(PngDecoder* decoder, uint32_t* kind, uint32_t* length, uint32_t* crc);

// Frees what the record owns and zeroes it. Returns 1.
int PngDecoderCleanup(PngDecoder* decoder);

// ---- Inflate and unfiltering ----

// Inflates the image data into a fresh rawData buffer; stage 1 to 2.
// 0x2003 before a load, 0x1001 no memory, 0x2000 no IDAT, damaged stream,
// a stream that gives fewer bytes than the image needs, or an indexed-colour
// image with no palette entry; 0x2001, before any allocation, when the raw
// data or the largest bitmap of the picture would pass kPngMaxDecodedBytes.
int PngDecode(PngDecoder* decoder);

// Bytes of raw image data (a filter byte plus the filtered bytes of each row,
// pass by pass for Adam7). Valid for a parsed record, whose size checks
// guarantee the count fits.
uint32_t PngRawSize(const PngDecoder* decoder);

// Inflates the zlib stream of the IDAT chunks into rawData (rawSize bytes).
// Uses no heap. 0x2000 on any damage.
int PngInflate(PngDecoder* decoder);

// Reverses one row's PNG filter. `previous` is the previous reconstructed
// row, or null for the first row of an image or pass. A row of type None is
// not copied: *row is then `filtered` itself; otherwise the row is written to
// `destination` and *row is `destination`. Returns 0 for a type above 4.
int UnfilterRow(uint32_t filterType, const uint8_t* filtered, const uint8_t* previous, uint8_t* destination,
                uint32_t byteCount, uint32_t filterUnit, const uint8_t** row);

// ---- Bitmap output (portable part) ----

// The output format word: colour type << 24 | bit depth << 16 | 0x100 | code.
typedef uint32_t PngOutputFormat;
constexpr PngOutputFormat kPngDefaultFormat = 0xFFFFFFFF;
constexpr PngOutputFormat kPngFormatRgbaAsRgb8 = 0x0608010D;   // RGBA 8 without alpha
constexpr PngOutputFormat kPngFormatRgbaAsRgb16 = 0x06100108;  // RGBA 16 without alpha

// One colour table entry, in the byte order of a Windows RGBQUAD.
struct PngColorEntry {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
  uint8_t reserved;
};

// The part of a bitmap description that does not depend on Windows.
struct PngBitmapLayout {
  PngOutputFormat format;  // the resolved format word
  uint32_t bitCount;       // 1, 4, 8, 24 or 32
  uint32_t stride;         // bytes per output row, a multiple of 4
  uint32_t colorsUsed;     // biClrUsed: the ramp size for a grey ramp, else 0
  uint32_t tableEntries;   // entries of `colors` that are meaningful
  PngColorEntry colors[kPngMaxPaletteEntries];
};

// The default format word of the parsed image.
PngOutputFormat PngDefaultFormat(const PngDecoder* decoder);

// Resolves `format` (kPngDefaultFormat for the image's default) and fills the
// layout with its bit count, stride and colour table: a grey ramp, or the
// palette with black for every entry the PLTE chunk does not give.
// 0x2002 when the format does not suit the image.
int PngDescribeBitmap(PngDecoder* decoder, PngOutputFormat format, PngBitmapLayout* layout);

// Converts every row of rawData into `pixels`, which holds stride x height
// bytes of the format's layout (top-down, rows padded to 4 bytes).
// 0x2003 before a decode, 0x2002 bad format, 0x1001 no memory; a filter type
// above 4 fails without changing errorCode.
int PngConvertRows(PngDecoder* decoder, uint8_t* pixels, PngOutputFormat format);
