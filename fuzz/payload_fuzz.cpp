// The payload, reward-code and settings parsers on arbitrary bytes: they must
// never read outside the input nor write outside a slot, and what they accept
// must respect the record's limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "quiz/payload.h"
#include "quiz/settings.h"

namespace {

void CheckSlot(const TextSlot& slot) {
  if (std::memchr(slot, '\0', kTextSlotSize) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuizPayload payload;
  if (ParsePayload(data, size, payload) == PAYLOAD_OK) {
    if (payload.questionCount < 0 || payload.questionCount > kMaxQuestions) std::abort();
    CheckSlot(payload.title);
    CheckSlot(payload.extraText2);
    for (int k = 0; k < payload.questionCount; ++k) {
      CheckSlot(payload.questions[k].answer);
      CheckSlot(payload.questions[k].altAnswer);
      CheckSlot(payload.questions[k].thirdText);
      CheckSlot(payload.questions[k].hint);
    }
  }
  // The same bytes as a codes resource, for a count taken from the first byte.
  static RewardCodeTable table;
  int count = size > 0 ? data[0] % (kMaxQuestions + 1) : 0;
  if (ParseRewardCodes(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0, count, table) == PAYLOAD_OK) {
    for (int k = 0; k < count; ++k) CheckSlot(table.codes[k]);
  }
  // The same bytes as a settings resource: what is taken is a web address,
  // and the writer gives back what the reader takes.
  QuizSettings settings;
  if (ParseQuizSettings(data, size, settings) == SETTINGS_OK && settings.hasWebAddress) {
    if (!IsWebAddress(settings.webAddress, std::strlen(settings.webAddress))) std::abort();
    unsigned char written[kMaxSettingsSize];
    const size_t length = FormatQuizSettings(settings, written);
    QuizSettings again;
    if (ParseQuizSettings(written, length, again) != SETTINGS_OK ||
        std::strcmp(again.webAddress, settings.webAddress) != 0) {
      std::abort();
    }
  }
  return 0;
}
