#pragma once
// The digest of a decoded picture that tests/data/pngsuite_expected.txt keeps
// for each file: 64-bit FNV-1a over its pixels as blue, green, red, alpha
// bytes, row by row (alpha 0 where the bitmap has none), written as 16
// lower-case hex digits. The native generator computes it from libpng's
// samples, the Windows test from the player's bitmaps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace pngtest {

inline std::string PixelDigest(const uint8_t* bgra, size_t count) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (size_t i = 0; i < count; ++i) hash = (hash ^ bgra[i]) * 0x100000001B3ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace pngtest
