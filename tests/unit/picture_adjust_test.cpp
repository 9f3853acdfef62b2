// The orientation tag and the transparency read from pictures' bytes, the tag
// written back for "Tourner", and the pixels turned and filled as the builder
// stores them.
#include "tools/builder/picture_adjust.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A JPEG's segments before its scan, with a JFIF APP0; no pixels are needed to read tags.
Bytes JfifJpeg() {
  return {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F',  'I',  'F', 0, 1,    1,
          0,    0,    1,    0,    1, 0,  0,   0xFF, 0xDA, 0,   2, 0xFF, 0xD9};
}

// A camera's little-endian Exif: two tags before the orientation, as phones write them.
Bytes CameraJpeg(int orientation) {
  Bytes tiff = {'I',  'I',  42,   0, 8, 0, 0, 0, 3,
                0,    0x0F, 0x01, 2, 0, 4, 0, 0, 0,
                'A',  'B',  'C',  0,  // make, inline
                0x10, 0x01, 2,    0, 4, 0, 0, 0, 'X',
                'Y',  'Z',  0,  // model, inline
                0x12, 0x01, 3,    0, 1, 0, 0, 0, static_cast<unsigned char>(orientation),
                0,    0,    0,    0, 0, 0, 0};
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE1, 0, static_cast<unsigned char>(2 + 6 + tiff.size()), 'E', 'x', 'i', 'f', 0, 0};
  jpeg.reserve(jpeg.size() + tiff.size() + 6);
  for (unsigned char byte : tiff) jpeg.push_back(byte);
  for (unsigned char byte : {0xFF, 0xDA, 0, 2, 0xFF, 0xD9}) jpeg.push_back(byte);
  return jpeg;
}

void AppendChunk(Bytes& png, const char* type, const Bytes& data) {
  const uint32_t length = static_cast<uint32_t>(data.size());
  const unsigned char head[8] = {static_cast<unsigned char>(length >> 24), static_cast<unsigned char>(length >> 16),
                                 static_cast<unsigned char>(length >> 8),  static_cast<unsigned char>(length),
                                 static_cast<unsigned char>(type[0]),      static_cast<unsigned char>(type[1]),
                                 static_cast<unsigned char>(type[2]),      static_cast<unsigned char>(type[3])};
  png.insert(png.end(), head, head + 8);
  png.insert(png.end(), data.begin(), data.end());
  png.insert(png.end(), 4, 0);  // the reader of tags does not check sums
}

Bytes Png(unsigned char colourType, bool trns) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AppendChunk(png, "IHDR", {0, 0, 0, 2, 0, 0, 0, 2, 8, colourType, 0, 0, 0});
  if (trns) AppendChunk(png, "tRNS", {0, 0, 0, 0, 0, 0});
  AppendChunk(png, "IDAT", {});
  AppendChunk(png, "IEND", {});
  return png;
}

Bytes Gif(bool transparent, bool controlFirst) {
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
  const Bytes comment = {0x21, 0xFE, 3, 'a', 'b', 'c', 0};
  const Bytes control = {0x21, 0xF9, 4, static_cast<unsigned char>(transparent ? 1 : 0), 0, 0, 1, 0};
  if (!controlFirst) gif.insert(gif.end(), comment.begin(), comment.end());
  gif.insert(gif.end(), control.begin(), control.end());
  const Bytes image = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};
  gif.insert(gif.end(), image.begin(), image.end());
  return gif;
}

TEST(PictureAdjust, ReadsTheOrientationOfCameraJpegs) {
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const Bytes jpeg = CameraJpeg(orientation);
    EXPECT_EQ(orientation, PictureOrientation(jpeg.data(), jpeg.size())) << orientation;
  }
  const Bytes jfif = JfifJpeg();
  EXPECT_EQ(kOrientationUpright, PictureOrientation(jfif.data(), jfif.size()));
  // A value out of range, and every cut of a tagged file, read as upright without reading past the end.
  const Bytes wrong = CameraJpeg(9);
  EXPECT_EQ(kOrientationUpright, PictureOrientation(wrong.data(), wrong.size()));
  const Bytes tagged = CameraJpeg(6);
  for (size_t size = 0; size < 50; ++size) {
    const Bytes cut(tagged.begin(), tagged.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(kOrientationUpright, PictureOrientation(cut.data(), cut.size())) << size;
  }
}

