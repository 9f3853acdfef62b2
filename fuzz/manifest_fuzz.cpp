// The quiz builder's manifest reader on arbitrary file contents: nothing read
// outside the input, every text slot terminated whatever the outcome, and a
// manifest it accepts keeps the record's limits and survives a round trip
// through WriteManifest with the same fields (a CR or LF in a text comes back
// as a blank, the one change the writer makes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "quiz/limits.h"
#include "tools/builder/manifest.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckSlot(const TextSlot& slot) {
  Check(std::memchr(slot, '\0', kTextSlotSize) != nullptr);
}

void CheckAllSlots(const QuizSource& source) {
  CheckSlot(source.title);
  CheckSlot(source.author);
  CheckSlot(source.explanation);
  CheckSlot(source.extraText1);
  CheckSlot(source.extraText2);
  for (const SourceQuestion& question : source.questions) {
    CheckSlot(question.answer);
    CheckSlot(question.altAnswer);
    CheckSlot(question.thirdText);
    CheckSlot(question.hint);
    CheckSlot(question.secondHint);
  }
  for (const TextSlot& code : source.codes) CheckSlot(code);
}

// A text of the payload: "|" separates the payload's texts, so none holds one.
void CheckText(const TextSlot& text) {
  Check(std::strchr(text, '|') == nullptr);
}

// A reward code: codes are written one a line with CR LF, so none holds a CR.
void CheckCode(const TextSlot& code) {
  Check(std::strchr(code, '\r') == nullptr);
}

// The limits of an accepted manifest.
void CheckAccepted(const QuizSource& source) {
  Check(source.variant >= kMinVariant && source.variant <= kMaxVariant);
  Check(source.answersPerQuestion == 1 || source.answersPerQuestion == 2);
  Check(source.hintMode >= 0 && source.hintMode <= 255);
  Check(source.questionCount >= 1 && source.questionCount <= kMaxQuestions);
  Check(source.codeCount == source.questionCount);  // fewer is refused, more are dropped
  CheckText(source.title);
  CheckText(source.author);
  CheckText(source.explanation);
  CheckText(source.extraText1);
  CheckText(source.extraText2);
  const bool hints = source.hintMode == 2 || source.hintMode == 3 || source.hintMode == 4;
  int previousLine = 0;
  for (int k = 0; k < kMaxQuestions; ++k) {
    const SourceQuestion& question = source.questions[k];
    if (k >= source.questionCount) {
      // Past the count: as ClearQuizSource left it.
      Check(question.picture.empty() && question.answer[0] == '\0' && question.altAnswer[0] == '\0' &&
            question.thirdText[0] == '\0' && question.hint[0] == '\0' && question.secondHint[0] == '\0');
      continue;
    }
    Check(question.answer[0] != '\0');  // an empty answer is refused
    CheckText(question.answer);
    CheckText(question.altAnswer);
    CheckText(question.thirdText);
    CheckText(question.hint);
    CheckText(question.secondHint);
    if (source.answersPerQuestion != 2) Check(question.altAnswer[0] == '\0');
    if (!hints) Check(question.hint[0] == '\0');
    if (source.hintMode != 3) Check(question.secondHint[0] == '\0');
    Check(question.line > previousLine);
    previousLine = question.line;
    if (!question.picture.empty()) Check(question.pictureLine > question.line);
    Check(question.picture.find('\n') == std::string::npos);
  }
  for (int k = 0; k < source.codeCount; ++k) CheckCode(source.codes[k]);
}

// A text as WriteManifest writes it and ParseManifest reads it back.
bool SameAfterWriting(const char* original, const char* again) {
  for (;; ++original, ++again) {
    char expected = *original == '\r' || *original == '\n' ? ' ' : *original;
    if (expected != *again) return false;
    if (expected == '\0') return true;
  }
}

void CheckSameFields(const QuizSource& first, const QuizSource& again) {
  Check(SameAfterWriting(first.title, again.title));
  Check(SameAfterWriting(first.author, again.author));
  Check(SameAfterWriting(first.explanation, again.explanation));
  Check(SameAfterWriting(first.extraText1, again.extraText1));
  Check(SameAfterWriting(first.extraText2, again.extraText2));
  Check(first.variant == again.variant);
  Check(first.answersPerQuestion == again.answersPerQuestion);
  Check(first.hintMode == again.hintMode);
  Check(first.red == again.red && first.green == again.green && first.blue == again.blue);
  Check(first.questionCount == again.questionCount);
  for (int k = 0; k < first.questionCount; ++k) {
    const SourceQuestion& a = first.questions[k];
    const SourceQuestion& b = again.questions[k];
    Check(a.picture == b.picture);
    Check(SameAfterWriting(a.answer, b.answer));
    Check(SameAfterWriting(a.altAnswer, b.altAnswer));
    Check(SameAfterWriting(a.thirdText, b.thirdText));
    Check(SameAfterWriting(a.hint, b.hint));
    Check(SameAfterWriting(a.secondHint, b.secondHint));
  }
  Check(first.codeCount == again.codeCount);
  for (int k = 0; k < first.codeCount; ++k) Check(SameAfterWriting(first.codes[k], again.codes[k]));
}

// The report's tallies agree with its items, and acceptance means no error.
void CheckReport(const Report& report, bool accepted) {
  int errors = 0, warnings = 0;
  for (const Diagnostic& item : report.items) {
    (item.error ? errors : warnings) += 1;
    Check(!item.text.empty());
  }
  Check(errors == report.errors && warnings == report.warnings);
  Check(accepted == (report.errors == 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A record is some 160 KB: kept out of the stack, reused between inputs.
  static QuizSource* const first = new QuizSource;
  static QuizSource* const again = new QuizSource;

  Report report;
  const bool accepted = ParseManifest(data, size, kManifestName, *first, report);
  CheckAllSlots(*first);
  CheckReport(report, accepted);
  if (!accepted) return 0;
  CheckAccepted(*first);

  const std::string written = WriteManifest(*first, "# Relu par le fuzzer.\n");
  Report reportAgain;
  const bool acceptedAgain = ParseManifest(reinterpret_cast<const unsigned char*>(written.data()), written.size(),
                                           kManifestName, *again, reportAgain);
  Check(acceptedAgain);
  CheckAllSlots(*again);
  CheckAccepted(*again);
  CheckSameFields(*first, *again);
  // Once written, a manifest is written again to the same bytes.
  Check(WriteManifest(*again, "# Relu par le fuzzer.\n") == written);
  return 0;
}
