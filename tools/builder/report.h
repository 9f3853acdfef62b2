#pragma once
// The builder's messages for the author: every problem found in a folder or a
// quiz executable, errors and warnings, each naming where it is, and the
// order they are shown in. Portable: no windows.h.
#include <string>
#include <vector>

#include "tools/builder/manifest_syntax.h"

// One message for the author, in French, UTF-8, with its place as data: the
// file, its line, and the field and question it is about, so that a program
// showing it (the editor's problems list) leads to the place without reading
// the words.
struct Diagnostic {
  bool error = true;       // false: a warning, the build goes on
  std::string where;       // the file or folder it is in: "quiz.txt", "soleil.jpg", "QUIZ.exe"; or empty
  int line = 0;            // its line in `where`, 0 for none
  Key field = kKeyCount;   // the manifest field it is about, kKeyCount for none
  int question = -1;       // the question it is about, 0 for the first; -1 for none
  Key remedy = kKeyCount;  // a field of the quiz whose setting mends it, kKeyCount for none
  std::string text;
  // A warning that can come for many lines is shown with the others of its
  // group on one line: "<groupWhere> : attention : <group> : <detail>, ...".
  // Empty group: always shown alone.
  std::string groupWhere;  // "quiz.txt"
  std::string group;       // what the warnings share: "des réponses contiennent ..."
  std::string detail;      // what names this one among them: "question 3 (ligne 29)"
};

struct Report {
  std::vector<Diagnostic> items;  // in the order they were found
  int errors = 0;
  int warnings = 0;
};

void AddError(Report& report, const std::string& where, const std::string& text, int line = 0);
void AddWarning(Report& report, const std::string& where, const std::string& text, int line = 0);

// Where a warning of a group is shown together with the others.
struct WarningGroup {
  std::string where;  // "quiz.txt"
  std::string text;   // what they share
};
// A warning shown as AddWarning's when it is the only one of its group.
void AddGroupedWarning(Report& report, const std::string& where, int line, const std::string& text,
                       const WarningGroup& group, const std::string& detail);

// Where a diagnostic is, as messages name it: "quiz.txt, ligne 12",
// "soleil.jpg", or empty.
std::string DiagnosticPlace(const Diagnostic& diagnostic);

// The field and question a diagnostic (the report's last) is about.
void SetDiagnosticField(Report& report, Key field, int question = -1);

// "quiz.txt, ligne 12 : erreur : ..." (no line end). A control character,
// which would garble a terminal, is shown as its code point: "[U+0000]".
std::string FormatDiagnostic(const Diagnostic& diagnostic);

// The report as the author reads it, one string a line (no line ends): every
// error first, in the order of the manifest's lines, then the warnings in the
// same order, those of one group on one line at the place of its first. A
// message without a line keeps its place after the lines found before it
// (a whole-file message found first comes first, one about the written quiz
// last).
std::vector<std::string> FormatReport(const Report& report);
