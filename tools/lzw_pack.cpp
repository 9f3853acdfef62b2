// lzw-pack: packs a file into the quiz resources' LZW stream, or unpacks one.
//   lzw-pack in out      pack in into out
//   lzw-pack -d in out   unpack in into out
// Exits 0 on success; on failure it names the codec's result and exits 1
// (2 for a wrong command line).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/quiz_format.h"
#include "quiz/lzw.h"

namespace {

const char* ResultName(int result) {
  switch (result) {
    case LZW_OK: return "LZW_OK";
    case LZW_ERR_MEMORY: return "LZW_ERR_MEMORY (out of memory)";
    case LZW_ERR_NO_INPUT: return "LZW_ERR_NO_INPUT (empty input)";
    case LZW_ERR_WIDTH: return "LZW_ERR_WIDTH (code width above 32)";
    case LZW_ERR_STREAM: return "LZW_ERR_STREAM (damaged or truncated stream)";
    case LZW_ERR_INPUT_TOO_LONG: return "LZW_ERR_INPUT_TOO_LONG (input above 65535 bytes)";
    case LZW_ERR_DECODED_TOO_LONG: return "LZW_ERR_DECODED_TOO_LONG (unpacked result above 120000 bytes)";
    case LZW_ERR_ENCODED_TOO_LONG: return "LZW_ERR_ENCODED_TOO_LONG (packed stream above 32768 bytes)";
    case LZW_ERR_TOO_MANY_CODES: return "LZW_ERR_TOO_MANY_CODES (entry above code 4095)";
    default: return "unknown result";
  }
}

// Reads a whole file; false when it cannot be opened or read.
bool ReadFile(const char* path, std::vector<unsigned char>* bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  unsigned char chunk[65536];
  size_t count;
  while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes->insert(bytes->end(), chunk, chunk + count);
  bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

bool WriteFile(const char* path, const unsigned char* bytes, size_t length) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes, 1, length, file) == length;
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  bool unpack = argc == 4 && std::strcmp(argv[1], "-d") == 0;
  if (!(argc == 3 || unpack)) {
    std::fprintf(stderr, "usage: lzw-pack in out\n       lzw-pack -d in out\n");
    return 2;
  }
  const char* inPath = argv[argc - 2];
  const char* outPath = argv[argc - 1];
  std::vector<unsigned char> input;
  if (!ReadFile(inPath, &input)) {
    std::fprintf(stderr, "lzw-pack: cannot read %s\n", inPath);
    return 1;
  }
  unsigned char* output = nullptr;
  size_t outputLength = 0;
  int result = unpack ? LzwDecode(input.data(), input.size(), &output, &outputLength)
                      : LzwEncode(input.data(), input.size(), &output, &outputLength);
  // The codec reports its lengths with a surplus (common/quiz_format.h).
  size_t written = 0;
  if (result == LZW_OK && unpack && !UnpackedCount(outputLength, &written)) result = LZW_ERR_STREAM;
  if (result == LZW_OK && !unpack) written = outputLength - kEncodedSurplus;
  int status = 0;
  if (result != LZW_OK) {
    std::fprintf(stderr, "lzw-pack: %s: %s\n", inPath, ResultName(result));
    status = 1;
  } else if (!WriteFile(outPath, output, written)) {
    std::fprintf(stderr, "lzw-pack: cannot write %s\n", outPath);
    status = 1;
  }
  std::free(output);
  return status;
}
