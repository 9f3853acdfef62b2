#pragma once
// The player's start and end, around the message loop of the program entry.
#include <windows.h>

// Claims the answers file for this run, registers the main window class,
// makes and loads the quiz, and creates the main window and its two panels,
// shown. Returns 0, or the exit code of a start that failed (after saying so,
// and after undoing what it had made). Returns 0 with no quiz made when
// another run of the quiz holds the answers file (it was brought forward).
int StartPlayer(HINSTANCE instance);

// Tears down in order what StartPlayer made: the question panel (which
// deletes its picture), the header panel (its brush and font), the main
// window, its brush, the quiz record, and the claim on the answers file.
void StopPlayer();
