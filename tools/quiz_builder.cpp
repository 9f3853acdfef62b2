// quiz-builder: makes a playable quiz executable from a quiz folder, turns one
// back into a folder, and checks one. A Windows console program that carries
// the player in its own resources, so an author needs this one file.
//   quiz-builder build DOSSIER QUIZ.exe
//   quiz-builder unpack QUIZ.exe DOSSIER
//   quiz-builder check QUIZ.exe
// Exit codes: 0 done, 1 errors found (nothing written), 2 wrong command line.
//
// Texts go to a console through WriteConsoleW, so they are right whatever its
// code page; redirected to a file or a pipe they are code page 1252 bytes, the
// player's own code page.
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pictures/picture_loader.h"
#include "pictures/png_decoder.h"
#include "pictures/png_windows.h"
#include "progress/answers_format.h"
#include "quiz/load_quiz.h"
#include "quiz/lzw.h"
#include "quiz/payload.h"
#include "tools/builder_ids.h"
#include "tools/quiz_folder.h"
#include "tools/quiz_resources.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitErrors = 1;
constexpr int kExitUsage = 2;
constexpr UINT kRedirectedCodePage = 1252;
// The picture of question k, counted from 0, has the resource number 401 + k, whether it lies
// under IMG or under RCDATA: question 1 has 401, question 12 has 412.
constexpr int kFirstPictureId = 401;
constexpr char kPatchType[] = "PATCH";
constexpr char kImgType[] = "IMG";

// Write reads this text as UTF-8, accents and the multiplication sign included, so the literal
// must stay UTF-8 like the messages below.
const char kHelp[] =
    "quiz-builder : fabrique un quiz à images jouable, un seul fichier .exe.\n"
    "\n"
    "Utilisation :\n"
    "  quiz-builder build DOSSIER QUIZ.exe\n"
    "      fabrique QUIZ.exe avec le quiz du DOSSIER (quiz.txt et les images)\n"
    "  quiz-builder unpack QUIZ.exe DOSSIER\n"
    "      refait un dossier de quiz (quiz.txt et les images) à partir de QUIZ.exe ;\n"
    "      le DOSSIER ne doit pas exister\n"
    "  quiz-builder check QUIZ.exe\n"
    "      liste les ressources de QUIZ.exe et vérifie chacune\n"
    "  quiz-builder aide\n"
    "      affiche ce texte\n"
    "\n"
    "Le dossier tient quiz.txt, un texte UTF-8 qui décrit le quiz, et les images\n"
    "(JPEG ou PNG, de préférence 800 × 600). Le lecteur est dans quiz-builder.exe :\n"
    "rien d'autre n'est nécessaire.\n";

// ---- Text out ----

std::wstring Wide(const std::string& utf8) {
  // MultiByteToWideChar fails on a length of zero, so an empty text is answered before the call.
  if (utf8.empty()) return std::wstring();
  // The first call only measures. The length is given instead of -1, so no ending zero is counted:
  // the two bytes of "é" give a count of 1.
  int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(count, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], count);
  return wide;
}

// With a length of -1 the count includes the ending zero: "abc" measures 4, and the string is made
// 3 long. A count of 0 is a failed conversion and 1 an empty text, and both give an empty string.
std::string Utf8(const wchar_t* wide) {
  int count = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (count <= 1) return std::string();
  std::string utf8(count - 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, &utf8[0], count, nullptr, nullptr);
  return utf8;
}

