#pragma once
// The saved answers file on disk: named after the executable, in the current
// directory, read once at start and written on close and on F2. None of these
// operations reports anything; a file that cannot be read counts as empty, and
// a save that cannot be completed leaves the previous file as it was.
#include <windows.h>

#include "quiz/limits.h"

class QuizDocument;

// The bare file name: the executable's file name with its last three
// characters replaced by "txt" (".txt" appended to a name shorter than three).
void AnswersFileName(TextSlot& name);

// Fills typedAnswers slots 0 to questionCount - 1 from the file in the
// current directory; every slot is empty when the file is missing or unreadable.
void LoadAnswers(QuizDocument& document);

// Writes the answers of quizDocument, one line per slot, to a new file beside
// the old one and puts it in the old one's place only once every line is
// written; on any failure the old file stays whole and the new one is removed.
void SaveAnswers();

// Copies the text of the panel's answer box (at most 259 characters) into
// slot currentQuestion of quizDocument's typedAnswers, as typed.
void StoreCurrentAnswer(HWND questionPanel);

// The call that writes each line of a save: WriteFile, unless a test puts a
// failing one in its place.
using AnswersWriteFunction = BOOL(WINAPI*)(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written,
                                           LPOVERLAPPED overlapped);
extern AnswersWriteFunction answersFileWrite;
