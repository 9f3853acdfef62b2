// PNG decoding speed: this decoder (PngDecode + PngConvertRows into a bitmap
// buffer) against libpng, libspng, stb_image and lodepng, and against a floor:
// libdeflate's zlib inflate of the same IDAT data plus a plain unfilter.
//
// Usage: png_bench --pictures=DIR [--rounds=N] [--sample-ms=MS]
// Every *.png of DIR is first decoded once by every decoder and each output
// is compared with libpng's (after the bitmap mapping for this decoder); then
// the decoders are timed in turn, round after round, so that the machine's
// drift hits them alike. A sample is as many decodes as take about MS
// milliseconds (default 25), N rounds (default 15) per picture.
//
// Output, one tab-separated line each:
//   check  PICTURE DECODER ok|"differs: ..."
//   time   PICTURE DECODER BEST_MS MEDIAN_MS
//   ratio  PICTURE ours/fastest-peer ours/floor   (medians of the per-round ratios)
// The exit code is 1 when an output differs from libpng's.
//
// Output buffers: this decoder, libpng, libspng and the floor write into a
// buffer allocated once per picture (warm); stb_image and lodepng allocate
// their own on every call (the C library hands back the block just freed, so
// it is warm too after the first run). The peers check CRCs and Adler-32 as
// they do by default; this decoder and the floor do not.
#include <dirent.h>
#include <libdeflate.h>
#include <lodepng.h>
#include <png.h>
#include <spng.h>
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pictures/png_decoder.h"

namespace {

typedef std::vector<uint8_t> Bytes;

struct Picture {
  std::string name;
  Bytes bytes;
  // Header fields, and the IDAT data gathered once for the floor.
  uint32_t width = 0, height = 0;
  uint8_t bitDepth = 0, colorType = 0, interlace = 0;
  Bytes idat;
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
  const Bytes& b = picture->bytes;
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

size_t RowBytes(const Picture& picture) {
  return (size_t(picture.width) * Channels(picture.colorType) * picture.bitDepth + 7) / 8;
}

// Each decoder is a context made once per picture (buffers, libdeflate's
// decompressor) and a decode that fills its `output`, timed alone.
struct Decoder {
  virtual ~Decoder() {}
  virtual bool Decode() = 0;
  Bytes output;
};

// ---- This decoder ----

struct Ours : Decoder {
  const Picture* picture;
  uint32_t stride = 0;
  explicit Ours(const Picture* p) : picture(p) {
    PngDecoder decoder;
    PngDecoderInit(&decoder);
    PngBitmapLayout layout;
    if (PngLoadBytes(&decoder, p->bytes.data(), uint32_t(p->bytes.size())) &&
        PngDescribeBitmap(&decoder, kPngDefaultFormat, &layout)) {
      stride = layout.stride;
    }
    PngDecoderCleanup(&decoder);
    output.assign(size_t(stride) * p->height, 0);
  }
  bool Decode() override {
    PngDecoder decoder;
    PngDecoderInit(&decoder);
    const bool ok = PngLoadBytes(&decoder, picture->bytes.data(), uint32_t(picture->bytes.size())) &&
                    PngDecode(&decoder) && PngConvertRows(&decoder, output.data(), kPngDefaultFormat);
    PngDecoderCleanup(&decoder);
    return ok;
  }
};

// ---- libpng ----

struct MemoryReader {
  const Bytes* bytes;
  size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->at + count > reader->bytes->size()) png_error(png, "short");
  std::memcpy(out, reader->bytes->data() + reader->at, count);
  reader->at += count;
}

// The samples as stored (16-bit big-endian, indices for a palette), rows put
// together and de-interlaced: the reference every output is compared with.
struct Libpng : Decoder {
  const Picture* picture;
  std::vector<png_bytep> rows;
  Bytes palette;  // red, green, blue per entry
  explicit Libpng(const Picture* p) : picture(p) {
    output.assign(RowBytes(*p) * p->height, 0);
    for (uint32_t y = 0; y < p->height; ++y) rows.push_back(output.data() + y * RowBytes(*p));
  }
  bool Decode() override {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_read_struct(&png, &info, nullptr);
      return false;
    }
    MemoryReader reader = {&picture->bytes, 0};
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_read_image(png, rows.data());
    png_colorp entries = nullptr;
    int count = 0;
    if (palette.empty() && png_get_PLTE(png, info, &entries, &count)) {
      for (int i = 0; i < count; ++i)
        palette.insert(palette.end(), {entries[i].red, entries[i].green, entries[i].blue});
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }
};

// ---- libspng ----

struct Spng : Decoder {
  const Picture* picture;
  explicit Spng(const Picture* p) : picture(p) {}
  bool Decode() override {
    spng_ctx* context = spng_ctx_new(0);
    spng_set_png_buffer(context, picture->bytes.data(), picture->bytes.size());
    size_t size = 0;
    int error = spng_decoded_image_size(context, SPNG_FMT_PNG, &size);
    if (output.size() != size) output.resize(size);
    if (!error) error = spng_decode_image(context, output.data(), size, SPNG_FMT_PNG, 0);
    spng_ctx_free(context);
    return error == 0;
  }
};

// ---- stb_image ----

struct Stb : Decoder {
  const Picture* picture;
  int channels = 0;
  explicit Stb(const Picture* p) : picture(p) {}
  bool Decode() override {
    int width = 0, height = 0;
    const int size = int(picture->bytes.size());
    void* pixels =
        picture->bitDepth == 16
            ? static_cast<void*>(stbi_load_16_from_memory(picture->bytes.data(), size, &width, &height, &channels, 0))
            : static_cast<void*>(stbi_load_from_memory(picture->bytes.data(), size, &width, &height, &channels, 0));
    if (pixels == nullptr) return false;
    // The copy is not timed work of stb_image's, but it is small beside a decode.
    if (output.empty()) {
      const size_t count = size_t(width) * height * channels * (picture->bitDepth == 16 ? 2 : 1);
      output.assign(static_cast<uint8_t*>(pixels), static_cast<uint8_t*>(pixels) + count);
    }
    stbi_image_free(pixels);
    return true;
  }
};

// ---- lodepng ----

struct Lodepng : Decoder {
  const Picture* picture;
  explicit Lodepng(const Picture* p) : picture(p) {}
  bool Decode() override {
    unsigned char* pixels = nullptr;
    unsigned width = 0, height = 0;
    const unsigned error = lodepng_decode_memory(&pixels, &width, &height, picture->bytes.data(), picture->bytes.size(),
                                                 static_cast<LodePNGColorType>(picture->colorType), picture->bitDepth);
    if (error) return false;
    if (output.empty()) output.assign(pixels, pixels + RowBytes(*picture) * height);
    std::free(pixels);
    return true;
  }
};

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
    default: break;
  }
}

