#include "progress/answers_file.h"

#include <cstring>

#include "common/control_ids.h"
#include "quiz/quiz_document.h"

namespace {

// The answers file existed at start but could not be read: it must not be
// replaced by answers the player has not seen (see the header).
bool keepUnreadFile = false;
// The file beside the answers file existed at start but could not be read:
// each save reads it again until it can, so that its answers are added to,
// never replaced.
bool besideFileUnread = false;
// The file beside the answers file holds answers that are in the table but
// not yet in the answers file: it goes once a save has put them there.
bool besideFileToRemove = false;

// kAbsent: no such file; kEmpty: a file of 0 bytes, no answers either.
enum class ReadState { kRead, kAbsent, kEmpty, kUnreadable };

// What ReadAnswersFile takes of a file: all of it, or only its lines ended by
// CR LF (a save's temporary file that a crash cut short).
enum class LinesTaken { kAll, kComplete };

struct ReadOutcome {
  ReadState state;
  DWORD error;
};

AnswersFault FaultOf(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED: return AnswersFault::kAccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return AnswersFault::kDiskFull;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return AnswersFault::kInUse;
    default: return AnswersFault::kOther;
  }
}

void Fail(AnswersResult& result, DWORD error) {
  if (error == 0) error = ERROR_GEN_FAILURE;  // a failure that left no code still fails
  result.fault = FaultOf(error);
  result.error = error;
}

// The last error of a call that failed, never 0.
DWORD FailureCode() {
  const DWORD error = GetLastError();
  return error != 0 ? error : ERROR_GEN_FAILURE;
}

// Reads `count` lines of the file `name` into `slots`. A missing or empty file
// leaves every slot empty, as does one that cannot be read.
ReadOutcome ReadAnswersFile(const char* name, TextSlot* slots, int count, LinesTaken taken = LinesTaken::kAll) {
  HANDLE file =
      CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = FailureCode();
    ParseAnswers(nullptr, 0, slots, count);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {ReadState::kAbsent, 0};
    return {ReadState::kUnreadable, error};
  }
  ReadOutcome outcome = {ReadState::kRead, 0};
  HANDLE mapping = nullptr;
  const unsigned char* content = nullptr;
  DWORD high = 0;
  SetLastError(NO_ERROR);
  const DWORD size = GetFileSize(file, &high);
  if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
    outcome = {ReadState::kUnreadable, FailureCode()};
  } else if (high != 0) {
    outcome = {ReadState::kUnreadable, ERROR_FILE_TOO_LARGE};
  } else if (size == 0) {  // an empty file cannot be mapped and means no answers, like a missing one
    outcome = {ReadState::kEmpty, 0};
  } else {
    mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping != nullptr) content = static_cast<const unsigned char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    if (content == nullptr) outcome = {ReadState::kUnreadable, FailureCode()};
  }
  size_t used = content != nullptr ? size : 0;
  if (taken == LinesTaken::kComplete) used = CompleteLinesSize(content, used);
  ParseAnswers(content, used, slots, count);
  if (content != nullptr) UnmapViewOfFile(content);
  if (mapping != nullptr) CloseHandle(mapping);
  CloseHandle(file);
  return outcome;
}

// Reads the file `name` as ReadAnswersFile does, then removes the temporary
// file of a save of it that was cut short (the program killed, the power
// gone). When the file itself is missing, that leftover is the only copy of
// the answers: its whole lines are read instead (the line the cut left
// without its CR LF is dropped). When the file is there, it is whole and wins.
ReadOutcome ReadAnswersOrLeftover(const char* name, TextSlot* slots, int count) {
  ReadOutcome outcome = ReadAnswersFile(name, slots, count);
  AnswersName leftover;
  AnswersTemporaryName(name, leftover);
  if (outcome.state == ReadState::kAbsent) {
    const ReadOutcome fromLeftover = ReadAnswersFile(leftover, slots, count, LinesTaken::kComplete);
    if (fromLeftover.state == ReadState::kRead) outcome = fromLeftover;
  }
  DeleteFileA(leftover);
  return outcome;
}

// Puts the answers read from a file into the questions the player left empty.
void FillEmptySlots(QuizDocument& document, const TextSlot* fromFile, AnswersResult& result) {
  for (int k = 0; k < document.questionCount && k < kMaxQuestions; ++k) {
    if (document.typedAnswers[k][0] != '\0' || fromFile[k][0] == '\0') continue;
    std::memcpy(document.typedAnswers[k], fromFile[k], kTextSlotSize);
    result.filledFromFile[k] = true;
  }
}

// Writes every line into `file`; false, with the last error set, as soon as
// one write fails or comes back short.
bool WriteAnswerLines(HANDLE file, const QuizDocument& document) {
  int lines = AnswersLineCount(document.answersPerQuestion, document.questionCount);
  for (int k = 0; k < lines; ++k) {
    char line[kAnswerLineSize];
    DWORD length = static_cast<DWORD>(FormatAnswerLine(document.typedAnswers[k], line));
    DWORD written = 0;
    if (!WriteAnswerBytes(file, line, length, &written)) return false;
    if (written != length) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
  }
  return true;
}

