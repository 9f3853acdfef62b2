// The quiz page's entry points into the player's own portable code, compiled
// to WebAssembly: the page hands over the packed resources as the quiz
// executable holds them and asks this module for every text, every verdict,
// the score's code and the answers file's bytes, so the page and the
// executable rate, score and save alike. Texts cross as zero-terminated code
// page 1252 bytes in the module's memory; the page converts them.
#include "web/page_api.h"

#include <cstdlib>
#include <cstring>

#include "checking/verdict.h"
#include "progress/answers_format.h"
#include "quiz/limits.h"
#include "quiz/lzw.h"
#include "quiz/payload.h"
#include "quiz/settings.h"

#define PAGE_EXPORT extern "C" __attribute__((used, visibility("default")))

namespace {

// Result codes of QuizOpen.
constexpr int PAGE_OK = 0;
constexpr int PAGE_ERR_PAYLOAD = -1;   // the payload does not unpack or does not parse
constexpr int PAGE_ERR_CODES = -2;     // the reward codes do not unpack or do not parse
constexpr int PAGE_ERR_SETTINGS = -3;  // the settings resource is present but unreadable

// Result codes of QuizReadAnswers.
constexpr int ANSWERS_OK = 0;
constexpr int ANSWERS_ERR_SIZE = -1;          // larger than any file a quiz writes
constexpr int ANSWERS_ERR_CONTROL_BYTE = -2;  // a zero or control byte, which no typed answer holds
constexpr int ANSWERS_ERR_LONG_LINE = -3;     // a line longer than an answer can be
constexpr int ANSWERS_ERR_EXTRA_LINES = -4;   // answers beyond the quiz's last line

// The texts QuizText gives, by number.
enum PageText { kTextTitle, kTextAuthor, kTextExplanation, kTextLink, kTextVersion, kTextCount };

constexpr char kVersionText[] =
    "R\xE9"
    "alis\xE9 avec la version 2.2";
constexpr char kCodeWhenNoneFound[] = "      ";
constexpr char kSecureScheme[] = "https://";

// A file of answers never holds more than this: every line of the quiz at
// its longest, and as much again for line ends of another kind.
constexpr size_t kMaxAnswersFileSize = 2u * kMaxQuestions * 2u * kAnswerLineSize;

struct PageQuiz {
  QuizPayload payload;
  RewardCodeTable codes;
  QuizSettings settings;
  bool found[kMaxQuestions];
  TextSlot typedAnswers[kMaxQuestions];
  char answersFile[kMaxQuestions * kAnswerLineSize];
};

PageQuiz page;
// Where the page puts bytes for the module to read: the packed resources,
// then any answers file; apart from the quiz, which QuizOpen clears.
unsigned char input[kMaxAnswersFileSize];

// Unpacks one LZW stream and hands its bytes to `parse`; false when either fails.
template <typename Parse>
bool UnpackAndParse(const unsigned char* packed, int size, Parse parse) {
  if (size <= 0) return false;
  unsigned char* unpacked = nullptr;
  size_t length = 0;
  const int decoded = LzwDecode(packed, static_cast<size_t>(size), &unpacked, &length);
  // The decoder reports the unpacked length plus 2.
  const bool ok = decoded == LZW_OK && length >= 2 && parse(unpacked, length - 2);
  std::free(unpacked);
  return ok;
}

int LineCount() {
  return AnswersLineCount(page.payload.answersPerQuestion, page.payload.questionCount);
}

// Whether `text` starts with the lower-case ASCII `prefix`, in any case.
bool StartsWithFolded(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    const char c = *text >= 'A' && *text <= 'Z' ? static_cast<char>(*text - 'A' + 'a') : *text;
    if (c != *prefix) return false;
  }
  return true;
}

bool IsControlByte(unsigned char byte) {
  return byte < 0x20 && byte != '\r' && byte != '\n' && byte != '\t';
}

// Whether `content` is a file a quiz of LineCount() lines could have written,
// read line by line as ParseAnswers reads it (only CR ends a line; the bytes
// after it up to the next LF are dropped).
int CheckAnswersContent(const unsigned char* content, size_t size) {
  if (size > kMaxAnswersFileSize) return ANSWERS_ERR_SIZE;
  const int lines = LineCount();
  int line = 0;
  size_t length = 0;
  bool inLineEnd = false;
  for (size_t i = 0; i < size; ++i) {
    const unsigned char byte = content[i];
    if (byte == 0 || IsControlByte(byte)) return ANSWERS_ERR_CONTROL_BYTE;
    if (inLineEnd) {
      if (byte == '\n') inLineEnd = false;
      continue;
    }
    if (byte == '\r') {
      ++line, length = 0, inLineEnd = true;
      continue;
    }
    if (byte == '\n') return ANSWERS_ERR_CONTROL_BYTE;  // a line feed alone: not a file of this format
    if (line >= lines) return ANSWERS_ERR_EXTRA_LINES;
    if (++length > static_cast<size_t>(kMaxTextLength)) return ANSWERS_ERR_LONG_LINE;
  }
  return ANSWERS_OK;
}

const char* LinkText() {
  return page.settings.hasWebAddress ? page.settings.webAddress : QUIZ_WEB_ADDRESS;
}

}  // namespace

