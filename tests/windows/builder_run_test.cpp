// The real quiz-builder.exe, run as a separate process on real folders:
// build -> unpack -> build gives the same resources, unpack keeps second
// answers and second hints, check verifies what the player will show, and a
// refused build leaves nothing behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "tests/windows/test_files.h"

namespace {

const std::string kSourceDir = QUIZ_SOURCE_DIR;  // Unix path: Wine finds it through drive Z:
const std::string kBuilder = QUIZ_BUILDER_EXE;

struct BuilderResult {
  DWORD exitCode = 0xFFFFFFFF;
  std::string out;  // code page 1252 bytes, as the builder writes when redirected
  std::string err;
};

class BuilderRun : public ::testing::Test {
 protected:
  // One run with nothing to inherit first: the Wine services and desktop
  // that a first program starts would otherwise keep a test's output files open.
  static void SetUpTestSuite() {
    std::string commandLine = "\"" + kBuilder + "\" check \"" + QUIZ_BROKEN_PICTURE_QUIZ + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                       &process)) {
      WaitForSingleObject(process.hProcess, 120000);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }

  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // A fresh directory: process ids come round again under Wine, and a
    // directory left by a killed run must not stop this one.
    const std::string base =
        std::string(temp) + "builder-run-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-";
    bool created = false;
    for (unsigned attempt = GetTickCount() % 100000; !created && attempt < GetTickCount() % 100000 + 1000; ++attempt) {
      directory_ = base + std::to_string(attempt);
      created = CreateDirectoryA(directory_.c_str(), nullptr) != 0;
    }
    ASSERT_TRUE(created) << directory_;
  }
  void TearDown() override { RemoveTree(directory_); }

  std::string Path(const std::string& name) const { return directory_ + "\\" + name; }

  // Runs the builder with its standard output and error redirected to files.
  BuilderResult Builder(const std::vector<std::string>& args) {
    BuilderResult run;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    const std::string outPath = Path("stdout.txt"), errPath = Path("stderr.txt");
    HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileA(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    std::string commandLine = "\"" + kBuilder + "\"";
    for (const std::string& arg : args) commandLine += " \"" + arg + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process = {};
    // Detached: no console of its own, so no console host keeps the files open.
    if (CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                       &process)) {
      WaitForSingleObject(process.hProcess, 120000);
      GetExitCodeProcess(process.hProcess, &run.exitCode);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
    CloseHandle(out);
    CloseHandle(err);
    run.out = ReadAll(outPath);
    run.err = ReadAll(errPath);
    DeleteFileA(outPath.c_str());
    DeleteFileA(errPath.c_str());
    return run;
  }

  std::string directory_;
};

// Every resource of an executable: "type/name/language" to its bytes.
using ResourceMap = std::map<std::string, std::string>;

std::string ResourceName(LPCSTR name) {
  return IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name);
}

BOOL CALLBACK AddLanguage(HMODULE module, LPCSTR type, LPCSTR name, WORD language, LONG_PTR context) {
  HRSRC resource = FindResourceExA(module, type, name, language);
  HGLOBAL loaded = LoadResource(module, resource);
  const char* data = static_cast<const char*>(LockResource(loaded));
  (*reinterpret_cast<ResourceMap*>(
      context))[ResourceName(type) + "/" + ResourceName(name) + "/" + std::to_string(language)] =
      std::string(data, SizeofResource(module, resource));
  return TRUE;
}

BOOL CALLBACK AddName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR context) {
  EnumResourceLanguagesA(module, type, name, AddLanguage, context);
  return TRUE;
}

BOOL CALLBACK AddType(HMODULE module, LPSTR type, LONG_PTR context) {
  EnumResourceNamesA(module, type, AddName, context);
  return TRUE;
}

