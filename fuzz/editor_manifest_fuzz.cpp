// The quiz editor's reading of a manifest's own lines, on arbitrary file
// contents: nothing read outside the input, and every line of the manifest
// it composes described. A manifest the builder reads without an error,
// opened and saved unchanged, reads to the same quiz, and saved again is the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tools/builder/code_page.h"
#include "tools/builder/manifest.h"
#include "tools/editor/editor_quiz.h"

namespace {

const char kComment[] = "# Quiz enregistré par l'éditeur de quiz.\n";

void Check(bool condition) {
  if (!condition) std::abort();
}

size_t LineCount(const std::string& text) {
  size_t count = 0;
  for (char c : text) count += c == '\n' ? 1 : 0;
  return count + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// The quiz the builder reads from the bytes, as its writer writes it; empty on an error.
std::string ReadQuiz(const unsigned char* bytes, size_t size) {
  std::unique_ptr<QuizSource> source(new QuizSource);
  Report report;
  return ParseManifest(bytes, size, kManifestName, *source, report) ? WriteManifest(*source, "") : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EditorQuiz opened;
  EditorQuizFromManifest(std::vector<unsigned char>(data, data + size), kComment, opened);
  const ComposedManifest saved = ComposeManifest(opened, kComment);
  Check(LineCount(saved.text) == saved.lines.size());
  const std::string read = ReadQuiz(data, size);
  if (read.empty()) return 0;
  const std::vector<unsigned char> savedBytes(saved.text.begin(), saved.text.end());
  Check(ReadQuiz(savedBytes.data(), savedBytes.size()) == read);
  EditorQuiz again;
  EditorQuizFromManifest(savedBytes, kComment, again);
  Check(ComposeManifest(again, kComment).text == saved.text);
  return 0;
}
