// Reversing the PNG row filters. The loops are instantiated per filter unit so
// that the compiler keeps a whole pixel in registers; Paeth chooses its
// predictor with selects, which photographs would otherwise mispredict.
#include <cstring>

#include "pictures/png_decoder.h"

// SSE2 is part of every x86-64 processor and of the player's 32-bit baseline.
#if defined(__SSE2__)
#define PNG_PIXEL_LANES 1
#include <emmintrin.h>
#endif

namespace {

inline uint32_t Distance(int value) {
  return static_cast<uint32_t>(value < 0 ? -value : value);
}

// The Paeth predictor: the nearest of left, up and upper left to
// left + up - upper left, ties going to left, then up.
inline uint8_t PaethPredictor(uint8_t left, uint8_t up, uint8_t upperLeft) {
  const uint32_t toLeft = Distance(int(up) - int(upperLeft));
  const uint32_t toUp = Distance(int(left) - int(upperLeft));
  const uint32_t toUpperLeft = Distance(int(left) + int(up) - 2 * int(upperLeft));
  const uint8_t nearer = toUp < toLeft ? up : left;
  const uint32_t nearest = toUp < toLeft ? toUp : toLeft;
  return toUpperLeft < nearest ? upperLeft : nearer;
}

template <uint32_t Unit>
void UnfilterSub(const uint8_t* in, uint8_t* out, uint32_t count) {
  const uint32_t head = count < Unit ? count : Unit;
  for (uint32_t i = 0; i < head; ++i) out[i] = in[i];
  for (uint32_t i = head; i < count; ++i) out[i] = static_cast<uint8_t>(in[i] + out[i - Unit]);
}

void UnfilterUp(const uint8_t* in, const uint8_t* up, uint8_t* out, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(in[i] + up[i]);
}

template <uint32_t Unit>
void UnfilterAverage(const uint8_t* in, const uint8_t* up, uint8_t* out, uint32_t count) {
  const uint32_t head = count < Unit ? count : Unit;
  if (up == nullptr) {
    for (uint32_t i = 0; i < head; ++i) out[i] = in[i];
    for (uint32_t i = head; i < count; ++i) out[i] = static_cast<uint8_t>(in[i] + (out[i - Unit] >> 1));
    return;
  }
  for (uint32_t i = 0; i < head; ++i) out[i] = static_cast<uint8_t>(in[i] + (up[i] >> 1));
  for (uint32_t i = head; i < count; ++i) {
    out[i] = static_cast<uint8_t>(in[i] + ((uint32_t(out[i - Unit]) + up[i]) >> 1));
  }
}

template <uint32_t Unit>
void UnfilterPaeth(const uint8_t* in, const uint8_t* up, uint8_t* out, uint32_t count) {
  const uint32_t head = count < Unit ? count : Unit;
  if (up == nullptr) {  // up and upper left are 0: the predictor is left
    UnfilterSub<Unit>(in, out, count);
    return;
  }
  for (uint32_t i = 0; i < head; ++i) out[i] = static_cast<uint8_t>(in[i] + up[i]);
  for (uint32_t i = head; i < count; ++i) {
    out[i] = static_cast<uint8_t>(in[i] + PaethPredictor(out[i - Unit], up[i], up[i - Unit]));
  }
}

// Filter unit 1 (grey and indexed pictures): left and upper left stay in
// registers instead of being read back from the row just written.
template <>
void UnfilterPaeth<1>(const uint8_t* in, const uint8_t* up, uint8_t* out, uint32_t count) {
  if (up == nullptr) {
    UnfilterSub<1>(in, out, count);
    return;
  }
  uint8_t left = 0, upperLeft = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t above = up[i];
    left = static_cast<uint8_t>(in[i] + PaethPredictor(left, above, upperLeft));
    out[i] = left;
    upperLeft = above;
  }
}

