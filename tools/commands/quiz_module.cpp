#include "tools/commands/quiz_module.h"

#include "tools/builder/quiz_executable.h"
#include "tools/commands/console.h"
#include "tools/commands/files.h"

bool OpenQuizModule(const std::string& path, QuizModule& quiz, Report& report) {
  // The file is read whole and its resources found by the portable reader
  // first: Windows follows a cut file's resource tree past the end of the
  // file and faults. No one can write the file while the handle is open, so
  // Windows loads the bytes that were checked.
  HANDLE file = OpenForReading(Wide(path));
  std::vector<unsigned char> bytes;
  std::vector<PeResource> resources;
  bool ok = file != INVALID_HANDLE_VALUE && ReadOpenedFile(file, bytes);
  if (!ok) {
    AddError(report, path, "ce fichier n'existe pas ou ne peut pas être lu");
  } else if (ReadExecutableResources(bytes.data(), bytes.size(), FileNameOf(path), resources, report)) {
    quiz.module = LoadLibraryExW(Wide(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ok = quiz.module != nullptr;
    if (!ok) AddError(report, path, "ce fichier n'est pas un programme Windows");
  } else {
    ok = false;
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return ok;
}

bool ResourceBytes(HMODULE module, LPCSTR type, int id, const unsigned char** data, DWORD* size) {
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
  *data = loaded != nullptr ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
  *size = *data != nullptr ? SizeofResource(module, resource) : 0;
  return *data != nullptr;
}

std::string TypeName(LPCSTR type) {
  if (!IS_INTRESOURCE(type)) return type;
  return PeTypeName(PeNumber(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(type))));
}

bool ReadModuleQuiz(HMODULE module, const std::string& where, QuizSource& source, Report& report) {
  PackedQuiz packed;
  DWORD size = 0;
  if (ResourceBytes(module, kQuizResourceType, IDR_QUIZ_PAYLOAD, &packed.payload, &size)) packed.payloadSize = size;
  if (ResourceBytes(module, kQuizResourceType, IDR_REWARD_CODES, &packed.codes, &size)) packed.codesSize = size;
  if (ResourceBytes(module, kQuizResourceType, IDR_QUIZ_SETTINGS, &packed.settings, &size)) packed.settingsSize = size;
  return ReadPackedQuiz(packed, where, source, report);
}

bool QuestionPicture(HMODULE module, int k, const unsigned char** data, DWORD* size, bool* underImg) {
  *underImg = ResourceBytes(module, kPictureResourceType, PictureResourceId(k), data, size);
  return *underImg || ResourceBytes(module, kRcDataType, PictureResourceId(k), data, size);
}
