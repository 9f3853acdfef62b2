#pragma once
// Whether the texts of a quiz fit where the player shows them: the title, the
// author, the explanation, the web address its link shows, and
// every reward code, each measured through GDI with the player's font for it,
// in a control of the size the player gives it on this computer
// (common/header_layout.h, with the header panel's template from the quiz
// executable itself).
#include <windows.h>

#include <string>
#include <vector>

#include "tools/builder/manifest_syntax.h"
#include "tools/builder/quiz_source.h"
#include "tools/builder/report.h"

// Adds a warning, naming `where`, for each text of the quiz executable
// `quiz` (loaded as a data file) that the player will show cut: by how many
// pixels it is too wide or too high, and what of it stays visible. The
// measure uses this computer's fonts, and each warning says so and names the
// face. A quiz whose texts cannot be read, or a player without its header
// template, gets no warning here (the check says what is wrong with it).
void WarnOfClippedTexts(HMODULE quiz, const std::string& where, Report& report);

// The sizes the player's header has on this computer.
struct HeaderSizes {
  int width = 0;          // the panel's client width, by which it lays out its right-hand block
  int codeTextWidth = 0;  // the code field's formatting rectangle: the field less the edit's margins
};

enum HeaderMeasure { kHeaderMeasured, kNoHeaderTemplate, kNoWindows };

// Makes, hidden, what the player of `quiz` (an executable loaded as a data
// file) makes: its main window at its size and style, the header panel from
// its own template, and the code field in it with its font; reads their
// sizes and destroys them. They are the same for every quiz of a player.
HeaderMeasure MeasureHeader(HMODULE quiz, HeaderSizes& sizes);

// A text that the player will show cut.
struct ClippedText {
  Key key;              // kTitle, kAuthor, kExplanation, kWebAddress or kCode
  int code;             // for kCode: the score less one; else -1
  std::string warning;  // as WarnOfClippedTexts words it
};

// Every text of `source` (as the quiz executable would carry it) that a
// header of `sizes` shows cut, in the order WarnOfClippedTexts names them;
// the link is measured with `playerAddress` when the quiz gives no address.
std::vector<ClippedText> FindClippedTexts(const QuizSource& source, const HeaderSizes& sizes,
                                          const char* playerAddress);
