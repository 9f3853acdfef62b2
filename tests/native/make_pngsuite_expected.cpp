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

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/native/libpng_pixels.h"
#include "tests/unit/png_pixel_digest.h"

namespace {

// The line of one file; false when libpng refuses it.
bool Describe(const std::vector<uint8_t>& bytes, std::string* line) {
  pngtest::LibpngPixels pixels;
  if (!pngtest::DecodeWithLibpng(bytes, &pixels)) return false;
  *line = std::to_string(pixels.width) + " " + std::to_string(pixels.height) + " " +
          pngtest::PixelDigest(pixels.bgra.data(), pixels.bgra.size());
  return true;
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
    const std::vector<uint8_t> bytes = pngtest::ReadWholeFile(std::string(argv[1]) + "/" + name);
    std::string line;
    const bool decoded = !bytes.empty() && Describe(bytes, &line);
    std::printf("%s %s\n", name.c_str(), decoded ? line.c_str() : "refused");
  }
  return 0;
}
