#include "app/player.h"

#include "app/globals.h"
#include "app/header_panel.h"
#include "app/main_window.h"
#include "app/one_run.h"
#include "app/question_panel.h"
#include "quiz/load_quiz.h"
#include "quiz/quiz_document.h"
#include "resources/resource_ids.h"

namespace {

const char kCaption[] = "Brolt information";
const char kMainWindowFailed[] =
    "Erreur dans la cr\xE9"
    "ation de la fen\xEA"
    "tre principale";
const char kPanelFailed[] =
    "Erreur dans la cr\xE9"
    "ation des panneaux du quiz";
constexpr int kExitWindowFailed = 1;
HWND mainWindow = nullptr;

void Complain(const char* text) {
  MessageBoxA(nullptr, text, kCaption, MB_ICONINFORMATION);
}

// Creates the windows; false (after saying so) when one of them cannot be made.
bool CreateWindows(HINSTANCE instance) {
  mainWindow = CreateWindowExA(0, kMainWindowClass, quizDocument->title, kMainWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                               kMainWindowWidth, kMainWindowHeight, nullptr, nullptr, instance, nullptr);
  if (mainWindow == nullptr) {
    Complain(kMainWindowFailed);
    return false;
  }
  CenterWindowOver(mainWindow, GetDesktopWindow());

  headerPanelWindow = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_HEADER_PANEL), mainWindow, HeaderPanelProc, 0);
  if (headerPanelWindow == nullptr) {
    Complain(kPanelFailed);
    return false;
  }
  ShowWindow(headerPanelWindow, SW_SHOWNORMAL);
  // The question panel rates the saved answers while it starts, and the
  // ratings write the score into the header: the header must be known first.
  quizDocument->headerPanel = headerPanelWindow;

  questionPanelWindow =
      CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_QUESTION_PANEL), mainWindow, QuestionPanelProc, 0);
  if (questionPanelWindow == nullptr) {
    Complain(kPanelFailed);
    return false;
  }
  LayOutMainWindow(mainWindow);  // the panels exist now: give them their places before showing
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  ShowWindow(questionPanelWindow, SW_SHOWNORMAL);
  PublishMainWindow(mainWindow);  // a later start of this quiz here brings it forward
  return true;
}

}  // namespace

int StartPlayer(HINSTANCE instance) {
  // Another run of this quiz that writes the same answers file: it was
  // brought forward instead, and this start ends here.
  if (!ClaimAnswersFile()) return 0;
  if (!RegisterMainWindowClass(instance)) {
    Complain(kMainWindowFailed);
    return 0;
  }
  mainBrush = CreateSolidBrush(RGB(212, 208, 200));
  quizDocument = new QuizDocument();
  LoadQuiz(*quizDocument);
  if (!CreateWindows(instance)) {
    StopPlayer();
    return kExitWindowFailed;
  }
  return 0;
}

void StopPlayer() {
  // A modeless panel is destroyed, not ended: its destruction deletes the
  // picture it shows.
  if (questionPanelWindow != nullptr) DestroyWindow(questionPanelWindow);
  questionPanelWindow = nullptr;
  if (headerPanelWindow != nullptr) DestroyWindow(headerPanelWindow);  // deletes headerBrush and the link font
  headerPanelWindow = nullptr;
  // Last the main window, so that the process holds nothing of the player's
  // any more (its destruction posts a quit that no loop reads).
  if (mainWindow != nullptr) DestroyWindow(mainWindow);
  mainWindow = nullptr;
  DeleteObject(mainBrush);
  mainBrush = nullptr;
  delete quizDocument;
  quizDocument = nullptr;
  ReleaseAnswersFile();
}
