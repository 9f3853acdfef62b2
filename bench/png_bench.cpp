// PNG decoding speed: this decoder (PngDecode + PngConvertRows into a bitmap
// buffer) against libpng, libspng, stb_image and lodepng, and against a floor:
// libdeflate's zlib inflate of the same IDAT data plus a plain unfilter.
//
// Usage: png_bench --pictures=DIR [Google Benchmark options]
// Every *.png of DIR is measured by every decoder, one picture at a time.
// Output buffers: this decoder, libpng, libspng and the floor write into a
// buffer allocated once per picture (warm); stb_image and lodepng allocate
// their own on every call (glibc hands back the block just freed, so it is
// warm too after the first run). The peers check CRCs and Adler-32 as they do
// by default; this decoder and the floor do not.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <libdeflate.h>
#include <lodepng.h>
#include <png.h>
#include <spng.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pictures/png_decoder.h"

namespace {

struct Picture {
  std::string name;
  std::vector<uint8_t> bytes;
  // Header fields, and the IDAT data gathered once for the floor.
  uint32_t width = 0, height = 0;
  uint8_t bitDepth = 0, colorType = 0, interlace = 0;
  std::vector<uint8_t> idat;
};

uint32_t Big32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool ReadPicture(const std::string& path, Picture* picture) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  uint8_t chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
    picture->bytes.insert(picture->bytes.end(), chunk, chunk + got);
  std::fclose(file);
  const std::vector<uint8_t>& b = picture->bytes;
  if (b.size() < 33) return false;
  picture->width = Big32(&b[16]);
  picture->height = Big32(&b[20]);
  picture->bitDepth = b[24];
  picture->colorType = b[25];
  picture->interlace = b[28];
  for (size_t at = 8; at + 12 <= b.size();) {
    const uint32_t length = Big32(&b[at]);
    if (at + 12 + length > b.size()) break;
    if (std::memcmp(&b[at + 4], "IDAT", 4) == 0)
      picture->idat.insert(picture->idat.end(), &b[at + 8], &b[at + 8 + length]);
    at += 12 + size_t(length);
  }
  return true;
}

uint32_t Channels(uint8_t colorType) {
  return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
}

// ---- This decoder ----

void BenchOurs(benchmark::State& state, const Picture* picture) {
  PngDecoder decoder;
  PngDecoderInit(&decoder);
  PngLoadBytes(&decoder, picture->bytes.data(), uint32_t(picture->bytes.size()));
  PngBitmapLayout layout;
  PngDescribeBitmap(&decoder, kPngDefaultFormat, &layout);
  std::vector<uint8_t> pixels(size_t(layout.stride) * picture->height);
  PngDecoderCleanup(&decoder);
  for (auto _ : state) {
    PngDecoderInit(&decoder);
    bool ok = PngLoadBytes(&decoder, picture->bytes.data(), uint32_t(picture->bytes.size())) && PngDecode(&decoder) &&
              PngConvertRows(&decoder, pixels.data(), kPngDefaultFormat);
    PngDecoderCleanup(&decoder);
    if (!ok) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(pixels.data());
  }
}

// ---- libpng ----

struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->at + count > reader->bytes->size()) png_error(png, "short");
  std::memcpy(out, reader->bytes->data() + reader->at, count);
  reader->at += count;
}

void BenchLibpng(benchmark::State& state, const Picture* picture) {
  const size_t rowBytes = (size_t(picture->width) * Channels(picture->colorType) * picture->bitDepth + 7) / 8;
  std::vector<uint8_t> pixels(rowBytes * picture->height);
  std::vector<png_bytep> rows(picture->height);
  for (uint32_t y = 0; y < picture->height; ++y) rows[y] = pixels.data() + y * rowBytes;
  for (auto _ : state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_read_struct(&png, &info, nullptr);
      state.SkipWithError("libpng failed");
      break;
    }
    MemoryReader reader = {&picture->bytes, 0};
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
}

// ---- libspng ----