TEST(PictureAdjust, WritesTheOrientationBackIntoJpegAndPng) {
  const Bytes starts[] = {JfifJpeg(), CameraJpeg(1), CameraJpeg(8), Png(2, false)};
  for (const Bytes& start : starts) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
      Bytes bytes = start;
      ASSERT_TRUE(SetPictureOrientation(bytes, orientation));
      EXPECT_EQ(orientation, PictureOrientation(bytes.data(), bytes.size()));
      Bytes again = bytes;  // written a second time in place: no segment or chunk added
      ASSERT_TRUE(SetPictureOrientation(again, TurnedOrientation(orientation, 1)));
      EXPECT_EQ(bytes.size(), again.size());
      EXPECT_EQ(TurnedOrientation(orientation, 1), PictureOrientation(again.data(), again.size()));
    }
  }
  // The camera's own segment is changed in place; its other tags stay.
  Bytes camera = CameraJpeg(1);
  ASSERT_TRUE(SetPictureOrientation(camera, 3));
  Bytes expected = CameraJpeg(3);
  EXPECT_EQ(expected, camera);
  Bytes gif = Gif(false, true);
  EXPECT_FALSE(SetPictureOrientation(gif, 6));
  EXPECT_EQ(Gif(false, true), gif);
}

TEST(PictureAdjust, FindsTransparency) {
  struct Case {
    Bytes bytes;
    bool transparent;
  } cases[] = {
      {Png(6, false), true},     {Png(4, false), true},  {Png(2, true), true},    {Png(3, true), true},
      {Png(2, false), false},    {Png(3, false), false}, {Gif(true, true), true}, {Gif(true, false), true},
      {Gif(false, true), false}, {CameraJpeg(1), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.transparent, PictureHasTransparency(c.bytes.data(), c.bytes.size())) << c.bytes.size();
  }
}

// A 3 x 2 picture whose pixels are numbered 0 to 5 in their first byte.
std::vector<uint8_t> Numbered() {
  std::vector<uint8_t> pixels(6 * 4, 255);
  for (int k = 0; k < 6; ++k) pixels[k * 4] = static_cast<uint8_t>(k);
  return pixels;
}

std::vector<int> FirstBytes(const std::vector<uint8_t>& pixels) {
  std::vector<int> numbers;
  for (size_t k = 0; k < pixels.size(); k += 4) numbers.push_back(pixels[k]);
  return numbers;
}

TEST(PictureAdjust, TurnsPixelsAsTheTagSays) {
  // Stored:   0 1 2      Each row: how the picture is shown, top row first.
  //           3 4 5
  const struct {
    int orientation;
    int width;
    std::vector<int> shown;
  } cases[] = {
      {1, 3, {0, 1, 2, 3, 4, 5}}, {2, 3, {2, 1, 0, 5, 4, 3}}, {3, 3, {5, 4, 3, 2, 1, 0}}, {4, 3, {3, 4, 5, 0, 1, 2}},
      {5, 2, {0, 3, 1, 4, 2, 5}}, {6, 2, {3, 0, 4, 1, 5, 2}}, {7, 2, {5, 2, 4, 1, 3, 0}}, {8, 2, {2, 5, 1, 4, 0, 3}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> shown;
    int width = 0, height = 0;
    OrientPixels(Numbered(), 3, 2, c.orientation, shown, &width, &height);
    EXPECT_EQ(c.width, width) << c.orientation;
    EXPECT_EQ(6 / c.width, height) << c.orientation;
    EXPECT_EQ(c.shown, FirstBytes(shown)) << c.orientation;
  }
}

TEST(PictureAdjust, TurningTheTagTurnsWhatIsShown) {
  for (int orientation = 1; orientation <= 8; ++orientation) {
    std::vector<uint8_t> shown, turnedOnce, turnedRight;
    int width = 0, height = 0, w2 = 0, h2 = 0;
    OrientPixels(Numbered(), 3, 2, orientation, shown, &width, &height);
    OrientPixels(shown, width, height, 6, turnedOnce, &w2, &h2);  // what is shown, a quarter turn clockwise
    OrientPixels(Numbered(), 3, 2, TurnedOrientation(orientation, 1), turnedRight, &width, &height);
    EXPECT_EQ(FirstBytes(turnedOnce), FirstBytes(turnedRight)) << orientation;
    EXPECT_EQ(orientation, TurnedOrientation(TurnedOrientation(orientation, 1), -1));
    EXPECT_EQ(orientation, TurnedOrientation(orientation, 4));
  }
}

TEST(PictureAdjust, FillsTransparentPixelsWithTheColour) {
  // Blue, green, red, alpha: clear, opaque, half.
  std::vector<uint8_t> pixels = {10, 20, 30, 0, 10, 20, 30, 255, 0, 0, 0, 128};
  FillTransparentPixels(pixels, 200, 100, 50);
  const std::vector<uint8_t> expected = {50, 100, 200, 255, 10, 20, 30, 255, 25, 50, 100, 255};
  EXPECT_EQ(expected, pixels);
}

}  // namespace
