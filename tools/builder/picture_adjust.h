#pragma once
// What a picture's file asks of its pixels beyond decoding them: the turn or
// flip its orientation tag gives (a phone stores a photo as the sensor saw it
// and tags how to show it; the player's decoders ignore the tag), and whether
// it has transparent pixels (which the player draws over black). The builder
// turns and fills the pixels before storing the picture; the editor shows the
// result. Portable: no windows.h.
#include <cstddef>
#include <cstdint>
#include <vector>

// Orientation tag values: 1 as stored, 2 mirrored left to right, 3 turned
// half a turn, 4 mirrored top to bottom, 5 mirrored along the main diagonal,
// 6 turned a quarter clockwise to show, 7 mirrored along the other diagonal,
// 8 turned a quarter counter-clockwise to show.
constexpr int kOrientationUpright = 1;
constexpr int kOrientationCount = 8;

// The orientation tag of a JPEG (its Exif segment) or a PNG (its eXIf chunk);
// kOrientationUpright when there is none or it is damaged.
int PictureOrientation(const unsigned char* bytes, size_t size);

// Whether a PNG (alpha channel or tRNS chunk) or a GIF (a transparent colour
// for its first image) can have transparent pixels.
bool PictureHasTransparency(const unsigned char* bytes, size_t size);

// The orientation that shows a picture turned a quarter clockwise
// (quarterTurns 1) or counter-clockwise (-1) from how `orientation` shows it.
int TurnedOrientation(int orientation, int quarterTurns);

// The width and height of a picture of width x height stored, as `orientation` shows it.
inline void ShownSize(int orientation, int* width, int* height) {
  if (orientation < 5 || orientation > kOrientationCount) return;
  const int stored = *width;
  *width = *height;
  *height = stored;
}

// Writes `orientation` into a JPEG's or PNG's bytes, in its tag when it has
// one, else in a new Exif segment (JPEG) or eXIf chunk (PNG); the pixels'
// bytes are not touched. False for other kinds or damaged files.
bool SetPictureOrientation(std::vector<unsigned char>& bytes, int orientation);

// Turns 32-bit pixels (4 bytes each, rows top-down, no padding) of width x
// height as `orientation` asks: the result is height x width for 5 to 8.
void OrientPixels(const std::vector<uint8_t>& pixels, int width, int height, int orientation,
                  std::vector<uint8_t>& oriented, int* orientedWidth, int* orientedHeight);

// Lays blue-green-red-alpha pixels (straight alpha) over an opaque colour and
// makes them opaque.
void FillTransparentPixels(std::vector<uint8_t>& pixels, uint8_t red, uint8_t green, uint8_t blue);

// What the builder does to a picture's pixels besides fitting them.
struct PictureAdjustment {
  int orientation;  // kOrientationUpright: shown as stored
  bool fill;        // transparent pixels laid over the colour below
  uint8_t red, green, blue;
};

// The adjustment a picture's bytes ask for, its transparency filled with the
// given colour (the quiz's panel colour, which surrounds the picture).
PictureAdjustment AdjustmentOf(const unsigned char* bytes, size_t size, uint8_t red, uint8_t green, uint8_t blue);
inline bool NeedsAdjusting(const PictureAdjustment& adjustment) {
  return adjustment.orientation != kOrientationUpright || adjustment.fill;
}
