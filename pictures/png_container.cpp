// The PNG container: the signature, the chunk walk and the header checks.
#include "pictures/png_container.h"

#include <cstring>

#include "pictures/png_decoder.h"
#include "platform/platform.h"

namespace {

// The bit that separates lower from upper case in ASCII; in the first letter of a PNG chunk type,
// it marks the chunk as ancillary.
constexpr uint8_t kCaseBit = 0x20;

// Ignores case in the first letter alone, so iDAT matches IDAT but IDaT does not.
bool SameType(const uint8_t* type, const char* name) {
  return (type[0] | kCaseBit) == (static_cast<uint8_t>(name[0]) | kCaseBit) && type[1] == name[1] &&
         type[2] == name[2] && type[3] == name[3];
}

// Whether (colour type, bit depth) is one of the pairs PNG allows.
bool SupportedPair(uint8_t colorType, uint8_t bitDepth) {
  switch (colorType) {
    case 0: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:
    case 4:
    case 6: return bitDepth == 8 || bitDepth == 16;
    default: return false;
  }
}

}  // namespace

int PngFail(PngDecoder* decoder, uint32_t code) {
  decoder->errorCode = code;
  return 0;
}

void* PngAllocate(uint32_t byteCount) {
  return PlatformAllocate(byteCount);
}

void PngRelease(void* block) {
  PlatformRelease(block);
}

void PngZeroBytes(void* start, uint32_t byteCount) {
  std::memset(start, 0, byteCount);
}

uint32_t PngReadBig32(const uint8_t* bytes) {
  return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

uint32_t PngBytesLeft(const PngDecoder* decoder, const uint8_t* position) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(decoder->sourceData);
  const uintptr_t at = reinterpret_cast<uintptr_t>(position);
  // Addresses are compared as integers, and the end itself counts as outside. With 100 bytes of
  // data, a position at offset 88 gives 12 and one at offset 100 gives 0.
  if (decoder->sourceData == nullptr || at < start || at - start >= decoder->sourceSize) return 0;
  return decoder->sourceSize - static_cast<uint32_t>(at - start);
}

uint32_t PngChannels(uint8_t colorType) {
  switch (colorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    // Grey and indexed pixels have one sample each.
    default: return 1;
  }
}

uint32_t PngBitsPerPixel(const PngDecoder* decoder) {
  return PngChannels(decoder->colorType) * decoder->bitDepth;
}

uint64_t PngRowBytes(uint64_t columns, uint32_t bitsPerPixel) {
  // Rounds up to whole bytes, as packed pixels may end inside one: 9 pixels of 1 bit take (9 + 7)
  // / 8 = 2 bytes.
  return (columns * bitsPerPixel + 7) / 8;
}

uint64_t PngPassExtent(uint32_t size, uint32_t first, uint32_t step) {
  // The test keeps the unsigned subtraction from wrapping when the pass starts beyond the image.
  // For size 13, first 4 and step 8 the result is 8 / 8 + 1 = 2, namely positions 4 and 12; for
  // size 4 it is 0.
  return size > first ? (uint64_t(size) - 1 - first) / step + 1 : 0;
}

// Listed in the order the passes follow each other in the stream, each as first column, column
// step, first row, row step. On an 8 x 8 image they hold 1, 1, 2, 4, 8, 16 and 32 pixels, together
// 64.
const PngPass kPngPasses[kPngPassCount] = {
    {0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4}, {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2},
};

uint64_t PngRawSize64(const PngDecoder* decoder) {
  const uint32_t bits = PngBitsPerPixel(decoder);
  // The added 1 is each row's filter byte: 100 x 50 pixels of 8-bit RGB need (300 + 1) * 50 =
  // 15050 bytes.
  if (decoder->interlace == 0) return (PngRowBytes(decoder->width, bits) + 1) * decoder->height;
  uint64_t total = 0;
  for (const PngPass& pass : kPngPasses) {
    const uint64_t columns = PngPassExtent(decoder->width, pass.firstColumn, pass.columnStep);
    const uint64_t rows = PngPassExtent(decoder->height, pass.firstRow, pass.rowStep);
    // A pass without columns or rows has no filter bytes in the stream either, so it must add
    // nothing; an image 3 pixels wide has no second pass, which starts at column 4.
    if (columns != 0 && rows != 0) total += rows * (PngRowBytes(columns, bits) + 1);
  }
  return total;
}

