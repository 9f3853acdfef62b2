#pragma once
// quiz-builder's output. Texts go to a console through WriteConsoleW, so they
// are right whatever its code page; redirected to a file or a pipe they are
// code page 1252 bytes, the player's own code page, or UTF-8 when the
// environment variable kOutputEncodingVariable is "utf-8".
#include <windows.h>

#include <string>

#include "tools/builder/report.h"

constexpr char kOutputEncodingVariable[] = "QUIZ_BUILDER_OUTPUT";

std::wstring Wide(const std::string& utf8);
std::string Utf8(const wchar_t* wide);

// Writes UTF-8 text to STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
void Write(DWORD which, const std::string& utf8);
// One line on standard output.
void Say(const std::string& utf8);
// The report on standard error as FormatReport orders it: errors first, then
// warnings, those of one kind on one line.
void PrintReport(const Report& report);

// "1 erreur", "3 erreurs".
std::string Count(int n, const char* one, const char* many);
