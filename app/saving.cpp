#include "app/saving.h"

#include <cstdio>
#include <cstring>

#include "app/globals.h"
#include "app/question_panel.h"
#include "progress/answers_file.h"
#include "resources/resource_ids.h"

namespace {

const char kCaption[] = "Brolt information";
// Code page 1252 bytes: \xAB and \xBB are the French quotation marks.
const char kSaveFailed[] =
    "Les r\xE9ponses n'ont pas pu \xEAtre enregistr\xE9"
    "es dans \xAB %s \xBB : %s.\n\n"
    "Elles restent dans le quiz tant qu'il est ouvert ; le fichier pr\xE9"
    "c\xE9"
    "dent n'a pas \xE9t\xE9 modifi\xE9.";
// The close question's buttons say what each does, in French whatever the
// system's language: they are the player's own (IDD_CLOSE_QUESTION).
const char kCloseFailed[] =
    "Les r\xE9ponses n'ont pas pu \xEAtre enregistr\xE9"
    "es dans \xAB %s \xBB : %s.\n\nVoulez-vous r\xE9"
    "essayer ?";
const char kUnread[] =
    "Les r\xE9ponses enregistr\xE9"
    "es dans \xAB %s \xBB n'ont pas pu \xEAtre lues : %s.\n\n"
    "Ce fichier ne sera pas remplac\xE9. Il sera relu au premier enregistrement : s'il peut l'\xEAtre, "
    "ses r\xE9ponses compl\xE8teront les v\xF4tres ; sinon, vos r\xE9ponses seront enregistr\xE9"
    "es \xE0 c\xF4t\xE9, "
    "dans \xAB %s \xBB.";
const char kUnreadWithBeside[] =
    "\n\nLes r\xE9ponses qu'il contient d\xE9j\xE0 ont \xE9t\xE9 reprises : elles comptent dans le score.";
const char kFromBeside[] =
    "Des r\xE9ponses enregistr\xE9"
    "es \xE0 c\xF4t\xE9 de \xAB %s \xBB, dans \xAB %s \xBB, ont \xE9t\xE9 reprises : elles sont plus r\xE9"
    "centes que celles du fichier et comptent dans le score.\n\nAu prochain enregistrement, elles iront dans "
    "\xAB %s \xBB, et \xAB %s \xBB sera supprim\xE9.";

// The cause in the player's words; `buffer` holds the one with a code.
const char* Cause(const AnswersResult& result, char (&buffer)[64]) {
  switch (result.fault) {
    case AnswersFault::kAccessDenied: return "acc\xE8s refus\xE9";
    case AnswersFault::kReadOnly: return "fichier en lecture seule";
    case AnswersFault::kDiskFull: return "disque plein";
    case AnswersFault::kInUse: return "fichier utilis\xE9 par un autre programme";
    default:
      std::snprintf(buffer, sizeof buffer, "autre erreur (code %lu)", static_cast<unsigned long>(result.error));
      return buffer;
  }
}

// Saves, then has the panel rate the answers that a late read of the file
// brought in, so that the score counts them.
AnswersResult Save() {
  if (quizDocument == nullptr) return AnswersResult();
  const AnswersResult result = SaveAnswers(*quizDocument);
  if (questionPanelWindow != nullptr) RateFilledAnswers(questionPanelWindow, result.filledFromFile);
  return result;
}

void ComposeText(char (&text)[1024], const char* format, const AnswersResult& result) {
  char cause[64];
  std::snprintf(text, sizeof text, format, result.file, Cause(result, cause));
}

// Grows the question's text, and the dialog with it, to the lines the text
// needs (a long file name takes several); the buttons move down.
void FitCloseQuestionText(HWND dialog, const char* text) {
  HWND label = GetDlgItem(dialog, IDC_CLOSE_QUESTION_TEXT);
  RECT place;
  GetWindowRect(label, &place);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
  RECT needed = {0, 0, place.right - place.left, 0};
  HDC context = GetDC(label);
  HGDIOBJ previous = SelectObject(context, reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0)));
  DrawTextA(context, text, -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(context, previous);
  ReleaseDC(label, context);
  const int grow = needed.bottom - (place.bottom - place.top);
  if (grow <= 0) return;
  SetWindowPos(label, nullptr, 0, 0, place.right - place.left, needed.bottom, SWP_NOMOVE | SWP_NOZORDER);
  static const int kButtons[] = {IDYES, IDNO, IDCANCEL};
  for (int id : kButtons) {
    HWND button = GetDlgItem(dialog, id);
    RECT at;
    GetWindowRect(button, &at);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&at), 2);
    SetWindowPos(button, nullptr, at.left, at.top + grow, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  RECT outer;
  GetWindowRect(dialog, &outer);
  SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top + grow,
               SWP_NOMOVE | SWP_NOZORDER);
}

INT_PTR OnCloseQuestionInit(HWND dialog, const char* text) {
  SetDlgItemTextA(dialog, IDC_CLOSE_QUESTION_TEXT, text);
  SendDlgItemMessageA(dialog, IDC_CLOSE_QUESTION_ICON, STM_SETICON,
                      reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_WARNING)), 0);
  FitCloseQuestionText(dialog, text);
  MessageBeep(MB_ICONWARNING);  // as a warning message box does
  return TRUE;
}

// The close question: "Réessayer" (IDYES), "Quitter sans enregistrer"
// (IDNO), "Revenir au quiz" (IDCANCEL, also Escape and the close box). The
// text comes as the dialog's parameter.
INT_PTR CALLBACK CloseQuestionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnCloseQuestionInit(dialog, reinterpret_cast<const char*>(lParam));
    case WM_COMMAND:
      if (LOWORD(wParam) == IDYES || LOWORD(wParam) == IDNO || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
      }
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

void SaveAnswersAndTell(HWND owner) {
  const AnswersResult result = Save();
  if (result.fault == AnswersFault::kNone) return;
  char text[1024];
  ComposeText(text, kSaveFailed, result);
  MessageBoxA(owner, text, kCaption, MB_OK | MB_ICONWARNING);
}

bool SaveAnswersBeforeClosing(HWND owner) {
  for (;;) {
    const AnswersResult result = Save();
    if (result.fault == AnswersFault::kNone) return true;
    char text[1024];
    ComposeText(text, kCloseFailed, result);
    const INT_PTR choice = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CLOSE_QUESTION), owner,
                                           CloseQuestionProc, reinterpret_cast<LPARAM>(text));
    switch (choice) {
      case IDYES: continue;
      case IDNO: return true;
      default:  // "Revenir au quiz", Escape, the close box, or no dialog at all: nothing is lost
        return false;
    }
  }
}

bool HasAnswersToTell(const AnswersResult& result) {
  return result.fault != AnswersFault::kNone || result.answersFromBeside > 0;
}

void TellAnswersAtStart(HWND owner, const AnswersResult& result) {
  if (!HasAnswersToTell(result)) return;
  char cause[64];
  AnswersName beside;
  AnswersBesideName(result.file, beside);
  char text[2048];
  if (result.fault == AnswersFault::kNone) {  // nothing is wrong: answers came back from beside
    std::snprintf(text, sizeof text, kFromBeside, result.file, beside, result.file, beside);
    MessageBoxA(owner, text, kCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  std::snprintf(text, sizeof text, kUnread, result.file, Cause(result, cause), beside);
  if (result.answersFromBeside > 0) std::strncat(text, kUnreadWithBeside, sizeof text - std::strlen(text) - 1);
  MessageBoxA(owner, text, kCaption, MB_OK | MB_ICONWARNING);
}
