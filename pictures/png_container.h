#pragma once
// Helpers shared by the decoder's source files: the bounds-checked view of the
// PNG bytes and the image geometry (pixel sizes, row sizes, Adam7 passes).
#include <cstdint>

struct PngDecoder;

// Keeps `code` as the reason of the failure and returns 0, the decoder's
// failure result: `return PngFail(decoder, kPngErrorDamaged);`.
int PngFail(PngDecoder* decoder, uint32_t code);

// Big-endian 32-bit value at `bytes` (the caller has checked 4 bytes exist).
uint32_t PngReadBig32(const uint8_t* bytes);

// Bytes from `position` to the end of the PNG data; 0 outside the data.
uint32_t PngBytesLeft(const PngDecoder* decoder, const uint8_t* position);

uint32_t PngChannels(uint8_t colorType);
uint32_t PngBitsPerPixel(const PngDecoder* decoder);

// Bytes of a row of `columns` pixels, without the filter byte.
uint64_t PngRowBytes(uint64_t columns, uint32_t bitsPerPixel);

// One Adam7 pass: where its pixels sit in the full image.
struct PngPass {
  uint32_t firstColumn;
  uint32_t columnStep;
  uint32_t firstRow;
  uint32_t rowStep;
};
constexpr int kPngPassCount = 7;
extern const PngPass kPngPasses[kPngPassCount];

// Columns (or rows) of a pass along an image side of `size` pixels; 0 when empty.
uint64_t PngPassExtent(uint32_t size, uint32_t first, uint32_t step);

// The raw size and the largest bitmap of the image, without 32-bit wrapping.
uint64_t PngRawSize64(const PngDecoder* decoder);
uint64_t PngLargestBitmapSize(const PngDecoder* decoder);
