#pragma once
// quiz-builder's commands, as functions that return what they did as data:
// the diagnostics (each with its severity, place and words), what was
// written, and the lines the command line says around the report. Nothing
// is printed here: the command line prints a result with PrintCommandResult,
// and the editor shows it in its windows, the diagnostics leading to their
// fields. A new command is one more function returning a CommandResult.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "tools/builder/quiz_page.h"
#include "tools/builder/report.h"

constexpr int kExitDone = 0;
constexpr int kExitErrors = 1;  // errors found; nothing written
constexpr int kExitUsage = 2;   // a wrong command line

struct CommandResult {
  int exitCode = kExitErrors;
  Report report;
  std::vector<std::string> listing;     // said before the report: what was read (check's resources and verification)
  std::vector<std::string> summary;     // said after it: what was written, or why nothing was; its last line sums up
  std::string written;                  // the file or folder written, as given; empty when nothing was
  unsigned long long writtenBytes = 0;  // the written file's size (build)
  int questions = 0;                    // of the quiz written (build) or of the folder written (unpack)
  int pictures = 0;                     // those of them with a picture
  bool cancelled = false;               // stopped on request before anything was written
  std::string playerLink;               // build, page: the player's own address, shown by a quiz that gives none
};

// Follows a build while it runs, and may stop it. `picture` is called on the
// build's thread once for each picture it shrinks, in the questions' order,
// with how many of them are done, how many there are, and which it was
// ("question 3 (chat.jpg)"). Once *cancel reads true the build starts no
// further picture and writes nothing.
struct BuildProgress {
  std::function<void(int done, int total, const std::string& which)> picture;
  const std::atomic<bool>* cancel = nullptr;
};

// build [--originaux] DOSSIER QUIZ.exe: the folder checked whole, its pictures
// larger than the authored size shrunk to it as JPEG (unless keepOriginals),
// packed into a copy of the carried player written beside the target, read
// back, then renamed into place. The pictures are shrunk by PictureWorkers()
// threads at once; the bytes written do not depend on how many.
CommandResult BuildQuiz(const std::string& folder, const std::string& target, bool keepOriginals,
                        const BuildProgress& progress = BuildProgress());

// unpack QUIZ.exe DOSSIER: a new folder that builds back to the same resources.
CommandResult UnpackQuiz(const std::string& executable, const std::string& folder);

// check QUIZ.exe: every resource listed, the quiz and each picture verified.
CommandResult CheckQuiz(const std::string& path);

// The result as the command line says it: the listing on standard output,
// the report on standard error (FormatReport's order), then the summary on
// standard output. Returns the exit code.
int PrintCommandResult(const CommandResult& result);

// page DOSSIER|QUIZ.exe PAGE.html: the quiz of a folder (packed and its
// pictures shrunk as a build stores them) or of a quiz executable as one web
// page, written beside the target, then renamed into place.
CommandResult WriteQuizPage(const std::string& source, const std::string& target);

// The page command on a source said to be a quiz folder (fromFolder) or a
// quiz executable, for a caller whose folder is served from memory.
CommandResult WriteQuizPage(const std::string& source, bool fromFolder, const std::string& target);

// The page the page command writes for `source` (a quiz folder when
// fromFolder, else a quiz executable) under the file name `pageName`, with
// its weight; false, with the report's errors, when it cannot be made.
// When playerLink is given, it is set to the address the page's link shows
// for a quiz that gives none (PlayerWebAddress), or emptied for one that does.
bool ComposePage(const std::string& source, bool fromFolder, const std::string& pageName, std::string& html,
                 PageWeight& weight, Report& report, std::string* playerLink = nullptr);

// "190 Ko : 68 Ko de code, 122 Ko d'images".
std::string PageWeightText(const PageWeight& weight);
