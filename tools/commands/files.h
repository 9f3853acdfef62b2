#pragma once
// quiz-builder's file operations, on wide paths so that any name an author
// gives works whatever the ANSI code page.
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tools/builder/file_name.h"  // FileNameOf: a path's last part

// Reads a whole file (under 1 GB); false when it cannot be opened or read whole.
bool ReadWholeFileW(const std::wstring& path, std::vector<unsigned char>& bytes);
// The same in two steps: the file opened for reading, shared with readers
// only (no one may write it while the handle is open), INVALID_HANDLE_VALUE
// when it cannot be; then its whole content from the start.
HANDLE OpenForReading(const std::wstring& path);
bool ReadOpenedFile(HANDLE file, std::vector<unsigned char>& bytes);

// Writes a file with CreateFileW's `disposition` (CREATE_NEW: it must not
// exist yet); false when it cannot be created or written whole.
bool WriteNewFile(const std::wstring& path, const void* bytes, size_t size, DWORD disposition);

// The absolute form of a path; the path itself when Windows cannot give one.
std::wstring FullPath(const std::wstring& path);
// The folder part of a full path, "." when there is none.
std::wstring DirectoryOf(const std::wstring& fullPath);

// The file in which the player keeps its answers, in the folder it runs
// from: the player's own rule, on the name as the player reads it (its ANSI
// module file name).
std::wstring AnswersFileNameOf(const std::wstring& fullPath);

// Whether two paths name one existing file, however each is spelt.
bool SameExistingFile(const std::wstring& first, const std::wstring& second);
