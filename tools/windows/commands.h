#pragma once
// quiz-builder's commands. Each prints its report and a last line, and
// returns the program's exit code.
#include <string>

#include "tools/builder/quiz_page.h"
#include "tools/builder/report.h"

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

// page DOSSIER|QUIZ.exe PAGE.html: the quiz of a folder (packed and its
// pictures shrunk as a build stores them) or of a quiz executable as one web
// page, written beside the target, then renamed into place.
int PageCommand(const std::string& source, const std::string& target);

// The page command on a source said to be a quiz folder or a quiz
// executable, for a caller whose folder is served from memory.
int WritePageCommand(const std::string& source, bool fromFolder, const std::string& target);

// The page the page command writes for `source` (a quiz folder when
// fromFolder, else a quiz executable) under the file name `pageName`, with
// its weight; false, with the report's errors, when it cannot be made.
bool ComposePage(const std::string& source, bool fromFolder, const std::string& pageName, std::string& html,
                 PageWeight& weight, Report& report);

// "190 Ko : 68 Ko de code, 122 Ko d'images".
std::string PageWeightText(const PageWeight& weight);
