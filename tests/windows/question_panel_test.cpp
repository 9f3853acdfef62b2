// The question panel and its answer box in this process: what cannot be seen
// from outside (where a selection comes from, what a swallowed key leaves) and
// a quiz without questions.
#include "app/question_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/header_panel.h"
#include "app/player.h"
#include "checking/verdict.h"
#include "common/control_ids.h"
#include "quiz/quiz_document.h"
#include "resources/resource_ids.h"
#include "tests/windows/brush_color.h"
#include "tests/windows/gdi_objects.h"
#include "tests/windows/message_box_watcher.h"
#include "tests/windows/test_files.h"

namespace {

// A fresh temporary current directory, where the answers file goes.
class InTemporaryDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    char base[MAX_PATH];
    ASSERT_NE(0u, GetTempPathA(sizeof base, base));
    char unique[MAX_PATH];
    ASSERT_NE(0u, GetTempFileNameA(base, "qpt", 0, unique));
    DeleteFileA(unique);
    directory = unique;
    ASSERT_TRUE(CreateDirectoryA(directory.c_str(), nullptr));
    GetCurrentDirectoryA(sizeof previousDirectory, previousDirectory);
    ASSERT_TRUE(SetCurrentDirectoryA(directory.c_str()));
  }
  void TearDown() override {
    SetCurrentDirectoryA(previousDirectory);
    RemoveTree(directory);
  }
  std::string directory;
  char previousDirectory[MAX_PATH] = {};
};

// This program is question_panel_test.exe, so its answers file is:
constexpr char kAnswersFile[] = "question_panel_test.txt";

class Panels : public InTemporaryDirectory {
 protected:
  void Open(int questions) {
    quizDocument = new QuizDocument();
    quizDocument->questionCount = questions;
    for (int i = 0; i < questions; ++i) AppendQuestion(quizDocument->questions, i == 0 ? "CHAT" : "CHIEN", "", "");
    owner = CreateWindowExA(0, "Static", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 670, 640, nullptr, nullptr,
                            nullptr, nullptr);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    headerPanelWindow = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_HEADER_PANEL), owner, HeaderPanelProc, 0);
    quizDocument->headerPanel = headerPanelWindow;
    questionPanelWindow =
        CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_QUESTION_PANEL), owner, QuestionPanelProc, 0);
    ASSERT_NE(nullptr, questionPanelWindow);
    ShowWindow(questionPanelWindow, SW_SHOWNORMAL);
    box = GetDlgItem(questionPanelWindow, IDC_ANSWER_BOX);
  }
  void TearDown() override {
    DestroyWindow(owner);
    delete quizDocument;
    quizDocument = nullptr;
    headerPanelWindow = questionPanelWindow = nullptr;
    InTemporaryDirectory::TearDown();
  }
  std::string Text(int id) {
    char text[300] = {};
    GetDlgItemTextA(questionPanelWindow, id, text, sizeof text);
    return text;
  }
  void Command(int id, int code = BN_CLICKED) {
    SendMessageA(questionPanelWindow, WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(GetDlgItem(questionPanelWindow, id)));
  }

  HWND owner = nullptr;
  HWND box = nullptr;
};

TEST_F(Panels, FocusSelectsTheWholeAnswer) {
  Open(2);
  SetFocus(GetDlgItem(questionPanelWindow, IDC_NEXT_BUTTON));
  SetWindowTextA(box, "une reponse");
  SendMessageA(box, EM_SETSEL, 3, 3);
  SetFocus(box);
  DWORD start = 0, end = 0;
  SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(0u, start);
  EXPECT_EQ(11u, end);
}

TEST_F(Panels, EnterAndTabNeverEnterTheText) {
  Open(2);
  SetFocus(box);
  SetWindowTextA(box, "");
  for (WPARAM key : {WPARAM('c'), WPARAM(VK_TAB), WPARAM('h'), WPARAM(VK_RETURN), WPARAM('a'), WPARAM('t')}) {
    SendMessageA(box, WM_CHAR, key, 1);
  }
  EXPECT_EQ("chat", Text(IDC_ANSWER_BOX));
  EXPECT_EQ("?", Text(IDC_VERDICT)) << "typing alone rates nothing";
  SendMessageA(box, WM_KEYUP, VK_RETURN, 0xC0000001);
  EXPECT_EQ("BRAVO", Text(IDC_VERDICT)) << "Enter rates on release";
  EXPECT_EQ(1u, quizDocument->questions.head->found);
}

TEST_F(Panels, LosingTheFocusRatesTheAnswer) {
  Open(2);
  SetFocus(box);
  SetWindowTextA(box, "chats");
  SetFocus(GetDlgItem(questionPanelWindow, IDC_NEXT_BUTTON));
  EXPECT_EQ("Quasiment", Text(IDC_VERDICT));
}

