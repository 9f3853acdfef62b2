#pragma once
// The builder's messages for the author: every problem found in a folder or a
// quiz executable, errors and warnings, in the order they were found, each
// naming where it is. Portable: no windows.h.
#include <string>
#include <vector>

// One message for the author, in French, UTF-8.
struct Diagnostic {
  bool error;         // false: a warning, the build goes on
  std::string where;  // "quiz.txt, ligne 12", "soleil.jpg", or empty
  std::string text;
};

struct Report {
  std::vector<Diagnostic> items;
  int errors = 0;
  int warnings = 0;
};

void AddError(Report& report, const std::string& where, const std::string& text);
void AddWarning(Report& report, const std::string& where, const std::string& text);
// "quiz.txt, ligne 12 : erreur : ..." (no line end).
std::string FormatDiagnostic(const Diagnostic& diagnostic);
