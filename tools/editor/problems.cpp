// The problems list: the builder's own checks (LoadQuizFolder, then
// PackQuizResources, as its build runs them, and the texts the player's
// header cuts, which its build tells last) on the quiz in memory, run in the
// background once the author pauses, each problem in the builder's words and
// leading to the field it is about; the lines of an opened manifest that the
// editor keeps as written without reading them are named by their line.
#include <algorithm>

#include "tools/editor/background.h"
#include "tools/editor/editor.h"
#include "tools/editor/editor_ids.h"
#include "tools/editor/served_folder.h"
#include "tools/windows/console.h"

namespace {

constexpr UINT_PTR kCheckTimer = 1;
constexpr UINT kCheckPause = 300;  // milliseconds without an edit before the checks run

struct Problem {
  bool error;
  std::wstring place;  // "Question 2 : réponse"
  std::wstring text;   // the builder's message
  int control;         // the field to go to, 0 for none
  int question;        // the question to choose first, -1 for none
  int code;            // the score whose code to choose first, -1 for none
};

std::vector<Problem> problems;
unsigned checkGeneration = 0;  // of the checks last asked for
const wchar_t kChecking[] = L"vérification en cours…";

// Where a field of the manifest is typed in the editor.
struct FieldPlace {
  Key key;
  int control;
  const wchar_t* name;
};
const FieldPlace kFieldPlaces[] = {
    {kTitle, IDC_TITLE, L"titre"},
    {kAuthor, IDC_AUTHOR, L"auteur"},
    {kExplanation, IDC_EXPLANATION, L"explication"},
    {kExtra1, IDC_EXTRA1, L"texte supplémentaire 1"},
    {kExtra2, IDC_EXTRA2, L"texte supplémentaire 2"},
    {kVariant, IDC_VARIANT, L"variante"},
    {kAnswers, IDC_ANSWERS, L"réponses par question"},
    {kHintMode, IDC_HINT_MODE, L"mode des indices"},
    {kColour, IDC_COLOUR, L"couleur du panneau"},
    {kWebAddress, IDC_WEB_ADDRESS, L"adresse web"},
    {kIgnoreAccents, IDC_IGNORE_ACCENTS, L"accents et majuscules ignorés"},
    {kAcceptSecond, IDC_ACCEPT_SECOND, L"deuxième réponse acceptée"},
    {kPicture, IDC_QUESTIONS, L"image"},
    {kAnswer, IDC_ANSWER, L"réponse"},
    {kAltAnswer, IDC_ALT_ANSWER, L"deuxième réponse"},
    {kThirdText, IDC_THIRD_TEXT, L"troisième texte"},
    {kHint, IDC_HINT, L"indice"},
    {kSecondHint, IDC_SECOND_HINT, L"deuxième indice"},
    {kCode, IDC_CODE, L"code"},
};

const FieldPlace* PlaceOf(Key key) {
  for (const FieldPlace& place : kFieldPlaces) {
    if (place.key == key) return &place;
  }
  return nullptr;
}

std::wstring Capitalised(std::wstring text) {
  if (!text.empty()) CharUpperBuffW(&text[0], 1);
  return text;
}

// The problem a diagnostic names, in the words of the field it leads to.
Problem ProblemOf(const Diagnostic& diagnostic, const ComposedManifest& manifest) {
  Problem problem = {diagnostic.error, L"Quiz", Wide(diagnostic.text), 0, -1, -1};
  const ManifestLine info = DiagnosticSubject(diagnostic, manifest);
  const FieldPlace* place = PlaceOf(info.key);
  const std::wstring question = L"Question " + std::to_wstring(info.question + 1);
  switch (info.kind) {
    case kLineHeaderField:
      problem.place = Capitalised(place->name);
      problem.control = place->control;
      break;
    case kLineQuestion:
      problem.place = question;
      problem.question = info.question;
      problem.control = IDC_QUESTIONS;
      break;
    case kLineQuestionField:
      problem.place = question + L" : " + place->name;
      problem.question = info.question;
      problem.control = place->control;
      break;
    case kLineCodes:
      problem.place = L"Codes";
      problem.control = IDC_CODES;
      break;
    case kLineCode:
      problem.place = L"Code du score " + std::to_wstring(info.code + 1);
      problem.code = info.code;
      problem.control = IDC_CODE;
      break;
    case kLineKept:  // a line the editor keeps as written: named as the file has it, with its question
      problem.place = Wide(DiagnosticPlace(diagnostic));
      problem.question = info.question;
      problem.control = info.question >= 0 ? IDC_QUESTIONS : 0;
      break;
    default: break;
  }
  return problem;
}

void ShowSummary(const Report& report) {
  std::string summary;
  if (report.errors == 0 && report.warnings == 0) {
    summary = "aucun : le quiz peut être créé.";
  } else {
    summary = Count(report.errors, "erreur", "erreurs") + ", " +
              Count(report.warnings, "avertissement", "avertissements") +
              (report.errors > 0 ? " : à corriger avant de créer le quiz (double-clic : aller au champ)."
                                 : " : le quiz peut être créé.");
  }
  SetDlgItemTextW(panelWindow, IDC_PROBLEM_SUMMARY, Wide(summary).c_str());
}

void ShowProblems() {
  HWND list = GetDlgItem(panelWindow, IDC_PROBLEMS);
  ListView_SetItemCountEx(list, static_cast<int>(problems.size()), 0);
  InvalidateRect(list, nullptr, TRUE);
}

void GiveText(NMLVDISPINFOW* info, const std::wstring& text) {
  if (!(info->item.mask & LVIF_TEXT) || info->item.cchTextMax <= 0) return;
  lstrcpynW(info->item.pszText, text.c_str(), info->item.cchTextMax);
}

void ProblemDisplay(NMLVDISPINFOW* info) {
  const int k = info->item.iItem;
  if (k < 0 || k >= static_cast<int>(problems.size())) return;
  const Problem& problem = problems[k];
  switch (info->item.iSubItem) {
    case 0: GiveText(info, problem.error ? L"erreur" : L"attention"); break;
    case 1: GiveText(info, problem.place); break;
    default: GiveText(info, problem.text); break;
  }
}

}  // namespace