// Unpacks and reads the quiz's packed payload and reward codes and its
// settings (settingsSize 0: none); every answer starts empty.
PAGE_EXPORT int QuizOpen(const unsigned char* payload, int payloadSize, const unsigned char* codes, int codesSize,
                         const unsigned char* settings, int settingsSize) {
  std::memset(&page, 0, sizeof page);
  if (!UnpackAndParse(payload, payloadSize, [](const unsigned char* data, size_t size) {
        return ParsePayload(data, size, page.payload) == PAYLOAD_OK;
      })) {
    std::memset(&page.payload, 0, sizeof page.payload);
    return PAGE_ERR_PAYLOAD;
  }
  if (!UnpackAndParse(codes, codesSize, [](const unsigned char* data, size_t size) {
        return ParseRewardCodes(data, size, page.payload.questionCount, page.codes) == PAYLOAD_OK;
      })) {
    return PAGE_ERR_CODES;
  }
  if (settingsSize > 0 &&
      ParseQuizSettings(settings, static_cast<size_t>(settingsSize), page.settings) != SETTINGS_OK) {
    return PAGE_ERR_SETTINGS;
  }
  return PAGE_OK;
}

PAGE_EXPORT int QuizQuestionCount() {
  return page.payload.questionCount;
}

// The panel's colour as red + green * 256 + blue * 65536.
PAGE_EXPORT unsigned QuizPanelColor() {
  return page.payload.red | page.payload.green << 8 | page.payload.blue << 16;
}

// One of the header's texts (PageText); the link is the author's address
// from the settings, or the one built into the player.
PAGE_EXPORT const char* QuizText(int which) {
  switch (which) {
    case kTextTitle: return page.payload.title;
    case kTextAuthor: return page.payload.author;
    case kTextExplanation: return page.payload.explanation;
    case kTextLink: return LinkText();
    case kTextVersion: return kVersionText;
    default: return "";
  }
}

// The address the link opens: the link's text when it names its scheme
// (http: or https:, the only ones a quiz's address may have), else, for an
// address that starts with "www.", that address over https; empty for any
// other, which the page then does not open.
PAGE_EXPORT const char* QuizLinkTarget() {
  static char target[kWebAddressSize + sizeof kSecureScheme];
  const char* address = LinkText();
  target[0] = '\0';
  if (!IsWebAddress(address, std::strlen(address))) return target;
  if (StartsWithFolded(address, "http://") || StartsWithFolded(address, "https://")) {
    std::strcpy(target, address);
  } else {
    std::strcpy(target, kSecureScheme);
    std::strcat(target, address);
  }
  return target;
}

// The slot of the answer typed for question `index`, which the page fills
// (at most kMaxTextLength bytes and the terminator) before rating it.
PAGE_EXPORT char* QuizTypedSlot(int index) {
  return index >= 0 && index < kMaxQuestions ? page.typedAnswers[index] : nullptr;
}

// Rates the typed answer of question `index` with the quiz's rating options
// and keeps whether it is found; returns the verdict word.
PAGE_EXPORT const char* QuizRate(int index) {
  if (index < 0 || index >= page.payload.questionCount) return kVerdictUnknown;
  page.typedAnswers[index][kMaxTextLength] = '\0';
  const PayloadQuestion& question = page.payload.questions[index];
  const Verdict verdict =
      JudgeAnswerWithOptions(question.answer, question.altAnswer, page.typedAnswers[index], page.settings.rating);
  page.found[index] = verdict.found;
  return verdict.word;
}

PAGE_EXPORT int QuizFoundCount() {
  int found = 0;
  for (int k = 0; k < page.payload.questionCount; ++k) found += page.found[k] ? 1 : 0;
  return found;
}

// The reward code of the present score, or six spaces while nothing is found.
PAGE_EXPORT const char* QuizRewardCode() {
  const int found = QuizFoundCount();
  return found >= 1 ? page.codes.codes[found - 1] : kCodeWhenNoneFound;
}

// Formats the answers file the quiz executable writes for the same answers;
// returns its length, its bytes being at QuizAnswersFileBytes().
PAGE_EXPORT int QuizWriteAnswers() {
  int length = 0;
  for (int k = 0; k < LineCount(); ++k) {
    char line[kAnswerLineSize];
    const int size = FormatAnswerLine(page.typedAnswers[k], line);
    std::memcpy(page.answersFile + length, line, static_cast<size_t>(size));
    length += size;
  }
  return length;
}

PAGE_EXPORT const char* QuizAnswersFileBytes() {
  return page.answersFile;
}

// Where the page puts a file's bytes for QuizReadAnswers, and how many fit.
PAGE_EXPORT unsigned char* QuizInputBuffer() {
  return input;
}

PAGE_EXPORT int QuizInputBufferSize() {
  return static_cast<int>(sizeof input);
}

// Reads `size` bytes of the input buffer as an answers file: a file the quiz
// could not have written is refused whole (a result below 0) and the answers
// stay as they were; otherwise its answers replace every slot, as the
// executable reads them.
PAGE_EXPORT int QuizReadAnswers(int size) {
  if (size < 0 || static_cast<size_t>(size) > sizeof input) return ANSWERS_ERR_SIZE;
  const int checked = CheckAnswersContent(input, static_cast<size_t>(size));
  if (checked != ANSWERS_OK) return checked;
  ParseAnswers(input, static_cast<size_t>(size), page.typedAnswers, LineCount());
  return ANSWERS_OK;
}
