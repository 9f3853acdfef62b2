// The end-to-end tests' eyes and hands inside Wine: a console program that
// starts the player, finds its windows and reads or pokes them from outside,
// the way another Windows program would. It reads one command a line on
// standard input and answers with lines, the last one "ok ..." or "err ...".
// Texts travel as hex of their code page 1252 bytes.
#include <windows.h>
// psapi.h, commctrl.h and shlobj.h need the types of windows.h first.
#include <commctrl.h>
#include <psapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/windows/gdi_objects.h"

namespace {

PROCESS_INFORMATION player = {};
// A file held open without sharing, as another program can hold one.
HANDLE heldFile = INVALID_HANDLE_VALUE;

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out.empty() ? "-" : out;
}

std::string Unhex(const std::string& hex) {
  std::string out;
  if (hex == "-") return out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
  return out;
}

HWND ToWindow(const std::string& text) {
  return reinterpret_cast<HWND>(std::strtoull(text.c_str(), nullptr, 0));
}
long long ToNumber(const std::string& text) {
  return std::strtoll(text.c_str(), nullptr, 0);
}

std::string WindowText(HWND window) {
  char text[4096] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &copied);
  return std::string(text, copied);
}

// One line describing a window: handle, id, class, style, extended style,
// screen rectangle, client size, client origin on screen, visibility and text.
std::string Describe(HWND window) {
  char className[256] = {};
  // A window destroyed since it was found has no class any more: "-" keeps
  // the line's words in place.
  if (GetClassNameA(window, className, sizeof className) == 0) std::strcpy(className, "-");
  RECT outer = {};
  GetWindowRect(window, &outer);
  RECT client = {};
  GetClientRect(window, &client);
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  char line[1024];
  std::snprintf(line, sizeof line, "0x%llx %d %s 0x%08lx 0x%08lx %ld %ld %ld %ld %ld %ld %ld %ld %d ",
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)), GetDlgCtrlID(window), className,
                static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongA(window, GWL_EXSTYLE)), outer.left, outer.top, outer.right,
                outer.bottom, client.right, client.bottom, origin.x, origin.y, IsWindowVisible(window) ? 1 : 0);
  return std::string(line) + Hex(WindowText(window));
}

struct Search {
  DWORD processId;
  std::string className;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM parameter) {
  Search* search = reinterpret_cast<Search*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char className[256] = {};
  GetClassNameA(window, className, sizeof className);
  if (owner == search->processId && IsWindowVisible(window) &&
      (search->className == "*" || search->className == className)) {
    search->found.push_back(window);
  }
  return TRUE;
}

std::vector<HWND> PlayerWindows(const std::string& className) {
  Search search = {player.dwProcessId, className, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void Reply(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// launch <directory> <program> : starts the player with that current directory.
void Launch(const std::string& directory, const std::string& program) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  std::string commandLine = "\"" + program + "\"";
  if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(),
                      &startup, &player)) {
    Reply("err CreateProcess " + std::to_string(GetLastError()));
    return;
  }
  WaitForInputIdle(player.hProcess, 10000);
  Reply("ok " + std::to_string(player.dwProcessId));
}

// wait <class> <milliseconds> : the first visible top-level window of the player of that class ("*" any).
void WaitForWindow(const std::string& className, long long milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    std::vector<HWND> windows = PlayerWindows(className);
    if (!windows.empty()) {
      Reply("ok " + Describe(windows.front()));
      return;
    }
    if (GetTickCount() - start > milliseconds) {
      Reply("err timeout");
      return;
    }
    Sleep(20);
  }
}

double Milliseconds(const LARGE_INTEGER& start) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * (now.QuadPart - start.QuadPart) / frequency.QuadPart;
}

// Polls `done` every millisecond; once it holds, replies "ok" with the
// milliseconds since `start`, or "err timeout" once `limit` milliseconds have
// passed.
template <typename Done>
void ReplyTimeWhen(Done done, const LARGE_INTEGER& start, double limit) {
  while (!done()) {
    if (Milliseconds(start) > limit) {
      Reply("err timeout");
      return;
    }
    Sleep(1);
  }
  char line[64];
  std::snprintf(line, sizeof line, "ok %.2f", Milliseconds(start));
  Reply(line);
}

