#include "app/one_run.h"

#include <cstdio>
#include <cstring>

#include "progress/answers_file.h"

namespace {

const char kCaption[] = "Brolt information";
const char kAlreadyOpen[] =
    "Ce quiz est d\xE9j\xE0 ouvert dans ce dossier, avec ses r\xE9ponses dans \xAB %s \xBB.\n\n"
    "Revenez \xE0 la fen\xEAtre du quiz d\xE9j\xE0 ouverte : une seconde fen\xEAtre enregistrerait ses r\xE9ponses "
    "par-dessus les siennes.";
const char kClaimPrefix[] = "Quiz answers ";
// How long a later start waits for the first run to show a window (it may be
// starting itself), and how often it looks.
constexpr DWORD kWaitForFirstRun = 5000;
constexpr DWORD kLookEvery = 50;

// What the claim's memory block holds, written by the run that holds it.
struct RunRecord {
  volatile LONG processId;   // the run holding the claim
  volatile LONG mainWindow;  // its main window (window handles have 32 significant bits), 0 while there is none
  volatile LONG closing;     // 1 once it has saved for the last time and is ending
};

HANDLE claimMapping = nullptr;
RunRecord* claimRecord = nullptr;

// FNV-1a, 64 bits: a long path's stand-in in the claim's name.
unsigned long long Digest(const char* text) {
  unsigned long long hash = 14695981039346656037ull;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != '\0'; ++c) {
    hash = (hash ^ *c) * 1099511628211ull;
  }
  return hash;
}

struct ProcessWindow {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM parameter) {
  ProcessWindow* search = reinterpret_cast<ProcessWindow*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

// The window to bring forward of the run that holds the claim: its main
// window once published, else any window it shows (a message box of its
// start); null while it shows none, or once it is ending.
HWND FirstRunWindow(const RunRecord& record) {
  if (record.closing != 0) return nullptr;
  HWND main = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(static_cast<ULONG>(record.mainWindow)));
  if (main != nullptr && IsWindow(main)) return main;
  if (record.processId == 0) return nullptr;
  ProcessWindow search = {static_cast<DWORD>(record.processId), nullptr};
  EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Brings the other run's window to the front, or the dialog it shows over
// it. A start that the player just asked for may take the foreground.
void BringForward(HWND window) {
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(GetLastActivePopup(window));
}

void TellAlreadyOpen() {
  TextSlot name;
  AnswersFileName(name);
  char text[1024];
  std::snprintf(text, sizeof text, kAlreadyOpen, name);
  MessageBoxA(nullptr, text, kCaption, MB_OK | MB_ICONINFORMATION);
}

// The claim's name for the answers file `name` in the current directory: its
// full path, upper-cased (file names do not differ by case), with every
// backslash, which a kernel object's name may not hold, made a slash. A path
// too long for an object's name is replaced by a digest of it. Empty when the
// path cannot be made.
void AnswersClaimName(const char* name, char (&claim)[MAX_PATH]) {
  claim[0] = '\0';
  char full[2 * MAX_PATH];
  char* filePart = nullptr;
  const DWORD length = GetFullPathNameA(name, sizeof full, full, &filePart);
  if (length == 0 || length >= sizeof full || filePart == nullptr) return;
  // One folder has one long name, whichever spelling (a short 8.3 name, say)
  // the current directory was given in; the file itself need not exist yet.
  char folder[2 * MAX_PATH];
  const size_t folderLength = static_cast<size_t>(filePart - full);
  std::memcpy(folder, full, folderLength);
  folder[folderLength] = '\0';
  char longer[2 * MAX_PATH];
  const DWORD longLength = GetLongPathNameA(folder, longer, sizeof longer);
  if (longLength != 0 && longLength + 1 + std::strlen(filePart) < sizeof longer) {
    if (longer[longLength - 1] != '\\') std::strcat(longer, "\\");
    std::strcat(longer, filePart);
    std::strcpy(full, longer);
  }
  CharUpperBuffA(full, static_cast<DWORD>(std::strlen(full)));
  for (char* c = full; *c != '\0'; ++c) {
    if (*c == '\\') *c = '/';
  }
  if (sizeof kClaimPrefix - 1 + std::strlen(full) < sizeof claim) {
    std::snprintf(claim, sizeof claim, "%s%s", kClaimPrefix, full);
  } else {
    std::snprintf(claim, sizeof claim, "%s%016llx", kClaimPrefix, Digest(full));
  }
}

}  // namespace

bool ClaimAnswersFile() {
  TextSlot name;
  AnswersFileName(name);
  char claim[MAX_PATH];
  AnswersClaimName(name, claim);
  if (claim[0] == '\0') return true;
  const DWORD start = GetTickCount();
  for (;;) {
    // Creating the block is the claim: it exists already while another run holds it.
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(RunRecord), claim);
    if (mapping == nullptr) return true;
    const bool held = GetLastError() == ERROR_ALREADY_EXISTS;
    RunRecord* record = static_cast<RunRecord*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(RunRecord)));
    if (record == nullptr) {
      CloseHandle(mapping);
      return true;
    }
    if (!held) {
      claimMapping = mapping;
      claimRecord = record;
      InterlockedExchange(&claimRecord->processId, static_cast<LONG>(GetCurrentProcessId()));
      return true;
    }
    HWND window = FirstRunWindow(*record);
    UnmapViewOfFile(record);
    CloseHandle(mapping);  // once the other run ends too, the next look claims the file
    if (window != nullptr) {
      BringForward(window);
      return false;
    }
    if (GetTickCount() - start > kWaitForFirstRun) {
      TellAlreadyOpen();
      return false;
    }
    Sleep(kLookEvery);
  }
}

void PublishMainWindow(HWND window) {
  if (claimRecord == nullptr) return;
  InterlockedExchange(&claimRecord->mainWindow,
                      static_cast<LONG>(static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(window))));
}

void PublishClosing() {
  if (claimRecord != nullptr) InterlockedExchange(&claimRecord->closing, 1);
}

void ReleaseAnswersFile() {
  if (claimRecord != nullptr) UnmapViewOfFile(claimRecord);
  if (claimMapping != nullptr) CloseHandle(claimMapping);
  claimRecord = nullptr;
  claimMapping = nullptr;
}
