// Writes libpng's output for every file of a PNG suite directory, the
// expectations of the Windows tree's suite test (tests/data/pngsuite_expected.txt):
//   make_pngsuite_expected tests/data/pngsuite > tests/data/pngsuite_expected.txt
// One line per file, in name order: "NAME WIDTH HEIGHT DIGEST" for a file
// libpng decodes, "NAME refused" for one it refuses. libpng reads the samples
// as stored (de-interlaced, CRCs ignored like the player's decoder), and they
// are mapped to bitmap pixels by the player's rules: blue-green-red order, the
// high byte of 16-bit samples, grey ramps for grey pictures, the palette for
// indexed ones (black past its end), alpha kept for RGBA only. The digest is
// pngtest::PixelDigest of those pixels.
#include <dirent.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/png_pixel_digest.h"

namespace {

struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->at + count > reader->bytes->size()) png_error(png, "read past the end");
  std::memcpy(out, reader->bytes->data() + reader->at, count);
  reader->at += count;
}

// A refusal is a line of the output, not a message.
void QuietError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void QuietWarning(png_structp, png_const_charp) {}

// The line of one file; false when libpng refuses it.
bool Describe(const std::vector<uint8_t>& bytes, std::string* line) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> image;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  MemoryReader reader = {&bytes, 0};
  png_set_read_fn(png, &reader, ReadFromMemory);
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
  std::vector<uint8_t> bgra(size_t(width) * height * 4, 0);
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
      uint8_t* out = &bgra[(size_t(y) * width + x) * 4];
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
  *line = std::to_string(width) + " " + std::to_string(height) + " " + pngtest::PixelDigest(bgra.data(), bgra.size());
  return true;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  uint8_t chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pngsuite_expected SUITE_DIRECTORY\n");
    return 2;
  }
  std::vector<std::string> names;
  DIR* directory = opendir(argv[1]);
  if (directory == nullptr) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  while (dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) names.push_back(name);
  }
  closedir(directory);
  std::sort(names.begin(), names.end());
  std::printf("# The PNG suite as libpng %s decodes it, mapped to bitmap pixels; made by\n", PNG_LIBPNG_VER_STRING);
  std::printf("# tests/native/make_pngsuite_expected.cpp. NAME WIDTH HEIGHT DIGEST, or NAME refused.\n");
  for (const std::string& name : names) {
    const std::vector<uint8_t> bytes = ReadFile(std::string(argv[1]) + "/" + name);
    std::string line;
    const bool decoded = !bytes.empty() && Describe(bytes, &line);
    std::printf("%s %s\n", name.c_str(), decoded ? line.c_str() : "refused");
  }
  return 0;
}
