#pragma once
// One run of a quiz per answers file. Two runs that wrote one file would
// each replace the other's answers at every save; so the first run claims the
// file, and a later start for the same file (the same quiz started again in
// the same folder) brings the first run's window to the front instead of
// opening a second one.
//
// The claim is a small named memory block, named after the answers file's
// full path, that lives as long as the run holding it: the system removes it
// when that process ends, however it ends. It carries the run's main window,
// so that a later start finds it.
#include <windows.h>

// Claims the answers file for this run. True when this run may go on: it
// holds the claim (or none can be made on this system, and it plays as
// before). False when another run holds it: that run's window has been
// brought to the front (or, when it shows none in time, the player was told
// in a message box), and this start must end without a window.
bool ClaimAnswersFile();

// Publishes the run's main window to later starts.
void PublishMainWindow(HWND window);

// Tells later starts that this run has saved for the last time and is
// ending: a start now waits for it to end, then plays.
void PublishClosing();

// Lets go of the claim (the process's end does it too).
void ReleaseAnswersFile();
