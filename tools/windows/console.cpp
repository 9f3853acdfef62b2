/*
 * Carries the tools' UTF-8 text to the standard streams. Say and PrintReport both end in Write,
 * which converts to UTF-16 first, then gives a console those characters and a file or pipe bytes
 * in code page 1252.
 */
#include "tools/windows/console.h"

namespace {

constexpr UINT kRedirectedCodePage = 1252;

}  // namespace

std::wstring Wide(const std::string& utf8) {
  // MultiByteToWideChar treats a zero length as an error, so empty text never reaches it.
  if (utf8.empty()) return std::wstring();
  int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(count, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], count);
  return wide;
}

std::string Utf8(const wchar_t* wide) {
  // A length of -1 makes the count include the terminating zero: "ab" gives 3 and a string of 2. A
  // count of 1 is empty text, 0 a failed conversion.
  int count = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (count <= 1) return std::string();
  std::string utf8(count - 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, &utf8[0], count, nullptr, nullptr);
  return utf8;
}

void Write(DWORD which, const std::string& utf8) {
  HANDLE stream = GetStdHandle(which);
  if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return;
  const std::wstring wide = Wide(utf8);
  DWORD mode, written;
  // GetConsoleMode fails on a handle that is not a console, which is how redirection is detected.
  if (GetConsoleMode(stream, &mode)) {
    WriteConsoleW(stream, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  int count = WideCharToMultiByte(kRedirectedCodePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                  nullptr, nullptr);
  std::string bytes(count, '\0');
  WideCharToMultiByte(kRedirectedCodePage, 0, wide.data(), static_cast<int>(wide.size()), &bytes[0], count, nullptr,
                      nullptr);
  WriteFile(stream, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void Say(const std::string& utf8) {
  Write(STD_OUTPUT_HANDLE, utf8 + "\n");
}

void PrintReport(const Report& report) {
  for (const Diagnostic& diagnostic : report.items) Write(STD_ERROR_HANDLE, FormatDiagnostic(diagnostic) + "\n");
}

// Zero takes the singular, as in French: 0 and 1 give `one`, 2 gives `many`.
std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n > 1 ? many : one);
}