uint32_t PngRawSize(const PngDecoder* decoder) {
  return static_cast<uint32_t>(PngRawSize64(decoder));
}

uint64_t PngLargestBitmapSize(const PngDecoder* decoder) {
  // The widest output pixel for each depth: 2-bit values widen to 4 bits,
  // everything else shrinks or keeps its size, and at most 32 bits.
  const uint64_t bits = decoder->bitDepth == 2 ? 4 : (PngBitsPerPixel(decoder) > 32 ? 32 : PngBitsPerPixel(decoder));
  // Bitmap rows are padded to a multiple of 4 bytes: 101 pixels of 24 bits take 303 bytes, hence a
  // stride of 304.
  const uint64_t stride = (PngRowBytes(decoder->width, static_cast<uint32_t>(bits)) + 3) / 4 * 4;
  return stride * decoder->height;
}

int PngDecoderInit(PngDecoder* decoder) {
  // All zero means stage empty and no source, the state PngLoadBytes insists on. Nothing is freed
  // here, so a record that owns buffers must go through PngDecoderCleanup instead.
  PngZeroBytes(decoder, sizeof(PngDecoder));
  return 1;
}

// A chunk is laid out as length, type, data and CRC, at offsets 0, 4, 8 and 8 + length. The cursor
// is left where it is; PngParseChunks moves it on.
int PngReadChunkHeader(PngDecoder* decoder, uint32_t* kind, uint32_t* length, uint32_t* crc) {
  const uint8_t* cursor = decoder->chunkCursor;
  const uint32_t left = PngBytesLeft(decoder, cursor);
  // This also keeps the subtraction in the length test below from wrapping.
  if (left < kPngChunkOverhead) return 0;
  const uint8_t* type = cursor + 4;
  if (SameType(type, "IHDR")) {
    *kind = kPngChunkHeader;
  } else if (SameType(type, "IDAT")) {
    *kind = kPngChunkData;
  } else if (SameType(type, "PLTE")) {
    *kind = kPngChunkPalette;
  } else if (SameType(type, "IEND")) {
    *kind = kPngChunkEnd;
  } else {
    *kind = (type[0] & kCaseBit) ? kPngChunkAncillary : kPngChunkUnknownCritical;
  }
  *length = PngReadBig32(cursor);
  // Comparing against the remainder avoids adding to a length that may be close to the 32-bit
  // limit. With 20 bytes left, a length of 8 is the largest accepted.
  if (*length > left - kPngChunkOverhead) return 0;  // the CRC would end past the data
  *crc = PngReadBig32(cursor + 8 + *length);
  return 1;
}

