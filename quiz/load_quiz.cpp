#include "quiz/load_quiz.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "quiz/lzw.h"
#include "quiz/payload.h"
#include "quiz/quiz_document.h"
#include "quiz/settings.h"

const char kPayloadErrorText[] = "Erreur dans le décryptage des reponses";
const char kCodesErrorText[] = "Erreur dans le décryptage des codes";
const char kLoaderCaption[] = "Brolt";

namespace {

// The author's web address is set by the build (QUIZ_WEB_ADDRESS in CMake).
// It fills the record's whole slot (a longer one does not compile), so that
// another address changes only its own bytes in the player.
constexpr char kWebAddress[kWebAddressSize] = QUIZ_WEB_ADDRESS;
constexpr char kVersionText[] = "Réalisé avec la version 2.2";

// Unpacked bytes of one resource, owned: released with free() as the codec asks.
struct Unpacked {
  unsigned char* bytes = nullptr;
  size_t size = 0;
  ~Unpacked() { std::free(bytes); }
};

// Finds resource `id` of type "PATCH" in the running executable and unpacks it.
// A missing resource is unpacked as an empty input, and so fails. Returns the
// codec's result; `unpacked` holds the bytes on LZW_OK.
int UnpackResource(int id, Unpacked& unpacked) {
  HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(id), kQuizResourceType);
  DWORD size = resource != nullptr ? SizeofResource(nullptr, resource) : 0;
  HGLOBAL loaded = size > 0 ? LoadResource(nullptr, resource) : nullptr;
  const unsigned char* packed = loaded != nullptr ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
  if (packed == nullptr) size = 0;
  size_t reported = 0;
  int result = LzwDecode(packed, size, &unpacked.bytes, &reported);
  if (loaded != nullptr) FreeResource(loaded);
  if (result == LZW_OK && !UnpackedCount(reported, &unpacked.size)) result = LZW_ERR_STREAM;
  return result;
}

bool HasPayloadResource() {
  HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_QUIZ_PAYLOAD), kQuizResourceType);
  return resource != nullptr && SizeofResource(nullptr, resource) > 0;
}

void ReplacePanelBrush(QuizDocument& document, unsigned char red, unsigned char green, unsigned char blue) {
  document.panelRed = red;
  document.panelGreen = green;
  document.panelBlue = blue;
  document.panelColor = RGB(red, green, blue);
  HBRUSH brush = CreateSolidBrush(document.panelColor);
  if (document.panelBrush != nullptr) DeleteObject(document.panelBrush);
  document.panelBrush = brush;
}

void LoadTestQuiz(QuizDocument& document) {
  std::strcpy(document.title, "Nom du brolt");
  std::strcpy(document.author, "Createur brolt");
  std::strcpy(document.explanation, "Explications du brolt");
  std::strcpy(document.extraText1, "TEST");
  std::strcpy(document.extraText2, "TEST");
  document.questionCount = 7;  // seven questions over the two nodes below
  document.answersPerQuestion = 1;
  document.hintMode = 3;
  document.variant = 2;
  ReplacePanelBrush(document, 0x35, 0xCB, 0xA3);
  AppendQuestion(document.questions, "test", "test", "emplacement");
  AppendQuestion(document.questions, "test", "test", "emplacement");
}

// Puts a parsed payload into the record: texts, counts, questions, hints
// (placed through QuestionAt, as the question list reaches them) and colour.
void ApplyPayload(QuizDocument& document, const QuizPayload& payload) {
  document.variant = payload.variant;
  document.questionCount = payload.questionCount;
  document.answersPerQuestion = payload.answersPerQuestion;
  std::strcpy(document.title, payload.title);
  std::strcpy(document.author, payload.author);
  std::strcpy(document.explanation, payload.explanation);
  std::strcpy(document.extraText1, payload.extraText1);
  std::strcpy(document.extraText2, payload.extraText2);
  for (int k = 0; k < payload.questionCount; ++k) {
    const PayloadQuestion& question = payload.questions[k];
    AppendQuestion(document.questions, question.answer, question.altAnswer, question.thirdText);
  }
  document.hintMode = payload.hintMode;
  for (int k = 0; k < payload.questionCount; ++k) {
    if (QuestionNode* node = QuestionAt(document.questions, k)) std::strcpy(node->hint, payload.questions[k].hint);
  }
  ReplacePanelBrush(document, payload.red, payload.green, payload.blue);
}

void ShowLoaderError(const char* text) {
  MessageBoxA(nullptr, text, kLoaderCaption, MB_OK);
}

// The payload: false, with the message shown and questionCount 0, when it does
// not unpack or breaks the layout's limits.
bool LoadPayload(QuizDocument& document) {
  Unpacked unpacked;
  std::unique_ptr<QuizPayload> payload(new (std::nothrow) QuizPayload);
  int result = UnpackResource(IDR_QUIZ_PAYLOAD, unpacked);
  if (result == LZW_OK && payload != nullptr && ParsePayload(unpacked.bytes, unpacked.size, *payload) == PAYLOAD_OK) {
    ApplyPayload(document, *payload);
    return true;
  }
  ShowLoaderError(kPayloadErrorText);
  document.questionCount = 0;
  return false;
}

// The reward codes: every slot stays empty, with the message shown, when they
// are missing, do not unpack or break the limits.
void LoadRewardCodes(QuizDocument& document) {
  Unpacked unpacked;
  std::unique_ptr<RewardCodeTable> table(new (std::nothrow) RewardCodeTable);
  int result = UnpackResource(IDR_REWARD_CODES, unpacked);
  if (result == LZW_OK && table != nullptr &&
      ParseRewardCodes(unpacked.bytes, unpacked.size, document.questionCount, *table) == PAYLOAD_OK) {
    std::memcpy(document.rewardCodes, table->codes, sizeof document.rewardCodes);
    return;
  }
  ShowLoaderError(kCodesErrorText);
}

// The settings the author chose, when the quiz carries them: its own web
// address for the link, how answers are rated. Settings that cannot be read leave the built-in ones;
// the quiz itself is whole without them.
void LoadSettings(QuizDocument& document) {
  HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_QUIZ_SETTINGS), kQuizResourceType);
  if (resource == nullptr) return;
  const DWORD size = SizeofResource(nullptr, resource);
  HGLOBAL loaded = size > 0 ? LoadResource(nullptr, resource) : nullptr;
  const unsigned char* bytes = loaded != nullptr ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
  QuizSettings settings;
  if (bytes != nullptr && ParseQuizSettings(bytes, size, settings) == SETTINGS_OK) {
    if (settings.hasWebAddress) std::strcpy(document.webAddress, settings.webAddress);
    document.ratingOptions = settings.rating;
  }
  if (loaded != nullptr) FreeResource(loaded);
}

}  // namespace

void LoadQuiz(QuizDocument& document) {
  std::memcpy(document.webAddress, kWebAddress, sizeof kWebAddress);
  std::strcpy(document.versionText, kVersionText);
  if (!HasPayloadResource()) {
    LoadTestQuiz(document);
    return;
  }
  if (!LoadPayload(document)) return;
  LoadRewardCodes(document);
  LoadSettings(document);
}
