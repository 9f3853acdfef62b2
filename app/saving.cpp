#include "app/saving.h"

#include <cstdio>

#include "app/globals.h"
#include "app/question_panel.h"
#include "progress/answers_file.h"

namespace {

const char kCaption[] = "Brolt information";
// Code page 1252 bytes: \xAB and \xBB are the French quotation marks.
const char kSaveFailed[] =
    "Les r\xE9ponses n'ont pas pu \xEAtre enregistr\xE9"
    "es dans \xAB %s \xBB : %s.\n\n"
    "Elles restent dans le quiz tant qu'il est ouvert ; le fichier pr\xE9"
    "c\xE9"
    "dent n'a pas \xE9t\xE9 modifi\xE9.";
const char kCloseFailed[] =
    "Les r\xE9ponses n'ont pas pu \xEAtre enregistr\xE9"
    "es dans \xAB %s \xBB : %s.\n\n"
    "Voulez-vous r\xE9"
    "essayer ?\n\n"
    "Oui : r\xE9"
    "essayer d'enregistrer.\n"
    "Non : quitter sans enregistrer les nouvelles r\xE9ponses.\n"
    "Annuler : revenir au quiz.";
const char kUnread[] =
    "Les r\xE9ponses enregistr\xE9"
    "es dans \xAB %s \xBB n'ont pas pu \xEAtre lues : %s.\n\n"
    "Ce fichier ne sera pas remplac\xE9. Il sera relu au premier enregistrement : s'il peut l'\xEAtre, "
    "ses r\xE9ponses compl\xE8teront les v\xF4tres ; sinon, vos r\xE9ponses seront enregistr\xE9"
    "es \xE0 c\xF4t\xE9, "
    "dans \xAB %s \xBB.";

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

int Ask(HWND owner, const char* format, const AnswersResult& result, UINT type) {
  char cause[64];
  char text[1024];
  std::snprintf(text, sizeof text, format, result.file, Cause(result, cause));
  return MessageBoxA(owner, text, kCaption, type);
}

}  // namespace

void SaveAnswersAndTell(HWND owner) {
  const AnswersResult result = Save();
  if (result.fault != AnswersFault::kNone) Ask(owner, kSaveFailed, result, MB_OK | MB_ICONWARNING);
}

bool SaveAnswersBeforeClosing(HWND owner) {
  for (;;) {
    const AnswersResult result = Save();
    if (result.fault == AnswersFault::kNone) return true;
    switch (Ask(owner, kCloseFailed, result, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON1)) {
      case IDYES: continue;
      case IDNO: return true;
      default:  // Cancel, Escape or the box's close button: nothing is lost
        return false;
    }
  }
}

void TellUnreadAnswers(HWND owner, const AnswersResult& result) {
  char cause[64];
  AnswersName beside;
  AnswersBesideName(result.file, beside);
  char text[1536];
  std::snprintf(text, sizeof text, kUnread, result.file, Cause(result, cause), beside);
  MessageBoxA(owner, text, kCaption, MB_OK | MB_ICONWARNING);
}
