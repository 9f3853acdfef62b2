#pragma once
// libpng's reading of a PNG file, as the reference the player's decoder is
// compared with: the samples as stored (de-interlaced, no transformation,
// CRCs ignored like the player's decoder), mapped to bitmap pixels by the
// player's rules: blue-green-red order, the high byte of 16-bit samples, grey
// ramps for grey pictures, the palette for indexed ones (black past its end),
// alpha kept for RGBA only. Four bytes a pixel, rows top down.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace pngtest {

// The bytes of a file; empty when it cannot be read.
inline std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  uint8_t chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  return bytes;
}

struct LibpngPixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> bgra;
};

namespace detail {

struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  size_t at;
};

inline void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->at + count > reader->bytes->size()) png_error(png, "read past the end");
  std::memcpy(out, reader->bytes->data() + reader->at, count);
  reader->at += count;
}

// A refusal is the answer, not a message.
inline void QuietError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
inline void QuietWarning(png_structp, png_const_charp) {}

}  // namespace detail

// The pixels of `bytes` as libpng reads them; false when libpng refuses the file.
inline bool DecodeWithLibpng(const std::vector<uint8_t>& bytes, LibpngPixels* pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, detail::QuietError, detail::QuietWarning);
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> image;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  detail::MemoryReader reader = {&bytes, 0};
  png_set_read_fn(png, &reader, detail::ReadFromMemory);
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_read_info(png, info);
  const uint32_t width = png_get_image_width(png, info);
  const uint32_t height = png_get_image_height(png, info);
  const int colorType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  image.resize(rowBytes * height);
  for (uint32_t y = 0; y < height; ++y) rows.push_back(image.data() + y * rowBytes);
  png_read_image(png, rows.data());
  png_colorp palette = nullptr;
  int paletteCount = 0;
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_get_PLTE(png, info, &palette, &paletteCount);

  const int channels = png_get_channels(png, info);
  pixels->width = width;
  pixels->height = height;
  pixels->bgra.assign(size_t(width) * height * 4, 0);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // Sample c of pixel x: packed below 8 bits, the high byte of 16.
      auto sample = [&](int c) -> uint32_t {
        const uint8_t* row = rows[y];
        if (depth == 16) return row[(size_t(x) * channels + c) * 2];
        if (depth == 8) return row[size_t(x) * channels + c];
        const uint32_t bitOffset = x * depth;
        return (row[bitOffset / 8] >> (8 - depth - bitOffset % 8)) & ((1u << depth) - 1);
      };
      uint8_t* out = &pixels->bgra[(size_t(y) * width + x) * 4];
      if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        const uint32_t grey = depth < 8 ? sample(0) * 255 / ((1u << depth) - 1) : sample(0);
        out[0] = out[1] = out[2] = static_cast<uint8_t>(grey);
      } else if (colorType == PNG_COLOR_TYPE_PALETTE) {
        const uint32_t index = sample(0);
        if (int(index) < paletteCount) {
          out[0] = palette[index].blue;
          out[1] = palette[index].green;
          out[2] = palette[index].red;
        }
      } else {
        out[0] = static_cast<uint8_t>(sample(2));
        out[1] = static_cast<uint8_t>(sample(1));
        out[2] = static_cast<uint8_t>(sample(0));
        if (colorType == PNG_COLOR_TYPE_RGB_ALPHA) out[3] = static_cast<uint8_t>(sample(3));
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace pngtest