void BenchSpng(benchmark::State& state, const Picture* picture) {
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    spng_ctx* context = spng_ctx_new(0);
    spng_set_png_buffer(context, picture->bytes.data(), picture->bytes.size());
    size_t size = 0;
    int error = spng_decoded_image_size(context, SPNG_FMT_PNG, &size);
    if (pixels.size() != size) pixels.resize(size);
    if (!error) error = spng_decode_image(context, pixels.data(), size, SPNG_FMT_PNG, 0);
    spng_ctx_free(context);
    if (error) {
      state.SkipWithError("spng failed");
      break;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
}

// ---- stb_image ----

void BenchStb(benchmark::State& state, const Picture* picture) {
  for (auto _ : state) {
    int width = 0, height = 0, channels = 0;
    void* pixels = picture->bitDepth == 16
                       ? static_cast<void*>(stbi_load_16_from_memory(picture->bytes.data(), int(picture->bytes.size()),
                                                                     &width, &height, &channels, 0))
                       : static_cast<void*>(stbi_load_from_memory(picture->bytes.data(), int(picture->bytes.size()),
                                                                  &width, &height, &channels, 0));
    if (pixels == nullptr) {
      state.SkipWithError("stb_image failed");
      break;
    }
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
}

// ---- lodepng ----

void BenchLodepng(benchmark::State& state, const Picture* picture) {
  const LodePNGColorType type = static_cast<LodePNGColorType>(picture->colorType);
  for (auto _ : state) {
    unsigned char* pixels = nullptr;
    unsigned width = 0, height = 0;
    const unsigned error = lodepng_decode_memory(&pixels, &width, &height, picture->bytes.data(), picture->bytes.size(),
                                                 type, picture->bitDepth);
    if (error) {
      state.SkipWithError("lodepng failed");
      break;
    }
    benchmark::DoNotOptimize(pixels);
    std::free(pixels);
  }
}

// ---- Floor: libdeflate inflate plus a plain unfilter in place ----

inline uint8_t Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  const int ab = pb < pa ? b : a;
  return uint8_t(pc < std::min(pa, pb) ? c : ab);
}

// One row in place (its filter byte at row[-1]): a loop per filter type, the
// Paeth predictor with selects.
void UnfilterInPlace(uint8_t* row, const uint8_t* up, size_t count, size_t unit) {
  static const uint8_t kZeros[1 << 16] = {};
  if (up == nullptr) up = kZeros;  // rows are shorter than this in the benchmark pictures
  switch (row[-1]) {
    case 1:
      for (size_t i = unit; i < count; ++i) row[i] = uint8_t(row[i] + row[i - unit]);
      break;
    case 2:
      for (size_t i = 0; i < count; ++i) row[i] = uint8_t(row[i] + up[i]);
      break;
    case 3:
      for (size_t i = 0; i < unit; ++i) row[i] = uint8_t(row[i] + (up[i] >> 1));
      for (size_t i = unit; i < count; ++i) row[i] = uint8_t(row[i] + ((row[i - unit] + up[i]) >> 1));
      break;
    case 4:
      for (size_t i = 0; i < unit; ++i) row[i] = uint8_t(row[i] + up[i]);
      for (size_t i = unit; i < count; ++i) row[i] = uint8_t(row[i] + Paeth(row[i - unit], up[i], up[i - unit]));
      break;
    default:
      break;
  }
}

void UnfilterImage(uint8_t* raw, const Picture* picture) {
  const size_t bits = size_t(Channels(picture->colorType)) * picture->bitDepth;
  const size_t unit = std::max<size_t>(1, bits / 8);
  static const int kPass[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                  {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
  const int passes = picture->interlace ? 7 : 1;
  for (int p = 0; p < passes; ++p) {
    const uint32_t firstColumn = picture->interlace ? kPass[p][0] : 0,
                   columnStep = picture->interlace ? kPass[p][1] : 1;
    const uint32_t firstRow = picture->interlace ? kPass[p][2] : 0, rowStep = picture->interlace ? kPass[p][3] : 1;
    if (picture->width <= firstColumn || picture->height <= firstRow) continue;
    const size_t columns = (picture->width - 1 - firstColumn) / columnStep + 1;
    const size_t rows = (picture->height - 1 - firstRow) / rowStep + 1;
    const size_t rowBytes = (columns * bits + 7) / 8;
    const uint8_t* up = nullptr;
    for (size_t r = 0; r < rows; ++r, raw += rowBytes + 1) {
      UnfilterInPlace(raw + 1, up, rowBytes, unit);
      up = raw + 1;
    }
  }
}

void BenchFloor(benchmark::State& state, const Picture* picture) {
  PngDecoder decoder;
  PngDecoderInit(&decoder);
  PngLoadBytes(&decoder, picture->bytes.data(), uint32_t(picture->bytes.size()));
  std::vector<uint8_t> raw(PngRawSize(&decoder));
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  for (auto _ : state) {
    size_t produced = 0;
    if (libdeflate_zlib_decompress(decompressor, picture->idat.data(), picture->idat.size(), raw.data(), raw.size(),
                                   &produced) != LIBDEFLATE_SUCCESS) {
      state.SkipWithError("libdeflate failed");
      break;
    }
    UnfilterImage(raw.data(), picture);
    benchmark::DoNotOptimize(raw.data());
  }
  libdeflate_free_decompressor(decompressor);
}

}  // namespace

int main(int argc, char** argv) {
  std::string directory = ".";
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--pictures=", 11) == 0) {
      directory = argv[i] + 11;
    } else {
      rest.push_back(argv[i]);
    }
  }
  std::vector<std::string> names;
  if (DIR* dir = opendir(directory.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    std::fprintf(stderr, "no pictures in %s (make them with bench/make-png-pictures.sh)\n", directory.c_str());
    return 1;
  }
  static std::vector<Picture> pictures(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    pictures[i].name = names[i].substr(0, names[i].size() - 4);
    if (!ReadPicture(directory + "/" + names[i], &pictures[i])) return 1;
  }
  struct Peer {
    const char* name;
    void (*run)(benchmark::State&, const Picture*);
  };
  const Peer peers[] = {{"ours", BenchOurs},     {"libpng", BenchLibpng},   {"spng", BenchSpng},
                        {"stb_image", BenchStb}, {"lodepng", BenchLodepng}, {"floor", BenchFloor}};
  for (const Picture& picture : pictures) {
    for (const Peer& peer : peers) {
      benchmark::RegisterBenchmark((picture.name + "/" + peer.name).c_str(), peer.run, &picture)
          ->Unit(benchmark::kMillisecond);
    }
  }
  int count = int(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