TEST_F(Panels, QuizWithoutQuestionsGoesNowhere) {
  Open(0);
  for (int slot = 0; slot < kMaxQuestions; ++slot) std::strcpy(quizDocument->typedAnswers[slot], "x");
  SetWindowTextA(box, "typed");
  Command(IDC_PREV_BUTTON);
  Command(IDC_NEXT_BUTTON);
  Command(IDC_PICTURE_LIST, CBN_SELCHANGE);
  EXPECT_EQ(0, currentQuestion);
  EXPECT_EQ("typed", Text(IDC_ANSWER_BOX));
  for (int slot = 0; slot < kMaxQuestions; ++slot) EXPECT_STREQ("x", quizDocument->typedAnswers[slot]) << slot;
  EXPECT_EQ(0, SendDlgItemMessageA(questionPanelWindow, IDC_PICTURE_LIST, CB_GETCOUNT, 0, 0));
}

TEST_F(Panels, ListHoldsOneEntryPerQuestion) {
  Open(3);
  HWND list = GetDlgItem(questionPanelWindow, IDC_PICTURE_LIST);
  ASSERT_EQ(3, SendMessageA(list, CB_GETCOUNT, 0, 0));
  char entry[32] = {};
  SendMessageA(list, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(entry));
  EXPECT_STREQ(
      "Image n\xB0"
      "3",
      entry);
  EXPECT_EQ(0, SendMessageA(list, CB_GETCURSEL, 0, 0));
}

TEST_F(Panels, VerdictLabelIsColouredByItsWord) {
  Open(2);
  const QuizDocument& quiz = *quizDocument;
  constexpr COLORREF kUntouched = RGB(1, 2, 3);
  struct Case {
    const char* word;
    HBRUSH brush;     // the label's fill; none leaves the default colours
    COLORREF fill;    // that brush's colour
    COLORREF behind;  // the background of the characters
  } cases[] = {
      {kVerdictAnagram, quiz.anagramBrush, RGB(255, 100, 0), RGB(255, 0, 0)},
      {kVerdictRight, quiz.rightBrush, RGB(0, 255, 0), RGB(0, 255, 0)},
      {kVerdictWrong, quiz.wrongBrush, RGB(255, 0, 0), RGB(255, 0, 0)},
      {kVerdictUnknown, nullptr, 0, kUntouched},
      {"Quasiment", quiz.nearBrush, RGB(255, 203, 38), RGB(255, 0, 0)},
      {"Presque", quiz.nearBrush, RGB(255, 203, 38), RGB(255, 0, 0)},
      {"Trop long", quiz.nearBrush, RGB(255, 203, 38), RGB(255, 0, 0)},
      {"Trop court", quiz.nearBrush, RGB(255, 203, 38), RGB(255, 0, 0)},
      {"pas loin", quiz.nearBrush, RGB(255, 203, 38), RGB(255, 0, 0)},
      {"y a de l'id\xE9"
       "e",
       quiz.nearBrush, RGB(255, 203, 38), RGB(255, 0, 0)},
  };
  HWND verdict = GetDlgItem(questionPanelWindow, IDC_VERDICT);
  HDC context = CreateCompatibleDC(nullptr);
  for (const Case& c : cases) {
    SetWindowTextA(verdict, c.word);
    SetBkColor(context, kUntouched);
    const HBRUSH answered = reinterpret_cast<HBRUSH>(SendMessageA(
        questionPanelWindow, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context), reinterpret_cast<LPARAM>(verdict)));
    if (c.brush != nullptr) {
      EXPECT_EQ(c.brush, answered) << c.word;
      EXPECT_EQ(c.behind, GetBkColor(context)) << c.word;
    } else {  // the dialog's default colours, none of the verdict's
      for (HBRUSH verdictBrush : {quiz.anagramBrush, quiz.rightBrush, quiz.wrongBrush, quiz.nearBrush}) {
        EXPECT_NE(verdictBrush, answered) << c.word;
      }
      EXPECT_NE(RGB(255, 0, 0), GetBkColor(context)) << c.word;
      EXPECT_NE(RGB(0, 255, 0), GetBkColor(context)) << c.word;
    }
    if (c.brush != nullptr) {
      EXPECT_EQ(c.fill, BrushColor(answered)) << c.word;
    }
  }
  DeleteDC(context);
}