void Write(DWORD which, const std::string& utf8) {
  HANDLE stream = GetStdHandle(which);
  // A process can run without a standard stream; its text is then dropped and the command goes on.
  if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return;
  const std::wstring wide = Wide(utf8);
  DWORD mode, written;
  // GetConsoleMode succeeds on a console handle only, which is how a console is told from a file
  // or a pipe. The mode itself is not used.
  if (GetConsoleMode(stream, &mode)) {
    WriteConsoleW(stream, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  // Measured and converted with an explicit length, so no zero byte ends up in the redirected
  // output. A character that code page 1252 lacks comes out as a near one or as the default
  // character.
  int count = WideCharToMultiByte(kRedirectedCodePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                  nullptr, nullptr);
  std::string bytes(count, '\0');
  WideCharToMultiByte(kRedirectedCodePage, 0, wide.data(), static_cast<int>(wide.size()), &bytes[0], count, nullptr,
                      nullptr);
  WriteFile(stream, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Results go to the standard output and the problems of PrintReport to the standard error, so
// either can be redirected without the other.
void Say(const std::string& utf8) {
  Write(STD_OUTPUT_HANDLE, utf8 + "\n");
}

void PrintReport(const Report& report) {
  for (const Diagnostic& diagnostic : report.items) Write(STD_ERROR_HANDLE, FormatDiagnostic(diagnostic) + "\n");
}

// French keeps the singular for zero as well as for one: 0 gives "0 erreur", 1 gives "1 erreur", 2
// gives "2 erreurs".
std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n > 1 ? many : one);
}

// ---- Files ----

bool ReadWholeFileW(const std::wstring& path, std::vector<unsigned char>& bytes) {
  // Other programs may read the file at the same time, but the opening fails while one of them
  // holds it open for writing.
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = false;
  LARGE_INTEGER size;
  // Files of 1 GiB or more are refused, which keeps every accepted size within the DWORD that
  // ReadFile takes.
  if (GetFileSizeEx(file, &size) && size.QuadPart < 0x40000000) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    // An empty file counts as read, without a call to ReadFile. A read that stops short is a
    // failure; `bytes` has been resized by then, so callers must go by the returned value and not
    // by the contents.
    ok = bytes.empty() ||
         (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
  }
  CloseHandle(file);
  return ok;
}

// The form in which BuildCommand hands file reading to the folder loader, whose paths are UTF-8.
bool ReadWholeFileUtf8(const std::string& path, std::vector<unsigned char>& bytes) {
  return ReadWholeFileW(Wide(path), bytes);
}

// Writes a new file; false when it exists already or cannot be written whole.
bool WriteNewFile(const std::wstring& path, const void* bytes, size_t size, DWORD disposition) {
  // The disposition decides what an existing file means: CREATE_NEW makes it a failure,
  // CREATE_ALWAYS replaces its contents.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
  // CloseHandle stands first in the condition so that the handle is closed even after a failed
  // write.
  ok = CloseHandle(file) && ok;
  return ok;
}

// Makes the path absolute from the current directory, so that a bare "QUIZ.exe" gets the folder
// that DirectoryOf then cuts out.
std::wstring FullPath(const std::wstring& path) {
  wchar_t buffer[MAX_PATH * 4];
  DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 4, buffer, nullptr);
  // When the buffer is too small, the call returns the size it needs instead of the length it
  // wrote; in that case, as on failure, the path is used as it was given.
  if (length == 0 || length >= MAX_PATH * 4) return path;
  return buffer;
}

// "C:\jeux\quiz.exe" gives "C:\jeux"; a name without any separator gives ".", the current folder.
std::wstring DirectoryOf(const std::wstring& fullPath) {
  size_t slash = fullPath.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : fullPath.substr(0, slash);
}

// The file in which the player keeps its answers, in the folder it runs
// from: the player's own rule, on the name as the player reads it (its ANSI
// module file name).
std::wstring AnswersFileNameOf(const std::wstring& fullPath) {
  // Without a separator find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is
  // taken as the name.
  const std::wstring base = fullPath.substr(fullPath.find_last_of(L"\\/") + 1);
  TextSlot ansi = {};
  WideCharToMultiByte(CP_ACP, 0, base.c_str(), -1, ansi, kMaxTextLength, nullptr, nullptr);
  TextSlot name;
  AnswersNameFromPath(ansi, name);
  wchar_t wide[kTextSlotSize] = L"";
  MultiByteToWideChar(CP_ACP, 0, name, -1, wide, kTextSlotSize);
  return wide;
}

// Whether two paths name one existing file, however each is spelt.
bool SameExistingFile(const std::wstring& first, const std::wstring& second) {
  // Spellings are not compared: the volume's serial number and the file's index on that volume
  // tell whether both handles lead to one file, through short names, links or a different case.
  BY_HANDLE_FILE_INFORMATION info[2];
  const std::wstring* paths[2] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    // An access of 0 asks for the file's attributes only, and all sharing is allowed, so a program
    // that has the file open does not get in the way. The backup flag lets a folder be opened too.
    HANDLE file = CreateFileW(paths[i]->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A path that cannot be opened gives false, so a file that does not exist yet is never the
    // same as another.
    if (file == INVALID_HANDLE_VALUE) return false;
    const BOOL known = GetFileInformationByHandle(file, &info[i]);
    CloseHandle(file);
    if (!known) return false;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

// Cutting the UTF-8 bytes is enough here: both separators are ASCII, and no byte of a longer UTF-8
// character has an ASCII value.
std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ---- Pictures, decoded as the player decodes them ----

bool BitmapSize(HBITMAP bitmap, PictureInfo& info) {
  // Takes over the bitmap and deletes it whether or not it could be measured, so callers pass a
  // decoder's result straight in and must not use it afterwards. A null bitmap is a failed
  // decoding; `info` then keeps its former size.
  BITMAP description = {};
  bool ok = bitmap != nullptr && GetObjectA(bitmap, sizeof description, &description) != 0;
  if (ok) {
    info.width = description.bmWidth;
    info.height = description.bmHeight;
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  return ok;
}

// The folder's seam: JPEG, GIF and BMP through the COM picture service, PNG
// through the player's own decoder.
bool DecodeForPlayer(const unsigned char* bytes, size_t size, PictureInfo& info, std::string& why) {
  // The header is probed first: it sets the kind on which the choice of decoder rests, and a
  // picture refused there never reaches the picture service.
  if (!ProbePictureHeader(bytes, size, info, why)) return false;
  if (info.kind == kPicturePng) return true;  // ProbePictureHeader has run the PNG decoder itself
  if (!BitmapSize(DecodeWithPictureService(bytes, static_cast<DWORD>(size)), info)) {
    why = "le service d'images de Windows ne la lit pas";
    return false;
  }
  return true;
}

// The size the player shows a picture at: the PNG route fits twice.
SIZE ShownSize(const PictureInfo& info) {
  SIZE shown = FittedSize(info.width, info.height, kPictureBoxWidth, kPictureBoxHeight);
  if (info.kind == kPicturePng) shown = FittedSize(shown.cx, shown.cy, kPictureBoxWidth, kPictureBoxHeight);
  return shown;
}

std::string SizeText(int width, int height) {
  return std::to_string(width) + " × " + std::to_string(height);
}

// ---- Resources of a quiz executable ----

struct QuizModule {
  // Owned by this struct and released when it goes out of scope. Pointers given by ResourceBytes
  // lead into the loaded module, so they must not be used after that.
  HMODULE module = nullptr;
  ~QuizModule() {
    if (module != nullptr) FreeLibrary(module);
  }
};

// The bytes of resource `id` of `type` in `module`; false when there is none.
bool ResourceBytes(HMODULE module, LPCSTR type, int id, const unsigned char** data, DWORD* size) {
  // `type` is a name such as "PATCH" or a number wrapped by MAKEINTRESOURCEA. The bytes found stay
  // in the module: the caller frees nothing and must copy what it wants to keep.
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
  *data = loaded != nullptr ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
  *size = *data != nullptr ? SizeofResource(module, resource) : 0;
  return *data != nullptr;
}

std::string TypeName(LPSTR type) {
  // Windows passes a type either as a pointer to a name or as a small number in the pointer's
  // place. The test must come first, since reading a number as a string would follow a bad
  // address. 10 gives "RCDATA"; a number not listed, such as 7, gives "type 7".
  if (!IS_INTRESOURCE(type)) return type;
  switch (reinterpret_cast<ULONG_PTR>(type)) {
    case 1:
      return "CURSOR";
    case 2:
      return "BITMAP";
    case 3:
      return "ICON";
    case 4:
      return "MENU";
    case 5:
      return "DIALOG";
    case 6:
      return "STRING";
    case 10:
      return "RCDATA";
    case 12:
      return "GROUP_CURSOR";
    case 14:
      return "GROUP_ICON";
    case 16:
      return "VERSION";
    case 24:
      return "MANIFEST";
    default:
      return "type " + std::to_string(reinterpret_cast<ULONG_PTR>(type));
  }
}

// What the two enumeration callbacks share. Its address travels through Windows as the LONG_PTR
// context, so the Listing must outlive the EnumResourceTypesA call.
struct Listing {
  HMODULE module;
  std::vector<std::string> lines;
  // Set by ListType just before it enumerates the names of that type, and read by ListName for
  // each of them.
  LPSTR type;
};

// Adds one line per resource, for example "  PATCH 104 : 2048 octets". The name, like the type, is
// a number or a string, so it is tested before it is turned into text.
BOOL CALLBACK ListName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR context) {
  Listing& listing = *reinterpret_cast<Listing*>(context);
  HRSRC resource = FindResourceA(module, name, type);
  const DWORD size = resource != nullptr ? SizeofResource(module, resource) : 0;
  const std::string nameText = IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name;
  listing.lines.push_back("  " + TypeName(listing.type) + " " + nameText + " : " + Count(size, "octet", "octets"));
  // TRUE asks Windows for the next resource; FALSE would end the listing here.
  return TRUE;
}

BOOL CALLBACK ListType(HMODULE module, LPSTR type, LONG_PTR context) {
  Listing& listing = *reinterpret_cast<Listing*>(context);
  listing.type = type;
  // A second enumeration runs inside the first and gets the same context, so the lines come out
  // grouped by type.
  EnumResourceNamesA(module, type, ListName, context);
  return TRUE;
}

// Opens a quiz executable's resources; false, with an error, when it is not one.
bool OpenQuizModule(const std::string& path, QuizModule& quiz, Report& report) {
  // Loaded as a data file, the program is mapped for its resources only: none of its code runs.
  quiz.module = LoadLibraryExW(Wide(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (quiz.module == nullptr) {
    AddError(report, path, "ce fichier n'existe pas ou n'est pas un programme Windows");
    return false;
  }
  return true;
}

// Unpacks PATCH 104 and 105 of an opened quiz into `source`.
bool ReadModuleQuiz(HMODULE module, const std::string& where, QuizSource& source, Report& report) {
  const unsigned char* data;
  DWORD size;
  // An empty PATCH 104 is treated like a missing one.
  if (!ResourceBytes(module, kPatchType, IDR_QUIZ_PAYLOAD, &data, &size) || size == 0) {
    AddError(report, where,
             "pas de ressource PATCH 104 : ce programme ne porte pas de quiz (le lecteur jouerait "
             "son quiz d'essai)");
    return false;
  }
  Bytes payload, codes;
  int result = UnpackResource(data, size, payload);
  if (result != LZW_OK) {
    AddError(report, where, "PATCH 104 ne se décompresse pas (résultat du codec " + std::to_string(result) + ")");
    return false;
  }
  if (!ResourceBytes(module, kPatchType, IDR_REWARD_CODES, &data, &size)) {
    AddError(report, where, "pas de ressource PATCH 105 : le quiz n'a pas de codes");
    return false;
  }
  result = UnpackResource(data, size, codes);
  if (result != LZW_OK) {
    AddError(report, where, "PATCH 105 ne se décompresse pas (résultat du codec " + std::to_string(result) + ")");
    return false;
  }
  return ReadQuizResources(payload, codes, where.c_str(), source, report);
}

// The picture of question k: under IMG, or else under RCDATA; false for none.
bool QuestionPicture(HMODULE module, int k, const unsigned char** data, DWORD* size, bool* underImg) {
  *underImg = ResourceBytes(module, kImgType, kFirstPictureId + k, data, size);
  return *underImg || ResourceBytes(module, MAKEINTRESOURCEA(10), kFirstPictureId + k, data, size);
}

// Decodes the picture of question k as the player will. Adds to the report
// and returns a line for the listing.
std::string CheckPicture(HMODULE module, int k, const std::string& where, Report& report) {
  // The same k gives three numbers: k = 2 is "question 3" in the messages and resource 403 in the
  // file.
  const std::string label = "question " + std::to_string(k + 1);
  const unsigned char* data;
  DWORD size;
  bool underImg;
  const std::string id = std::to_string(kFirstPictureId + k);
  if (!QuestionPicture(module, k, &data, &size, &underImg)) {
    // A missing picture is a warning and not an error: the quiz can be played without it, and the
    // check still passes.
    AddWarning(report, where, label + " : ni IMG ni RCDATA " + id + " : le lecteur n'affichera pas d'image");
    return "  " + label + " : pas d'image";
  }
  PictureInfo info = {kPictureUnknown, 0, 0};
  std::string why;
  bool ok;
  // The place of the resource chooses the decoder, not the kind of picture. A PNG under IMG goes
  // to the picture service and, if that refuses it, is reported as unreadable even when RCDATA
  // holds a good one.
  if (underImg) {
    info.kind = IdentifyPicture(data, size);
    ok = BitmapSize(DecodeWithPictureService(data, size), info);
    why = "le service d'images de Windows ne la lit pas, et le lecteur ne cherchera pas RCDATA " + id;
  } else {
    PngDecoder decoder;
    PngDecoderInit(&decoder);
    // The decoder finds the resource itself by its number, so `data` and `size` are not used on
    // this route.
    ok = PngLoadResource(&decoder, module, MAKEINTRESOURCEA(kFirstPictureId + k)) && PngDecode(&decoder);
    if (ok) {
      info.kind = kPicturePng;
      // A PNG that decodes must still become a bitmap: BitmapSize turns a null one into a failure.
      ok = BitmapSize(PngCreateBitmap(&decoder, nullptr, kPngDefaultFormat, false), info);
    }
    // The reason is composed even on success and used only when `ok` is false. It has to be made
    // here, since it reads the decoder's error code before the cleanup below.
    char reason[80];
    std::snprintf(reason, sizeof reason, "le décodeur PNG du lecteur la refuse (erreur 0x%04X)",
                  static_cast<unsigned>(decoder.errorCode));
    why = reason;
    PngDecoderCleanup(&decoder);
  }
  const std::string place = std::string(underImg ? "IMG " : "RCDATA ") + id;
  if (!ok) {
    AddError(report, where, label + " : " + place + " : " + why);
    return "  " + label + " : " + place + " : illisible";
  }
  // Another size is only a warning, because the player scales the picture. The listing then gives
  // both the real size and the one it will be shown at.
  if (info.width != kAuthoredPictureWidth || info.height != kAuthoredPictureHeight) {
    AddWarning(report, where,
               label + " : " + place + " fait " + SizeText(info.width, info.height) + " et non " +
                   SizeText(kAuthoredPictureWidth, kAuthoredPictureHeight) + " : le lecteur la met à l'échelle");
  }
  const SIZE shown = ShownSize(info);
  return "  " + label + " : " + place + ", " + (info.kind == kPicturePng ? "PNG " : "image ") +
         SizeText(info.width, info.height) + ", affichée en " + SizeText(shown.cx, shown.cy) + " : bonne";
}

// Lists and verifies every resource of a quiz executable; `lines` gets the
// listing, `report` the problems.
void CheckQuizModule(HMODULE module, const std::string& where, std::vector<std::string>& lines, Report& report) {
  Listing listing = {module, {}, nullptr};
  // The raw listing comes first and does not depend on the quiz being readable, so a file with
  // damaged PATCH resources still gets its resources listed.
  EnumResourceTypesA(module, ListType, reinterpret_cast<LONG_PTR>(&listing));
  lines.push_back("Ressources :");
  lines.insert(lines.end(), listing.lines.begin(), listing.lines.end());
  lines.push_back("Vérification :");
  std::unique_ptr<QuizSource> source(new QuizSource);
  // The number of questions comes from PATCH 104, so without it there is no knowing which pictures
  // to look for, and the check stops here.
  if (!ReadModuleQuiz(module, where, *source, report)) {
    lines.push_back("  PATCH 104 et 105 : illisibles");
    return;
  }
  // The title is kept in code page 1252, as the player needs it, and becomes UTF-8 for Say.
  lines.push_back("  PATCH 104 : " + Count(source->questionCount, "question", "questions") + ", titre « " +
                  Cp1252ToUtf8(source->title) + " », " + Count(source->answersPerQuestion, "réponse", "réponses") +
                  " par question, mode des indices " + std::to_string(source->hintMode) + ", couleur " +
                  std::to_string(source->red) + ", " + std::to_string(source->green) + ", " +
                  std::to_string(source->blue) + " : bon");
  lines.push_back("  PATCH 105 : " + Count(source->codeCount, "code", "codes") + " : bon");
  for (int k = 0; k < source->questionCount; ++k) lines.push_back(CheckPicture(module, k, where, report));
  // Looks at the numbers after the last question's, up to the most a quiz can have: with 12
  // questions the first one tried is 413. A picture there is harmless to the game but belongs to
  // no question, hence a warning.
  for (int id = kFirstPictureId + source->questionCount; id < kFirstPictureId + kMaxQuestions; ++id) {
    const unsigned char* data;
    DWORD size;
    if (ResourceBytes(module, kImgType, id, &data, &size) ||
        ResourceBytes(module, MAKEINTRESOURCEA(10), id, &data, &size)) {
      AddWarning(report, where, "l'image " + std::to_string(id) + " ne sert à aucune question");
    }
  }
}

// ---- Commands ----

int CheckCommand(const std::string& path) {
  Report report;
  QuizModule quiz;
  std::vector<std::string> lines;
  // When the file cannot be opened, `lines` stays empty and the report holds the error, so the
  // summary and the exit code below still come out right.
  if (OpenQuizModule(path, quiz, report)) CheckQuizModule(quiz.module, FileNameOf(path), lines, report);
  Say("Quiz " + path);
  for (const std::string& line : lines) Say(line);
  PrintReport(report);
  Say("Bilan : " + Count(report.errors, "erreur", "erreurs") + ", " +
      Count(report.warnings, "avertissement", "avertissements") + ".");
  // Warnings alone leave the exit code at 0.
  return report.errors == 0 ? kExitDone : kExitErrors;
}

// Writes the player with the quiz's resources into `temporary`.
bool WriteQuizExecutable(const std::wstring& temporary, const QuizFolder& quiz, const Bytes& payload,
                         const Bytes& codes, Report& report, const std::string& where) {
  // A null module stands for the running program itself, which carries the player as an RCDATA
  // resource.
  HRSRC carried = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_CARRIED_PLAYER), MAKEINTRESOURCEA(10));
  HGLOBAL loaded = carried != nullptr ? LoadResource(nullptr, carried) : nullptr;
  const void* player = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (player == nullptr) {
    AddError(report, where, "le lecteur manque dans quiz-builder.exe");
    return false;
  }
  // CREATE_ALWAYS and not CREATE_NEW: GetTempFileNameW has already made an empty file under this
  // name.
  if (!WriteNewFile(temporary, player, SizeofResource(nullptr, carried), CREATE_ALWAYS)) {
    AddError(report, where, "impossible d'écrire le fichier temporaire à côté du quiz");
    return false;
  }
  // FALSE keeps the resources the player already has; TRUE would delete them all before the quiz's
  // are added.
  HANDLE update = BeginUpdateResourceW(temporary.c_str(), FALSE);
  if (update == nullptr) {
    AddError(report, where, "Windows refuse de modifier les ressources du lecteur");
    return false;
  }
  const WORD language = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
  // UpdateResourceA only queues a change, and the file is written by EndUpdateResourceW. The casts
  // are there because its parameter is not const.
  bool ok = UpdateResourceA(update, kPatchType, MAKEINTRESOURCEA(IDR_QUIZ_PAYLOAD), language,
                            const_cast<unsigned char*>(payload.data()), static_cast<DWORD>(payload.size())) &&
            UpdateResourceA(update, kPatchType, MAKEINTRESOURCEA(IDR_REWARD_CODES), language,
                            const_cast<unsigned char*>(codes.data()), static_cast<DWORD>(codes.size()));
  for (int k = 0; ok && k < quiz.source.questionCount; ++k) {
    const std::vector<unsigned char>& picture = quiz.pictures[k];
    if (picture.empty()) continue;
    // PNG goes under RCDATA and everything else under IMG, the places where QuestionPicture looks
    // and from which CheckPicture picks the decoder. Changing one side means changing the other.
    LPCSTR type = quiz.pictureInfo[k].kind == kPicturePng ? MAKEINTRESOURCEA(10) : kImgType;
    ok = UpdateResourceA(update, type, MAKEINTRESOURCEA(kFirstPictureId + k), language,
                         const_cast<unsigned char*>(picture.data()), static_cast<DWORD>(picture.size()));
  }
  // This call must be made on failure too, as it ends the update; TRUE then discards the queued
  // changes. Discarding can itself succeed, so `ok` is tested again to report the failure.
  if (!EndUpdateResourceW(update, ok ? FALSE : TRUE) || !ok) {
    AddError(report, where, "Windows n'a pas pu écrire les ressources du quiz");
    return false;
  }
  return true;
}

int BuildCommand(const std::string& folder, const std::string& target) {
  Report report;
  std::unique_ptr<QuizFolder> quiz(new QuizFolder);
  const FolderAccess access = {ReadWholeFileUtf8, DecodeForPlayer};
  Bytes payload, codes;
  const std::string where = FileNameOf(target);
  // Packing runs only if the folder loaded without failure. From here on each step tests `ok`, so
  // the first failure skips the rest down to the printing of the report.
  bool ok = LoadQuizFolder(folder, access, *quiz, report) &&
            PackQuizResources(quiz->source, kManifestName, payload, codes, report);
  // The new file is made beside the target and moved into place only once checked.
  const std::wstring full = FullPath(Wide(target));
  // A player keeps its answers in a text file named after itself: made next
  // to its own manifest, the first player to close it would write over it.
  const std::wstring answers = AnswersFileNameOf(full);
  // Both files must exist to be found the same; the folder's manifest does, since loading has just
  // read it. Comparing the files themselves also catches a target given by another spelling of the
  // folder.
  if (ok && SameExistingFile(DirectoryOf(full) + L"\\" + answers, Wide(folder) + L"\\" + Wide(kManifestName))) {
    AddError(report, where,
             "ce quiz garderait les réponses des joueurs dans le fichier " + std::string(kManifestName) +
                 " de ce dossier de quiz et l'écraserait : donnez-lui un autre nom ou un autre dossier");
    // Elsewhere the same name does no harm yet, so it is only a warning. The comparison ignores
    // case as Windows file names do: "QUIZ.TXT" matches "quiz.txt".
    ok = false;
  } else if (ok && CompareStringOrdinal(answers.c_str(), -1, Wide(kManifestName).c_str(), -1, TRUE) == CSTR_EQUAL) {
    AddWarning(report, where,
               "ce quiz gardera les réponses des joueurs dans un fichier " + std::string(kManifestName) +
                   " : ne le mettez pas dans un dossier de quiz");
  }
  wchar_t temporary[MAX_PATH * 4] = L"";
  // With 0 as its number, GetTempFileNameW picks a free name and creates the file, which must then
  // be moved or deleted below.
  if (ok && GetTempFileNameW(DirectoryOf(full).c_str(), L"qzb", 0, temporary) == 0) {
    AddError(report, target, "impossible de créer un fichier dans ce dossier");
    ok = false;
  }
  if (ok) {
    ok = WriteQuizExecutable(temporary, *quiz, payload, codes, report, where);
    if (ok) {
      // This block ends before the move and the deletion below, so the module is released by then;
      // while it is loaded, Windows would refuse to move or delete the file.
      QuizModule written;
      std::vector<std::string> lines;
      // The check has a report of its own so that only its errors are passed on. Its warnings are
      // left out of what the author sees after a build.
      Report verification;
      written.module = LoadLibraryExW(temporary, nullptr, LOAD_LIBRARY_AS_DATAFILE);
      if (written.module != nullptr) CheckQuizModule(written.module, where, lines, verification);
      if (written.module == nullptr || verification.errors > 0) {
        for (const Diagnostic& d : verification.items) {
          if (d.error) report.items.push_back(d), ++report.errors;
        }
        AddError(report, where, "le quiz écrit ne se relit pas : il n'est pas gardé");
        ok = false;
      }
    }
    // The target is touched only here, by one move that replaces an older quiz. It fails while
    // that older quiz is running.
    if (ok && !MoveFileExW(temporary, full.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
      AddError(report, target, "impossible de remplacer ce fichier (est-il ouvert ?)");
      ok = false;
    }
    // Whichever step failed, the temporary file goes, and a quiz already at the target stays as it
    // was.
    if (!ok) DeleteFileW(temporary);
  }
  PrintReport(report);
  if (!ok) {
    Say("Aucun quiz écrit : " + Count(report.errors, "erreur", "erreurs") + ".");
    return kExitErrors;
  }
  int pictures = 0;
  for (int k = 0; k < quiz->source.questionCount; ++k) pictures += quiz->pictures[k].empty() ? 0 : 1;
  Say("Quiz écrit : " + target + " (" + Count(quiz->source.questionCount, "question", "questions") + ", " +
      Count(pictures, "image", "images") + ", " + Count(report.warnings, "avertissement", "avertissements") + ").");
  return kExitDone;
}

// Writes the folder's files into `directory`, which exists and is empty.
bool WriteFolderFiles(const std::wstring& directory, const std::string& manifest, const QuizFolder& quiz) {
  // CREATE_NEW makes any name met twice a failure instead of an overwriting.
  if (!WriteNewFile(directory + L"\\" + Wide(kManifestName), manifest.data(), manifest.size(), CREATE_NEW)) {
    return false;
  }
  for (int k = 0; k < quiz.source.questionCount; ++k) {
    const std::vector<unsigned char>& picture = quiz.pictures[k];
    if (picture.empty()) continue;
    if (!WriteNewFile(directory + L"\\" + Wide(quiz.source.questions[k].picture), picture.data(), picture.size(),
                      CREATE_NEW)) {
      return false;
    }
  }
  return true;
}

// Deletes only the names that WriteFolderFiles may have written, and ignores those it never
// reached. RemoveDirectoryW removes only an empty folder, so a file put there by someone else
// keeps it in place.
void RemoveFolder(const std::wstring& directory, const QuizFolder& quiz) {
  DeleteFileW((directory + L"\\" + Wide(kManifestName)).c_str());
  for (int k = 0; k < quiz.source.questionCount; ++k) {
    if (!quiz.source.questions[k].picture.empty()) {
      DeleteFileW((directory + L"\\" + Wide(quiz.source.questions[k].picture)).c_str());
    }
  }
  RemoveDirectoryW(directory.c_str());
}

int UnpackCommand(const std::string& executable, const std::string& folder) {
  Report report;
  std::unique_ptr<QuizFolder> quiz(new QuizFolder);
  // Must stay open until the loop below has copied the pictures, since their bytes lie inside it.
  QuizModule module;
  const std::string where = FileNameOf(executable);
  const std::wstring target = FullPath(Wide(folder));
  bool ok = OpenQuizModule(executable, module, report) && ReadModuleQuiz(module.module, where, quiz->source, report);
  // Any existing file or folder of that name stops the command, before any picture is copied or
  // anything is written.
  if (ok && GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
    AddError(report, folder, "existe déjà : donnez le nom d'un dossier nouveau");
    ok = false;
  }
  for (int k = 0; ok && k < quiz->source.questionCount; ++k) {
    const unsigned char* data;
    DWORD size;
    bool underImg;
    // A question without a picture keeps an empty one, and WriteFolderFiles writes no file for it.
    if (!QuestionPicture(module.module, k, &data, &size, &underImg)) continue;
    const int kind = IdentifyPicture(data, size);
    char name[32];
    // Numbered from 1 with two digits, so question 3 gives "image03." and the extension of its
    // kind. The number makes each name different, which the CREATE_NEW of WriteFolderFiles needs.
    std::snprintf(name, sizeof name, "image%02d.%s", k + 1, PictureExtension(kind));
    quiz->source.questions[k].picture = name;
    quiz->pictures[k].assign(data, data + size);
    // True in the two cases where the place does not suit the kind: a PNG under IMG, or another
    // kind under RCDATA. A rebuilt quiz would have the picture in the other place and so decode it
    // by the other route.
    if (underImg == (kind == kPicturePng)) {
      AddWarning(report, where,
                 std::string("l'image de la question ") + std::to_string(k + 1) + " est rangée sous " +
                     (underImg ? "IMG" : "RCDATA") + " ; le quiz reconstruit la rangera sous " +
                     (underImg ? "RCDATA" : "IMG"));
    }
  }
  if (ok) {
    // Written after the loop, because the manifest names the pictures and those names are given
    // there.
    const std::string manifest = WriteManifest(quiz->source, "# Quiz retiré de « " + where + " » par quiz-builder.\n");
    // The folder is filled under a temporary name and renamed once whole.
    const std::wstring partial = target + L".partiel";
    const bool created = CreateDirectoryW(partial.c_str(), nullptr) != 0;
    // The rename comes last, so the target name appears only with every file in it. If it fails,
    // for instance because the target has been created meanwhile, the partial folder is removed as
    // after a failed write.
    ok = created && WriteFolderFiles(partial, manifest, *quiz) && MoveFileW(partial.c_str(), target.c_str());
    if (!ok) {
      if (created) RemoveFolder(partial, *quiz);  // never a folder this run did not make
      AddError(report, folder,
               created ? "impossible d'écrire ce dossier"
                       : "impossible de créer le dossier temporaire « " + Utf8(partial.c_str()) + " »");
    }
  }
  PrintReport(report);
  if (!ok) {
    Say("Aucun dossier écrit : " + Count(report.errors, "erreur", "erreurs") + ".");
    return kExitErrors;
  }
  Say("Dossier écrit : " + folder + " (" + Count(quiz->source.questionCount, "question", "questions") + ").");
  return kExitDone;
}

bool Is(const std::string& word, const char* english, const char* french) {
  // The match is exact, case included: "build" and "fabriquer" are accepted, "Build" is not.
  return word == english || word == french;
}

}  // namespace

int main() {
  int argc = 0;
  // The arguments are taken from the wide command line and kept as UTF-8, so a path with
  // characters outside the system's code page arrives whole; main's own argv would lose them.
  LPWSTR* wideArgs = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(Utf8(wideArgs[i]));
  LocalFree(wideArgs);
  // args[0] is the program's name, so a command with its two paths makes four arguments, and
  // "check" with its one path makes three.
  const std::string command = args.size() > 1 ? args[1] : "";
  if (args.size() == 4 && Is(command, "build", "fabriquer")) return BuildCommand(args[2], args[3]);
  if (args.size() == 4 && Is(command, "unpack", "defaire")) return UnpackCommand(args[2], args[3]);
  if (args.size() == 3 && Is(command, "check", "verifier")) return CheckCommand(args[2]);
  const bool askedForHelp = args.size() == 2 && (command == "aide" || command == "help" || command == "--help" ||
                                                 command == "-h" || command == "/?");
  // Help that was asked for is a result: standard output and exit code 0. The same text after a
  // wrong command line, or none at all, goes to the standard error with exit code 2.
  Write(askedForHelp ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE, kHelp);
  return askedForHelp ? kExitDone : kExitUsage;
}
