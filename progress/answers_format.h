#pragma once
// The saved answers file's content, built on any byte buffer. Portable: no
// windows.h.
//
// Format: one line per answer slot, the slot's bytes followed by CR LF; no
// header, count, escaping or end marker. When reading, only CR ends a line,
// and the bytes after a CR up to and including the next LF are dropped.
#include <cstddef>

#include "quiz/limits.h"

// One written line: at most kMaxTextLength bytes of answer, then CR LF.
constexpr int kAnswerLineSize = kMaxTextLength + 2;

// The saved answers file's name from the executable's path: the part after
// the last backslash (the whole path when it holds none), its last three
// characters replaced by "txt". A name shorter than three characters gets
// ".txt" appended instead, so "ab" gives "ab.txt". `path` holds at most
// kMaxTextLength characters; `name` receives a bare file name.
void AnswersNameFromPath(const char* path, TextSlot& name);

// The names a save writes besides the answers file itself, in the same
// directory: at most kAnswersNameSize - 1 characters and the terminator.
constexpr int kAnswersNameSize = kTextSlotSize + 40;
using AnswersName = char[kAnswersNameSize];

// The one temporary file every save of `name` writes first: `name` with
// ".tmp" appended ("quiz.txt" gives "quiz.txt.tmp").
void AnswersTemporaryName(const char* name, AnswersName& temporary);

// Where the answers go while the file `name` exists but cannot be read, so
// that it is never replaced by answers the player has not seen: the name
// without its ".txt" followed by " (nouvelles réponses).txt" in code page
// 1252 ("quiz.txt" gives "quiz (nouvelles réponses).txt").
void AnswersBesideName(const char* name, AnswersName& beside);

// How many lines the file holds for a quiz: questionCount, twice that with
// two answers per question (any other value of answersPerQuestion counts as
// one), never more than the kMaxQuestions slots of the table.
int AnswersLineCount(int answersPerQuestion, int questionCount);

// Reads `slotCount` lines (0 to kMaxQuestions) from `content` into `slots`.
// Once the content is exhausted the remaining slots become empty; lines after
// the slotCount-th are ignored; a line of more than kMaxTextLength bytes is
// cut to its first kMaxTextLength bytes.
void ParseAnswers(const unsigned char* content, size_t size, TextSlot* slots, int slotCount);

// How many of the `size` bytes of `content` are whole lines: the bytes up to
// and including the last CR LF. A save cut short leaves its last line without
// CR LF; that line is not an answer the player saved.
size_t CompleteLinesSize(const unsigned char* content, size_t size);

// Writes the line for one slot (its text, CR, LF) into `line`; returns the
// number of bytes, not terminated.
int FormatAnswerLine(const TextSlot& slot, char (&line)[kAnswerLineSize]);
