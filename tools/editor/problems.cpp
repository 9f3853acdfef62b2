// The problems list: the builder's own checks (LoadQuizFolder, then
// PackQuizResources, as its build runs them, and the texts the player's
// header cuts, which its build tells last) on the quiz in memory, run in the
// background once the author pauses, each problem in the builder's words and
// leading to the field it is about; the lines of an opened manifest that the
// editor keeps as written without reading them are named by their line.
#include <algorithm>

#include "common/quiz_format.h"
#include "tools/builder/quiz_folder.h"
#include "tools/commands/console.h"
#include "tools/editor/background.h"
#include "tools/editor/editor.h"
#include "tools/editor/editor_ids.h"
#include "tools/editor/field_controls.h"
#include "tools/editor/served_folder.h"

namespace {

constexpr UINT_PTR kCheckTimer = 1;
constexpr UINT kCheckPause = 300;  // milliseconds without an edit before the checks run

struct Problem {
  bool error;
  std::wstring place;  // "Question 2 : réponse"
  std::wstring text;   // the builder's message
  int control;         // the field to go to (the setting that mends it, if any), 0 for none
  int question;        // the question to choose first, -1 for none
  int code;            // the score whose code to choose first, -1 for none
};

std::vector<Problem> problems;
unsigned checkGeneration = 0;  // of the checks last asked for
const char kChecking[] = "vérification en cours…";
constexpr COLORREF kErrorColour = RGB(192, 0, 0);

std::wstring Capitalised(std::wstring text) {
  if (!text.empty()) CharUpperBuffW(&text[0], 1);
  return text;
}

// The problem a diagnostic names, in the words of the field it leads to.
Problem ProblemOf(const Diagnostic& diagnostic, const ComposedManifest& manifest) {
  Problem problem = {diagnostic.error, L"Quiz", Wide(diagnostic.text), 0, -1, -1};
  const ManifestLine info = DiagnosticSubject(diagnostic, manifest);
  const FieldControl* control = ControlOf(info.key);  // null for a line of no field
  const std::wstring name = Wide(WrittenKey(info.key));
  const std::wstring question = L"Question " + std::to_wstring(info.question + 1);
  switch (info.kind) {
    case kLineHeaderField:
      problem.place = Capitalised(name);
      problem.control = control != nullptr ? control->id : 0;
      break;
    case kLineQuestion:
      problem.place = question;
      problem.question = info.question;
      problem.control = IDC_QUESTIONS;
      break;
    case kLineQuestionField:
      problem.place = question + L" : " + name;
      problem.question = info.question;
      problem.control = control != nullptr ? control->id : 0;
      break;
    case kLineCodes:
      problem.place = L"Codes";
      problem.control = IDC_CODES;
      break;
    case kLineCode:
      problem.place = L"Code du score " + std::to_wstring(info.code + 1);
      problem.code = info.code;
      problem.control = kFieldControls[kCode].id;
      break;
    case kLineKept:  // a line the editor keeps as written: named as the file has it, with its question
      problem.place = Wide(DiagnosticPlace(diagnostic));
      problem.question = info.question;
      problem.control = info.question >= 0 ? IDC_QUESTIONS : 0;
      break;
    default: break;
  }
  // A problem a setting mends leads to that setting, once its question is chosen.
  const FieldControl* remedy = diagnostic.remedy != kKeyCount ? ControlOf(diagnostic.remedy) : nullptr;
  if (remedy != nullptr) problem.control = remedy->id;
  return problem;
}

}  // namespace

std::wstring ErrorsInEditorWords(const Report& report, const ComposedManifest& manifest) {
  std::wstring text;
  for (const Diagnostic& diagnostic : report.items) {
    if (!diagnostic.error) continue;
    const Problem problem = ProblemOf(diagnostic, manifest);
    text += problem.place + L" : " + problem.text + L"\n";
  }
  return text;
}

namespace {

// What building does to the pictures larger than the authored size, said
// once for all of them instead of a warning for each, when the quiz can be
// built (with errors the line has enough to say): empty for none.
std::string ShrinkingNote(int pictures) {
  if (pictures == 0) return "";
  const std::string authored = SizeText(kAuthoredPictureWidth, kAuthoredPictureHeight);
  return pictures == 1 ? " ; 1 image plus grande que " + authored + " : « Créer le quiz » la réduira à cette taille"
                       : " ; " + std::to_string(pictures) + " images plus grandes que " + authored +
                             " : « Créer le quiz » les réduira à cette taille";
}

void ShowSummary(const Report& report, int picturesToShrink) {
  std::string summary;
  if (report.errors == 0 && report.warnings == 0) {
    summary = "aucun : le quiz peut être créé";
  } else {
    summary = Count(report.errors, "erreur", "erreurs") + ", " +
              Count(report.warnings, "avertissement", "avertissements") +
              (report.errors > 0 ? " : à corriger avant de créer le quiz (double-clic : aller au champ)"
                                 : " : le quiz peut être créé");
  }
  SetControlText(IDC_PROBLEM_SUMMARY, summary + (report.errors == 0 ? ShrinkingNote(picturesToShrink) : "") + ".");
}

void ShowProblems() {
  HWND list = GetDlgItem(panelWindow, IDC_PROBLEMS);
  ListView_SetItemCountEx(list, static_cast<int>(problems.size()), 0);
  if (!problems.empty() && problems[0].error) ListView_EnsureVisible(list, 0, FALSE);  // the first error in sight
  InvalidateRect(list, nullptr, TRUE);
}

// An error's row in red, a warning's in the list's own colour: told apart at a glance.
LRESULT ProblemColour(NMLVCUSTOMDRAW* draw) {
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  const size_t k = draw->nmcd.dwItemSpec;
  if (k < problems.size() && problems[k].error) draw->clrText = kErrorColour;
  return CDRF_NEWFONT;
}

// The whole of a problem, which its cell may cut, in the tip over its row.
void ProblemTip(NMLVGETINFOTIPW* tip) {
  const int k = tip->iItem;
  if (k < 0 || k >= static_cast<int>(problems.size()) || tip->cchTextMax <= 0) return;
  const Problem& problem = problems[k];
  const std::wstring text = problem.place + L" : " + problem.text;
  lstrcpynW(tip->pszText, text.c_str(), tip->cchTextMax);
}

void ProblemDisplay(NMLVDISPINFOW* info) {
  const int k = info->item.iItem;
  if (k < 0 || k >= static_cast<int>(problems.size())) return;
  const Problem& problem = problems[k];
  switch (info->item.iSubItem) {
    case 0: GiveListText(info, problem.error ? L"erreur" : L"attention"); break;
    case 1: GiveListText(info, problem.place); break;
    default: GiveListText(info, problem.text); break;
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
  ShowSummary(result.report, result.picturesToShrink);
}

void ShowChecking() {
  problems.clear();
  ShowProblems();
  SetControlText(IDC_PROBLEM_SUMMARY, kChecking);
}

void CreateProblemColumns(HWND list) {
  AddListColumn(list, 0, L"Type", 70);
  AddListColumn(list, 1, L"Où", 170);
  AddListColumn(list, 2, L"Problème", 700);
}

LRESULT OnProblemsNotify(NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOW: ProblemDisplay(reinterpret_cast<NMLVDISPINFOW*>(header)); return 0;
    case NM_CUSTOMDRAW: return ProblemColour(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
    case LVN_GETINFOTIPW: ProblemTip(reinterpret_cast<NMLVGETINFOTIPW*>(header)); return 0;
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
