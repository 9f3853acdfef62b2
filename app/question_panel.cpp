#include "app/question_panel.h"

#include <cstdio>
#include <cstring>

#include "app/controls.h"
#include "app/globals.h"
#include "app/saving.h"
#include "checking/rate_answer.h"
#include "checking/verdict.h"
#include "common/control_ids.h"
#include "common/quiz_format.h"
#include "pictures/picture_loader.h"
#include "progress/answers_file.h"
#include "quiz/limits.h"
#include "quiz/quiz_document.h"

WNDPROC answerBoxPrevProc = nullptr;

namespace {

// EM_SETSEL's end for "the whole answer": every answer that fits a slot.
constexpr int kAnswerSelectionEnd = kTextSlotSize;
// Posted to the panel once it starts when the answers file could not be read,
// or answers saved beside it were taken back, so that the player is told over
// the quiz's window, once it is on screen.
constexpr UINT WM_APP_ANSWERS_TOLD = WM_APP + 1;
// What the start's read was, until the message above is shown.
AnswersResult answersAtStart;

constexpr ControlEntry kPicture = {
    IDC_PICTURE,      "STATIC",         WS_CHILD | WS_VISIBLE | WS_BORDER | SS_BITMAP | SS_CENTERIMAGE, 5, 5,
    kPictureBoxWidth, kPictureBoxHeight};
constexpr ControlEntry kPrevButton = {
    IDC_PREV_BUTTON, "BUTTON", WS_CHILD | WS_VISIBLE | WS_BORDER | BS_PUSHBUTTON, 5, 490, 60, 20};
constexpr ControlEntry kAnswerBox = {
    IDC_ANSWER_BOX, "EDIT", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_CENTER | ES_AUTOHSCROLL, 170, 490, 230, 20};
constexpr ControlEntry kVerdict = {
    IDC_VERDICT, "STATIC", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_CENTER | SS_CENTERIMAGE, 410, 490, 100, 20};
constexpr ControlEntry kNextButton = {
    IDC_NEXT_BUTTON, "BUTTON", WS_CHILD | WS_VISIBLE | WS_BORDER | BS_PUSHBUTTON, 585, 490, 60, 20};
constexpr ControlEntry kPictureList = {IDC_PICTURE_LIST,
                                       "combobox",
                                       WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_DISABLENOSCROLL,
                                       170,
                                       515,
                                       230,
                                       150};

bool HasQuestions() {
  return quizDocument->questionCount > 0;
}

// Puts stored answer `index` into the answer box.
void PutStoredAnswer(HWND panel, int index) {
  SetDlgItemTextA(panel, IDC_ANSWER_BOX, quizDocument->typedAnswers[index]);
}

void CreatePictureList(HWND panel) {
  HWND list = CreateControl(panel, kPictureList, "");
  SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  for (int i = 0; i < quizDocument->questionCount; ++i) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "Image n\xB0%d", i + 1);
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  }
  SendMessageA(list, CB_SETCURSEL, currentQuestion, 0);
}

INT_PTR OnInitDialog(HWND panel) {
  const AnswersResult loaded = LoadAnswers(*quizDocument);
  if (HasAnswersToTell(loaded)) {
    answersAtStart = loaded;
    PostMessageA(panel, WM_APP_ANSWERS_TOLD, 0, 0);
  }
  CreateControl(panel, kPicture, nullptr);
  CreateControl(panel, kPrevButton, "<--");
  HWND answerBox = CreateControl(panel, kAnswerBox, quizDocument->typedAnswers[0]);
  // A slot holds at most kMaxTextLength characters: a longer paste is cut
  // here, where the player sees it, not silently at the next save.
  SendMessageA(answerBox, EM_LIMITTEXT, kMaxTextLength, 0);
  answerBoxPrevProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(answerBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AnswerBoxProc)));
  CreateControl(panel, kVerdict, kVerdictUnknown);
  CreateControl(panel, kNextButton, "-->");
  currentQuestion = 0;
  // The saved answers count in the score before the player does anything.
  for (int i = 0; i < quizDocument->questionCount; ++i) {
    PutStoredAnswer(panel, i);
    RateAnswer(*quizDocument, panel, i);
  }
  ShowQuestion(panel, currentQuestion);
  CreatePictureList(panel);
  return TRUE;
}

// Leaves the current question for `next`, wrapped into the quiz, keeping what
// was typed. A quiz without questions has nowhere to go.
void MoveTo(HWND panel, int next) {
  if (!HasQuestions()) return;
  StoreCurrentAnswer(*quizDocument, panel, currentQuestion);
  if (next >= quizDocument->questionCount) next = 0;
  if (next < 0) next = quizDocument->questionCount - 1;
  currentQuestion = next;
  ShowQuestion(panel, currentQuestion);
}

void OnListChoice(HWND panel) {
  const int chosen = static_cast<int>(SendDlgItemMessageA(panel, IDC_PICTURE_LIST, CB_GETCURSEL, 0, 0));
  if (chosen < 0 || chosen >= quizDocument->questionCount) return;
  MoveTo(panel, chosen);
}

INT_PTR OnCommand(HWND panel, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case IDC_NEXT_BUTTON: MoveTo(panel, currentQuestion + 1); break;
    case IDC_PREV_BUTTON: MoveTo(panel, currentQuestion - 1); break;
    case IDC_PICTURE_LIST:
      if (HIWORD(wParam) == CBN_SELCHANGE) OnListChoice(panel);
      break;
  }
  return 0;
}

