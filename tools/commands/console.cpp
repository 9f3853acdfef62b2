#include "tools/commands/console.h"

#include "tools/commands/commands.h"
#include "tools/commands/player_link.h"

namespace {

constexpr UINT kRedirectedCodePage = 1252;

// The code page of redirected output: UTF-8 when the environment asks for it
// (the Linux wrapper does, since code page 1252 lacks characters that
// messages quote, such as the one a manifest may not hold), else 1252.
UINT RedirectedCodePage() {
  char value[16];
  const DWORD length = GetEnvironmentVariableA(kOutputEncodingVariable, value, sizeof value);
  return length > 0 && length < sizeof value && lstrcmpiA(value, "utf-8") == 0 ? CP_UTF8 : kRedirectedCodePage;
}

}  // namespace

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(count, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], count);
  return wide;
}

std::string Utf8(const wchar_t* wide) {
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
  if (GetConsoleMode(stream, &mode)) {
    WriteConsoleW(stream, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  // Without best fit: a character the code page lacks becomes "?", never a
  // look-alike ("L" for "Ł") that a message would seem to quote.
  const UINT codePage = RedirectedCodePage();
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  int count =
      WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(count, '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), &bytes[0], count, nullptr, nullptr);
  WriteFile(stream, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void Say(const std::string& utf8) {
  Write(STD_OUTPUT_HANDLE, utf8 + "\n");
}

void PrintReport(const Report& report) {
  for (const std::string& line : FormatReport(report)) Write(STD_ERROR_HANDLE, line + "\n");
}

std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n > 1 ? many : one);
}

int PrintCommandResult(const CommandResult& result) {
  for (const std::string& line : result.listing) Say(line);
  PrintReport(result.report);
  for (size_t k = 0; k < result.summary.size(); ++k) {
    // What the link of a quiz without an address shows, before the last line's sum.
    if (k + 1 == result.summary.size() && !result.playerLink.empty()) {
      Say("Sans adresse web, le lien du quiz affichera « " + result.playerLink + " »" +
          (LeadsNowhere(result.playerLink) ? ", qui ne mène à aucun site" : ", celle du lecteur") +
          " : « adresse web : » dans quiz.txt donne la vôtre.");
    }
    Say(result.summary[k]);
  }
  return result.exitCode;
}
