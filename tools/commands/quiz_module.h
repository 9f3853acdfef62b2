#pragma once
// A quiz executable opened for reading its resources (common/quiz_format.h):
// the packed quiz and the picture of each question.
#include <windows.h>

#include <string>

#include "common/quiz_format.h"
#include "tools/builder/quiz_source.h"
#include "tools/builder/report.h"

// RCDATA: the type under which a quiz executable holds its PNG pictures (the
// format's kPngResourceType) and quiz-builder.exe holds the player it carries.
const LPCSTR kRcDataType = MAKEINTRESOURCEA(kPngResourceType);

// An executable loaded as a data file, freed with its owner.
struct QuizModule {
  HMODULE module = nullptr;
  ~QuizModule() {
    if (module != nullptr) FreeLibrary(module);
  }
};

// Opens a quiz executable's resources; false, with an error, when it is not
// a Windows program or when it is damaged: its resource tree, or any
// resource's bytes, not wholly inside the file (a cut copy). Every resource
// of an opened module lies inside its file.
bool OpenQuizModule(const std::string& path, QuizModule& quiz, Report& report);

// The bytes of resource `id` of `type` in `module`; false when there is none.
bool ResourceBytes(HMODULE module, LPCSTR type, int id, const unsigned char** data, DWORD* size);

// A resource type as a listing names it: its own name, a standard type's
// name ("CURSOR"), or "type" and its number.
std::string TypeName(LPCSTR type);

// Unpacks the payload and the reward codes of an opened quiz into `source`,
// with its settings when it has them; false, with errors naming `where`, when
// they are missing or unreadable.
bool ReadModuleQuiz(HMODULE module, const std::string& where, QuizSource& source, Report& report);

// The picture of question k: under kPictureResourceType, or else under
// kRcDataType, as the player looks for it; false for none.
bool QuestionPicture(HMODULE module, int k, const unsigned char** data, DWORD* size, bool* underImg);