// The verdict label is coloured by the word it shows.
INT_PTR OnStaticColor(HDC context, HWND control) {
  if (GetDlgCtrlID(control) != IDC_VERDICT) return FALSE;
  TextSlot word = {};
  GetWindowTextA(control, word, kTextSlotSize);
  const QuizDocument& quiz = *quizDocument;
  if (std::strcmp(word, kVerdictAnagram) == 0) {
    SetBkColor(context, RGB(255, 0, 0));
    return reinterpret_cast<INT_PTR>(quiz.anagramBrush);
  }
  if (std::strcmp(word, kVerdictRight) == 0) {
    SetBkColor(context, RGB(0, 255, 0));
    return reinterpret_cast<INT_PTR>(quiz.rightBrush);
  }
  if (std::strcmp(word, kVerdictWrong) == 0) {
    SetBkColor(context, RGB(255, 0, 0));
    return reinterpret_cast<INT_PTR>(quiz.wrongBrush);
  }
  if (std::strcmp(word, kVerdictUnknown) == 0) return FALSE;
  SetBkColor(context, RGB(255, 0, 0));
  return reinterpret_cast<INT_PTR>(quiz.nearBrush);
}

// The panel owns the bitmap in its picture control until it is destroyed.
INT_PTR OnDestroy(HWND panel) {
  HBITMAP last = reinterpret_cast<HBITMAP>(
      SendDlgItemMessageA(panel, IDC_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(nullptr)));
  if (last != nullptr) DeleteObject(last);
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK QuestionPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(panel);
    case WM_COMMAND: return OnCommand(panel, wParam);
    case WM_CTLCOLORSTATIC: return OnStaticColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(quizDocument->panelBrush);
    case WM_APP_ANSWERS_TOLD: TellAnswersAtStart(GetAncestor(panel, GA_ROOT), answersAtStart); return TRUE;
    case WM_DESTROY: return OnDestroy(panel);
    default: return FALSE;
  }
}

void ShowQuestion(HWND panel, int index) {
  HWND picture = GetDlgItem(panel, IDC_PICTURE);
  HBITMAP bitmap = LoadPictureResource(nullptr, MAKEINTRESOURCEA(PictureResourceId(index)), kPictureResourceType,
                                       kPictureBoxWidth, kPictureBoxHeight);
  // The control lets go of the old bitmap only once it holds the new one; it
  // hands the old one back, and only then may it be deleted.
  HBITMAP previous =
      reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  if (previous != nullptr && previous != bitmap) DeleteObject(previous);
  if (bitmap == nullptr) {
    // A static paints nothing at all without a bitmap: the panel repaints the
    // place, or the deleted picture would stay on screen.
    RECT place;
    GetWindowRect(picture, &place);
    MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&place), 2);
    RedrawWindow(panel, &place, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  SendDlgItemMessageA(panel, IDC_PICTURE_LIST, CB_SETCURSEL, currentQuestion, 0);
  PutStoredAnswer(panel, currentQuestion);
  RateAnswer(*quizDocument, panel, currentQuestion);
}

LRESULT CALLBACK AnswerBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS: SendMessageA(box, EM_SETSEL, 0, kAnswerSelectionEnd); break;
    case WM_KILLFOCUS: RateAnswer(*quizDocument, GetParent(box), currentQuestion); break;
    case WM_CHAR:
      if (wParam == VK_RETURN || wParam == VK_TAB) return 0;  // never part of an answer
      break;
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
      if (wParam == VK_RETURN) {
        HWND panel = GetParent(box);
        const int selected = static_cast<int>(SendDlgItemMessageA(panel, IDC_PICTURE_LIST, CB_GETCURSEL, 0, 0));
        RateAnswer(*quizDocument, panel, selected);
        return 1;
      }
      if (wParam == VK_F2) SaveAnswersAndTell(GetAncestor(box, GA_ROOT));
      break;
  }
  return CallWindowProcA(answerBoxPrevProc, box, message, wParam, lParam);
}

void RateFilledAnswers(HWND panel, const bool (&filled)[kMaxQuestions]) {
  const int count = quizDocument->questionCount < kMaxQuestions ? quizDocument->questionCount : kMaxQuestions;
  bool any = false;
  for (int i = 0; i < count; ++i) any = any || filled[i];
  if (!any) return;
  // Rating reads the answer box: each answer goes through it, as at start,
  // and the box then gets back what the player had typed, or the question's
  // answer from the file when it was empty.
  TextSlot typed = {};
  GetDlgItemTextA(panel, IDC_ANSWER_BOX, typed, kTextSlotSize);
  for (int i = 0; i < count; ++i) {
    if (!filled[i] || i == currentQuestion) continue;
    PutStoredAnswer(panel, i);
    RateAnswer(*quizDocument, panel, i);
  }
  const bool current = currentQuestion >= 0 && currentQuestion < count;
  if (current && filled[currentQuestion] && typed[0] == '\0') {
    std::memcpy(typed, quizDocument->typedAnswers[currentQuestion], kTextSlotSize);
  }
  SetDlgItemTextA(panel, IDC_ANSWER_BOX, typed);
  if (current) RateAnswer(*quizDocument, panel, currentQuestion);
}
