/*
 * Wraps Windows file calls so that failure comes back as a false result, an invalid handle or a
 * fallback path, with no exception or message of its own. Functions that open a file and finish
 * with it close the handle themselves, while the handle from OpenForReading belongs to the caller,
 * who passes it to ReadOpenedFile and then closes it.
 */
#include "tools/commands/files.h"

#include "progress/answers_format.h"
#include "quiz/limits.h"

HANDLE OpenForReading(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

bool ReadOpenedFile(HANDLE file, std::vector<unsigned char>& bytes) {
  LARGE_INTEGER size;
  // The limit is 1,073,741,824 bytes, that size itself refused, so the size fits the DWORD that a
  // single ReadFile takes.
  if (!GetFileSizeEx(file, &size) || size.QuadPart >= 0x40000000) return false;
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD got = 0;
  // An empty file succeeds without a read. Otherwise the count is compared too, because ReadFile
  // can report success after delivering fewer bytes than asked.
  return bytes.empty() ||
         (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
}

bool ReadWholeFileW(const std::wstring& path, std::vector<unsigned char>& bytes) {
  HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = ReadOpenedFile(file, bytes);
  CloseHandle(file);
  return ok;
}

bool WriteNewFile(const std::wstring& path, const void* bytes, size_t size, DWORD disposition) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
  // CloseHandle stands first so that it runs even after a failed write; with the operands swapped,
  // && would skip it and leave the file open.
  ok = CloseHandle(file) && ok;
  return ok;
}

std::wstring FullPath(const std::wstring& path) {
  wchar_t buffer[MAX_PATH * 4];
  DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 4, buffer, nullptr);
  // When the buffer is too small, the call returns the length it needs and not 0, so both cases
  // must fall back to the path as given.
  if (length == 0 || length >= MAX_PATH * 4) return path;
  return buffer;
}

std::wstring DirectoryOf(const std::wstring& fullPath) {
  size_t slash = fullPath.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : fullPath.substr(0, slash);
}

std::wstring AnswersFileNameOf(const std::wstring& fullPath) {
  const std::wstring base = FileNameOf(fullPath);
  TextSlot ansi = {};
  WideCharToMultiByte(CP_ACP, 0, base.c_str(), -1, ansi, kMaxTextLength, nullptr, nullptr);
  TextSlot name;
  AnswersNameFromPath(ansi, name);
  wchar_t wide[kTextSlotSize] = L"";
  MultiByteToWideChar(CP_ACP, 0, name, -1, wide, kTextSlotSize);
  return wide;
}

bool SameExistingFile(const std::wstring& first, const std::wstring& second) {
  BY_HANDLE_FILE_INFORMATION info[2];
  const std::wstring* paths[2] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    // Access 0 asks for attributes only and every kind of sharing is allowed, so a file in use
    // elsewhere can usually still be compared. FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be
    // opened.
    HANDLE file = CreateFileW(paths[i]->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const BOOL known = GetFileInformationByHandle(file, &info[i]);
    CloseHandle(file);
    if (!known) return false;
  }
  // The volume's serial number and the two halves of the file index identify a file together; an
  // index alone can recur on another volume.
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}
