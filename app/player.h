#pragma once
// The player's start and end, around the message loop of the program entry.
#include <windows.h>

// Registers the main window class, makes and loads the quiz, and creates the
// main window and its two panels, shown. Returns 0, or the exit code of a
// start that failed (after saying so, and after undoing what it had made).
int StartPlayer(HINSTANCE instance);

// Tears down in order what StartPlayer made: the question panel (which
// deletes its picture), the header panel (its brush and font), the main
// window, its brush, and the quiz record.
void StopPlayer();