// Whether the player shows a picture yet: its picture control holds a bitmap.
bool ShowsPicture() {
  for (HWND window : PlayerWindows("WindowsApp")) {
    HWND panel = nullptr;
    while ((panel = FindWindowExA(window, panel, "#32770", nullptr)) != nullptr) {
      HWND picture = GetDlgItem(panel, 9907);
      DWORD_PTR bitmap = 0;
      if (picture != nullptr &&
          SendMessageTimeoutA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0, SMTO_ABORTIFHUNG, 1000, &bitmap) && bitmap != 0) {
        return true;
      }
    }
  }
  return false;
}

// Whether the program shows a window whose thread answers messages. A window
// turns visible inside CreateWindowEx, before its program has finished
// starting; the answer comes once the program's thread takes messages again,
// as the player's must to report its picture.
bool ShowsResponsiveWindow() {
  std::vector<HWND> windows = PlayerWindows("*");
  DWORD_PTR result = 0;
  return !windows.empty() && SendMessageTimeoutA(windows.front(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result);
}

// timed-launch <directory> <program> <picture|window> [<arguments>] :
// milliseconds from starting the program (with its arguments, if any) until
// it shows its first picture, or any window, and answers a message.
void TimedLaunch(const std::string& directory, const std::string& program, const std::string& until,
                 const std::string& arguments) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  std::string commandLine = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(),
                      &startup, &player)) {
    Reply("err CreateProcess " + std::to_string(GetLastError()));
    return;
  }
  ReplyTimeWhen([&] { return until == "picture" ? ShowsPicture() : ShowsResponsiveWindow(); }, start, 30000);
}

// first-sight <directory> <program> <arguments> : starts the program and
// replies with the caption of its first visible top-level window at once,
// read without a message (that would wait for the program to answer): what
// the author sees the moment the window appears.
void FirstSight(const std::string& directory, const std::string& program, const std::string& arguments) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  std::string commandLine = "\"" + program + "\" " + arguments;
  if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(),
                      &startup, &player)) {
    Reply("err CreateProcess " + std::to_string(GetLastError()));
    return;
  }
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 30000) {
    const std::vector<HWND> windows = PlayerWindows("*");
    if (!windows.empty()) {
      wchar_t caption[512] = L"";
      InternalGetWindowText(windows.front(), caption, 512);
      char narrow[1024] = "";
      WideCharToMultiByte(CP_ACP, 0, caption, -1, narrow, sizeof narrow, nullptr, nullptr);
      Reply("ok " + Hex(narrow));
      return;
    }
    Sleep(1);
  }
  Reply("err timeout");
}

// Whether the window has been drawn since it was last invalidated: nothing
// of it is left to repaint, and its thread has answered a message since, so
// a repaint it had begun has ended.
bool Drawn(HWND window) {
  if (GetUpdateRect(window, nullptr, FALSE)) return false;
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
}

// timed-set-text <edit> <text> <watched> <milliseconds> [<drawn>] : sets the
// edit's text as typing would change it, then milliseconds until the watched
// window's text is no longer what it was, such as a result that the program
// works out after the change; with <drawn>, until that window has also been
// drawn since (a list that shows the result).
void TimedSetText(HWND edit, const std::string& text, HWND watched, long long milliseconds, HWND drawn) {
  const std::string before = WindowText(watched);
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  DWORD_PTR result = 0;
  SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 5000, &result);
  bool changed = false;
  ReplyTimeWhen(
      [&] {
        changed = changed || WindowText(watched) != before;
        return changed && (drawn == nullptr || Drawn(drawn));
      },
      start, double(milliseconds));
}

BOOL CALLBACK ListChild(HWND window, LPARAM) {
  Reply("child " + std::to_string(reinterpret_cast<UINT_PTR>(GetParent(window))) + " " + Describe(window));
  return TRUE;
}