const int kPass[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                         {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};

// Calls visit(pass row bytes, row, first column, column step) for every row of
// every pass (one pass of every column for a picture without interlacing).
template <typename Visit>
void ForEachPassRow(const Picture& picture, uint8_t* raw, Visit visit) {
  const size_t bits = size_t(Channels(picture.colorType)) * picture.bitDepth;
  const int passes = picture.interlace ? 7 : 1;
  for (int p = 0; p < passes; ++p) {
    const uint32_t firstColumn = picture.interlace ? kPass[p][0] : 0, columnStep = picture.interlace ? kPass[p][1] : 1;
    const uint32_t firstRow = picture.interlace ? kPass[p][2] : 0, rowStep = picture.interlace ? kPass[p][3] : 1;
    if (picture.width <= firstColumn || picture.height <= firstRow) continue;
    const size_t columns = (picture.width - 1 - firstColumn) / columnStep + 1;
    const size_t rows = (picture.height - 1 - firstRow) / rowStep + 1;
    const size_t rowBytes = (columns * bits + 7) / 8;
    const uint8_t* up = nullptr;
    for (size_t r = 0; r < rows; ++r, raw += rowBytes + 1) {
      visit(raw + 1, up, rowBytes, firstRow + r * rowStep, firstColumn, columnStep);
      up = raw + 1;
    }
  }
}

struct Floor : Decoder {
  const Picture* picture;
  libdeflate_decompressor* decompressor;
  size_t unit;
  explicit Floor(const Picture* p) : picture(p), decompressor(libdeflate_alloc_decompressor()) {
    PngDecoder decoder;
    PngDecoderInit(&decoder);
    if (PngLoadBytes(&decoder, p->bytes.data(), uint32_t(p->bytes.size()))) output.assign(PngRawSize(&decoder), 0);
    PngDecoderCleanup(&decoder);
    unit = std::max<size_t>(1, size_t(Channels(p->colorType)) * p->bitDepth / 8);
  }
  ~Floor() override { libdeflate_free_decompressor(decompressor); }
  bool Decode() override {
    size_t produced = 0;
    if (libdeflate_zlib_decompress(decompressor, picture->idat.data(), picture->idat.size(), output.data(),
                                   output.size(), &produced) != LIBDEFLATE_SUCCESS) {
      return false;
    }
    const size_t pixelUnit = unit;
    ForEachPassRow(*picture, output.data(),
                   [pixelUnit](uint8_t* row, const uint8_t* up, size_t count, size_t, uint32_t, uint32_t) {
                     UnfilterInPlace(row, up, count, pixelUnit);
                   });
    return true;
  }
};

// ---- Checks against libpng's samples ----

// The bitmap this decoder must give for libpng's samples: blue-green-red
// order, the high byte of 16-bit samples, alpha kept in 32-bit pixels only,
// grey and indices as they are, rows padded to `stride`.
std::string CheckOurs(const Picture& picture, const Libpng& reference, const Ours& ours) {
  if (picture.bitDepth < 8) return "not checked (samples below 8 bits)";
  const uint32_t channels = Channels(picture.colorType);
  const uint32_t sampleBytes = picture.bitDepth / 8;
  const uint32_t outChannels = picture.colorType == 2 ? 3 : picture.colorType == 6 ? 4 : 1;
  for (uint32_t y = 0; y < picture.height; ++y) {
    const uint8_t* in = reference.output.data() + y * RowBytes(picture);
    const uint8_t* out = ours.output.data() + size_t(y) * ours.stride;
    for (uint32_t x = 0; x < picture.width; ++x) {
      for (uint32_t c = 0; c < outChannels; ++c) {
        // Colour pixels swap red and blue; grey with alpha keeps its grey only.
        const uint32_t from = outChannels >= 3 && c < 3 ? 2 - c : c;
        const uint8_t expected = in[(size_t(x) * channels + from) * sampleBytes];
        if (out[size_t(x) * outChannels + c] != expected) {
          char what[96];
          std::snprintf(what, sizeof what, "differs: pixel (%u, %u) byte %u", x, y, c);
          return what;
        }
      }
    }
  }
  return "ok";
}

// The floor's rows are unfiltered in place, pass by pass: each pixel is
// compared with libpng's at its place in the picture.
std::string CheckFloor(const Picture& picture, const Libpng& reference, Floor& floor) {
  if (picture.bitDepth < 8) return "not checked (samples below 8 bits)";
  const size_t pixelBytes = size_t(Channels(picture.colorType)) * picture.bitDepth / 8;
  std::string verdict = "ok";
  ForEachPassRow(picture, floor.output.data(),
                 [&](uint8_t* row, const uint8_t*, size_t count, size_t y, uint32_t firstColumn, uint32_t step) {
                   const uint8_t* expected = reference.output.data() + y * RowBytes(picture);
                   for (size_t i = 0; i < count / pixelBytes && verdict == "ok"; ++i) {
                     const size_t x = firstColumn + i * step;
                     if (std::memcmp(row + i * pixelBytes, expected + x * pixelBytes, pixelBytes) != 0) {
                       verdict = "differs: row " + std::to_string(y) + " pixel " + std::to_string(x);
                     }
                   }
                 });
  return verdict;
}

// libpng's samples with 16-bit ones in the machine's order, as libspng's
// SPNG_FMT_PNG and stb_image give them.
Bytes InMachineOrder(const Picture& picture, const Bytes& samples) {
  Bytes ordered = samples;
  for (size_t i = 0; picture.bitDepth == 16 && i + 1 < ordered.size(); i += 2) {
    const uint16_t value = uint16_t((ordered[i] << 8) | ordered[i + 1]);
    std::memcpy(&ordered[i], &value, 2);
  }
  return ordered;
}

// stb_image gives palette colours instead of indices.
std::string CheckStb(const Picture& picture, const Libpng& reference, const Stb& stb) {
  Bytes expected;
  if (picture.colorType == 3) {
    if (stb.channels != 3) return "not checked (palette with transparency)";
    for (uint8_t index : reference.output) {
      expected.insert(expected.end(), reference.palette.begin() + 3 * index, reference.palette.begin() + 3 * index + 3);
    }
  } else {
    expected = InMachineOrder(picture, reference.output);
  }
  return expected == stb.output ? "ok" : "differs";
}

std::string CheckSame(const Bytes& expected, const Decoder& other) {
  return expected == other.output ? "ok" : "differs";
}

// ---- Timing ----

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Milliseconds per decode over `repeats` decodes.
double Sample(Decoder& decoder, int repeats) {
  const double start = Seconds();
  for (int i = 0; i < repeats; ++i) decoder.Decode();
  return (Seconds() - start) * 1000.0 / repeats;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string directory = ".";
  int rounds = 15;
  double sampleMs = 25;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--pictures=", 11) == 0) {
      directory = argv[i] + 11;
    } else if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
      rounds = std::max(1, std::atoi(argv[i] + 9));
    } else if (std::strncmp(argv[i], "--sample-ms=", 12) == 0) {
      sampleMs = std::max(1.0, std::atof(argv[i] + 12));
    } else {
      std::fprintf(stderr, "usage: png_bench --pictures=DIR [--rounds=N] [--sample-ms=MS]\n");
      return 2;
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
    std::fprintf(stderr, "no pictures in %s (make them with bench/make-png-pictures.sh or bench/photo-pngs.sh)\n",
                 directory.c_str());
    return 1;
  }

  bool allSame = true;
  for (const std::string& file : names) {
    Picture picture;
    picture.name = file.substr(0, file.size() - 4);
    if (!ReadPicture(directory + "/" + file, &picture)) return 1;
    Ours ours(&picture);
    Libpng libpng(&picture);
    Spng spng(&picture);
    Stb stb(&picture);
    Lodepng lodepng(&picture);
    Floor floor(&picture);
    const char* labels[] = {"ours", "libpng", "spng", "stb_image", "lodepng", "floor"};
    Decoder* decoders[] = {&ours, &libpng, &spng, &stb, &lodepng, &floor};
    const int count = 6;

    // 1. One decode each, compared with libpng's samples.
    bool decoded[count];
    for (int d = 0; d < count; ++d) decoded[d] = decoders[d]->Decode();
    const std::string verdicts[count] = {CheckOurs(picture, libpng, ours),
                                         "ok",
                                         CheckSame(InMachineOrder(picture, libpng.output), spng),
                                         CheckStb(picture, libpng, stb),
                                         CheckSame(libpng.output, lodepng),
                                         CheckFloor(picture, libpng, floor)};
    for (int d = 0; d < count; ++d) {
      const std::string verdict = !decoded[1] ? "libpng failed" : decoded[d] ? verdicts[d] : "decode failed";
      if (verdict.compare(0, 2, "ok") != 0 && verdict.compare(0, 3, "not") != 0) allSame = false;
      std::printf("check\t%s\t%s\t%s\n", picture.name.c_str(), labels[d], verdict.c_str());
    }

    // 2. Repeats per sample, from a first timing of each decoder.
    int repeats[count];
    for (int d = 0; d < count; ++d) {
      const double once = std::max(0.001, Sample(*decoders[d], 1));
      repeats[d] = std::max(1, int(sampleMs / once));
    }

    // 3. Rounds: every decoder once per round, starting one further each round.
    std::vector<double> times[count];
    std::vector<double> toFastest, toFloor;
    for (int r = 0; r < rounds; ++r) {
      double round[count];
      for (int k = 0; k < count; ++k) {
        const int d = (r + k) % count;
        round[d] = Sample(*decoders[d], repeats[d]);
        times[d].push_back(round[d]);
      }
      const double fastest = std::min(std::min(round[1], round[2]), std::min(round[3], round[4]));
      toFastest.push_back(round[0] / fastest);
      toFloor.push_back(round[0] / round[5]);
    }
    for (int d = 0; d < count; ++d) {
      std::printf("time\t%s\t%s\t%.3f\t%.3f\n", picture.name.c_str(), labels[d],
                  *std::min_element(times[d].begin(), times[d].end()), Median(times[d]));
    }
    std::printf("ratio\t%s\t%.3f\t%.3f\n", picture.name.c_str(), Median(toFastest), Median(toFloor));
    std::fflush(stdout);
  }
  return allSame ? 0 : 1;
}