ResourceMap Resources(const std::string& executable) {
  ResourceMap resources;
  HMODULE module = LoadLibraryExA(executable.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_NE(nullptr, module) << executable;
  if (module == nullptr) return resources;
  EnumResourceTypesA(module, AddType, reinterpret_cast<LONG_PTR>(&resources));
  FreeLibrary(module);
  return resources;
}

// Text from one code page to another, whatever its length; a character the
// target lacks becomes "?".
std::string Convert(const std::string& text, UINT from, UINT to) {
  if (text.empty()) return text;
  std::wstring wide(MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0), L'\0');
  MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), &wide[0], static_cast<int>(wide.size()));
  const DWORD flags = to == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  std::string bytes(
      WideCharToMultiByte(to, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(to, flags, wide.data(), static_cast<int>(wide.size()), &bytes[0], static_cast<int>(bytes.size()),
                      nullptr, nullptr);
  return bytes;
}

std::string Utf8ToCp1252(const std::string& utf8) {
  return Convert(utf8, CP_UTF8, 1252);
}

TEST_F(BuilderRun, BuildUnpackBuildGivesTheSameResources) {
  const std::string sample = kSourceDir + "/samples/dessins";
  BuilderResult first = Builder({"build", sample, Path("a.exe")});
  ASSERT_EQ(0u, first.exitCode) << first.out << first.err;
  EXPECT_NE(std::string::npos, first.out.find(Utf8ToCp1252("Quiz écrit"))) << first.out;
  BuilderResult unpack = Builder({"unpack", Path("a.exe"), Path("dossier")});
  ASSERT_EQ(0u, unpack.exitCode) << unpack.out << unpack.err;
  BuilderResult second = Builder({"build", Path("dossier"), Path("b.exe")});
  ASSERT_EQ(0u, second.exitCode) << second.out << second.err;

  const ResourceMap a = Resources(Path("a.exe")), b = Resources(Path("b.exe"));
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.size(), b.size());
  // The pictures went in as they are, and beside them the player's own resources.
  EXPECT_EQ(ReadAll(sample + "/soleil.jpg"), a.at("IMG/#401/0"));
  EXPECT_EQ(ReadAll(sample + "/bonhomme-de-neige.jpg"), a.at("IMG/#408/0"));
  EXPECT_EQ(1u, a.count("PATCH/#104/0"));
  EXPECT_EQ(1u, a.count("PATCH/#105/0"));
  EXPECT_EQ(1u, a.count("#5/#1001/1033") + a.count("#5/#1001/0"));  // the question panel's template
  EXPECT_EQ(ReadAll(sample + "/soleil.jpg"), ReadAll(Path("dossier\\image01.jpg")));
}

TEST_F(BuilderRun, UnpackKeepsSecondAnswersAndSecondHints) {
  BuilderResult first =
      Builder({"build", kSourceDir + "/tests/builder_fixtures/ok_two_answers_hint_mode_3", Path("a.exe")});
  ASSERT_EQ(0u, first.exitCode) << first.out << first.err;
  EXPECT_NE(std::string::npos, first.err.find("fait 200 \xD7 183")) << first.err;  // a warning, not an error
  BuilderResult unpack = Builder({"unpack", Path("a.exe"), Path("dossier")});
  ASSERT_EQ(0u, unpack.exitCode) << unpack.out << unpack.err;
  const std::string manifest = ReadAll(Path("dossier\\quiz.txt"));  // UTF-8
  for (const char* line :
       {"réponses par question : 2\n", "mode des indices : 3\n", "deuxième réponse : RIVOLI\n",
        "deuxième indice : près du Louvre\n", "deuxième réponse : \"TOUR EIFFEL \"\n", "deuxième indice : 330 m\n",
        "deuxième réponse : COEUR\n", "explication : \"  Des espaces autour, gardés  \"\n", "code : A|B\n"}) {
    EXPECT_NE(std::string::npos, manifest.find(line)) << line << "\n" << manifest;
  }
  // The PNG comes back as a PNG, and went in under RCDATA.
  EXPECT_EQ(ReadAll(kSourceDir + "/tests/builder_fixtures/ok_two_answers_hint_mode_3/tour.png"),
            ReadAll(Path("dossier\\image02.png")));
  BuilderResult second = Builder({"build", Path("dossier"), Path("b.exe")});
  ASSERT_EQ(0u, second.exitCode) << second.out << second.err;
  const ResourceMap a = Resources(Path("a.exe")), b = Resources(Path("b.exe"));
  EXPECT_TRUE(a == b);
  EXPECT_EQ(1u, a.count("#10/#402/0"));
  EXPECT_EQ(0u, a.count("IMG/#402/0"));
  EXPECT_EQ(0u, a.count("IMG/#403/0") + a.count("#10/#403/0"));  // the third question has no picture
}

