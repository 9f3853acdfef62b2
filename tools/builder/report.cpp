#include "tools/builder/report.h"

void AddError(Report& report, const std::string& where, const std::string& text) {
  report.items.push_back({true, where, text});
  ++report.errors;
}

void AddWarning(Report& report, const std::string& where, const std::string& text) {
  report.items.push_back({false, where, text});
  ++report.warnings;
}

std::string FormatDiagnostic(const Diagnostic& diagnostic) {
  std::string line = diagnostic.where.empty() ? "" : diagnostic.where + " : ";
  line += diagnostic.error ? "erreur : " : "attention : ";
  return line + diagnostic.text;
}
