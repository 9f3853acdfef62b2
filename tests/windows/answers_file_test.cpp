// The saved answers file on real files, in a fresh temporary current directory.
#include "progress/answers_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/control_ids.h"
#include "quiz/quiz_document.h"
#include "tests/windows/test_files.h"

using namespace std::string_literals;

// This program's own write of a save's lines, which the linker takes instead
// of the player's: it writes as the player does until a test has it fail
// (ERROR_DISK_FULL) or come back short at the write after the first
// `writesBeforeFailure` ones.
namespace {
bool failWrites = false;
int writesBeforeFailure = 0;
bool failShort = false;
}  // namespace

BOOL WriteAnswerBytes(HANDLE file, const void* bytes, DWORD count, DWORD* written) {
  if (!failWrites || writesBeforeFailure-- > 0) return WriteFile(file, bytes, count, written, nullptr);
  if (!failShort) {
    *written = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return WriteFile(file, bytes, count / 2, written, nullptr);
}

namespace {

// This program is answers_file_test.exe, so its answers file is:
constexpr char kFileName[] = "answers_file_test.txt";
// The one temporary file of its saves, and where the answers go while the
// answers file cannot be read.
constexpr char kTemporaryName[] = "answers_file_test.txt.tmp";
constexpr char kBesideName[] = "answers_file_test (nouvelles r\xe9ponses).txt";

// Holds a file open without sharing, as another program can, until destroyed.
class FileLock {
 public:
  explicit FileLock(const char* name)
      : handle_(CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~FileLock() { Release(); }
  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (Held()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, file) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class AnswersFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char base[MAX_PATH];
    ASSERT_NE(0u, GetTempPathA(sizeof base, base));
    char unique[MAX_PATH];
    ASSERT_NE(0u, GetTempFileNameA(base, "aft", 0, unique));  // a unique name: made into a directory
    DeleteFileA(unique);
    directory = unique;
    ASSERT_TRUE(CreateDirectoryA(directory.c_str(), nullptr));
    GetCurrentDirectoryA(sizeof previousDirectory, previousDirectory);
    ASSERT_TRUE(SetCurrentDirectoryA(directory.c_str()));
    quiz = new QuizDocument();
    quiz->questionCount = 3;
    quiz->answersPerQuestion = 1;
    LoadAnswers(*quiz);  // an empty directory: no answers yet, and nothing of an earlier test to protect
  }
  void TearDown() override {
    failWrites = false;
    delete quiz;
    SetCurrentDirectoryA(previousDirectory);
    RemoveTree(directory);
  }
  // Fills every slot with a marker, then loads the file.
  std::vector<std::string> Load() {
    for (TextSlot& slot : quiz->typedAnswers) std::strcpy(slot, "stale");
    LoadAnswers(*quiz);
    return std::vector<std::string>(quiz->typedAnswers, quiz->typedAnswers + quiz->questionCount);
  }
  // Removes every file of the test's directory, which stays the current one.
  void EmptyDirectory() {
    for (const std::string& name : Entries(directory)) {
      SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(name.c_str());
    }
  }
  void SetAnswers(const std::vector<std::string>& answers) {
    for (size_t k = 0; k < answers.size(); ++k) std::strcpy(quiz->typedAnswers[k], answers[k].c_str());
  }

  std::string directory;
  char previousDirectory[MAX_PATH] = {};
  QuizDocument* quiz = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(AnswersFile, NameIsTheProgramFileWithTxt) {
  TextSlot name;
  AnswersFileName(name);
  EXPECT_STREQ(kFileName, name);
}

TEST_F(AnswersFile, NoFileGivesEmptyAnswers) {
  EXPECT_EQ((Lines{"", "", ""}), Load());
  WriteFileBytes(kFileName, "");
  EXPECT_EQ((Lines{"", "", ""}), Load());
}

TEST_F(AnswersFile, ReadsLinesFromTheFileInTheCurrentDirectory) {
  struct Case {
    const char* what;
    std::string content;
    Lines answers;
  } cases[] = {
      {"one line each", "rose\r\ntulipe\r\niris\r\n", {"rose", "tulipe", "iris"}},
      {"fewer lines", "rose\r\n", {"rose", "", ""}},
      {"more lines", "a\r\nb\r\nc\r\nd\r\ne\r\n", {"a", "b", "c"}},
      {"last line without CR LF", "a\r\nb\r\nlast", {"a", "b", "last"}},
      {"stray byte between CR and LF", "abc\rX\ndef\r\n", {"abc", "def", ""}},
      {"LF-only lines are one line", "a\nb\nc\n", {"a\nb\nc\n", "", ""}},
      {"long line cut at 259", std::string(300, 'L') + "\r\nnext\r\n", {std::string(259, 'L'), "next", ""}},
  };
  for (const Case& c : cases) {
    WriteFileBytes(kFileName, c.content);
    EXPECT_EQ(c.answers, Load()) << c.what;
    EXPECT_STREQ("stale", quiz->typedAnswers[3]) << c.what << ": a slot past questionCount was written";
  }
}

TEST_F(AnswersFile, ReadsAFileOpenedByAnotherReader) {
  WriteFileBytes(kFileName, "shared\r\n");
  HANDLE reader = CreateFileA(kFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  EXPECT_EQ((Lines{"shared", "", ""}), Load());
  CloseHandle(reader);
}

TEST_F(AnswersFile, SaveWritesOneCrLfLinePerSlot) {
  SetAnswers({"rose", "",
              "R\xe9s\xe9"
              "da"});
  SaveAnswers(*quiz);
  EXPECT_EQ(
      "rose\r\n\r\nR\xe9s\xe9"
      "da\r\n",
      ReadAll(kFileName));
  EXPECT_EQ((Lines{kFileName}), Entries(directory)) << "no temporary file is left";
  EXPECT_EQ((Lines{"rose", "",
                   "R\xe9s\xe9"
                   "da"}),
            Load());
}

TEST_F(AnswersFile, TwoAnswersPerQuestionWriteTwiceTheLines) {
  quiz->answersPerQuestion = 2;
  SetAnswers({"a", "b", "c"});
  SaveAnswers(*quiz);
  EXPECT_EQ("a\r\nb\r\nc\r\n\r\n\r\n\r\n", ReadAll(kFileName));
  EXPECT_EQ((Lines{"a", "b", "c"}), Load());
}

TEST_F(AnswersFile, NoQuestionsWriteAnEmptyFile) {
  WriteFileBytes(kFileName, "old\r\n");
  quiz->questionCount = 0;
  SaveAnswers(*quiz);
  EXPECT_TRUE(FileExists(kFileName));
  EXPECT_EQ("", ReadAll(kFileName));
}

TEST_F(AnswersFile, LongestAnswerRoundTrips) {
  const std::string longest(kMaxTextLength, 'W');
  SetAnswers({longest, "x", longest});
  SaveAnswers(*quiz);
  EXPECT_EQ(longest + "\r\nx\r\n" + longest + "\r\n", ReadAll(kFileName));
  EXPECT_EQ((Lines{longest, "x", longest}), Load());
}

TEST_F(AnswersFile, SaveReplacesAnOlderFile) {
  WriteFileBytes(kFileName, "an older and much longer file\r\nwith\r\nmany\r\nlines\r\n");
  SetAnswers({"new", "", ""});
  SaveAnswers(*quiz);
  EXPECT_EQ("new\r\n\r\n\r\n", ReadAll(kFileName));
  EXPECT_EQ((Lines{kFileName}), Entries(directory));
}

TEST_F(AnswersFile, AnotherCurrentDirectoryHasItsOwnFile) {
  SetAnswers({"first", "", ""});
  SaveAnswers(*quiz);
  const std::string other = directory + "\\autre";
  ASSERT_TRUE(CreateDirectoryA(other.c_str(), nullptr));
  ASSERT_TRUE(SetCurrentDirectoryA(other.c_str()));
  EXPECT_EQ((Lines{"", "", ""}), Load());
  SetAnswers({"second", "", ""});
  SaveAnswers(*quiz);
  EXPECT_EQ("second\r\n\r\n\r\n", ReadAll(other + "\\" + kFileName));
  EXPECT_EQ("first\r\n\r\n\r\n", ReadAll(directory + "\\" + kFileName));
  EXPECT_EQ((Lines{kFileName}), Entries(other));
}

const char kOldContent[] = "ancienne\r\nr\xe9ponse\r\n\r\n";

// A file that cannot be replaced stays byte for byte as it was, and the new
// content does not linger beside it.
TEST_F(AnswersFile, ReadOnlyFileIsKeptWhole) {
  WriteFileBytes(kFileName, kOldContent);
  ASSERT_TRUE(SetFileAttributesA(kFileName, FILE_ATTRIBUTE_READONLY));
  SetAnswers({"nouvelle", "x", "y"});
  SaveAnswers(*quiz);
  EXPECT_EQ(kOldContent, ReadAll(kFileName));
  EXPECT_EQ((Lines{kFileName}), Entries(directory));
}

TEST_F(AnswersFile, FileHeldOpenByAnotherProgramIsKeptWhole) {
  WriteFileBytes(kFileName, kOldContent);
  HANDLE holder = CreateFileA(kFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  SetAnswers({"nouvelle", "x", "y"});
  SaveAnswers(*quiz);
  CloseHandle(holder);
  EXPECT_EQ(kOldContent, ReadAll(kFileName));
  EXPECT_EQ((Lines{kFileName}), Entries(directory));
}

TEST_F(AnswersFile, FailedOrShortWriteLeavesThePreviousFileWhole) {
  for (bool shortWrite : {false, true}) {
    WriteFileBytes(kFileName, kOldContent);
    writesBeforeFailure = 1;
    failShort = shortWrite;
    failWrites = true;
    SetAnswers({"nouvelle", "r\xe9ponse", "z"});
    SaveAnswers(*quiz);
    EXPECT_EQ(kOldContent, ReadAll(kFileName)) << (shortWrite ? "short write" : "failed write");
    EXPECT_EQ((Lines{kFileName}), Entries(directory)) << (shortWrite ? "short write" : "failed write");
  }
  failWrites = false;
  SaveAnswers(*quiz);
  EXPECT_EQ("nouvelle\r\nr\xe9ponse\r\nz\r\n", ReadAll(kFileName));
}

TEST_F(AnswersFile, FailedFirstSaveLeavesNoFileAtAll) {
  writesBeforeFailure = 0;
  failShort = false;
  failWrites = true;
  SetAnswers({"a", "b", "c"});
  SaveAnswers(*quiz);
  EXPECT_EQ(Lines{}, Entries(directory));
}

// StoreCurrentAnswer reads a real answer box.
class StoreAnswer : public AnswersFile {
 protected:
  void SetUp() override {
    AnswersFile::SetUp();
    panel = CreateWindowExA(0, "Static", "panel", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, panel);
    answerBox = CreateWindowExA(0, "edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200, 20, panel,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_ANSWER_BOX)), nullptr, nullptr);
    ASSERT_NE(nullptr, answerBox);
  }
  void TearDown() override {
    DestroyWindow(panel);
    AnswersFile::TearDown();
  }
  HWND panel = nullptr;
  HWND answerBox = nullptr;
};

TEST_F(StoreAnswer, CopiesTheAnswerBoxAsTypedIntoTheCurrentSlot) {
  SetWindowTextA(answerBox,
                 "  r\xe9ponse Tap\xe9"
                 "e ");
  StoreCurrentAnswer(*quiz, panel, 2);
  EXPECT_STREQ(
      "  r\xe9ponse Tap\xe9"
      "e ",
      quiz->typedAnswers[2]);
  EXPECT_STREQ("", quiz->typedAnswers[1]);
  EXPECT_STREQ("", quiz->typedAnswers[3]);
}

TEST_F(StoreAnswer, LongTextIsCutToTheSlot) {
  std::strcpy(quiz->typedAnswers[1], "neighbour");
  SetWindowTextA(answerBox, std::string(400, 'M').c_str());
  StoreCurrentAnswer(*quiz, panel, 0);
  EXPECT_EQ(std::string(kMaxTextLength, 'M'), quiz->typedAnswers[0]);
  EXPECT_STREQ("neighbour", quiz->typedAnswers[1]);
}

TEST_F(StoreAnswer, IndexOutsideTheTableStoresNothing) {
  SetWindowTextA(answerBox, "x");
  for (int index : {-1, kMaxQuestions}) StoreCurrentAnswer(*quiz, panel, index);
  for (const TextSlot& slot : quiz->typedAnswers) EXPECT_STREQ("", slot);
}

TEST_F(StoreAnswer, StoredAnswerIsWhatTheSaveWrites) {
  SetWindowTextA(answerBox, "tulipe");
  StoreCurrentAnswer(*quiz, panel, 1);
  SaveAnswers(*quiz);
  EXPECT_EQ("\r\ntulipe\r\n\r\n", ReadAll(kFileName));
}

// A file that exists but cannot be read at start is never replaced by
// answers the player did not see, and the new answers are not lost either.
TEST_F(AnswersFile, FileUnreadableAtStartIsNeverReplaced) {
  const std::string saved = "CHAT\r\nCHIEN\r\nLAPIN\r\n";
  WriteFileBytes(kFileName, saved);
  FileLock lock(kFileName);
  ASSERT_TRUE(lock.Held());
  AnswersResult loaded = LoadAnswers(*quiz);
  EXPECT_EQ(AnswersFault::kInUse, loaded.fault);
  EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), loaded.error);
  EXPECT_STREQ(kFileName, loaded.file);
  EXPECT_EQ((Lines{"", "", ""}), std::vector<std::string>(quiz->typedAnswers, quiz->typedAnswers + 3));

  // Still locked at the first save: the answers go beside it.
  SetAnswers({"", "LOUP", ""});
  AnswersResult beside = SaveAnswers(*quiz);
  EXPECT_EQ(AnswersFault::kNone, beside.fault);
  EXPECT_TRUE(beside.besideUnreadFile);
  EXPECT_STREQ(kBesideName, beside.file);
  lock.Release();
  EXPECT_EQ(saved, ReadAll(kFileName));
  EXPECT_EQ("\r\nLOUP\r\n\r\n", ReadAll(kBesideName));

  // Readable at the next save: its answers fill what the player left empty,
  // and the save goes to it.
  AnswersResult merged = SaveAnswers(*quiz);
  EXPECT_EQ(AnswersFault::kNone, merged.fault);
  EXPECT_FALSE(merged.besideUnreadFile);
  EXPECT_STREQ(kFileName, merged.file);
  EXPECT_EQ("CHAT\r\nLOUP\r\nLAPIN\r\n", ReadAll(kFileName));
  EXPECT_TRUE(merged.filledFromFile[0]);
  EXPECT_FALSE(merged.filledFromFile[1]) << "the player's own answer wins";
  EXPECT_TRUE(merged.filledFromFile[2]);

  // From then on the file is the player's as usual.
  SetAnswers({"", "", ""});
  EXPECT_FALSE(SaveAnswers(*quiz).filledFromFile[0]);
  EXPECT_EQ("\r\n\r\n\r\n", ReadAll(kFileName));
}

TEST_F(AnswersFile, FileReadableAgainAtTheFirstSaveIsMergedNotReplaced) {
  WriteFileBytes(kFileName, "CHAT\r\n\r\nLAPIN\r\n");
  {
    FileLock lock(kFileName);
    ASSERT_TRUE(lock.Held());
    EXPECT_EQ(AnswersFault::kInUse, LoadAnswers(*quiz).fault);
  }
  SetAnswers({"CHIOT", "", ""});
  const AnswersResult result = SaveAnswers(*quiz);
  EXPECT_EQ(AnswersFault::kNone, result.fault);
  EXPECT_EQ("CHIOT\r\n\r\nLAPIN\r\n", ReadAll(kFileName));
  EXPECT_EQ((Lines{kFileName}), Entries(directory)) << "nothing beside it";
}

// A second run that cannot read the file either starts with what the first
// one saved beside it, and adds to it.
TEST_F(AnswersFile, FileBesideFromAnEarlierRunIsAddedTo) {
  WriteFileBytes(kFileName, "old\r\n");
  WriteFileBytes(kBesideName, "EARLIER\r\n\r\n\r\n");
  FileLock lock(kFileName);
  ASSERT_TRUE(lock.Held());
  const AnswersResult loaded = LoadAnswers(*quiz);
  EXPECT_EQ(AnswersFault::kInUse, loaded.fault);
  EXPECT_EQ(1, loaded.answersFromBeside);
  EXPECT_STREQ("EARLIER", quiz->typedAnswers[0]) << "shown from the start";
  std::strcpy(quiz->typedAnswers[2], "NOW");
  const AnswersResult result = SaveAnswers(*quiz);
  EXPECT_TRUE(result.besideUnreadFile);
  EXPECT_FALSE(result.besideRemoved);
  EXPECT_EQ("EARLIER\r\n\r\nNOW\r\n", ReadAll(kBesideName));
  lock.Release();
  EXPECT_EQ("old\r\n", ReadAll(kFileName));
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Answers saved beside the file by an earlier run are newer than the file's:
// they win at start, and the file beside goes once a save has put them in
// the answers file, not before.
TEST_F(AnswersFile, AnswersBesideComeBackAndTheirFileGoesOnceSaved) {
  WriteFileBytes(kFileName, "CHAT\r\nCHIEN\r\n\r\n");
  WriteFileBytes(kBesideName, "\r\nLOUP\r\nLAPIN\r\n");
  const AnswersResult loaded = LoadAnswers(*quiz);
  EXPECT_EQ(AnswersFault::kNone, loaded.fault);
  EXPECT_EQ(2, loaded.answersFromBeside);
  EXPECT_EQ((Lines{"CHAT", "LOUP", "LAPIN"}), std::vector<std::string>(quiz->typedAnswers, quiz->typedAnswers + 3));
  EXPECT_EQ(Sorted({kFileName, kBesideName}), Sorted(Entries(directory))) << "the start itself removes nothing";

  // A save that fails keeps the file beside: its answers are not in the file yet.
  ASSERT_TRUE(SetFileAttributesA(kFileName, FILE_ATTRIBUTE_READONLY));
  const AnswersResult failed = SaveAnswers(*quiz);
  EXPECT_EQ(AnswersFault::kReadOnly, failed.fault);
  EXPECT_FALSE(failed.besideRemoved);
  EXPECT_EQ("\r\nLOUP\r\nLAPIN\r\n", ReadAll(kBesideName));
  ASSERT_TRUE(SetFileAttributesA(kFileName, FILE_ATTRIBUTE_NORMAL));

  const AnswersResult saved = SaveAnswers(*quiz);
  EXPECT_EQ(AnswersFault::kNone, saved.fault);
  EXPECT_TRUE(saved.besideRemoved);
  EXPECT_EQ("CHAT\r\nLOUP\r\nLAPIN\r\n", ReadAll(kFileName));
  EXPECT_EQ((Lines{kFileName}), Entries(directory));
  EXPECT_FALSE(SaveAnswers(*quiz).besideRemoved) << "said once";
}

// The answers from beside are read once, at start: an answer the player
// erases afterwards stays erased at every save, whether the saves go to the
// answers file or, while it stays held, beside it again.
TEST_F(AnswersFile, AnswerErasedAfterTheStartStaysErasedAtEverySave) {
  for (bool held : {false, true}) {
    const char* where = held ? "answers file held" : "answers file free";
    EmptyDirectory();
    WriteFileBytes(kFileName, "CHAT\r\n\r\n\r\n");
    WriteFileBytes(kBesideName, "\r\nLOUP\r\nLAPIN\r\n");
    FileLock lock(held ? kFileName : "no such file");
    ASSERT_EQ(held, lock.Held());
    LoadAnswers(*quiz);
    const std::string first = held ? "" : "CHAT";  // a held file gives none of its answers
    ASSERT_EQ((Lines{first, "LOUP", "LAPIN"}), std::vector<std::string>(quiz->typedAnswers, quiz->typedAnswers + 3))
        << where;
    const std::string target = held ? kBesideName : kFileName;
    quiz->typedAnswers[1][0] = '\0';
    SaveAnswers(*quiz);
    EXPECT_EQ(first + "\r\n\r\nLAPIN\r\n", ReadAll(target)) << where << ", first save";
    quiz->typedAnswers[2][0] = '\0';
    SaveAnswers(*quiz);
    SaveAnswers(*quiz);
    EXPECT_EQ(first + "\r\n\r\n\r\n", ReadAll(target)) << where << ", later saves";
    EXPECT_EQ((Lines{first, "", ""}), std::vector<std::string>(quiz->typedAnswers, quiz->typedAnswers + 3)) << where;
    lock.Release();
    if (held) {
      EXPECT_EQ("CHAT\r\n\r\n\r\n", ReadAll(kFileName)) << "the held file stays as it was";
    }
  }
}

// A save cut short leaves its temporary file. When the file it was to
// replace is missing, it is the only copy of the answers: its whole lines are
// read (the cut line is not). When the file is there, the file wins. The
// file beside the answers file has its own temporary file, read the same way.
// Either way no temporary file is left after the start.
TEST_F(AnswersFile, LeftoverTemporaryFileIsReadWhenItIsTheOnlyCopy) {
  const std::string besideTemporary = std::string(kBesideName) + ".tmp";
  struct Case {
    const char* what;
    const char* file;  // null: no such file
    const char* temporary;
    const char* beside;
    const char* besideTemporary;
    Lines answers;
  } cases[] = {
      {"only the leftover", nullptr, "CHAT\r\nCHIEN\r\nLAP", nullptr, nullptr, {"CHAT", "CHIEN", ""}},
      {"leftover cut between CR and LF", nullptr, "CHAT\r\nCHIEN\r", nullptr, nullptr, {"CHAT", "", ""}},
      {"the file wins over its leftover", "ROSE\r\n", "CHAT\r\nCHIEN\r\n", nullptr, nullptr, {"ROSE", "", ""}},
      {"an empty file wins too", "", "CHAT\r\n", nullptr, nullptr, {"", "", ""}},
      {"only the beside file's leftover",
       "CHAT\r\nCHIEN\r\n\r\n",
       nullptr,
       nullptr,
       "\r\nLOUP\r\nLAP",
       {"CHAT", "LOUP", ""}},
      {"the beside file wins over its leftover",
       "CHAT\r\n",
       nullptr,
       "\r\nLOUP\r\n",
       "\r\nRENARD\r\nOURS\r\n",
       {"CHAT", "LOUP", ""}},
      {"both leftovers alone", nullptr, "CHAT\r\nCHIEN\r\n", nullptr, "\r\n\r\nLAPIN\r\n", {"CHAT", "CHIEN", "LAPIN"}},
  };
  for (const Case& c : cases) {
    EmptyDirectory();
    if (c.file != nullptr) WriteFileBytes(kFileName, c.file);
    if (c.temporary != nullptr) WriteFileBytes(kTemporaryName, c.temporary);
    if (c.beside != nullptr) WriteFileBytes(kBesideName, c.beside);
    if (c.besideTemporary != nullptr) WriteFileBytes(besideTemporary, c.besideTemporary);
    EXPECT_EQ(c.answers, Load()) << c.what;
    for (const std::string& name : Entries(directory)) {
      EXPECT_EQ(std::string::npos, name.find(".tmp")) << c.what << ": " << name << " left";
    }
  }
  // What a leftover gave is saved like any answer, into the answers file.
  EmptyDirectory();
  WriteFileBytes(kTemporaryName, "CHAT\r\nCHIEN\r\nLAP");
  LoadAnswers(*quiz);
  SaveAnswers(*quiz);
  EXPECT_EQ("CHAT\r\nCHIEN\r\n\r\n", ReadAll(kFileName));
  EXPECT_EQ((Lines{kFileName}), Entries(directory));
}

// A missing or empty file is no answers yet: nothing to protect.
TEST_F(AnswersFile, MissingOrEmptyFileIsNotAFault) {
  EXPECT_EQ(AnswersFault::kNone, LoadAnswers(*quiz).fault);
  WriteFileBytes(kFileName, "");
  EXPECT_EQ(AnswersFault::kNone, LoadAnswers(*quiz).fault);
  SetAnswers({"a", "", ""});
  const AnswersResult result = SaveAnswers(*quiz);
  EXPECT_FALSE(result.besideUnreadFile);
  EXPECT_EQ("a\r\n\r\n\r\n", ReadAll(kFileName));
}

// Every save goes through one temporary name next to the file; one left by
// an interrupted save is removed at start.
TEST_F(AnswersFile, OneTemporaryNameAndNoLeftover) {
  WriteFileBytes(kTemporaryName, "half a sav");
  WriteFileBytes(kFileName, "whole\r\n");
  EXPECT_EQ((Lines{"whole", "", ""}), Load());
  EXPECT_EQ((Lines{kFileName}), Entries(directory)) << "the leftover went at start";
  for (int save = 0; save < 5; ++save) {
    SetAnswers({"save " + std::to_string(save), "", ""});
    SaveAnswers(*quiz);
  }
  EXPECT_EQ((Lines{kFileName}), Entries(directory));
  // The temporary file is the one held open while a save writes: held by
  // another program, the save fails and says so, and the file stays whole.
  WriteFileBytes(kTemporaryName, "");
  {
    HANDLE holder = CreateFileA(kTemporaryName, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    SetAnswers({"blocked", "", ""});
    EXPECT_EQ(AnswersFault::kInUse, SaveAnswers(*quiz).fault);
    CloseHandle(holder);
  }
  EXPECT_EQ("save 4\r\n\r\n\r\n", ReadAll(kFileName));
}

// A save that fails says why, in the terms the player is told, and leaves the
// previous file whole.
TEST_F(AnswersFile, FailedSaveSaysWhy) {
  struct Case {
    const char* what;
    void (*arrange)();
    AnswersFault fault;
  } cases[] = {
      {"read-only file", [] { SetFileAttributesA(kFileName, FILE_ATTRIBUTE_READONLY); }, AnswersFault::kReadOnly},
      {"disk full",
       [] {
         writesBeforeFailure = 1;
         failShort = false;
         failWrites = true;
       },
       AnswersFault::kDiskFull},
      {"short write",
       [] {
         writesBeforeFailure = 1;
         failShort = true;
         failWrites = true;
       },
       AnswersFault::kOther},
      // A directory where the temporary file must go: Windows refuses access.
      {"access refused", [] { CreateDirectoryA(kTemporaryName, nullptr); }, AnswersFault::kAccessDenied},
  };
  for (const Case& c : cases) {
    WriteFileBytes(kFileName, kOldContent);
    c.arrange();
    SetAnswers({"nouvelle", "x", "y"});
    const AnswersResult result = SaveAnswers(*quiz);
    EXPECT_EQ(static_cast<int>(c.fault), static_cast<int>(result.fault)) << c.what << ", error " << result.error;
    EXPECT_NE(0u, result.error) << c.what;
    EXPECT_STREQ(kFileName, result.file) << c.what;
    EXPECT_EQ(kOldContent, ReadAll(kFileName)) << c.what;
    failWrites = false;
    SetFileAttributesA(kFileName, FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(kTemporaryName);
    EXPECT_EQ((Lines{kFileName}), Entries(directory)) << c.what;
  }
  EXPECT_EQ(AnswersFault::kNone, SaveAnswers(*quiz).fault);
  EXPECT_EQ("nouvelle\r\nx\r\ny\r\n", ReadAll(kFileName));
}

}  // namespace
