#pragma once
// Live GDI objects of a process, for leak checks that must be able to fail.
//
// Under Wine, GetGuiResources says 0 for every process, so a check built on it
// compares 0 with 0. Wine keeps each process's GDI handles in a table that the
// process environment block points to (GdiSharedHandleTable): 65 536 entries
// of 24 bytes, indexed by the low 16 bits of a handle; an entry is in use while
// its type byte is not 0, and freeing an object clears that byte. Counting the
// entries in use follows every creation and deletion of the process, stock
// objects included. On Windows, whose table has another layout, the count is
// GetGuiResources. Prove the counter moves (ProveGdiCounterMoves) before
// trusting a flat count.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

// One entry of Wine's GDI handle table: the same 24 bytes in 32- and 64-bit processes.
struct GdiTableEntry {
  uint64_t object;  // the object's address; once freed, the next free entry
  uint32_t owner;
  uint16_t unique;  // the upper 16 bits of the handle: type, stock flag, generation
  uint8_t type;     // the object's base type; 0 for a free entry
  uint8_t flags;
  uint64_t userPointer;
};
static_assert(sizeof(GdiTableEntry) == 24, "Wine's GDI handle entries are 24 bytes");
static_assert(offsetof(GdiTableEntry, unique) == 12 && offsetof(GdiTableEntry, type) == 14,
              "the handle's upper half and the type byte follow the object and the owner");

constexpr int kGdiTableEntries = 0x10000;
// Where the process environment block keeps the table's address.
constexpr size_t kPebGdiTableOffset = sizeof(void*) == 8 ? 0xF8 : 0x94;

// Whether this process runs under Wine: its ntdll says which version.
inline bool RunsUnderWine() {
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

// The address of the GDI handle table of a process of this program's bitness
// (a handle with PROCESS_QUERY_INFORMATION | PROCESS_VM_READ), or 0 when it
// cannot be reached: no table yet, or a process whose table this one cannot see.
inline uintptr_t GdiTableAddress(HANDLE process) {
  struct BasicInformation {  // PROCESS_BASIC_INFORMATION
    LONG_PTR exitStatus;
    void* pebBaseAddress;
    ULONG_PTR affinityMask;
    LONG_PTR basePriority;
    ULONG_PTR uniqueProcessId;
    ULONG_PTR inheritedFromUniqueProcessId;
  };
  using QueryInformation = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);
  // ntdll is in every process; looking the call up keeps ntdll out of the link.
  const auto query = reinterpret_cast<QueryInformation>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
  BasicInformation information = {};
  ULONG length = 0;
  if (query == nullptr ||
      query(process, 0 /* ProcessBasicInformation */, &information, sizeof information, &length) != 0 ||
      information.pebBaseAddress == nullptr) {
    return 0;
  }
  uintptr_t table = 0;
  SIZE_T read = 0;
  if (!ReadProcessMemory(process, static_cast<const char*>(information.pebBaseAddress) + kPebGdiTableOffset, &table,
                         sizeof table, &read) ||
      read != sizeof table) {
    return 0;
  }
  return table;
}

// Reads one entry of the table of a process; false when it cannot be read.
inline bool ReadGdiTableEntry(HANDLE process, uintptr_t table, int index, GdiTableEntry* entry) {
  SIZE_T read = 0;
  return index >= 0 && index < kGdiTableEntries &&
         ReadProcessMemory(process, reinterpret_cast<const void*>(table + index * sizeof(GdiTableEntry)), entry,
                           sizeof *entry, &read) &&
         read == sizeof *entry;
}

// The entries in use in the table of a process, or -1 when the table cannot be read.
// It is read in slices on the stack, so counting takes no memory of the process.
inline int CountLiveGdiTableEntries(HANDLE process, uintptr_t table) {
  constexpr int kSlice = 1024;
  GdiTableEntry entries[kSlice];
  int live = 0;
  for (int first = 0; first < kGdiTableEntries; first += kSlice) {
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<const void*>(table + first * sizeof(GdiTableEntry)), entries,
                           sizeof entries, &read) ||
        read != sizeof entries) {
      return -1;
    }
    for (const GdiTableEntry& entry : entries) live += entry.type != 0 ? 1 : 0;
  }
  return live;
}