bool IsReadOnlyFile(const char* name) {
  DWORD attributes = GetFileAttributesA(name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Writes the whole table to `target` through its one temporary file.
void WriteAnswersFile(const char* target, const QuizDocument& document, AnswersResult& result) {
  // A read-only file is kept, as Windows' rename does (Wine's would replace it).
  if (IsReadOnlyFile(target)) {
    result.fault = AnswersFault::kReadOnly;
    result.error = ERROR_ACCESS_DENIED;
    return;
  }
  // 1. Every line into the temporary file, then its bytes to disk.
  AnswersName temporary;
  AnswersTemporaryName(target, temporary);
  HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Fail(result, FailureCode());
    return;
  }
  DWORD error = 0;
  if (!WriteAnswerLines(file, document) || !FlushFileBuffers(file)) error = FailureCode();
  if (!CloseHandle(file) && error == 0) error = FailureCode();
  // 2. Only a complete file takes the target's place; otherwise it goes.
  if (error == 0 && !MoveFileExA(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = FailureCode();
  }
  if (error != 0) {
    DeleteFileA(temporary);
    Fail(result, error);
  }
}

void CopyName(const char* name, AnswersName& to) {
  std::strncpy(to, name, kAnswersNameSize - 1);
  to[kAnswersNameSize - 1] = '\0';
}

}  // namespace

void AnswersFileName(TextSlot& name) {
  TextSlot path = {};
  // A path too long for the buffer comes back cut; it is terminated either way.
  GetModuleFileNameA(nullptr, path, kTextSlotSize);
  path[kMaxTextLength] = '\0';
  AnswersNameFromPath(path, name);
}

AnswersResult LoadAnswers(QuizDocument& document) {
  AnswersResult result;
  TextSlot name;
  AnswersFileName(name);
  CopyName(name, result.file);
  const int count = document.questionCount < kMaxQuestions ? document.questionCount : kMaxQuestions;
  const ReadOutcome read = ReadAnswersOrLeftover(name, document.typedAnswers, count);
  keepUnreadFile = read.state == ReadState::kUnreadable;
  if (keepUnreadFile) Fail(result, read.error);

  // Answers saved beside the file by an earlier run are newer than the file's:
  // each one there replaces the file's answer to its question.
  AnswersName beside;
  AnswersBesideName(name, beside);
  TextSlot fromBeside[kMaxQuestions];
  const ReadOutcome besideRead = ReadAnswersOrLeftover(beside, fromBeside, count);
  besideFileUnread = besideRead.state == ReadState::kUnreadable;
  besideFileToRemove = besideRead.state == ReadState::kRead || besideRead.state == ReadState::kEmpty;
  for (int k = 0; k < count && besideRead.state == ReadState::kRead; ++k) {
    if (fromBeside[k][0] == '\0') continue;
    std::memcpy(document.typedAnswers[k], fromBeside[k], kTextSlotSize);
    ++result.answersFromBeside;
  }
  return result;
}

AnswersResult SaveAnswers(QuizDocument& document) {
  AnswersResult result;
  TextSlot name;
  AnswersFileName(name);
  CopyName(name, result.file);
  TextSlot fromFile[kMaxQuestions];
  // The file beside first: its answers are newer than the answers file's.
  AnswersName beside;
  AnswersBesideName(name, beside);
  if (besideFileUnread) {
    const ReadOutcome read = ReadAnswersFile(beside, fromFile, document.questionCount);
    if (read.state != ReadState::kUnreadable) {
      if (read.state == ReadState::kRead) FillEmptySlots(document, fromFile, result);
      besideFileUnread = false;
      besideFileToRemove = read.state != ReadState::kAbsent;
    }
  }
  if (keepUnreadFile) {
    const ReadOutcome read = ReadAnswersFile(name, fromFile, document.questionCount);
    if (read.state != ReadState::kUnreadable) {
      FillEmptySlots(document, fromFile, result);
      keepUnreadFile = false;
    } else {
      AnswersBesideName(name, result.file);
      result.besideUnreadFile = true;
    }
  }
  WriteAnswersFile(result.file, document, result);
  if (result.fault != AnswersFault::kNone) return result;
  if (result.besideUnreadFile) {
    besideFileToRemove = true;  // its answers go to the answers file once it can be read
  } else if (besideFileToRemove && !besideFileUnread) {
    // Every answer of the file beside is in the answers file now.
    if (DeleteFileA(beside)) result.besideRemoved = true;
    besideFileToRemove = false;
  }
  return result;
}

void StoreCurrentAnswer(QuizDocument& document, HWND questionPanel, int question) {
  if (question < 0 || question >= kMaxQuestions) return;
  GetDlgItemTextA(questionPanel, IDC_ANSWER_BOX, document.typedAnswers[question], kTextSlotSize);
}