int PngParseChunks(PngDecoder* decoder) {
  // Clears the results of an earlier parse, so that a failure cannot leave pointers into other
  // data.
  decoder->chunkCursor = nullptr;
  decoder->headerData = nullptr;
  decoder->firstIdat = nullptr;
  decoder->paletteData = nullptr;
  decoder->paletteCount = 0;
  decoder->errorCode = kPngOk;

  // 1. Signature and a first chunk that is a complete IHDR.
  const uint8_t* source = decoder->sourceData;
  if (source == nullptr || decoder->sourceSize < kPngMinimumSize) return PngFail(decoder, kPngErrorDamaged);
  for (uint32_t i = 0; i < kPngSignatureSize; ++i) {
    if (source[i] != kPngSignature[i]) return PngFail(decoder, kPngErrorDamaged);
  }
  decoder->chunkCursor = source + kPngSignatureSize;
  uint32_t kind = 0, length = 0, crc = 0;
  if (!PngReadChunkHeader(decoder, &kind, &length, &crc) || kind != kPngChunkHeader) {
    return PngFail(decoder, kPngErrorDamaged);
  }
  // A shorter IHDR would make the fields below come from the bytes after it.
  if (length < kPngHeaderDataSize) return PngFail(decoder, kPngErrorDamaged);
  const uint8_t* header = decoder->chunkCursor + 8;
  decoder->headerData = header;
  decoder->width = PngReadBig32(header);
  decoder->height = PngReadBig32(header + 4);
  if (decoder->width == 0 || decoder->height == 0) return PngFail(decoder, kPngErrorDamaged);

  // 2. Walk every chunk that fits in the data, IEND included.
  for (;;) {
    // The last successful read proved that this chunk fits, so the cursor lands at most on the end
    // of the data, where the next read fails and ends the loop.
    decoder->chunkCursor += uint64_t(length) + kPngChunkOverhead;
    // An incomplete chunk ends the walk without an error. A missing IDAT is not reported here
    // either; PngDecode refuses such an image later.
    if (!PngReadChunkHeader(decoder, &kind, &length, &crc)) break;
    if (kind == kPngChunkUnknownCritical) return PngFail(decoder, kPngErrorUnsupported);
    // The first palette wins and later ones are ignored. Entries are three bytes each, and a
    // remainder is dropped: 10 bytes count as 3 entries.
    if (kind == kPngChunkPalette && decoder->paletteData == nullptr) {
      decoder->paletteData = decoder->chunkCursor + 8;
      decoder->paletteCount = length / 3;
    }
    // Points at the chunk's length field rather than its data, because the inflater reads length
    // and type again from there.
    if (kind == kPngChunkData && decoder->firstIdat == nullptr) decoder->firstIdat = decoder->chunkCursor;
  }

  // 3. Header fields.
  decoder->interlace = header[12];
  decoder->colorType = header[9];
  decoder->bitDepth = header[8];
  // Bytes 10 and 11 are the compression and filter methods, for which PNG defines only 0;
  // interlace is 0 for none or 1 for Adam7.
  if (!SupportedPair(decoder->colorType, decoder->bitDepth) || header[11] != 0 || header[10] != 0 ||
      decoder->interlace > 1) {
    return PngFail(decoder, kPngErrorUnsupported);
  }

  // 4. Sizes: the raw data and every bitmap of the image must be countable in
  // 32 bits, since PngRawSize and the bitmap stride arithmetic are 32-bit.
  if (decoder->width > kPngMaxDimension || decoder->height > kPngMaxDimension || PngRawSize64(decoder) > UINT32_MAX ||
      PngLargestBitmapSize(decoder) > UINT32_MAX) {
    return PngFail(decoder, kPngErrorDamaged);
  }
  return 1;
}

int PngLoadBytes(PngDecoder* decoder, const uint8_t* data, uint32_t size) {
  if (decoder->stage != kPngStageEmpty || decoder->sourceKind != kPngSourceNone) {
    return PngFail(decoder, kPngErrorAlreadyLoaded);
  }
  decoder->errorCode = kPngOk;
  decoder->sourceData = data;
  decoder->chunkCursor = data;
  decoder->sourceSize = size;
  decoder->sourceKind = kPngSourceBorrowed;
  if (!PngParseChunks(decoder)) {
    // Undoes the claim on the record, whose stage is still empty, so another load can be tried;
    // errorCode keeps the reason.
    decoder->sourceKind = kPngSourceNone;
    return 0;
  }
  decoder->stage = kPngStageParsed;
  return 1;
}

int PngDecoderCleanup(PngDecoder* decoder) {
  if (decoder->sourceKind == kPngSourceHeap && decoder->sourceData != nullptr) {
    PngRelease(const_cast<uint8_t*>(decoder->sourceData));
  }
  // Raw data is owned from the decoded stage on; a failed PngDecode has already released its own
  // buffer.
  if (decoder->stage == kPngStageDecoded && decoder->rawData != nullptr) PngRelease(decoder->rawData);
  // Zeroing makes a second cleanup harmless and the record ready for another load, but it also
  // erases errorCode, so a caller who wants the reason must read it first.
  PngZeroBytes(decoder, sizeof(PngDecoder));
  return 1;
}
