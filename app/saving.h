#pragma once
// Saving the answers from the player's windows, and telling the player, in
// French and in plain words, when the answers file cannot be read or written.
#include <windows.h>

struct AnswersResult;

// F2 and "Sauver": saves; when that fails, one message box over `owner`
// names the file and the cause. The answers stay in the quiz either way.
void SaveAnswersAndTell(HWND owner);

// Closing: saves; when that fails, asks whether to try again, to quit without
// saving or to go back to the quiz. True when the window may close.
bool SaveAnswersBeforeClosing(HWND owner);

// Start: says once what the start did not do as usual, if anything: the
// answers file exists but could not be read (and where the answers will go),
// or answers saved beside it were taken back (and that the file beside goes
// at the next save).
void TellAnswersAtStart(HWND owner, const AnswersResult& result);

// Whether the start has something to tell (see TellAnswersAtStart).
bool HasAnswersToTell(const AnswersResult& result);
