/*
 * Tells a picture's kind from its leading bytes, then finds its dimensions in the way that kind
 * needs: a walk over JPEG markers, fixed offsets for GIF and BMP, a full decode for PNG.
 * Identification must come first, because the readers rely on the signature and minimum size it
 * has checked. A failure leaves a French reason in `why`, which a success doesn't touch.
 */
#include "tools/builder/picture_probe.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "pictures/png_decoder.h"

namespace {

// Walks a JPEG's markers to its frame header; false when there is none.
bool ReadJpegSize(const unsigned char* bytes, size_t size, int* width, int* height) {
  // Starts after SOI, which IdentifyPicture has already matched.
  size_t position = 2;
  while (position + 4 <= size) {
    if (bytes[position] != 0xFF) return false;
    const unsigned char marker = bytes[position + 1];
    if (marker == 0xFF) {  // fill byte
      ++position;
      continue;
    }
    const size_t length = (size_t(bytes[position + 2]) << 8) | bytes[position + 3];
    if (length < 2) return false;
    // Frame headers share the range C0 to CF with three markers that aren't frames: C4 (Huffman
    // tables), C8 (reserved) and CC (arithmetic coding conditions).
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Up to the width's last byte there are nine bytes: marker 2, length 2, precision 1, height
      // 2, width 2. The length leaves out the marker, hence 7.
      if (position + 9 > size || length < 7) return false;
      *height = (bytes[position + 5] << 8) | bytes[position + 6];
      *width = (bytes[position + 7] << 8) | bytes[position + 8];
      return *width > 0 && *height > 0;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // end, or scan data before any frame
    position += 2 + length;
  }
  return false;
}

bool DecodePngHeader(const unsigned char* bytes, size_t size, PictureInfo& info, std::string& why) {
  // The decoder takes a 32-bit size; a larger one would be cut short by the cast below.
  if (size > 0xFFFFFFFFu) {
    why = "le fichier est trop grand";
    return false;
  }
  PngDecoder decoder;
  PngDecoderInit(&decoder);
  bool ok = PngLoadBytes(&decoder, bytes, static_cast<uint32_t>(size)) && PngDecode(&decoder);
  if (ok) {
    info.width = static_cast<int>(decoder.width);
    info.height = static_cast<int>(decoder.height);
  } else {
    char reason[96];
    std::snprintf(reason, sizeof reason, "le décodeur PNG du lecteur le refuse (erreur 0x%04X)",
                  static_cast<unsigned>(decoder.errorCode));
    why = reason;
  }
  // Cleanup runs after success and failure alike, and only once the dimensions or the error code
  // have been copied out.
  PngDecoderCleanup(&decoder);
  return ok;
}

}  // namespace

int IdentifyPicture(const unsigned char* bytes, size_t size) {
  if (size >= kPngSignatureSize && std::memcmp(bytes, kPngSignature, kPngSignatureSize) == 0) return kPicturePng;
  if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return kPictureJpeg;
  if (size >= 6 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0)) return kPictureGif;
  // The 26 bytes reach to the end of the height field, so ProbePictureHeader reads offsets 18 to
  // 25 without a check of its own.
  if (size >= 26 && bytes[0] == 'B' && bytes[1] == 'M') return kPictureBmp;
  return kPictureUnknown;
}

bool IsImgKind(int kind) {
  return kind == kPictureJpeg || kind == kPictureGif || kind == kPictureBmp;
}

const char* PictureExtension(int kind) {
  switch (kind) {
    case kPictureJpeg: return "jpg";
    case kPictureGif: return "gif";
    case kPictureBmp: return "bmp";
    case kPicturePng: return "png";
    default: return "img";
  }
}

bool ProbePictureHeader(const unsigned char* bytes, size_t size, PictureInfo& info, std::string& why) {
  info.kind = IdentifyPicture(bytes, size);
  info.width = info.height = 0;
  bool ok = false;
  switch (info.kind) {
    case kPicturePng: return DecodePngHeader(bytes, size, info, why);
    case kPictureJpeg: ok = ReadJpegSize(bytes, size, &info.width, &info.height); break;
    case kPictureGif:
      // A file cut before byte 10 keeps the zeros set above and is refused by the next test.
      if (size >= 10) info.width = bytes[6] | (bytes[7] << 8), info.height = bytes[8] | (bytes[9] << 8);
      ok = info.width > 0 && info.height > 0;  // a screen of no width or height holds no picture
      break;
    case kPictureBmp: {
      // Little-endian fields; the top byte is widened to unsigned before its shift, which could
      // otherwise reach the sign bit of an int.
      const uint32_t width = bytes[18] | (bytes[19] << 8) | (bytes[20] << 16) | (uint32_t(bytes[21]) << 24);
      const uint32_t height = bytes[22] | (bytes[23] << 8) | (bytes[24] << 16) | (uint32_t(bytes[25]) << 24);
      info.width = static_cast<int>(width);
      // A negative height is a top-down bitmap; negated as unsigned, -2^31 stays negative and is refused.
      info.height = static_cast<int>(static_cast<int32_t>(height) < 0 ? 0u - height : height);
      ok = info.width > 0 && info.height > 0;
      break;
    }
    default: why = "ce n'est ni un JPEG ni un PNG (ni un GIF, ni un BMP)"; return false;
  }
  if (!ok) why = std::string("l'en-tête du fichier ") + PictureExtension(info.kind) + " est abîmé";
  return ok;
}