#if PNG_PIXEL_LANES
// Whole pixels of 3 to 8 bytes as 16-bit lanes of one register: every byte of
// a pixel is reconstructed at once, and only pixel to pixel is sequential.
// Reads and writes exactly Unit bytes, with whole-word moves that 32-bit x86
// has too (a byte-wise copy into a wider variable would stall on store
// forwarding).
template <uint32_t Unit>
inline __m128i LoadPixelBytes(const uint8_t* bytes) {
  uint32_t low = 0;
  uint16_t high = 0;
  __m128i pixel;
  switch (Unit) {
    case 3:
      std::memcpy(&high, bytes, 2);
      pixel = _mm_cvtsi32_si128(static_cast<int>(high | (uint32_t(bytes[2]) << 16)));
      break;
    case 4:
      std::memcpy(&low, bytes, 4);
      pixel = _mm_cvtsi32_si128(static_cast<int>(low));
      break;
    case 6:
      std::memcpy(&low, bytes, 4);
      std::memcpy(&high, bytes + 4, 2);
      pixel = _mm_insert_epi16(_mm_cvtsi32_si128(static_cast<int>(low)), high, 2);
      break;
    default: pixel = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)); break;
  }
  return pixel;
}

template <uint32_t Unit>
inline __m128i LoadPixel(const uint8_t* bytes) {
  return _mm_unpacklo_epi8(LoadPixelBytes<Unit>(bytes), _mm_setzero_si128());
}

template <uint32_t Unit>
inline void StorePixelBytes(uint8_t* bytes, __m128i packed) {
  if (Unit == 8) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), packed);
    return;
  }
  const uint32_t low = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
  if (Unit == 3) {
    const uint16_t first = static_cast<uint16_t>(low);
    std::memcpy(bytes, &first, 2);
    bytes[2] = static_cast<uint8_t>(low >> 16);
    return;
  }
  std::memcpy(bytes, &low, 4);
  if (Unit == 6) {
    const uint16_t high = static_cast<uint16_t>(_mm_extract_epi16(packed, 2));
    std::memcpy(bytes + 4, &high, 2);
  }
}

template <uint32_t Unit>
inline void StorePixel(uint8_t* bytes, __m128i pixel) {
  StorePixelBytes<Unit>(bytes, _mm_packus_epi16(pixel, pixel));
}

inline __m128i AbsoluteLanes(__m128i value) {
  return _mm_max_epi16(value, _mm_sub_epi16(_mm_setzero_si128(), value));
}

