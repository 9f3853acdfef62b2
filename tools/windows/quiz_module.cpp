/*
 * Opens a quiz executable as data and reads its quiz back from the resources. OpenQuizModule
 * supplies the module handle; ReadModuleQuiz and QuestionPicture then find their resources through
 * ResourceBytes. The pointers it returns lead into the mapped module, so they must not be used
 * once that module is freed.
 */
#include "tools/windows/quiz_module.h"

#include "quiz/lzw.h"
#include "tools/builder/quiz_resources.h"
#include "tools/windows/console.h"

namespace {

struct TypeLabel {
  LPCSTR type;
  const char* name;
};

// The standard types a listing names; any other number is shown as a number.
const TypeLabel kTypeLabels[] = {
    {RT_CURSOR, "CURSOR"},
    {RT_BITMAP, "BITMAP"},
    {RT_ICON, "ICON"},
    {RT_MENU, "MENU"},
    {RT_DIALOG, "DIALOG"},
    {RT_STRING, "STRING"},
    {kRcDataType, "RCDATA"},
    {RT_GROUP_CURSOR, "GROUP_CURSOR"},
    {RT_GROUP_ICON, "GROUP_ICON"},
    {RT_VERSION, "VERSION"},
    {RT_MANIFEST, "MANIFEST"},
};

}  // namespace

bool OpenQuizModule(const std::string& path, QuizModule& quiz, Report& report) {
  // Loading as a data file maps the program without running its code or resolving its imports.
  quiz.module = LoadLibraryExW(Wide(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (quiz.module == nullptr) {
    AddError(report, path, "ce fichier n'existe pas ou n'est pas un programme Windows");
    return false;
  }
  return true;
}

bool ResourceBytes(HMODULE module, LPCSTR type, int id, const unsigned char** data, DWORD* size) {
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  // Each step runs only if the one before succeeded, so an absent resource leaves null data and
  // size 0, never values from an earlier lookup.
  HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
  *data = loaded != nullptr ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
  *size = *data != nullptr ? SizeofResource(module, resource) : 0;
  return *data != nullptr;
}

std::string TypeName(LPCSTR type) {
  // A resource type is either a pointer to a name or a small integer held in the pointer itself;
  // the integer form must not be dereferenced.
  if (!IS_INTRESOURCE(type)) return type;
  for (const TypeLabel& label : kTypeLabels) {
    if (label.type == type) return label.name;
  }
  // An integer absent from the table, such as 7, comes out as "type 7".
  return "type " + std::to_string(reinterpret_cast<ULONG_PTR>(type));
}

bool ReadModuleQuiz(HMODULE module, const std::string& where, QuizSource& source, Report& report) {
  const std::string payloadName = ResourceName(kQuizResourceType, IDR_QUIZ_PAYLOAD);
  const std::string codesName = ResourceName(kQuizResourceType, IDR_REWARD_CODES);
  const unsigned char* data;
  DWORD size;
  // An empty payload is reported as if it were absent.
  if (!ResourceBytes(module, kQuizResourceType, IDR_QUIZ_PAYLOAD, &data, &size) || size == 0) {
    AddError(report, where,
             "pas de ressource " + payloadName +
                 " : ce programme ne porte pas de quiz (le lecteur jouerait son quiz d'essai)");
    return false;
  }
  Bytes payload, codes;
  int result = UnpackResource(data, size, payload);
  if (result != LZW_OK) {
    AddError(report, where, payloadName + " ne se décompresse pas (résultat du codec " + std::to_string(result) + ")");
    return false;
  }
  // The payload already sits unpacked in its own buffer, so data and size can be reused here for
  // the codes.
  if (!ResourceBytes(module, kQuizResourceType, IDR_REWARD_CODES, &data, &size)) {
    AddError(report, where, "pas de ressource " + codesName + " : le quiz n'a pas de codes");
    return false;
  }
  result = UnpackResource(data, size, codes);
  if (result != LZW_OK) {
    AddError(report, where, codesName + " ne se décompresse pas (résultat du codec " + std::to_string(result) + ")");
    return false;
  }
  // The payload and codes must both be read successfully before the settings are looked up, since
  // those go into the same source. Without settings the result is still true.
  if (!ReadQuizResources(payload, codes, where.c_str(), source, report)) return false;
  // The settings are there only in a quiz whose author chose some.
  if (ResourceBytes(module, kQuizResourceType, IDR_QUIZ_SETTINGS, &data, &size)) {
    return ReadQuizSettings(data, size, where.c_str(), source, report);
  }
  return true;
}

// The same id is tried under the picture type first, then as RCDATA; *underImg tells the caller
// which one matched. When neither exists, the result is false with null data, size 0 and *underImg
// false.
bool QuestionPicture(HMODULE module, int k, const unsigned char** data, DWORD* size, bool* underImg) {
  *underImg = ResourceBytes(module, kPictureResourceType, PictureResourceId(k), data, size);
  return *underImg || ResourceBytes(module, kRcDataType, PictureResourceId(k), data, size);
}
