// The quiz builder's picture probe on arbitrary file contents: nothing read
// outside the input; a picture it accepts has a positive width and height and
// the kind its first bytes give; one it refuses comes with a reason. Its
// orientation tag and transparency are read within the bytes, and a tag
// written back reads as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pictures/png_decoder.h"
#include "tools/builder/picture_adjust.h"
#include "tools/builder/picture_probe.h"

namespace {

// PNGs whose decoded rows exceed this are not probed, so that a header
// announcing a huge picture costs no time or memory (png_fuzz does the same).
constexpr uint32_t kMaxFuzzBytes = 16u << 20;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool PngSmallEnough(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return false;
  PngDecoder decoder;
  PngDecoderInit(&decoder);
  const bool loaded = PngLoadBytes(&decoder, data, static_cast<uint32_t>(size));
  const bool small = !loaded || PngRawSize(&decoder) <= kMaxFuzzBytes;
  PngDecoderCleanup(&decoder);
  return small;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int kind = IdentifyPicture(data, size);
  Check(kind >= kPictureUnknown && kind <= kPicturePng);
  Check(IsImgKind(kind) == (kind == kPictureJpeg || kind == kPictureGif || kind == kPictureBmp));
  const char* extension = PictureExtension(kind);
  Check(extension != nullptr && std::strlen(extension) == 3);
  // The orientation tag and the transparency: read within the bytes, and a
  // tag written back reads as written.
  const int orientation = PictureOrientation(data, size);
  Check(orientation >= 1 && orientation <= kOrientationCount);
  PictureHasTransparency(data, size);
  std::vector<unsigned char> tagged(data, data + size);
  const int turned = TurnedOrientation(orientation, 1);
  if (SetPictureOrientation(tagged, turned)) Check(PictureOrientation(tagged.data(), tagged.size()) == turned);
  if (kind == kPicturePng && !PngSmallEnough(data, size)) return 0;

  PictureInfo info = {-1, -1, -1};
  std::string why;
  const bool ok = ProbePictureHeader(data, size, info, why);
  Check(info.kind == kind);
  if (ok) {
    Check(kind != kPictureUnknown);
    Check(info.width > 0 && info.height > 0);
  } else {
    Check(!why.empty());
  }

  // The kind comes from the first bytes alone: more bytes after them never change it.
  if (kind != kPictureUnknown) {
    const unsigned char longer[32] = {};
    unsigned char prefix[64];
    const size_t kept = size < 32 ? size : 32;
    std::memcpy(prefix, data, kept);
    std::memcpy(prefix + kept, longer, sizeof longer);
    Check(IdentifyPicture(prefix, kept + sizeof longer) == kind);
  }
  return 0;
}
