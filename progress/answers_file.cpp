#include "progress/answers_file.h"

#include "app/control_ids.h"
#include "app/globals.h"
#include "progress/answers_format.h"
#include "quiz/quiz_document.h"

AnswersWriteFunction answersFileWrite = WriteFile;

namespace {

// The prefix of the temporary file a save writes first, in the current directory.
constexpr char kTemporaryPrefix[] = "ans";

// Writes every line into `file`; false as soon as one write fails or is short.
bool WriteAnswerLines(HANDLE file, const QuizDocument& document) {
  int lines = AnswersLineCount(document.answersPerQuestion, document.questionCount);
  for (int k = 0; k < lines; ++k) {
    char line[kAnswerLineSize];
    DWORD length = static_cast<DWORD>(FormatAnswerLine(document.typedAnswers[k], line));
    DWORD written = 0;
    if (!answersFileWrite(file, line, length, &written, nullptr) || written != length) return false;
  }
  return true;
}

bool IsReadOnlyFile(const char* name) {
  DWORD attributes = GetFileAttributesA(name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

void AnswersFileName(TextSlot& name) {
  TextSlot path = {};
  // A path too long for the buffer comes back cut; it is terminated either way.
  GetModuleFileNameA(nullptr, path, kTextSlotSize);
  path[kMaxTextLength] = '\0';
  AnswersNameFromPath(path, name);
}

void LoadAnswers(QuizDocument& document) {
  TextSlot name;
  AnswersFileName(name);
  HANDLE file =
      CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE mapping = nullptr;
  const unsigned char* content = nullptr;
  DWORD size = 0;
  if (file != INVALID_HANDLE_VALUE) {
    DWORD high = 0;
    size = GetFileSize(file, &high);
    // An empty file cannot be mapped and reads as no answers, like a missing one.
    if (size != INVALID_FILE_SIZE && high == 0 && size > 0) {
      mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    }
    if (mapping != nullptr) content = static_cast<const unsigned char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  }
  ParseAnswers(content, content != nullptr ? size : 0, document.typedAnswers, document.questionCount);
  if (content != nullptr) UnmapViewOfFile(content);
  if (mapping != nullptr) CloseHandle(mapping);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

void SaveAnswers() {
  if (quizDocument == nullptr) return;
  TextSlot name;
  AnswersFileName(name);
  // 1. A new, uniquely named file beside the old one (GetTempFileNameA creates it empty).
  char temporaryName[MAX_PATH];
  if (GetTempFileNameA(".", kTemporaryPrefix, 0, temporaryName) == 0) return;
  // 2. Every line into it, then its bytes to disk.
  bool complete = false;
  HANDLE file = CreateFileA(temporaryName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    complete = WriteAnswerLines(file, *quizDocument) && FlushFileBuffers(file);
    if (!CloseHandle(file)) complete = false;
  }
  // 3. Only a complete file takes the old one's place; otherwise it goes. A
  // read-only old file is kept, as Windows' rename does (Wine's would replace it).
  if (complete && IsReadOnlyFile(name)) complete = false;
  if (complete)
    complete = MoveFileExA(temporaryName, name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  if (!complete) DeleteFileA(temporaryName);
}

void StoreCurrentAnswer(HWND questionPanel) {
  if (quizDocument == nullptr || currentQuestion < 0 || currentQuestion >= kMaxQuestions) return;
  GetDlgItemTextA(questionPanel, IDC_ANSWER_BOX, quizDocument->typedAnswers[currentQuestion], kTextSlotSize);
}
