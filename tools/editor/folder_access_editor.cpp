// The folder loader's access in quiz-editor.exe: the files of the quiz being
// edited come from memory while a ServedFolder lives, others from disk
// through wide Windows paths; pictures are decoded as the player decodes them
// (JPEG, GIF and BMP through the COM picture service, PNG through the
// player's own decoder). The problems list checks the whole quiz after each
// change, so each distinct picture is decoded once and its result kept.
#include <windows.h>

#include <cstring>
#include <map>
#include <utility>

#include "pictures/picture_loader.h"
#include "tools/builder/folder_access.h"
#include "tools/builder/manifest.h"
#include "tools/editor/served_folder.h"
#include "tools/windows/console.h"
#include "tools/windows/files.h"
#include "tools/windows/player_pictures.h"

namespace {

struct Served {
  const unsigned char* bytes;
  size_t size;
};

std::map<std::string, Served> servedFiles;

struct Decoded {
  bool ok;
  PictureInfo info;
  std::string why;
};

// Decoded pictures by size and FNV-1a hash of their bytes.
std::map<std::pair<size_t, unsigned long long>, Decoded> decodedPictures;

unsigned long long HashBytes(const unsigned char* bytes, size_t size) {
  unsigned long long hash = 14695981039346656037ull;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

Decoded Decode(const unsigned char* bytes, size_t size) {
  Decoded decoded = {false, {kPictureUnknown, 0, 0}, ""};
  if (!ProbePictureHeader(bytes, size, decoded.info, decoded.why)) return decoded;
  decoded.ok = true;
  if (decoded.info.kind == kPicturePng) return decoded;  // ProbePictureHeader has run the PNG decoder itself
  if (!BitmapSize(DecodeWithPictureService(bytes, static_cast<DWORD>(size)), decoded.info)) {
    decoded.ok = false;
    decoded.why = "le service d'images de Windows ne la lit pas";
  }
  return decoded;
}

}  // namespace

ServedFolder::ServedFolder(const std::string& folder, const ComposedManifest& manifest, const EditorQuiz& quiz) {
  servedFiles.clear();
  servedFiles[folder + "/" + kManifestName] = {reinterpret_cast<const unsigned char*>(manifest.text.data()),
                                               manifest.text.size()};
  for (const EditorQuestion& question : quiz.questions) {
    if (question.picture.empty() || question.pictureBytes.empty()) continue;  // a missing file is looked for on disk
    servedFiles[folder + "/" + question.picture] = {question.pictureBytes.data(), question.pictureBytes.size()};
  }
}

ServedFolder::~ServedFolder() {
  servedFiles.clear();
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
  const auto served = servedFiles.find(path);
  if (served == servedFiles.end()) return ReadWholeFileW(Wide(path), bytes);
  bytes.assign(served->second.bytes, served->second.bytes + served->second.size);
  return true;
}

bool DecodeForPlayer(const unsigned char* bytes, size_t size, PictureInfo& info, std::string& why) {
  const std::pair<size_t, unsigned long long> key(size, HashBytes(bytes, size));
  auto known = decodedPictures.find(key);
  if (known == decodedPictures.end()) known = decodedPictures.emplace(key, Decode(bytes, size)).first;
  info = known->second.info;
  why = known->second.why;
  return known->second.ok;
}
