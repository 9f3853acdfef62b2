// The folder loader's access in quiz-editor.exe: the files of the quiz being
// edited come from memory while a ServedFolder lives in the calling thread,
// others from disk through wide Windows paths; pictures are decoded as
// tools/commands/folder_access_windows.cpp decodes them for quiz-builder.exe
// (JPEG, GIF and BMP through the COM picture service, PNG through the
// player's own decoder). The checks run after every pause in typing, so each
// distinct picture is decoded once and its result kept, for both threads
// that check or build; and the bytes of a picture of the quiz, which never
// change, are hashed once for as long as they live, not at every check.
#include <windows.h>

#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "pictures/picture_loader.h"
#include "tools/builder/folder_access.h"
#include "tools/builder/manifest.h"
#include "tools/commands/console.h"
#include "tools/commands/files.h"
#include "tools/commands/player_pictures.h"
#include "tools/editor/served_folder.h"

namespace {

// Each thread serves its own quiz: the window's thread builds, the background checks.
thread_local std::map<std::string, SharedPicture> servedFiles;
thread_local std::string servedManifestPath;
thread_local const ComposedManifest* servedManifest = nullptr;
thread_local int decodingDeferred = 0;

struct Decoded {
  bool ok;
  PictureInfo info;
  std::string why;
};

// Decoded pictures by size and FNV-1a hash of their bytes.
using BytesKey = std::pair<size_t, unsigned long long>;
std::mutex decodedLock;
std::map<BytesKey, Decoded> decodedPictures;

unsigned long long HashBytes(const unsigned char* bytes, size_t size) {
  unsigned long long hash = 14695981039346656037ull;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

// The key of each picture of the quiz, by its shared bytes, while they live.
std::mutex keysLock;
std::map<const PictureBytes*, std::pair<std::weak_ptr<const PictureBytes>, BytesKey>> pictureKeys;

BytesKey KeyOf(const SharedPicture& bytes) {
  {
    std::lock_guard<std::mutex> hold(keysLock);
    const auto known = pictureKeys.find(bytes.get());
    if (known != pictureKeys.end() && known->second.first.lock() == bytes) return known->second.second;
  }
  const BytesKey key(bytes->size(), HashBytes(bytes->data(), bytes->size()));  // outside the lock
  std::lock_guard<std::mutex> hold(keysLock);
  for (auto at = pictureKeys.begin(); at != pictureKeys.end();) {  // pictures gone since
    at = at->second.first.expired() ? pictureKeys.erase(at) : std::next(at);
  }
  pictureKeys[bytes.get()] = {bytes, key};
  return key;
}

// The served pictures the loader has just read, by where its copy of their
// bytes is, with their key: it decodes each right after reading it.
thread_local std::map<const unsigned char*, BytesKey> justRead;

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

std::vector<ServedPicture> PicturesOf(const EditorQuiz& quiz) {
  std::vector<ServedPicture> pictures;
  for (const EditorQuestion& question : quiz.questions) {
    if (!question.picture.empty() && HasPictureBytes(question))
      pictures.push_back({question.picture, question.pictureBytes});
  }
  return pictures;
}

ServedFolder::ServedFolder(const std::string& folder, const ComposedManifest& manifest,
                           const std::vector<ServedPicture>& pictures) {
  servedFiles.clear();
  servedManifestPath = folder + "/" + kManifestName;
  servedManifest = &manifest;
  // A picture without bytes is not served: the loader looks for it on disk and says it is missing.
  for (const ServedPicture& picture : pictures) servedFiles[folder + "/" + picture.name] = picture.bytes;
}

ServedFolder::~ServedFolder() {
  servedFiles.clear();
  justRead.clear();
  servedManifestPath.clear();
  servedManifest = nullptr;
}

DecodingDeferred::DecodingDeferred() {
  ++decodingDeferred;
}

DecodingDeferred::~DecodingDeferred() {
  --decodingDeferred;
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
  if (servedManifest != nullptr && path == servedManifestPath) {
    bytes.assign(servedManifest->text.begin(), servedManifest->text.end());
    return true;
  }
  const auto served = servedFiles.find(path);
  if (served == servedFiles.end()) return ReadWholeFileW(Wide(path), bytes);
  bytes = *served->second;
  if (!bytes.empty()) justRead[bytes.data()] = KeyOf(served->second);
  return true;
}

bool DecodeForPlayer(const unsigned char* bytes, size_t size, PictureInfo& info, std::string& why) {
  if (decodingDeferred > 0) {
    info = {IdentifyPicture(bytes, size), 0, 0};
    return true;
  }
  // Each served picture's key is taken once, for the copy it was read into.
  const auto read = justRead.find(bytes);
  const bool served = read != justRead.end() && read->second.first == size;
  const BytesKey key = served ? read->second : BytesKey(size, HashBytes(bytes, size));
  if (read != justRead.end()) justRead.erase(read);
  {
    std::lock_guard<std::mutex> hold(decodedLock);
    const auto known = decodedPictures.find(key);
    if (known != decodedPictures.end()) {
      info = known->second.info;
      why = known->second.why;
      return known->second.ok;
    }
  }
  const Decoded decoded = Decode(bytes, size);  // outside the lock: the other thread goes on meanwhile
  std::lock_guard<std::mutex> hold(decodedLock);
  decodedPictures.emplace(key, decoded);
  info = decoded.info;
  why = decoded.why;
  return decoded.ok;
}