void WaitForExit(long long milliseconds) {
  if (WaitForSingleObject(player.hProcess, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0) {
    Reply("err timeout");
    return;
  }
  DWORD code = 0;
  GetExitCodeProcess(player.hProcess, &code);
  Reply("ok " + std::to_string(code));
}

// resources : the player's memory and GDI figures. GetGuiResources says 0
// under Wine; gdiTable counts the live entries of the player's GDI handle
// table (-1 when it cannot be read).
void Resources() {
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(player.hProcess, &memory, sizeof memory);
  char line[256];
  std::snprintf(line, sizeof line, "ok gdi=%lu user=%lu workingSet=%lu private=%lu gdiTable=%d",
                static_cast<unsigned long>(GetGuiResources(player.hProcess, GR_GDIOBJECTS)),
                static_cast<unsigned long>(GetGuiResources(player.hProcess, GR_USEROBJECTS)),
                static_cast<unsigned long>(memory.WorkingSetSize), static_cast<unsigned long>(memory.PagefileUsage),
                LiveGdiObjects(player.hProcess));
  Reply(line);
}

// gdi-proof : proves in the probe's own process that the GDI table count
// follows reality (objects made and deleted) and gives the figures.
void ProveGdiCounter() {
  std::string why;
  GdiCounterProof proof;
  if (!ProveGdiCounterMoves(&why, &proof)) {
    Reply("err " + why);
    return;
  }
  char line[128];
  std::snprintf(line, sizeof line, "ok before=%d with=%d after=%d created=%d", proof.before, proof.withObjects,
                proof.after, proof.created);
  Reply(line);
}

// Memory inside the player's process, for messages whose parameters point
// to memory: the player reads and writes it as its own.
struct RemoteMemory {
  void* address = nullptr;
  explicit RemoteMemory(size_t size) {
    address = VirtualAllocEx(player.hProcess, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~RemoteMemory() {
    if (address != nullptr) VirtualFreeEx(player.hProcess, address, 0, MEM_RELEASE);
  }
  bool Write(const void* bytes, size_t size, size_t offset = 0) {
    SIZE_T done = 0;
    return WriteProcessMemory(player.hProcess, static_cast<char*>(address) + offset, bytes, size, &done) &&
           done == size;
  }
  bool Read(void* bytes, size_t size, size_t offset = 0) {
    SIZE_T done = 0;
    return ReadProcessMemory(player.hProcess, static_cast<char*>(address) + offset, bytes, size, &done) && done == size;
  }
  LPARAM At(size_t offset = 0) { return reinterpret_cast<LPARAM>(static_cast<char*>(address) + offset); }
};

// drop <window> <x> <y> <path>... : files dropped from Explorer at x, y of the
// window's client area, as WM_DROPFILES with its DROPFILES block (wide names)
// in the player's memory, where the shell's drop would put it. The block is
// never freed by the player's DragFinish (it is not from its heap), which the
// test does not mind.
void Drop(const std::vector<std::string>& w) {
  std::wstring names;
  for (size_t k = 4; k < w.size(); ++k) {
    const std::string path = Unhex(w[k]);
    wchar_t wide[MAX_PATH * 2] = L"";
    MultiByteToWideChar(1252, 0, path.c_str(), -1, wide, MAX_PATH * 2);
    names += wide;
    names += L'\0';
  }
  names += L'\0';
  std::string block(sizeof(DROPFILES) + names.size() * sizeof(wchar_t), '\0');
  DROPFILES header = {};
  header.pFiles = sizeof(DROPFILES);
  header.pt.x = static_cast<LONG>(ToNumber(w[2]));
  header.pt.y = static_cast<LONG>(ToNumber(w[3]));
  header.fWide = TRUE;
  std::memcpy(&block[0], &header, sizeof header);
  std::memcpy(&block[sizeof header], names.data(), names.size() * sizeof(wchar_t));
  void* address = VirtualAllocEx(player.hProcess, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  SIZE_T done = 0;
  if (address == nullptr || !WriteProcessMemory(player.hProcess, address, block.data(), block.size(), &done) ||
      !PostMessageA(ToWindow(w[1]), WM_DROPFILES, reinterpret_cast<WPARAM>(address), 0)) {
    Reply("err drop " + std::to_string(GetLastError()));
    return;
  }
  Reply("ok");
}

// list-item <list view> <item> <column> : the text of a list view's cell
// (code page 1252 hex) and the cell's rectangle on the screen.
void ListItem(HWND list, int item, int column) {
  constexpr size_t kTextRoom = 1024;
  RemoteMemory memory(sizeof(LVITEMA) + kTextRoom);
  LVITEMA request = {};
  request.iSubItem = column;
  request.pszText = reinterpret_cast<LPSTR>(memory.At(sizeof(LVITEMA)));
  request.cchTextMax = kTextRoom;
  DWORD_PTR length = 0;
  char text[kTextRoom] = {};
  RECT cell = {LVIR_BOUNDS, column, 0, 0};
  DWORD_PTR known = 0;
  const bool ok = memory.address != nullptr && memory.Write(&request, sizeof request) &&
                  SendMessageTimeoutA(list, LVM_GETITEMTEXTA, item, memory.At(), SMTO_ABORTIFHUNG, 5000, &length) &&
                  memory.Read(text, kTextRoom - 1, sizeof(LVITEMA)) && memory.Write(&cell, sizeof cell) &&
                  SendMessageTimeoutA(list, LVM_GETSUBITEMRECT, item, memory.At(), SMTO_ABORTIFHUNG, 5000, &known) &&
                  memory.Read(&cell, sizeof cell);
  if (!ok) {
    Reply("err list-item " + std::to_string(GetLastError()));
    return;
  }
  MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&cell), 2);
  char line[128];
  std::snprintf(line, sizeof line, " %ld %ld %ld %ld", cell.left, cell.top, cell.right, cell.bottom);
  Reply("ok " + Hex(std::string(text, length)) + line);
}

BOOL CALLBACK CollectAnyTopLevel(HWND window, LPARAM parameter) {
  Search* search = reinterpret_cast<Search*>(parameter);
  char className[256] = {};
  GetClassNameA(window, className, sizeof className);
  if (IsWindowVisible(window) && search->className == className) search->found.push_back(window);
  return TRUE;
}

// wide-text <window> <milliseconds> : the window's text as UTF-8 (hex), read
// with WM_GETTEXT in UTF-16, so a character outside code page 1252 comes
// back as it is; "err timeout" when the window does not answer in time.
void WideText(HWND window, UINT milliseconds) {
  wchar_t text[4096] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, milliseconds,
                           &copied)) {
    Reply("err timeout");
    return;
  }
  char utf8[4096 * 3] = {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(copied), utf8, sizeof utf8, nullptr, nullptr);
  Reply("ok " + Hex(std::string(utf8, size)));
}

