#pragma once
// The pictures of a quiz folder: what kind each file is, from its first
// bytes, and the width and height its header gives. Portable: no windows.h.
#include <cstddef>
#include <string>

// Where a picture goes in the quiz executable.
constexpr int kPictureUnknown = 0;  // not a picture the player reads
constexpr int kPictureJpeg = 1;     // kPictureResourceType, the picture service
constexpr int kPictureGif = 2;      // kPictureResourceType, the picture service
constexpr int kPictureBmp = 3;      // kPictureResourceType, the picture service
constexpr int kPicturePng = 4;      // kPngResourceType (RCDATA), the player's own PNG decoder

struct PictureInfo {
  int kind;  // kPicture...
  int width;
  int height;
};

// The kind of a picture file from its first bytes.
int IdentifyPicture(const unsigned char* bytes, size_t size);
// Whether pictures of this kind go under kPictureResourceType, for the picture service.
bool IsImgKind(int kind);
const char* PictureExtension(int kind);  // "jpg", "gif", "bmp", "png", "img"

// The width and height written in a picture's header; the PNG is decoded whole
// with the player's own decoder (it is portable). Returns false with a French
// reason for a file that the header alone shows to be unreadable.
bool ProbePictureHeader(const unsigned char* bytes, size_t size, PictureInfo& info, std::string& why);
