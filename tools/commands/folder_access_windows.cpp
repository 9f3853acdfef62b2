// The folder loader's access in quiz-builder.exe: files through wide Windows
// paths, pictures decoded as the player decodes them (JPEG, GIF and BMP
// through the COM picture service, PNG through the player's own decoder).
#include <windows.h>

#include "pictures/picture_loader.h"
#include "tools/builder/folder_access.h"
#include "tools/commands/console.h"
#include "tools/commands/files.h"
#include "tools/commands/player_pictures.h"

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
  return ReadWholeFileW(Wide(path), bytes);
}

bool DecodeForPlayer(const unsigned char* bytes, size_t size, PictureInfo& info, std::string& why) {
  if (!ProbePictureHeader(bytes, size, info, why)) return false;
  if (info.kind == kPicturePng) return true;  // ProbePictureHeader has run the PNG decoder itself
  if (!BitmapSize(DecodeWithPictureService(bytes, static_cast<DWORD>(size)), info)) {
    why = "le service d'images de Windows ne la lit pas";
    return false;
  }
  return true;
}