inline __m128i SelectLanes(__m128i mask, __m128i ifSet, __m128i ifClear) {
  return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

inline __m128i ByteLanes(__m128i value) {
  return _mm_and_si128(value, _mm_set1_epi16(0xFF));
}

// Average over whole pixels in byte lanes, where the sums wrap by
// themselves. The mean rounded down is the complement of the rounding-up mean
// (pavgb) of the complements, and the complement of a sum is the complement of
// one term less the other: so the complement of each reconstructed pixel is
// the rounding-up mean of the complements of left and up, less the filtered
// bytes. Kept in that form, a pixel waits on the one before it for two
// instructions instead of four.
template <uint32_t Unit>
void UnfilterAveragePixels(const uint8_t* in, const uint8_t* up, uint8_t* out, uint32_t count) {
  const __m128i ones = _mm_set1_epi8(-1);
  __m128i notLeft = ones;  // the first pixel's left is 0
  for (uint32_t i = 0; i + Unit <= count; i += Unit) {
    const __m128i notAbove = _mm_xor_si128(LoadPixelBytes<Unit>(up + i), ones);
    notLeft = _mm_sub_epi8(_mm_avg_epu8(notLeft, notAbove), LoadPixelBytes<Unit>(in + i));
    StorePixelBytes<Unit>(out + i, _mm_xor_si128(notLeft, ones));
  }
}

enum PixelFilter { kPixelSub, kPixelPaeth };

// Sub and Paeth over whole pixels, after the first, whose left is 0.
template <uint32_t Unit, PixelFilter Filter>
void UnfilterPixels(const uint8_t* in, const uint8_t* up, uint8_t* out, uint32_t count) {
  __m128i left = _mm_setzero_si128();
  __m128i upperLeft = _mm_setzero_si128();
  uint32_t i = 0;
  for (; i + Unit <= count; i += Unit) {
    const __m128i filtered = LoadPixel<Unit>(in + i);
    if (Filter == kPixelSub) {
      left = ByteLanes(_mm_add_epi16(filtered, left));
    } else {
      const __m128i above = LoadPixel<Unit>(up + i);
      const __m128i toLeft = _mm_sub_epi16(above, upperLeft);  // p - a = b - c
      const __m128i toUp = _mm_sub_epi16(left, upperLeft);     // p - b = a - c
      const __m128i distanceLeft = AbsoluteLanes(toLeft);
      const __m128i distanceUp = AbsoluteLanes(toUp);
      const __m128i distanceUpperLeft = AbsoluteLanes(_mm_add_epi16(toLeft, toUp));
      const __m128i smallest = _mm_min_epi16(distanceUpperLeft, _mm_min_epi16(distanceLeft, distanceUp));
      const __m128i predictor = SelectLanes(_mm_cmpeq_epi16(distanceLeft, smallest), left,
                                            SelectLanes(_mm_cmpeq_epi16(distanceUp, smallest), above, upperLeft));
      left = ByteLanes(_mm_add_epi16(filtered, predictor));
      upperLeft = above;
    }
    StorePixel<Unit>(out + i, left);
  }
}
#endif

template <uint32_t Unit>
bool UnfilterWithUnit(uint32_t filterType, const uint8_t* in, const uint8_t* up, uint8_t* out, uint32_t count) {
#if PNG_PIXEL_LANES
  // Rows are whole pixels for units of 2 bytes and more.
  if (Unit >= 3 && up != nullptr && (filterType == 3 || filterType == 4)) {
    if (filterType == 3) {
      UnfilterAveragePixels<Unit>(in, up, out, count);
    } else {
      UnfilterPixels<Unit, kPixelPaeth>(in, up, out, count);
    }
    return true;
  }
  if (Unit >= 3 && filterType == 1) {
    UnfilterPixels<Unit, kPixelSub>(in, up, out, count);
    return true;
  }
#endif
  switch (filterType) {
    case 1: UnfilterSub<Unit>(in, out, count); return true;
    case 2:
      if (up == nullptr) {
        std::memcpy(out, in, count);
      } else {
        UnfilterUp(in, up, out, count);
      }
      return true;
    case 3: UnfilterAverage<Unit>(in, up, out, count); return true;
    case 4: UnfilterPaeth<Unit>(in, up, out, count); return true;
    default: return false;
  }
}

}  // namespace

int UnfilterRow(uint32_t filterType, const uint8_t* filtered, const uint8_t* previous, uint8_t* destination,
                uint32_t byteCount, uint32_t filterUnit, const uint8_t** row) {
  if (filterType == 0) {
    *row = filtered;
    return 1;
  }
  // PNG's filter units are 1, 2, 3, 4, 6 and 8 bytes.
  bool ok = false;
  switch (filterUnit) {
    case 1: ok = UnfilterWithUnit<1>(filterType, filtered, previous, destination, byteCount); break;
    case 2: ok = UnfilterWithUnit<2>(filterType, filtered, previous, destination, byteCount); break;
    case 3: ok = UnfilterWithUnit<3>(filterType, filtered, previous, destination, byteCount); break;
    case 4: ok = UnfilterWithUnit<4>(filterType, filtered, previous, destination, byteCount); break;
    case 6: ok = UnfilterWithUnit<6>(filterType, filtered, previous, destination, byteCount); break;
    case 8: ok = UnfilterWithUnit<8>(filterType, filtered, previous, destination, byteCount); break;
    default: break;
  }
  if (!ok) return 0;
  *row = destination;
  return 1;
}