std::vector<std::string> Words(const char* line) {
  std::vector<std::string> words;
  std::string word;
  for (const char* c = line; *c != '\0' && *c != '\n' && *c != '\r'; ++c) {
    if (*c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += *c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

void Run(const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  auto arg = [&](size_t i) { return i < w.size() ? w[i] : std::string("0"); };
  if (verb == "launch") {
    Launch(Unhex(arg(1)), Unhex(arg(2)));
  } else if (verb == "timed-launch") {
    TimedLaunch(Unhex(arg(1)), Unhex(arg(2)), arg(3), w.size() > 4 ? Unhex(w[4]) : std::string());
  } else if (verb == "timed-send") {
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    DWORD_PTR result = 0;
    SendMessageTimeoutA(ToWindow(arg(1)), static_cast<UINT>(ToNumber(arg(2))), static_cast<WPARAM>(ToNumber(arg(3))),
                        static_cast<LPARAM>(ToNumber(arg(4))), SMTO_ABORTIFHUNG, 10000, &result);
    char line[64];
    std::snprintf(line, sizeof line, "ok %.2f", Milliseconds(start));
    Reply(line);
  } else if (verb == "first-sight") {
    FirstSight(Unhex(arg(1)), Unhex(arg(2)), Unhex(arg(3)));
  } else if (verb == "timed-set-text") {
    TimedSetText(ToWindow(arg(1)), Unhex(arg(2)), ToWindow(arg(3)), ToNumber(arg(4)), ToWindow(arg(5)));
  } else if (verb == "wait") {
    WaitForWindow(arg(1), ToNumber(arg(2)));
  } else if (verb == "windows") {
    for (HWND window : PlayerWindows(arg(1))) Reply("window " + Describe(window));
    Reply("ok");
  } else if (verb == "info") {
    Reply("ok " + Describe(ToWindow(arg(1))));
  } else if (verb == "children") {
    EnumChildWindows(ToWindow(arg(1)), ListChild, 0);
    Reply("ok");
  } else if (verb == "text") {
    Reply("ok " + Hex(WindowText(ToWindow(arg(1)))));
  } else if (verb == "wide-text") {
    WideText(ToWindow(arg(1)), static_cast<UINT>(ToNumber(arg(2))));
  } else if (verb == "settext") {
    const std::string text = Unhex(arg(2));
    DWORD_PTR result = 0;
    SendMessageTimeoutA(ToWindow(arg(1)), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 2000,
                        &result);
    Reply("ok");
  } else if (verb == "post") {
    const BOOL posted = PostMessageA(ToWindow(arg(1)), static_cast<UINT>(ToNumber(arg(2))),
                                     static_cast<WPARAM>(ToNumber(arg(3))), static_cast<LPARAM>(ToNumber(arg(4))));
    Reply(posted ? "ok" : "err post");
  } else if (verb == "send") {
    DWORD_PTR result = 0;
    const LRESULT done = SendMessageTimeoutA(ToWindow(arg(1)), static_cast<UINT>(ToNumber(arg(2))),
                                             static_cast<WPARAM>(ToNumber(arg(3))),
                                             static_cast<LPARAM>(ToNumber(arg(4))), SMTO_ABORTIFHUNG, 5000, &result);
    Reply(done ? "ok " + std::to_string(static_cast<long long>(result)) : "err send");
  } else if (verb == "focus") {
    HWND focus = nullptr;
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(player.dwThreadId, &info)) focus = info.hwndFocus;
    Reply("ok " + std::to_string(reinterpret_cast<UINT_PTR>(focus)));
  } else if (verb == "redraw") {
    // Every pixel of the window and its children drawn again, as a window
    // of its own size would draw them.
    const BOOL drawn = RedrawWindow(ToWindow(arg(1)), nullptr, nullptr,
                                    RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME);
    Reply(drawn ? "ok" : "err redraw");
  } else if (verb == "move") {
    const BOOL moved = SetWindowPos(ToWindow(arg(1)), nullptr, static_cast<int>(ToNumber(arg(2))),
                                    static_cast<int>(ToNumber(arg(3))), static_cast<int>(ToNumber(arg(4))),
                                    static_cast<int>(ToNumber(arg(5))), SWP_NOZORDER | SWP_NOACTIVATE);
    Reply(moved ? "ok" : "err move");
  } else if (verb == "exit") {
    WaitForExit(ToNumber(arg(1)));
  } else if (verb == "resources") {
    Resources();
  } else if (verb == "gdi-proof") {
    ProveGdiCounter();
  } else if (verb == "hold") {
    if (heldFile != INVALID_HANDLE_VALUE) CloseHandle(heldFile);
    heldFile =
        CreateFileA(Unhex(arg(1)).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    Reply(heldFile != INVALID_HANDLE_VALUE ? "ok" : "err hold " + std::to_string(GetLastError()));
  } else if (verb == "release") {
    if (heldFile != INVALID_HANDLE_VALUE) CloseHandle(heldFile);
    heldFile = INVALID_HANDLE_VALUE;
    Reply("ok");
  } else if (verb == "drop") {
    Drop(w);
  } else if (verb == "list-item") {
    ListItem(ToWindow(arg(1)), static_cast<int>(ToNumber(arg(2))), static_cast<int>(ToNumber(arg(3))));
  } else if (verb == "windows-any") {
    // Windows of every process, such as a player that the program under test started.
    Search search = {0, arg(1), {}};
    EnumWindows(CollectAnyTopLevel, reinterpret_cast<LPARAM>(&search));
    for (HWND window : search.found) Reply("window " + Describe(window));
    Reply("ok");
  } else if (verb == "short-path") {
    char shortPath[MAX_PATH] = {};
    const DWORD length = GetShortPathNameA(Unhex(arg(1)).c_str(), shortPath, sizeof shortPath);
    Reply(length != 0 && length < sizeof shortPath ? "ok " + Hex(shortPath) : "err short-path");
  } else if (verb == "foreground") {
    HWND front = GetForegroundWindow();
    DWORD owner = 0;
    GetWindowThreadProcessId(front, &owner);
    Reply("ok " + std::to_string(owner) + " " + Describe(front));
  } else if (verb == "cover") {
    // A window of the probe's own, put in front of every other, so that a
    // test can see another program take the foreground from it.
    static HWND cover = CreateWindowExA(WS_EX_TOPMOST, "Static", "cover", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                        nullptr, nullptr, nullptr, nullptr);
    SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(cover);
    Reply("ok " + Describe(cover));
  } else if (verb == "kill") {
    TerminateProcess(player.hProcess, 99);
    Reply("ok");
  } else {
    Reply("err unknown " + verb);
  }
}

}  // namespace

int main() {
  char line[8192];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    if (words[0] == "quit") break;
    Run(words);
  }
  return 0;
}