// The live GDI objects of a process (this one by default; another one given a
// handle with PROCESS_QUERY_INFORMATION | PROCESS_VM_READ), or -1 when unknown.
inline int LiveGdiObjects(HANDLE process = GetCurrentProcess()) {
  if (!RunsUnderWine()) return static_cast<int>(GetGuiResources(process, GR_GDIOBJECTS));
  const uintptr_t table = GdiTableAddress(process);
  return table == 0 ? -1 : CountLiveGdiTableEntries(process, table);
}

// The figures of one proof: live objects before, with the new objects, and after deleting them.
struct GdiCounterProof {
  int before = -1;
  int withObjects = -1;
  int after = -1;
  int created = 0;
};

// Proves on this process that LiveGdiObjects follows reality: creating 5
// brushes and 3 fonts raises it by exactly 8, under Wine each of their handles
// names a live entry of the table whose upper half is the handle's, and
// deleting them brings the count back. On failure *why says what went wrong;
// on success it gives the figures.
inline bool ProveGdiCounterMoves(std::string* why, GdiCounterProof* figures = nullptr) {
  constexpr int kBrushes = 5;
  constexpr int kFonts = 3;
  GdiCounterProof proof;
  std::string failure;
  // 1. First use of a kind of object may fill caches: one of each, made and deleted.
  DeleteObject(CreateSolidBrush(RGB(1, 2, 3)));
  DeleteObject(CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
  proof.before = LiveGdiObjects();
  // 2. The new objects, and where the table keeps them.
  HGDIOBJ objects[kBrushes + kFonts] = {};
  for (int i = 0; i < kBrushes; ++i) objects[i] = CreateSolidBrush(RGB(40 * i, 255 - 40 * i, 7 * i));
  for (int i = 0; i < kFonts; ++i) {
    objects[kBrushes + i] = CreateFontA(-10 - 2 * i, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  }
  const uintptr_t table = RunsUnderWine() ? GdiTableAddress(GetCurrentProcess()) : 0;
  for (HGDIOBJ object : objects) {
    if (object == nullptr) {
      failure = "could not create the brushes and fonts";
      break;
    }
    GdiTableEntry entry = {};
    const UINT_PTR handle = reinterpret_cast<UINT_PTR>(object);
    if (table != 0 && (!ReadGdiTableEntry(GetCurrentProcess(), table, static_cast<int>(handle & 0xFFFF), &entry) ||
                       entry.type == 0 || entry.unique != ((handle >> 16) & 0xFFFF))) {
      failure = "the table's entry for a new object is not live or names another handle";
      break;
    }
  }
  proof.withObjects = LiveGdiObjects();
  proof.created = kBrushes + kFonts;
  // 3. Deleted again, whatever happened above.
  for (HGDIOBJ object : objects) {
    if (object != nullptr) DeleteObject(object);
  }
  proof.after = LiveGdiObjects();
  if (figures != nullptr) *figures = proof;
  const std::string numbers = "live " + std::to_string(proof.before) + ", with " + std::to_string(kBrushes) +
                              " brushes and " + std::to_string(kFonts) + " fonts " + std::to_string(proof.withObjects) +
                              ", after deleting them " + std::to_string(proof.after);
  if (failure.empty() && proof.before < 0) failure = "the GDI handle table cannot be read";
  if (failure.empty() && proof.withObjects != proof.before + proof.created)
    failure = "the count did not rise by " + std::to_string(proof.created);
  if (failure.empty() && proof.after != proof.before) failure = "the count did not come back";
  if (why != nullptr) *why = failure.empty() ? numbers : failure + " (" + numbers + ")";
  return failure.empty();
}
