#pragma once
// The saved answers file on disk: named after the executable, in the current
// directory, read once at start and written on close, on F2 and by "Sauver".
// These operations show nothing themselves; they say what went wrong, and the
// player's windows tell the player.
//
// What a player typed is never lost without a word:
// - a file that exists but cannot be read at start is never replaced by
//   answers the player has not seen: before the first save it is read again;
//   if it can be read now, its answers fill the questions the player left
//   empty and the save goes to it; if not, the save goes beside it (see
//   AnswersBesideName) and the file stays as it is;
// - answers saved beside the file are read back at the next start, over the
//   file's own (they are newer), and the file beside goes once a save has put
//   them in the answers file;
// - a save's temporary file left by a crash is the answers' only copy when
//   the file it was to replace is missing: its whole lines are read then;
// - a save writes a temporary file beside the target and puts it in the
//   target's place only once every byte is written, so the previous file
//   stays whole when anything fails, and the failure is reported.
#include <windows.h>

#include "progress/answers_format.h"
#include "quiz/limits.h"

class QuizDocument;

// Why the file could not be read or written, in the terms the player is told.
enum class AnswersFault {
  kNone,          // done
  kAccessDenied,  // Windows refused the access (rights, a directory in the way, ...)
  kReadOnly,      // the answers file is marked read-only
  kDiskFull,      // no room left on the disk
  kInUse,         // another program holds the file open
  kOther,         // any other failure; `error` says which
};

// The outcome of LoadAnswers or SaveAnswers.
struct AnswersResult {
  AnswersFault fault = AnswersFault::kNone;
  DWORD error = 0;        // Windows' error code behind the fault, 0 when there is none
  AnswersName file = {};  // the file read, or the file written (or that could not be)
  // SaveAnswers only: the answers went beside the answers file, which still
  // could not be read.
  bool besideUnreadFile = false;
  // SaveAnswers only: the answers file could be read at last, and its answers
  // filled these questions, which the player had left empty.
  bool filledFromFile[kMaxQuestions] = {};
  // LoadAnswers only: how many answers the file beside the answers file gave
  // (each over the answers file's own for its question).
  int answersFromBeside = 0;
  // SaveAnswers only: the answers file now holds the answers of the file
  // beside it, which this save removed.
  bool besideRemoved = false;
};

// The bare file name: the executable's file name with its last three
// characters replaced by "txt" (".txt" appended to a name shorter than three).
void AnswersFileName(TextSlot& name);

// Fills typedAnswers slots 0 to questionCount - 1 from the file in the
// current directory, then puts over them the answers of the file beside it
// (AnswersBesideName), if any. A missing or empty file means no answers yet
// (kNone, every slot empty) unless the temporary file of a save cut short is
// there instead: its whole lines are the answers. Leftover temporary files of
// both files are removed. A file that exists but cannot be read gives its
// fault and no answers but those from beside; the saves that follow then
// protect it (see above).
AnswersResult LoadAnswers(QuizDocument& document);

// Writes the answers of `document`, one line per slot, as described above.
// The result's fault is kNone when every line reached the disk.
AnswersResult SaveAnswers(QuizDocument& document);

// Copies the text of the panel's answer box (at most 259 characters) into
// slot `question` (the question on show) of the document's typedAnswers, as
// typed. A question outside the table stores nothing.
void StoreCurrentAnswer(QuizDocument& document, HWND questionPanel, int question);

// Writes the bytes of one line of a save: WriteFile. It lives in an object
// file of its own (answers_write.cpp, library progress_write), so that a test
// program can define a failing one, which the linker then takes instead.
BOOL WriteAnswerBytes(HANDLE file, const void* bytes, DWORD count, DWORD* written);
