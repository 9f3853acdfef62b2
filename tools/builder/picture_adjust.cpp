/*
 * Reads a picture's orientation and possible transparency from its encoded bytes, writes an
 * orientation back, and turns or fills pixels already decoded. The byte side goes through
 * ByteView: one walker follows JPEG segments, another PNG chunks, and both lead to a TIFF body in
 * which the tag's value is located. Rewriting uses the same walkers, then patches the value where
 * it lies or inserts a new segment or chunk. The pixel side and the turning of a tag share one
 * model, a mirror followed by clockwise quarter turns, so the conversions to and from the eight
 * tag values must stay inverses of each other.
 */
#include "tools/builder/picture_adjust.h"

#include <cstring>

namespace {

// A bounds-checked view of untrusted bytes: every read says whether it fitted.
struct ByteView {
  const unsigned char* bytes;
  size_t size;
};

// The position is compared first so that the subtraction can't wrap: position 10 in a view of 8
// bytes fails before 8 - 10 is computed. Adding position and count instead could overflow for a
// huge count.
bool Fits(const ByteView& view, size_t position, size_t count) {
  return position <= view.size && count <= view.size - position;
}

bool ReadU16(const ByteView& view, size_t position, bool bigEndian, unsigned* value) {
  if (!Fits(view, position, 2)) return false;
  const unsigned a = view.bytes[position], b = view.bytes[position + 1];
  *value = bigEndian ? (a << 8) | b : (b << 8) | a;
  return true;
}

// Two 16-bit reads make the value, the first pair being the high half when big-endian and the low
// half otherwise. `value` is written only when both reads fit.
bool ReadU32(const ByteView& view, size_t position, bool bigEndian, uint32_t* value) {
  unsigned high = 0, low = 0;
  if (!ReadU16(view, position, bigEndian, bigEndian ? &high : &low) ||
      !ReadU16(view, position + 2, bigEndian, bigEndian ? &low : &high)) {
    return false;
  }
  *value = (uint32_t(high) << 16) | low;
  return true;
}

constexpr unsigned kOrientationTag = 0x0112;
constexpr unsigned kTiffShort = 3;
constexpr size_t kIfdEntrySize = 12;
constexpr unsigned char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr size_t kPngSignatureBytes = 8;

// A TIFF structure (the body of Exif) holding only an orientation tag, big-endian.
constexpr size_t kTiffWithOrientationSize = 26;
// `out` must have room for 26 bytes: 8 of header, 2 of entry count, 12 of entry and 4 of
// next-directory offset. The orientation is a big-endian short at offsets 18 and 19, the front of
// the entry's four-byte value field.
void WriteTiffWithOrientation(unsigned char* out, int orientation) {
  const unsigned char tiff[kTiffWithOrientationSize] = {
      'M',  'M',  0, 42, 0, 0, 0, 8,                                                    // header, first directory at 8
      0,    1,                                                                          // one entry
      0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, static_cast<unsigned char>(orientation), 0, 0,  // orientation, a short
      0,    0,    0, 0};                                                                // no next directory
  std::memcpy(out, tiff, sizeof tiff);
}

// Where the orientation tag's value lies in a TIFF structure, and its byte order.
bool FindOrientationValue(const ByteView& tiff, size_t* valueAt, bool* bigEndian) {
  if (!Fits(tiff, 0, 8)) return false;
  if (tiff.bytes[0] == 'M' && tiff.bytes[1] == 'M') {
    *bigEndian = true;
  } else if (tiff.bytes[0] == 'I' && tiff.bytes[1] == 'I') {
    *bigEndian = false;
  } else {
    return false;
  }
  unsigned magic = 0, entries = 0;
  uint32_t directory = 0;
  if (!ReadU16(tiff, 2, *bigEndian, &magic) || magic != 42 || !ReadU32(tiff, 4, *bigEndian, &directory) ||
      !ReadU16(tiff, directory, *bigEndian, &entries)) {
    return false;
  }
  for (unsigned k = 0; k < entries; ++k) {
    // Offsets count from the start of the TIFF body, and the entries follow the two-byte count:
    // with the directory at 8, entry 0 is at 10 and entry 1 at 22.
    const size_t entry = size_t(directory) + 2 + k * kIfdEntrySize;
    unsigned tag = 0, type = 0;
    uint32_t count = 0;
    // The three reads cover only the first 8 bytes of the entry; the last test covers all 12, so
    // the value's bytes exist too. SetPictureOrientation writes at `valueAt` without another check
    // and relies on this.
    if (!ReadU16(tiff, entry, *bigEndian, &tag) || !ReadU16(tiff, entry + 2, *bigEndian, &type) ||
        !ReadU32(tiff, entry + 4, *bigEndian, &count) || !Fits(tiff, entry, kIfdEntrySize)) {
      return false;
    }
    if (tag == kOrientationTag) {
      // Only a single short lies in the first two bytes of the value field, which is where callers
      // read and patch it.
      if (type != kTiffShort || count != 1) return false;
      *valueAt = entry + 8;
      return true;
    }
  }
  return false;
}

// The segments of a JPEG before its scan: where its first Exif body lies,
// and where a new segment may go (after SOI, and after a JFIF APP0).
bool FindJpegExif(const ByteView& jpeg, size_t* tiffAt, size_t* tiffSize, size_t* insertAt) {
  // `insertAt` is set for any JPEG, even when the result is false for want of Exif:
  // SetPictureOrientation uses it exactly in that case.
  if (!Fits(jpeg, 0, 2) || jpeg.bytes[0] != 0xFF || jpeg.bytes[1] != 0xD8) return false;
  *insertAt = 2;
  size_t position = 2;
  bool found = false;
  while (!found && Fits(jpeg, position, 4) && jpeg.bytes[position] == 0xFF) {
    const unsigned char marker = jpeg.bytes[position + 1];
    if (marker == 0xFF) {  // fill byte
      ++position;
      continue;
    }
    // Start of scan or end of image: what follows is compressed data or nothing, not a chain of
    // segments with lengths.
    if (marker == 0xDA || marker == 0xD9) break;
    // The length counts its own two bytes but not the marker's two, hence the steps of 2 + length
    // below.
    const size_t length = (size_t(jpeg.bytes[position + 2]) << 8) | jpeg.bytes[position + 3];
    if (length < 2 || !Fits(jpeg, position + 2, length)) break;
    // JFIF wants its APP0 straight after SOI, so a new segment goes behind it. An APP0 of length
    // 16 at position 2 moves the insertion point to 20.
    if (marker == 0xE0 && position == *insertAt) *insertAt = position + 2 + length;
    // The minimum length of 8 keeps the comparison inside the segment and the subtraction for
    // `tiffSize` from wrapping.
    if (marker == 0xE1 && length >= 2 + sizeof kExifHeader &&
        std::memcmp(jpeg.bytes + position + 4, kExifHeader, sizeof kExifHeader) == 0) {
      *tiffAt = position + 4 + sizeof kExifHeader;
      *tiffSize = length - 2 - sizeof kExifHeader;
      found = true;
    }
    position += 2 + length;
  }
  return found;
}

uint32_t BigU32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool IsPng(const ByteView& png) {
  static const unsigned char signature[kPngSignatureBytes] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return Fits(png, 0, kPngSignatureBytes) && std::memcmp(png.bytes, signature, kPngSignatureBytes) == 0;
}

// Calls `visit(type, dataAt, length)` for each whole chunk of a PNG until it
// returns true (then true) or the chunks end (false).
template <typename Visit>
bool EachPngChunk(const ByteView& png, Visit visit) {
  if (!IsPng(png)) return false;
  size_t position = kPngSignatureBytes;
  while (Fits(png, position, 8)) {
    const uint32_t length = BigU32(png.bytes + position);
    // The chunk's data and the four-byte checksum after it must both fit before the visitor sees
    // the chunk, so visitors may read `length` bytes from `dataAt` unchecked.
    if (!Fits(png, position + 8, size_t(length) + 4)) return false;
    if (visit(png.bytes + position + 4, position + 8, length)) return true;
    if (std::memcmp(png.bytes + position + 4, "IEND", 4) == 0) return false;
    // Twelve bytes surround the data: length, type and checksum, four each.
    position += 12 + size_t(length);
  }
  return false;
}

// The CRC-32 that PNG uses, one bit at a time, low bit first. `0u - (crc & 1u)` is all ones when
// the low bit is set and zero otherwise, so the polynomial is applied only for a set bit.
uint32_t Crc32(const unsigned char* bytes, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t k = 0; k < size; ++k) {
    crc ^= bytes[k];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

void PutBigU32(unsigned char* p, uint32_t value) {
  p[0] = static_cast<unsigned char>(value >> 24);
  p[1] = static_cast<unsigned char>(value >> 16);
  p[2] = static_cast<unsigned char>(value >> 8);
  p[3] = static_cast<unsigned char>(value);
}

bool GifHasTransparency(const ByteView& gif) {
  if (!Fits(gif, 0, 13)) return false;
  // The six-byte signature and the seven-byte screen descriptor come first.
  size_t position = 13;
  // The low three bits give the table's size as a power of two, three bytes a colour: 7 gives 3 <<
  // 8 = 768 bytes for 256 colours.
  if (gif.bytes[10] & 0x80) position += 3u << ((gif.bytes[10] & 7) + 1);  // the global colour table
  while (Fits(gif, position, 1)) {
    const unsigned char block = gif.bytes[position];
    if (block != 0x21 || !Fits(gif, position, 2)) return false;  // an image, the end, or damage
    if (gif.bytes[position + 1] == 0xF9 && Fits(gif, position, 4) && gif.bytes[position + 2] == 4) {
      return (gif.bytes[position + 3] & 1) != 0;  // the control of the first image
    }
    // Any other extension is skipped by its sub-blocks, each a length byte and that many bytes, up
    // to a zero length, which the last step passes over.
    position += 2;
    while (Fits(gif, position, 1) && gif.bytes[position] != 0) position += 1 + size_t(gif.bytes[position]);
    ++position;
  }
  return false;
}

// An orientation as a mirror left to right (applied first) and clockwise quarter turns.
bool Mirrored(int orientation) {
  return orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7;
}
int QuarterTurns(int orientation) {
  static const int turns[kOrientationCount + 1] = {0, 0, 0, 2, 2, 3, 1, 1, 3};
  return orientation >= 1 && orientation <= kOrientationCount ? turns[orientation] : 0;
}
// The inverse of Mirrored and QuarterTurns: orientation 5 is mirrored with 3 turns, and mirror[3]
// is 5. The mask brings any non-negative sum of turns back to 0 to 3.
int OrientationOf(bool mirrored, int quarterTurns) {
  static const int plain[4] = {1, 6, 3, 8}, mirror[4] = {2, 7, 4, 5};
  return mirrored ? mirror[quarterTurns & 3] : plain[quarterTurns & 3];
}

}  // namespace

int PictureOrientation(const unsigned char* bytes, size_t size) {
  const ByteView view = {bytes, size};
  size_t tiffAt = 0, tiffSize = 0, insertAt = 0, valueAt = 0;
  bool bigEndian = false;
  // A PNG fails the JPEG walk at its first bytes and goes on to the chunks; a JPEG without Exif
  // fails the PNG signature and is taken as upright.
  if (!FindJpegExif(view, &tiffAt, &tiffSize, &insertAt)) {
    const bool found = EachPngChunk(view, [&](const unsigned char* type, size_t at, uint32_t length) {
      if (std::memcmp(type, "eXIf", 4) != 0) return false;
      tiffAt = at, tiffSize = length;
      return true;
    });
    if (!found) return kOrientationUpright;
  }
  // A view of the Exif body alone makes the tag's offsets relative to it and keeps a damaged
  // offset from reaching the rest of the picture.
  const ByteView tiff = {bytes + tiffAt, tiffSize};
  unsigned value = 0;
  if (!FindOrientationValue(tiff, &valueAt, &bigEndian) || !ReadU16(tiff, valueAt, bigEndian, &value) || value < 1 ||
      value > kOrientationCount) {
    return kOrientationUpright;
  }
  return static_cast<int>(value);
}

bool PictureHasTransparency(const unsigned char* bytes, size_t size) {
  const ByteView view = {bytes, size};
  if (Fits(view, 0, 6) && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0)) {
    return GifHasTransparency(view);
  }
  return EachPngChunk(view, [&](const unsigned char* type, size_t at, uint32_t length) {
    // Byte 9 of the header's data is the colour type; 4 and 6 carry an alpha channel. For other
    // types the false result lets the walk go on to look for tRNS.
    if (std::memcmp(type, "IHDR", 4) == 0) return length >= 13 && (bytes[at + 9] == 4 || bytes[at + 9] == 6);
    return std::memcmp(type, "tRNS", 4) == 0;
  });
}

