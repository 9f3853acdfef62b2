#pragma once
// Whether the texts of a quiz fit where the player shows them: the title, the
// author, the explanation, the web address the quiz gives its link, and
// every reward code, each measured through GDI with the player's font for it,
// in a control of the size the player gives it on this computer
// (common/header_layout.h, with the header panel's template from the quiz
// executable itself).
#include <windows.h>

#include <string>

#include "tools/builder/report.h"

// Adds a warning, naming `where`, for each text of the quiz executable
// `quiz` (loaded as a data file) that the player will show cut: by how many
// pixels it is too wide or too high, and what of it stays visible. The
// measure uses this computer's fonts, and each warning says so and names the
// face. A quiz whose texts cannot be read, or a player without its header
// template, gets no warning here (the check says what is wrong with it).
void WarnOfClippedTexts(HMODULE quiz, const std::string& where, Report& report);