// "Sauver" saves what is in the answer box; F2 saves the answers as they were
// stored, without the text typed since the question was shown.
TEST_F(Panels, SauverStoresTheAnswerBoxFirstAndF2DoesNot) {
  Open(2);
  SetWindowTextA(box, "CHAT");
  SendMessageA(box, WM_KEYUP, VK_F2, 0xC0000001);
  EXPECT_EQ("\r\n\r\n", ReadAll(kAnswersFile)) << "F2 stores nothing first";
  HWND save = GetDlgItem(headerPanelWindow, IDC_SAVE_BUTTON);
  SendMessageA(headerPanelWindow, WM_COMMAND, MAKEWPARAM(IDC_SAVE_BUTTON, BN_CLICKED), reinterpret_cast<LPARAM>(save));
  EXPECT_EQ("CHAT\r\n\r\n", ReadAll(kAnswersFile)) << "Sauver stores the box, then saves";
}

// The answer box takes no more than a slot holds: a long paste is cut where
// the player sees it.
TEST_F(Panels, AnswerBoxTakesAtMostASlot) {
  Open(2);
  const std::string pasted(10000, 'P');
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, pasted.size() + 1);
  std::memcpy(GlobalLock(memory), pasted.c_str(), pasted.size() + 1);
  GlobalUnlock(memory);
  SetClipboardData(CF_TEXT, memory);
  CloseClipboard();
  SetFocus(box);
  SetWindowTextA(box, "");
  SendMessageA(box, WM_PASTE, 0, 0);
  EXPECT_EQ(kMaxTextLength, GetWindowTextLengthA(box));
  SendMessageA(box, WM_CHAR, 'X', 1);
  EXPECT_EQ(std::string(kMaxTextLength, 'P'), Text(IDC_ANSWER_BOX)) << "a key past the limit adds nothing";
}

// The whole player in this process, started and stopped as the program entry
// does, on the built-in quiz of two questions and the pictures linked into this
// program (401 and 402).
class Player : public InTemporaryDirectory {
 protected:
  void Start() {
    ASSERT_EQ(0, StartPlayer(GetModuleHandleA(nullptr)));
    ASSERT_NE(nullptr, questionPanelWindow);
    mainWindow = GetParent(questionPanelWindow);
    box = GetDlgItem(questionPanelWindow, IDC_ANSWER_BOX);
  }
  void TearDown() override {
    Stop();
    InTemporaryDirectory::TearDown();
  }
  // Stops the player as its entry does.
  void Stop() {
    if (quizDocument == nullptr) return;
    StopPlayer();
    EXPECT_FALSE(IsWindow(mainWindow));
    Pump();
  }
  // Runs this thread's messages as the player's loop does; true when the quit
  // message came.
  bool Pump() {
    bool quit = false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit = true;
        continue;
      }
      if (questionPanelWindow != nullptr && IsDialogMessageA(questionPanelWindow, &message)) continue;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    return quit;
  }
  void Next() {
    SendMessageA(questionPanelWindow, WM_COMMAND, MAKEWPARAM(IDC_NEXT_BUTTON, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(questionPanelWindow, IDC_NEXT_BUTTON)));
  }
  // Closes the main window; true when the player then quits.
  bool Close() {
    SendMessageA(mainWindow, WM_CLOSE, 0, 0);
    return Pump();
  }
  std::string Score() {
    char text[64] = {};
    GetDlgItemTextA(headerPanelWindow, IDC_SCORE, text, sizeof text);
    return text;
  }

  HWND mainWindow = nullptr;
  HWND box = nullptr;
};

// Every GDI object the player makes has an owner that releases it: after a
// whole run, pictures shown and replaced, the process has the objects it had
// before the window was made.
TEST_F(Player, ClosingGivesBackEveryGdiObject) {
  std::string why;
  ASSERT_TRUE(ProveGdiCounterMoves(&why)) << why;
  // One run of the player; returns the live objects while its window is up.
  const auto run = [this] {
    Start();
    Pump();
    const int running = LiveGdiObjects();
    for (int step = 0; step < 5; ++step) Next();  // each shows the other picture
    SetWindowTextA(box, "CHAT");
    EXPECT_TRUE(Close());
    Stop();
    return running;
  };
  // Wine keeps what it makes for the first windows of a process (cached
  // device contexts with their regions and bitmaps, the system colours'
  // brushes and pens: about 180 objects here, none of them the player's).
  // A first run pays for them; the second one must give back all it made.
  const int fresh = LiveGdiObjects();
  run();
  const int before = LiveGdiObjects();
  const int running = run();
  const int after = LiveGdiObjects();
  std::printf(
      "live GDI objects: %d in a fresh process, %d after a first run; %d before the window, %d running, "
      "%d after the close\n",
      fresh, before, before, running, after);
  EXPECT_GT(running, before) << "the counter sees the player's objects";
  EXPECT_EQ(before, after);
}

