// The question panel and its answer box in this process: what cannot be seen
// from outside (where a selection comes from, what a swallowed key leaves) and
// a quiz without questions.
#include "app/question_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/control_ids.h"
#include "app/globals.h"
#include "app/header_panel.h"
#include "quiz/quiz_document.h"
#include "resources/resource_ids.h"

namespace {

class Panels : public ::testing::Test {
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
  EXPECT_STREQ("Image n\xB0" "3", entry);
  EXPECT_EQ(0, SendMessageA(list, CB_GETCURSEL, 0, 0));
}

}  // namespace
