// The one write of a save's lines, alone in its object file: a test program
// that defines WriteAnswerBytes itself gets its own instead of this one.
#include "progress/answers_file.h"

BOOL WriteAnswerBytes(HANDLE file, const void* bytes, DWORD count, DWORD* written) {
  return WriteFile(file, bytes, count, written, nullptr);
}
