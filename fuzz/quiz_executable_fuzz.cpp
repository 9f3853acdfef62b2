// A quiz executable's whole file as the builder reads it: its resources found
// by the bounds-checked reader, then the payload, the codes and the settings
// unpacked and parsed, and each question's picture probed for its kind, as
// check and unpack do. Whatever the bytes, nothing is read outside the file,
// every resource given lies wholly inside it, and a file the reader refuses
// is not read further.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/quiz_format.h"
#include "quiz/limits.h"
#include "tools/builder/picture_probe.h"
#include "tools/builder/quiz_executable.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

const PeResource* Find(const std::vector<PeResource>& resources, const PeName& type, int id) {
  return FindPeResource(resources, type, static_cast<unsigned>(id));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<PeResource> resources;
  Report report;
  const bool read = ReadExecutableResources(data, size, "quiz.exe", resources, report);
  Check(read == (report.errors == 0));
  for (const PeResource& resource : resources) {
    if (resource.data == nullptr) continue;
    Check(resource.data >= data && resource.size <= size &&
          resource.data - data <= static_cast<ptrdiff_t>(size - resource.size));
  }
  if (!read) return 0;

  PackedQuiz packed;
  const PeName quizType = PeText(kQuizResourceType);
  if (const PeResource* found = Find(resources, quizType, IDR_QUIZ_PAYLOAD)) {
    packed.payload = found->data, packed.payloadSize = found->size;
  }
  if (const PeResource* found = Find(resources, quizType, IDR_REWARD_CODES)) {
    packed.codes = found->data, packed.codesSize = found->size;
  }
  if (const PeResource* found = Find(resources, quizType, IDR_QUIZ_SETTINGS)) {
    packed.settings = found->data, packed.settingsSize = found->size;
  }
  std::unique_ptr<QuizSource> source(new QuizSource);
  if (!ReadPackedQuiz(packed, "quiz.exe", *source, report)) return 0;
  Check(source->questionCount >= 0 && source->questionCount <= kMaxQuestions);
  for (int k = 0; k < source->questionCount; ++k) {
    const PeResource* picture = Find(resources, PeText(kPictureResourceType), PictureResourceId(k));
    if (picture == nullptr) picture = Find(resources, PeNumber(kPngResourceType), PictureResourceId(k));
    if (picture != nullptr) IdentifyPicture(picture->data, picture->size);
  }
  return 0;
}
