// The folder loader's access for the tests and fuzz targets: files through
// the C library, pictures through the header probe alone (the PNG decoder is
// portable and runs whole; there is no picture service to ask natively).
#include <cstdio>

#include "tools/builder/folder_access.h"

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bytes.clear();
  unsigned char chunk[4096];
  size_t count;
  while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + count);
  std::fclose(file);
  return true;
}

bool DecodeForPlayer(const unsigned char* bytes, size_t size, PictureInfo& info, std::string& why) {
  return ProbePictureHeader(bytes, size, info, why);
}