void ScheduleChecks() {
  SetTimer(panelWindow, kCheckTimer, kCheckPause, nullptr);
}

void RunChecks() {
  KillTimer(panelWindow, kCheckTimer);
  const std::string folder = quizFolder.empty() ? kUnsavedFolder : Utf8(quizFolder.c_str());
  RequestChecks(++checkGeneration, folder, ComposeManifest(editorQuiz, kManifestComment), PicturesOf(editorQuiz));
}

void OnChecked(const CheckResult& result) {
  if (result.generation != checkGeneration) return;  // the quiz has changed since: newer checks are coming
  problems.clear();
  for (const Diagnostic& diagnostic : result.report.items) problems.push_back(ProblemOf(diagnostic, result.manifest));
  // Errors first, each kind in the order found, as the command line lists them.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const Problem& a, const Problem& b) { return a.error && !b.error; });
  ShowProblems();
  ShowSummary(result.report);
}

void ShowChecking() {
  problems.clear();
  ShowProblems();
  SetDlgItemTextW(panelWindow, IDC_PROBLEM_SUMMARY, kChecking);
}

void CreateProblemColumns(HWND list) {
  const struct {
    const wchar_t* title;
    int width;
  } columns[] = {{L"Type", 70}, {L"Où", 170}, {L"Problème", 700}};
  for (int k = 0; k < 3; ++k) {
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(columns[k].title);
    column.cx = columns[k].width;
    column.iSubItem = k;
    SendMessageW(list, LVM_INSERTCOLUMNW, k, reinterpret_cast<LPARAM>(&column));
  }
}

LRESULT OnProblemsNotify(NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOW: ProblemDisplay(reinterpret_cast<NMLVDISPINFOW*>(header)); return 0;
    case NM_DBLCLK: {
      const int item = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
      if (item >= 0) GoToProblem(item);
      return 0;
    }
    default: return 0;
  }
}

void GoToProblem(int index) {
  if (index < 0 || index >= static_cast<int>(problems.size())) return;
  const Problem problem = problems[index];  // choosing a question may run the checks again
  if (problem.question >= 0 && problem.question < static_cast<int>(editorQuiz.questions.size())) {
    SelectQuestion(problem.question);
  }
  if (problem.code >= 0 && problem.code < static_cast<int>(editorQuiz.codes.size())) SelectCode(problem.code);
  if (problem.control != 0) FocusControl(problem.control);
}