TEST_F(BuilderRun, CheckReportsWhatThePlayerWillShow) {
  BuilderResult build =
      Builder({"build", kSourceDir + "/tests/builder_fixtures/ok_two_answers_hint_mode_3", Path("a.exe")});
  ASSERT_EQ(0u, build.exitCode) << build.err;
  BuilderResult check = Builder({"check", Path("a.exe")});
  EXPECT_EQ(0u, check.exitCode) << check.out << check.err;
  for (const char* line :
       {"PATCH 104 : 3 questions", "question 1 : IMG 401, image 800 × 600, affichée en 640 × 480",
        "question 2 : RCDATA 402, PNG 200 × 183, affichée en 525 × 480", "question 3 : pas d'image"}) {
    EXPECT_NE(std::string::npos, check.out.find(Utf8ToCp1252(line))) << line << "\n" << check.out;
  }
  // A quiz whose picture the picture service cannot read is an error.
  BuilderResult broken = Builder({"check", QUIZ_BROKEN_PICTURE_QUIZ});
  EXPECT_EQ(1u, broken.exitCode) << broken.out << broken.err;
  EXPECT_NE(std::string::npos, broken.err.find(Utf8ToCp1252("question 8 : IMG 408 : le service d'images")))
      << broken.err;
  // So is a program that carries no quiz.
  BuilderResult bare = Builder({"check", QUIZ_BARE_PLAYER});
  EXPECT_EQ(1u, bare.exitCode);
  EXPECT_NE(std::string::npos, bare.err.find("pas de ressource PATCH 104")) << bare.err;
}

TEST_F(BuilderRun, RefusedBuildLeavesNothingBehind) {
  const std::string bad = kSourceDir + "/tests/builder_fixtures/bar_in_text";
  ASSERT_TRUE(CreateDirectoryA(Path("sortie").c_str(), nullptr));
  BuilderResult run = Builder({"build", bad, Path("sortie\\quiz.exe")});
  EXPECT_EQ(1u, run.exitCode);
  EXPECT_NE(std::string::npos,
            run.err.find(Utf8ToCp1252("quiz.txt, ligne 3 : erreur : un texte ne peut pas contenir le caractère « | »")))
      << run.err;
  EXPECT_NE(std::string::npos, run.out.find(Utf8ToCp1252("Aucun quiz écrit"))) << run.out;
  EXPECT_TRUE(Entries(Path("sortie")).empty());

  // An older quiz of that name stays as it was.
  const std::string old = Path("sortie\\ancien.exe");
  HANDLE file = CreateFileA(old.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  DWORD written;
  WriteFile(file, "ancien", 6, &written, nullptr);
  CloseHandle(file);
  run = Builder({"build", bad, old});
  EXPECT_EQ(1u, run.exitCode);
  EXPECT_EQ("ancien", ReadAll(old));
  EXPECT_EQ(std::vector<std::string>{"ancien.exe"}, Entries(Path("sortie")));

  // A failure once the new quiz is written (its name is taken by a folder)
  // removes the temporary file.
  ASSERT_TRUE(CreateDirectoryA(Path("sortie\\dossier.exe").c_str(), nullptr));
  run = Builder({"build", kSourceDir + "/samples/dessins", Path("sortie\\dossier.exe")});
  EXPECT_EQ(1u, run.exitCode) << run.out << run.err;
  EXPECT_EQ((std::vector<std::string>{"ancien.exe", "dossier.exe"}), Entries(Path("sortie")));

  // Unpacking into a folder that exists is refused too, and leaves it alone.
  run = Builder({"unpack", QUIZ_BROKEN_PICTURE_QUIZ, Path("sortie")});
  EXPECT_EQ(1u, run.exitCode);
  EXPECT_EQ((std::vector<std::string>{"ancien.exe", "dossier.exe"}), Entries(Path("sortie")));

  // A folder in the way of the temporary one is not the builder's to clear.
  ASSERT_TRUE(CreateDirectoryA(Path("neuf.partiel").c_str(), nullptr));
  file = CreateFileA(Path("neuf.partiel\\quiz.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  WriteFile(file, "mien", 4, &written, nullptr);
  CloseHandle(file);
  run = Builder({"unpack", QUIZ_BROKEN_PICTURE_QUIZ, Path("neuf")});
  EXPECT_EQ(1u, run.exitCode) << run.out << run.err;
  EXPECT_EQ("mien", ReadAll(Path("neuf.partiel\\quiz.txt")));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Path("neuf").c_str()));
}

// Where the payload of a quiz executable lies in its file, found through
// Windows in the whole file: a module loaded as a data file is the file's
// bytes, and a found resource is its data entry.
struct PayloadPlace {
  size_t tree = 0;   // the resource tree's root table
  size_t entry = 0;  // PATCH 104's data entry: its address, then its size
  size_t bytes = 0;  // its bytes
  size_t size = 0;
};

PayloadPlace PlaceOfPayload(const std::string& executable) {
  PayloadPlace place;
  HMODULE module = LoadLibraryExA(executable.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_NE(nullptr, module) << executable;
  if (module == nullptr) return place;
  const char* base = reinterpret_cast<const char*>(reinterpret_cast<ULONG_PTR>(module) & ~ULONG_PTR{3});
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(104), "PATCH");
  place.entry = reinterpret_cast<const char*>(found) - base;
  place.bytes = static_cast<const char*>(LockResource(LoadResource(module, found))) - base;
  place.size = SizeofResource(module, found);
  const auto* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const DWORD tree = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE].VirtualAddress;
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD k = 0; k < nt->FileHeader.NumberOfSections; ++k, ++section) {
    if (tree >= section->VirtualAddress && tree - section->VirtualAddress < section->SizeOfRawData) {
      place.tree = section->PointerToRawData + (tree - section->VirtualAddress);
    }
  }
  FreeLibrary(module);
  return place;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(bytes.size(), written) << path;
}