// The answers file exists but another program holds it when the player
// starts: the player says so once, never writes over it, and loses none of
// the answers typed meanwhile.
TEST_F(Player, AnswersFileHeldAtStartIsToldAndKept) {
  const std::string saved = "CHAT\r\nCHIEN\r\n\r\n\r\n\r\n\r\n\r\n";  // the built-in quiz has 7 questions
  {
    std::FILE* file = std::fopen(kAnswersFile, "wb");
    ASSERT_NE(nullptr, file);
    std::fwrite(saved.data(), 1, saved.size(), file);
    std::fclose(file);
  }
  HANDLE holder = CreateFileA(kAnswersFile, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  MessageBoxWatcher watcher;
  Start();
  Pump();
  for (int wait = 0; wait < 100 && watcher.Seen().empty(); ++wait) {
    Sleep(20);
    Pump();
  }
  const std::vector<SeenMessageBox> seen = watcher.Stop();
  ASSERT_EQ(1u, seen.size());
  EXPECT_NE(std::string::npos, seen[0].text.find(kAnswersFile)) << seen[0].text;
  EXPECT_NE(std::string::npos, seen[0].text.find("fichier utilis\xE9 par un autre programme")) << seen[0].text;
  EXPECT_NE(std::string::npos, seen[0].text.find("question_panel_test (nouvelles r\xE9ponses).txt")) << seen[0].text;
  EXPECT_TRUE(seen[0].hasOwner) << "shown over the quiz's window";
  EXPECT_EQ(" 0 / 7", Score());

  CloseHandle(holder);
  // The file can be read at the first save: its answers come back, rated.
  SendMessageA(box, WM_KEYUP, VK_F2, 0xC0000001);
  EXPECT_EQ(saved, ReadAll(kAnswersFile));
  char text[300] = {};
  GetWindowTextA(box, text, sizeof text);
  EXPECT_STREQ("CHAT", text) << "the question on show gets its answer back";
  GetDlgItemTextA(questionPanelWindow, IDC_VERDICT, text, sizeof text);
  EXPECT_STRNE(kVerdictUnknown, text) << "and it is rated";
}

TEST_F(Player, FailedSaveIsToldAndClosingAsks) {
  const char kOld[] = "ancienne\r\n\r\n";
  {
    std::FILE* file = std::fopen(kAnswersFile, "wb");
    ASSERT_NE(nullptr, file);
    std::fputs(kOld, file);
    std::fclose(file);
  }
  ASSERT_TRUE(SetFileAttributesA(kAnswersFile, FILE_ATTRIBUTE_READONLY));
  Start();
  Pump();
  SetWindowTextA(box, "CHAT");
  {
    MessageBoxWatcher watcher;
    SendMessageA(box, WM_KEYUP, VK_F2, 0xC0000001);
    const std::vector<SeenMessageBox> seen = watcher.Stop();
    ASSERT_EQ(1u, seen.size()) << "F2 that fails says so";
    EXPECT_NE(std::string::npos, seen[0].text.find(kAnswersFile)) << seen[0].text;
    EXPECT_NE(std::string::npos, seen[0].text.find("fichier en lecture seule")) << seen[0].text;
    EXPECT_EQ(std::vector<int>{IDOK}, seen[0].buttonIds);
  }
  {
    MessageBoxWatcher watcher({IDCANCEL});
    EXPECT_FALSE(Close()) << "Cancel goes back to the quiz";
    const std::vector<SeenMessageBox> seen = watcher.Stop();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ((std::vector<int>{IDYES, IDNO, IDCANCEL}), seen[0].buttonIds);
    EXPECT_NE(std::string::npos, seen[0].text.find("fichier en lecture seule")) << seen[0].text;
  }
  EXPECT_TRUE(IsWindowVisible(mainWindow));
  {
    MessageBoxWatcher watcher({IDYES, IDNO});
    EXPECT_TRUE(Close()) << "try again, then quit without saving";
    EXPECT_EQ(2u, watcher.Stop().size()) << "the second try failed too and asked again";
  }
  EXPECT_EQ(kOld, ReadAll(kAnswersFile)) << "the old file stays whole";
  // Once the file may be written, closing saves and quits without a word.
  SetFileAttributesA(kAnswersFile, FILE_ATTRIBUTE_NORMAL);
  {
    MessageBoxWatcher watcher;
    EXPECT_TRUE(Close());
    EXPECT_TRUE(watcher.Stop().empty());
  }
  EXPECT_EQ("CHAT\r\n\r\n\r\n\r\n\r\n\r\n\r\n", ReadAll(kAnswersFile));
}

}  // namespace