int TurnedOrientation(int orientation, int quarterTurns) {
  if (orientation < 1 || orientation > kOrientationCount) orientation = kOrientationUpright;
  // The mirror comes first, so further turns simply add up. The added 4 keeps the sum positive:
  // orientation 6 turned by -1 gives 1 + 3 = 4, masked to 0, which is upright.
  return OrientationOf(Mirrored(orientation), QuarterTurns(orientation) + (quarterTurns % 4 + 4));
}

bool SetPictureOrientation(std::vector<unsigned char>& bytes, int orientation) {
  if (orientation < 1 || orientation > kOrientationCount) return false;
  // The view points into the vector's storage, so it must not be used once bytes have been
  // inserted or erased.
  const ByteView view = {bytes.data(), bytes.size()};
  size_t tiffAt = 0, tiffSize = 0, insertAt = 0, valueAt = 0;
  bool bigEndian = false;
  if (Fits(view, 0, 2) && bytes[0] == 0xFF && bytes[1] == 0xD8) {
    if (FindJpegExif(view, &tiffAt, &tiffSize, &insertAt) &&
        FindOrientationValue({bytes.data() + tiffAt, tiffSize}, &valueAt, &bigEndian)) {
      // The short is rewritten in the file's own byte order: 6 becomes 00 06 when big-endian, 06
      // 00 when little-endian. The size doesn't change, so no length or offset needs updating.
      bytes[tiffAt + valueAt + (bigEndian ? 0 : 1)] = 0;
      bytes[tiffAt + valueAt + (bigEndian ? 1 : 0)] = static_cast<unsigned char>(orientation);
      return true;
    }
    // A segment of its own, found first by readers of the tag.
    unsigned char segment[4 + sizeof kExifHeader + kTiffWithOrientationSize] = {0xFF, 0xE1, 0, sizeof segment - 2};
    // The segment is 36 bytes long and its length field says 34, since the marker isn't counted.
    std::memcpy(segment + 4, kExifHeader, sizeof kExifHeader);
    WriteTiffWithOrientation(segment + 4 + sizeof kExifHeader, orientation);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(insertAt), segment, segment + sizeof segment);
    return true;
  }
  size_t chunkAt = 0, afterHeader = 0;
  const bool found = EachPngChunk(view, [&](const unsigned char* type, size_t at, uint32_t length) {
    // The place after the header's checksum is noted on the way, because PNG requires IHDR to be
    // the first chunk.
    if (std::memcmp(type, "IHDR", 4) == 0) afterHeader = at + length + 4;
    if (std::memcmp(type, "eXIf", 4) != 0) return false;
    tiffAt = at, tiffSize = length, chunkAt = at - 8;
    return true;
  });
  if (found && FindOrientationValue({bytes.data() + tiffAt, tiffSize}, &valueAt, &bigEndian)) {
    bytes[tiffAt + valueAt + (bigEndian ? 0 : 1)] = 0;
    bytes[tiffAt + valueAt + (bigEndian ? 1 : 0)] = static_cast<unsigned char>(orientation);
    // A PNG checksum covers the chunk's type and data but not its length, so it starts 4 bytes
    // into the chunk and spans tiffSize + 4. It must be computed after the value is patched.
    PutBigU32(bytes.data() + tiffAt + tiffSize, Crc32(bytes.data() + chunkAt + 4, tiffSize + 4));
    return true;
  }
  if (afterHeader == 0) return false;  // not a PNG, or no header chunk to follow
  unsigned char chunk[12 + kTiffWithOrientationSize] = {0, 0, 0, kTiffWithOrientationSize, 'e', 'X', 'I', 'f'};
  WriteTiffWithOrientation(chunk + 8, orientation);
  PutBigU32(chunk + 8 + kTiffWithOrientationSize, Crc32(chunk + 4, 4 + kTiffWithOrientationSize));
  if (found) {  // an eXIf chunk without the tag: replaced by one that has it
    // The erased range runs from the length field through the checksum. Nothing before `chunkAt`
    // moves, so that position still serves for the insertion.
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(chunkAt),
                bytes.begin() + static_cast<std::ptrdiff_t>(tiffAt + tiffSize + 4));
    afterHeader = chunkAt;
  }
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(afterHeader), chunk, chunk + sizeof chunk);
  return true;
}