void SetWord(std::string& bytes, size_t at, DWORD value) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(value >> (8 * k));
}

// A quiz cut short or with a resource pointed past the end of its file is
// refused by check and by unpack, with a message, and nothing is written:
// Windows itself would follow the resource past the end and fault.
TEST_F(BuilderRun, AQuizWhoseResourcesPassTheEndOfItsFileIsRefused) {
  BuilderResult build = Builder({"build", kSourceDir + "/samples/dessins", Path("dessins.exe")});
  ASSERT_EQ(0u, build.exitCode) << build.out << build.err;
  const std::string whole = ReadAll(Path("dessins.exe"));
  const PayloadPlace place = PlaceOfPayload(Path("dessins.exe"));
  ASSERT_GT(place.size, 0u);
  ASSERT_LT(place.tree, place.entry);
  std::string longer = whole, huge = whole, nowhere = whole;
  SetWord(longer, place.entry + 4, static_cast<DWORD>(whole.size() - place.bytes + 1));
  SetWord(huge, place.entry + 4, 0xFFFFFFFF);
  SetWord(nowhere, place.entry, 0x7FFFFF00);  // an address no section holds
  const std::string tree = "la table de ses ressources sort du fichier";
  const struct {
    const char* name;
    std::string bytes;
    std::string told;
  } damaged[] = {
      {"the sample cut to 90 %", whole.substr(0, whole.size() * 9 / 10), "autres sortent du fichier ("},
      {"the sample cut in half", whole.substr(0, whole.size() / 2), tree},
      {"cut one byte into its payload's end", whole.substr(0, place.bytes + place.size - 1), "la ressource PATCH 104"},
      {"cut after the resource tree's first table header", whole.substr(0, place.tree + 16 + 4), tree},
      {"the payload one byte longer than the file holds", longer, "la ressource PATCH 104 ("},
      {"the payload 4 GiB long", huge, "la ressource PATCH 104 (4294967295 octets) sort du fichier"},
      {"the payload at an address no section holds", nowhere, "la ressource PATCH 104 ("},
  };
  for (const auto& quiz : damaged) {
    SCOPED_TRACE(quiz.name);
    WriteBytes(Path("abime.exe"), quiz.bytes);
    BuilderResult check = Builder({"check", Path("abime.exe")});
    EXPECT_EQ(1u, check.exitCode) << check.out << check.err;
    EXPECT_NE(std::string::npos, check.err.find(Utf8ToCp1252("abime.exe : erreur : ce programme est tronqué ou abîmé")))
        << check.err;
    EXPECT_NE(std::string::npos, check.err.find(Utf8ToCp1252(quiz.told))) << check.err;
    BuilderResult unpack = Builder({"unpack", Path("abime.exe"), Path("dossier")});
    EXPECT_EQ(1u, unpack.exitCode) << unpack.out << unpack.err;
    EXPECT_EQ(check.err, unpack.err);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Path("dossier").c_str()));
  }
}

