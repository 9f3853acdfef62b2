#pragma once
// The quiz folder's manifest, quiz.txt: one text file that gives every field
// of the quiz, read into a QuizSource and written back from one (as UTF-8).
// Portable: no windows.h.
//
// Encodings: any Notepad saves (see DecodeText): UTF-8 with or without BOM;
// UTF-16 LE or BE after its BOM, and code page 1252 when the file is not
// UTF-8, each with a warning saying how the file was read.
// Syntax, line by line (LF or CR LF line ends):
//   # comment               a line whose first non-blank character is "#"
//   (empty line)            nothing
//   [question]              starts the next question
//   [codes]                 starts the reward codes
//   clé : valeur            a field; blanks around the key and the value are
//                           dropped, the Unicode ones of word processors too
//                           (IsUnicodeBlank); a value written between double
//                           quotes keeps them ("  x " is the text of four
//                           characters)
// Keys are matched without regard to case, accents or repeated blanks. The
// keys of each section, what each takes and what each needs are the fields'
// of tools/builder/quiz_fields.h. [codes] holds one "code" line per score, in
// order: the first is shown for one right answer.
#include <cstddef>
#include <string>
#include <vector>

#include "tools/builder/manifest_syntax.h"
#include "tools/builder/quiz_source.h"
#include "tools/builder/report.h"

constexpr char kManifestName[] = "quiz.txt";

// What the reader made of one line, for a program that writes a manifest
// back with its author's lines where they were.
enum LineRead {
  kReadNothing,  // a blank line or a comment
  kReadSection,  // a [question] or [codes] line that starts its section
  kReadField,    // a field of the quiz, of a question or a code: its value taken, or refused with an error
  kReadRefused,  // a line with an error that gives the quiz nothing: malformed, unknown key or section, a key twice...
  kReadSkipped,  // a line passed over without a word: in an unknown section, or of a question past the last
};

struct LineUse {
  LineRead read = kReadNothing;
  Key key = kKeyCount;  // a field's
  int question = -1;    // the question a [question] line starts or a field belongs to
  int code = -1;        // a code's score less one
};

// Reads a manifest's bytes into `source` (cleared first). Every problem found
// is added to `report`, naming `manifestName` and the line; checks on the
// texts themselves are included (code page, "|", CR in a code, length), and so
// are the counts (more than kMaxQuestions questions, fewer codes than
// questions). Answers a player could hardly type get warnings: a Unicode
// blank dropped around one, spaces kept around one, a typographic character
// a French keyboard lacks (with the plain one to write), an accented or
// unusual letter. Returns true when no error was added. Pictures are not
// looked at. `uses`, when not null, gets one entry per line, in order.
bool ParseManifest(const unsigned char* bytes, size_t size, const char* manifestName, QuizSource& source,
                   Report& report, std::vector<LineUse>* uses = nullptr);

// The first comment line of the manifest that unpack writes, naming the quiz
// executable it came from (with its line end), and whether a line (without
// its line end) is one.
std::string UnpackComment(const std::string& executableName);
bool IsUnpackComment(const std::string& line);

// The manifest of `source`, UTF-8 with comments, that ParseManifest reads back
// to the same fields. Texts holding a CR or LF cannot be written on one line:
// those characters become blanks.
std::string WriteManifest(const QuizSource& source, const std::string& headerComment);
