#pragma once
// quiz-builder's three commands. Each prints its report and a last line, and
// returns the program's exit code.
#include <string>

constexpr int kExitDone = 0;
constexpr int kExitErrors = 1;  // errors found; nothing written
constexpr int kExitUsage = 2;   // a wrong command line

// build [--originaux] DOSSIER QUIZ.exe: the folder checked whole, its pictures
// larger than the authored size shrunk to it as JPEG (unless keepOriginals),
// packed into a copy of the carried player written beside the target, read
// back, then renamed into place.
int BuildCommand(const std::string& folder, const std::string& target, bool keepOriginals);

// unpack QUIZ.exe DOSSIER: a new folder that builds back to the same resources.
int UnpackCommand(const std::string& executable, const std::string& folder);

// check QUIZ.exe: every resource listed, the quiz and each picture verified.
int CheckCommand(const std::string& path);