// A player named quiz.exe keeps its answers in quiz.txt: built into its own
// quiz folder, its first close would write over the manifest.
TEST_F(BuilderRun, AQuizThatWouldWriteOverItsManifestIsRefused) {
  const std::string sample = kSourceDir + "/samples/dessins";
  const std::string folder = Path("dessins");
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  for (const std::string& name : Entries(sample)) {
    ASSERT_TRUE(CopyFileA((sample + "/" + name).c_str(), (folder + "\\" + name).c_str(), TRUE)) << name;
  }
  const std::string manifest = ReadAll(folder + "\\quiz.txt");
  const std::vector<std::string> before = Entries(folder);

  for (const char* name : {"quiz.exe", "QUIZ.EXE", "quiz.abc"}) {
    BuilderResult run = Builder({"build", folder, folder + "\\" + name});
    EXPECT_EQ(1u, run.exitCode) << name << "\n" << run.out << run.err;
    EXPECT_NE(std::string::npos,
              run.err.find(Utf8ToCp1252("garderait les réponses des joueurs dans le fichier quiz.txt")))
        << run.err;
    EXPECT_EQ(before, Entries(folder)) << name;
    EXPECT_EQ(manifest, ReadAll(folder + "\\quiz.txt"));
  }

  // Elsewhere the name is allowed, with a warning.
  BuilderResult elsewhere = Builder({"build", folder, Path("quiz.exe")});
  EXPECT_EQ(0u, elsewhere.exitCode) << elsewhere.out << elsewhere.err;
  EXPECT_NE(std::string::npos, elsewhere.err.find(Utf8ToCp1252("ne le mettez pas dans un dossier de quiz")))
      << elsewhere.err;
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Path("quiz.exe").c_str()));

  // Any other name in the folder itself is fine, and warns of nothing of the kind.
  BuilderResult beside = Builder({"build", folder, folder + "\\dessins.exe"});
  EXPECT_EQ(0u, beside.exitCode) << beside.out << beside.err;
  EXPECT_EQ(std::string::npos, beside.err.find("quiz.txt")) << beside.err;
  EXPECT_EQ(manifest, ReadAll(folder + "\\quiz.txt"));
}

const std::string kFixtures = kSourceDir + "/tests/builder_fixtures/";

// The lines of the builder's messages that name the manifest; those about the
// written quiz (its link measured with this machine's fonts) depend on the
// machine.
std::string ManifestLines(const std::string& messages) {
  std::string lines;
  for (size_t start = 0, end; start < messages.size(); start = end + 1) {
    end = messages.find('\n', start);
    if (end == std::string::npos) end = messages.size();
    if (messages.compare(start, 8, "quiz.txt") == 0) lines += messages.substr(start, end - start) + "\n";
  }
  return lines;
}