// `pixels` must hold width x height x 4 bytes, and `oriented` must be another vector, since pixels
// are written out of reading order. With orientation 6, a 3 x 2 picture becomes 2 x 3 and its
// top-left pixel lands at x = 1, y = 0, the top right.
void OrientPixels(const std::vector<uint8_t>& pixels, int width, int height, int orientation,
                  std::vector<uint8_t>& oriented, int* orientedWidth, int* orientedHeight) {
  const bool mirrored = Mirrored(orientation);
  const int turns = QuarterTurns(orientation);
  const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  const size_t outWidth = turns & 1 ? h : w;
  oriented.resize(pixels.size());
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* row = pixels.data() + y * w * 4;
    for (size_t x = 0; x < w; ++x) {
      const size_t mx = mirrored ? w - 1 - x : x;
      size_t tx = mx, ty = y;  // where the pixel goes after the quarter turns
      if (turns == 1) tx = h - 1 - y, ty = mx;
      if (turns == 2) tx = w - 1 - mx, ty = h - 1 - y;
      if (turns == 3) tx = y, ty = w - 1 - mx;
      std::memcpy(oriented.data() + (ty * outWidth + tx) * 4, row + x * 4, 4);
    }
  }
  *orientedWidth = static_cast<int>(outWidth);
  *orientedHeight = static_cast<int>(turns & 1 ? w : h);
}

void FillTransparentPixels(std::vector<uint8_t>& pixels, uint8_t red, uint8_t green, uint8_t blue) {
  const unsigned fill[3] = {blue, green, red};
  for (size_t k = 0; k + 4 <= pixels.size(); k += 4) {
    const unsigned alpha = pixels[k + 3];
    // Adding 127 rounds to the nearest: 200 at alpha 1 over 0 gives (200 + 127) / 255 = 1. Alpha
    // 255 keeps the pixel's value and alpha 0 gives the fill exactly.
    for (int c = 0; c < 3; ++c)
      pixels[k + c] = static_cast<uint8_t>((pixels[k + c] * alpha + fill[c] * (255 - alpha) + 127) / 255);
    pixels[k + 3] = 255;
  }
}

PictureAdjustment AdjustmentOf(const unsigned char* bytes, size_t size, uint8_t red, uint8_t green, uint8_t blue) {
  return {PictureOrientation(bytes, size), PictureHasTransparency(bytes, size), red, green, blue};
}