// What an author reads for each kind of manifest a word processor or Notepad
// makes: every message of the builder about the manifest (standard error,
// code page 1252 once redirected), in order, and its exit code. A mixed file
// of UTF-8 and code page 1252 lines (not_utf8) reads as neither and stays an
// error.
TEST_F(BuilderRun, EachKindOfManifestIsToldAsTheAuthorReadsIt) {
  const struct {
    const char* folder;
    DWORD exitCode;
    const char* messages;  // UTF-8
  } kCases[] = {
      {"notepad_utf16_le", 0,
       "quiz.txt : attention : le fichier est en UTF-16 LE (« Unicode » du Bloc-notes) : il est lu comme tel\n"},
      {"notepad_utf16_be", 0,
       "quiz.txt : attention : le fichier est en UTF-16 BE (« Unicode big endian » du Bloc-notes) : il est lu comme "
       "tel\n"},
      {"notepad_ansi", 0,
       "quiz.txt : attention : le fichier n'est pas en UTF-8 : il est lu en Windows-1252 (« ANSI » du Bloc-notes)\n"},
      {"not_utf8", 1,
       "quiz.txt, ligne 1 : erreur : la ligne n'est pas en UTF-8 (enregistrez le fichier en UTF-8)\n"
       "quiz.txt, ligne 2 : attention : la question 1 n'a pas d'« image » : le lecteur n'affichera rien\n"},
      {"unicode_blanks", 0,
       "quiz.txt : attention : des espaces insécables ou fines autour des réponses sont enlevées : laissées, elles "
       "empêcheraient de trouver ces réponses (le lecteur n'enlève que les espaces ordinaires autour de ce que tape le "
       "joueur) : question 1 (ligne 7, U+00A0), question 2 (ligne 11, U+202F)\n"},
      {"typographic_answers", 0,
       "quiz.txt : attention : des questions n'ont pas d'« image » : le lecteur n'affichera rien : question 1 (ligne "
       "3), question 2 (ligne 5), question 3 (ligne 7), question 4 (ligne 9), question 5 (ligne 11), question 6 (ligne "
       "13)\n"
       "quiz.txt : attention : des réponses contiennent « ’ » (U+2019), que le joueur ne peut pas taper sur un clavier "
       "français : écrivez « ' » : question 1 (ligne 4), question 2 (ligne 6)\n"
       "quiz.txt, ligne 6 : attention : la réponse contient une lettre accentuée ou spéciale (« É ») : le joueur devra "
       "la taper exactement ainsi (le lecteur ne met en majuscules que a à z) ; avec l'option « accents et "
       "majuscules ignorés », il pourra la taper sans accents\n"
       "quiz.txt, ligne 8 : attention : la réponse contient l'espace insécable (U+00A0), que le joueur ne peut pas "
       "taper sur un clavier français : écrivez une espace ordinaire\n"
       "quiz.txt, ligne 10 : attention : la réponse contient « « » (U+00AB), que le joueur ne peut pas taper sur un "
       "clavier français : écrivez « \" »\n"
       "quiz.txt, ligne 10 : attention : la réponse contient « » » (U+00BB), que le joueur ne peut pas taper sur un "
       "clavier français : écrivez « \" »\n"
       "quiz.txt, ligne 12 : attention : la réponse contient « – » (U+2013), que le joueur ne peut pas taper sur un "
       "clavier français : écrivez « - »\n"
       "quiz.txt, ligne 14 : attention : la réponse contient « … » (U+2026), que le joueur ne peut pas taper sur un "
       "clavier français : écrivez « ... »\n"},
      // Redirected, the characters code page 1252 lacks are "?", never a look-alike.
      {"letters_outside_cp1252", 1,
       "quiz.txt, ligne 1 : erreur : le caractère « ? » (U+0141) n'existe pas dans le jeu de caractères du lecteur "
       "(Windows-1252)\n"
       "quiz.txt, ligne 2 : erreur : l'espace fine insécable (U+202F) n'existe pas dans le jeu de caractères du "
       "lecteur (Windows-1252) : écrivez une espace ordinaire\n"
       "quiz.txt, ligne 4 : erreur : le caractère « ? » (U+2192) n'existe pas dans le jeu de caractères du lecteur "
       "(Windows-1252)\n"
       "quiz.txt, ligne 3 : attention : la question 1 n'a pas d'« image » : le lecteur n'affichera rien\n"},
      {"errors_and_warnings", 1,
       "quiz.txt, ligne 4 : erreur : image « absente.jpg » : fichier introuvable ou illisible dans le dossier\n"
       "quiz.txt, ligne 8 : erreur : clé « saison » inconnue dans [question] ; les clés possibles : image, réponse, "
       "deuxième réponse, troisième texte, indice, deuxième indice\n"
       "quiz.txt : attention : des réponses contiennent une lettre accentuée ou spéciale : le joueur devra les taper "
       "exactement ainsi (le lecteur ne met en majuscules que a à z) ; avec l'option « accents et majuscules "
       "ignorés », il pourra les taper sans accents : question 1 (ligne 5, « É »), question 3 (ligne 11, « É »), "
       "question 4 (ligne 14, « É »)\n"
       "quiz.txt, ligne 6 : attention : la question 2 n'a pas d'« image » : le lecteur n'affichera rien\n"
       "quiz.txt : attention : des images sont plus petites que le cadre du lecteur (640 × 480) : il les agrandira, "
       "elles y seront floues : « petite.jpg » 300 × 200 (ligne 10), « tour.png » 200 × 183 (ligne 13)\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.folder);
    BuilderResult run = Builder({"build", kFixtures + c.folder, Path("quiz-essai.exe")});
    EXPECT_EQ(c.exitCode, run.exitCode) << run.out << run.err;
    EXPECT_EQ(Utf8ToCp1252(c.messages), ManifestLines(run.err)) << run.err;
    EXPECT_NE(std::string::npos, run.out.find(Utf8ToCp1252(c.exitCode == 0 ? "Quiz écrit" : "Aucun quiz écrit")))
        << run.out;
    EXPECT_EQ(c.exitCode == 0, GetFileAttributesA(Path("quiz-essai.exe").c_str()) != INVALID_FILE_ATTRIBUTES);
    DeleteFileA(Path("quiz-essai.exe").c_str());
  }
}

// Notepad's three encodings and the same text in UTF-8 give the same quiz:
// the same resources, byte for byte.
TEST_F(BuilderRun, EveryNotepadEncodingBuildsTheSameQuizAsUtf8) {
  const std::string utf8Folder = Path("utf8");
  ASSERT_TRUE(CreateDirectoryA(utf8Folder.c_str(), nullptr));
  const std::string ansi = ReadAll(kFixtures + "notepad_ansi/quiz.txt");
  ASSERT_FALSE(ansi.empty());
  const std::string utf8 = Convert(ansi, 1252, CP_UTF8);
  HANDLE file = CreateFileA((utf8Folder + "\\quiz.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  DWORD written;
  WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  CloseHandle(file);
  const std::string picture = Utf8ToCp1252("pêche.jpg");  // the ANSI code page is 1252
  ASSERT_TRUE(CopyFileA((kFixtures + "notepad_ansi/" + picture).c_str(), (utf8Folder + "\\" + picture).c_str(), TRUE));
  BuilderResult reference = Builder({"build", utf8Folder, Path("utf8.exe")});
  ASSERT_EQ(0u, reference.exitCode) << reference.out << reference.err;
  EXPECT_EQ("", ManifestLines(reference.err));  // UTF-8: not a word about the manifest
  const ResourceMap expected = Resources(Path("utf8.exe"));
  EXPECT_EQ(1u, expected.count("IMG/#401/0"));
  for (const char* folder : {"notepad_utf16_le", "notepad_utf16_be", "notepad_ansi"}) {
    SCOPED_TRACE(folder);
    const std::string target = Path(std::string(folder) + ".exe");
    BuilderResult run = Builder({"build", kFixtures + folder, target});
    ASSERT_EQ(0u, run.exitCode) << run.out << run.err;
    EXPECT_TRUE(expected == Resources(target));
  }
}

// Asked for UTF-8 (as the Linux wrapper asks), redirected output quotes the
// characters code page 1252 lacks as they are.
TEST_F(BuilderRun, Utf8OutputQuotesCharactersOutsideTheCodePage) {
  ASSERT_TRUE(SetEnvironmentVariableA("QUIZ_BUILDER_OUTPUT", "utf-8"));
  BuilderResult run = Builder({"build", kFixtures + "letters_outside_cp1252", Path("quiz-essai.exe")});
  SetEnvironmentVariableA("QUIZ_BUILDER_OUTPUT", nullptr);
  EXPECT_EQ(1u, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find("quiz.txt, ligne 1 : erreur : le caractère « Ł » (U+0141) n'existe pas"))
      << run.err;
  EXPECT_NE(std::string::npos, run.err.find("quiz.txt, ligne 4 : erreur : le caractère « → » (U+2192)")) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("Aucun quiz écrit : 3 erreurs.")) << run.out;
}

// A text too wide for the player's header is named, with how far it passes
// its place and what of it stays visible, measured with this computer's fonts
// (the test prefix has Tahoma, the player's GUI font): the title, the author,
// the explanation (two lines high), the quiz's own web address and the codes
// beyond the one that fills its field exactly, by build and by check alike.
TEST_F(BuilderRun, TextsTooWideForThePlayersHeaderAreNamed) {
  const char* const kNamed[] = {
      "a.exe : attention : le titre « Les grandes aventures du capitaine au long cours » ne tient pas dans le "
      "lecteur : il faudrait ",
      // The title's face is the system's default one, so where it is cut depends on the fonts installed.
      " ; on n'en verra que « Les grandes aventures du",
      "a.exe : attention : le nom de l'auteur « Marie-Christine de La Rochefoucauld » ne tient pas dans le lecteur : "
      "il faudrait 196 pixels de large là où le lecteur en a 105 (91 de trop) ; on n'en verra que « Marie-Christine "
      "de » (mesuré avec les polices de cet ordinateur : Tahoma)\n",
      " ne tient pas dans le lecteur : il faudrait 3 lignes là où le lecteur en a 2 (11 pixels de trop en hauteur) ; "
      "on n'en verra que « Regardez bien chaque image, puis tapez son nom en majuscules, sans accent, et appuyez sur "
      "la touche Entrée » (mesuré avec les polices de cet ordinateur : Tahoma)\n",
      "a.exe : attention : l'adresse du lien « www.mediatheque-ville.fr » ne tient pas dans le lecteur : il faudrait ",
      "a.exe : attention : le code pour 2 bonnes réponses « CUIVRE-4 » ne tient pas dans le lecteur : il faudrait 49 "
      "pixels de large là où le lecteur en a 47 (2 de trop) ; on n'en verra que « CUIVRE- » (mesuré avec les "
      "polices de cet ordinateur : Tahoma)\n",
      "a.exe : attention : le code pour 3 bonnes réponses « BRONZE-1 » ne tient pas dans le lecteur : il faudrait 53 "
      "pixels de large là où le lecteur en a 47 (6 de trop) ; on n'en verra que « BRONZE- » (mesuré avec les "
      "polices de cet ordinateur : Tahoma)\n",
      "a.exe : attention : le code pour 4 bonnes réponses « CHEF-D'OEUVRE » ne tient pas dans le lecteur : il "
      "faudrait 82 pixels de large là où le lecteur en a 47 (35 de trop) ; on n'en verra que « CHEF-D' » (mesuré "
      "avec les polices de cet ordinateur : Tahoma)\n",
  };
  BuilderResult build = Builder({"build", kFixtures + "texts_too_wide", Path("a.exe")});
  ASSERT_EQ(0u, build.exitCode) << build.out << build.err;
  BuilderResult check = Builder({"check", Path("a.exe")});
  EXPECT_EQ(0u, check.exitCode) << check.out << check.err;
  for (const BuilderResult* run : {&build, &check}) {
    for (const char* named : kNamed) EXPECT_NE(std::string::npos, run->err.find(Utf8ToCp1252(named))) << run->err;
    // JADE-789 fills the field to its last pixel: it is seen whole.
    EXPECT_EQ(std::string::npos, run->err.find("JADE-789")) << run->err;
  }
  EXPECT_NE(std::string::npos, build.out.find("(4 questions, 0 image, 11 avertissements)")) << build.out;
}

// The sample's two longest codes are wider than the code field, and nothing
// else: its link shows the player's own address, which no quiz chooses.
TEST_F(BuilderRun, TheSamplesCodesTooWideAreNamed) {
  BuilderResult build = Builder({"build", kSourceDir + "/samples/dessins", Path("dessins.exe")});
  ASSERT_EQ(0u, build.exitCode) << build.out << build.err;
  EXPECT_EQ(Utf8ToCp1252("dessins.exe : attention : le code pour 5 bonnes réponses « CHEVALET » ne tient pas dans le "
                         "lecteur : il faudrait 54 pixels de large là où le lecteur en a 47 (7 de trop) ; on n'en "
                         "verra que « CHEVALE » (mesuré avec les polices de cet ordinateur : Tahoma)\n"
                         "dessins.exe : attention : le code pour 8 bonnes réponses « CHEF-D'OEUVRE » ne tient pas dans "
                         "le lecteur : il faudrait 82 pixels de large là où le lecteur en a 47 (35 de trop) ; on n'en "
                         "verra que « CHEF-D' » (mesuré avec les polices de cet ordinateur : Tahoma)\n"),
            build.err);
}

TEST_F(BuilderRun, HelpIsInFrench) {
  BuilderResult help = Builder({"aide"});
  EXPECT_EQ(0u, help.exitCode);
  EXPECT_NE(std::string::npos, help.out.find(Utf8ToCp1252("fabrique un quiz à images"))) << help.out;
  // quiz.txt is read in whichever encoding Notepad saved it.
  EXPECT_NE(std::string::npos,
            help.out.find(Utf8ToCp1252("n'importe quel codage du Bloc-notes (UTF-8, ANSI ou Unicode)")))
      << help.out;
  BuilderResult wrong = Builder({"construire"});
  EXPECT_EQ(2u, wrong.exitCode);
  EXPECT_NE(std::string::npos, wrong.err.find("Utilisation")) << wrong.err;
}

}  // namespace
