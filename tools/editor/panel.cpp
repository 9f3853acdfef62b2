// The editor's panel: one dialog (IDD_EDITOR_PANEL) whose controls show the
// quiz in memory and write every change back into it at once. The template
// gives the controls, their styles and their tab order, the fields'
// descriptions their labels and limits (tools/editor/field_controls.h);
// LayOutPanel alone places them, for the window's size, in dialog units of
// the panel's font.
#include <windows.h>
// commdlg.h needs windows.h first.
#include <commdlg.h>

#include <memory>

#include "tools/commands/console.h"
#include "tools/commands/player_link.h"
#include "tools/editor/background.h"
#include "tools/editor/editor.h"
#include "tools/editor/editor_ids.h"
#include "tools/editor/field_controls.h"
#include "tools/editor/report_list.h"

namespace {

// Set while the panel itself fills its controls: their change notices are no edits.
int filling = 0;
// The page of the fields the player never shows ("Options avancées") is shown
// in place of the others.
bool advancedShown = false;
HBRUSH swatchBrush = nullptr;     // the panel colour, behind the swatch's text
HBITMAP previewBitmap = nullptr;  // the chosen question's picture, fitted to the preview
SIZE previewSize = {0, 0};        // the preview's size when its picture was asked for

// The hint modes the list offers; an opened quiz's other mode is added as it is.
struct Choice {
  int value;
  const wchar_t* text;
};
const Choice kHintModes[] = {{0, L"0 : pas d'indice"},
                             {2, L"2 : un indice par question"},
                             {3, L"3 : deux indices par question"},
                             {4, L"4 : un indice par question"}};
const Choice kAnswerCounts[] = {{1, L"1"}, {2, L"2 : une deuxième réponse"}};

// Layout, in dialog units.
constexpr int kMargin = 7;
constexpr int kGap = 4;
constexpr int kRow = 15;  // from one field's top to the next
constexpr int kEditHeight = 12;
constexpr int kButtonHeight = 14;
constexpr int kLabelHeight = 9;
constexpr int kListTitle = 11;  // a list's label above it
constexpr int kColumnA = 220;   // the quiz's fields and the codes
constexpr int kLabelA = 88;
constexpr int kColumnGap = 10;
constexpr int kLabelB = 74;
constexpr int kMinColumnB = 290;  // the questions and the chosen question
constexpr int kPreviewWidth = 124;
constexpr int kPreviewHeight = 93;
constexpr int kProblemsHeight = 60;
constexpr int kMinCodes = 40;
constexpr int kMinQuestions = 60;
constexpr int kDropDown = 80;  // a drop-down list's height below its box

constexpr int kNoteHeight = 9;  // a never-shown field's line, under it

// What each field the player never shows does, on its page.
struct FieldNote {
  Key key;
  int id;
  const wchar_t* text;
};
const FieldNote kFieldNotes[] = {
    {kExtra1, IDC_NOTE_EXTRA1, L"Gardé dans le quiz, jamais affiché par le lecteur."},
    {kExtra2, IDC_NOTE_EXTRA2, L"Gardé dans le quiz, jamais affiché par le lecteur."},
    {kVariant, IDC_NOTE_VARIANT, L"Un nombre gardé dans le quiz, dont le lecteur ne se sert pas."},
    {kHintMode, IDC_NOTE_HINT_MODE, L"Les indices que garde chaque question ; le lecteur n'en montre aucun."},
    {kThirdText, IDC_NOTE_THIRD_TEXT, L"Un texte de plus par question, jamais affiché."},
    {kHint, IDC_NOTE_HINT, L"Gardé selon le mode des indices, jamais affiché."},
    {kSecondHint, IDC_NOTE_SECOND_HINT, L"Gardé en mode 3 des indices, jamais affiché."},
};

const int kQuestionButtons[] = {IDM_ADD_PICTURES, IDM_REPLACE_PICTURE, IDM_MOVE_UP, IDM_MOVE_DOWN, IDM_REMOVE};
const int kQuestionButtonWidths[] = {80, 80, 42, 46, 46};

int X(int units) {
  RECT r = {0, 0, units, 0};
  MapDialogRect(panelWindow, &r);
  return r.right;
}
int Y(int units) {
  RECT r = {0, 0, 0, units};
  MapDialogRect(panelWindow, &r);
  return r.bottom;
}

HWND Control(int id) {
  return GetDlgItem(panelWindow, id);
}

// The field shown in a control, null for the other controls.
const FieldControl* FieldControlWithId(int id) {
  for (const FieldControl& control : kFieldControls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

// A row of the panel: a field of the section typed or chosen beside its label.
bool IsRow(const FieldControl& control, Section section) {
  return kFields[control.key].section == section && control.kind != kQuestionsList;
}

// A field the player never shows: on the page of the advanced options.
bool IsAdvanced(const FieldControl& control) {
  return kFields[control.key].shown == kNotShown;
}

const FieldNote* NoteOf(const FieldControl& control) {
  for (const FieldNote& note : kFieldNotes) {
    if (note.key == control.key) return &note;
  }
  return nullptr;
}

// The height, in dialog units, of a section's rows on one page.
int RowsHeight(Section section, bool advanced) {
  int height = 0;
  for (const FieldControl& control : kFieldControls) {
    if (IsRow(control, section) && IsAdvanced(control) == advanced) {
      height += kRow + (NoteOf(control) != nullptr ? kNoteHeight : 0);
    }
  }
  return height;
}

int LargestRowsHeight(Section section) {
  const int basic = RowsHeight(section, false), advanced = RowsHeight(section, true);
  return basic > advanced ? basic : advanced;
}

// A control that is not there is left out: a null window would cancel every move.
void Place(HDWP& moves, int id, int x, int y, int width, int height) {
  HWND control = Control(id);
  if (control != nullptr && moves != nullptr) {
    moves = DeferWindowPos(moves, control, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// A label (its field's id plus IDC_LABEL_OFFSET, when it has one) and its field on one row.
void PlaceRow(HDWP& moves, const FieldControl& control, int x, int y, int labelWidth, int fieldWidth) {
  const int id = control.id;
  Place(moves, id + IDC_LABEL_OFFSET, x, y + Y(2), labelWidth, Y(kLabelHeight));
  const int fieldX = x + labelWidth + X(kGap);
  if (control.kind == kChoiceControl) {
    Place(moves, id, fieldX, y, fieldWidth, Y(kEditHeight + kDropDown));
  } else if (kFields[control.key].kind == kNumberField) {  // a number typed, with its arrows
    Place(moves, id, fieldX, y, X(40), Y(kEditHeight));
  } else if (control.kind == kColourControl) {
    Place(moves, IDC_COLOUR_SWATCH, fieldX, y, X(64), Y(kEditHeight));
    Place(moves, id, fieldX + X(68), y - Y(1), X(64), Y(kButtonHeight));
  } else {
    Place(moves, id, fieldX, y, fieldWidth, Y(kEditHeight));
  }
}

// The rows of a section on the page shown, from `y`, each never-shown
// field's line under it; returns the top of what follows.
int PlaceRows(HDWP& moves, Section section, int x, int y, int labelWidth, int width) {
  for (const FieldControl& control : kFieldControls) {
    if (!IsRow(control, section) || IsAdvanced(control) != advancedShown) continue;
    PlaceRow(moves, control, x, y, labelWidth, width - labelWidth - X(kGap));
    y += Y(kRow);
    if (const FieldNote* note = NoteOf(control)) {
      Place(moves, note->id, x + labelWidth + X(kGap), y - Y(2), width - labelWidth - X(kGap), Y(kNoteHeight));
      y += Y(kNoteHeight);
    }
  }
  return y;
}

// Each row's controls shown on its page only (a hidden control takes no
// Alt letter and no Tab).
void ShowPage() {
  for (const FieldControl& control : kFieldControls) {
    if (control.kind == kQuestionsList || kFields[control.key].section == kCodes) continue;
    const int show = IsAdvanced(control) == advancedShown ? SW_SHOWNA : SW_HIDE;
    ShowWindow(Control(control.id), show);
    if (HWND label = Control(control.id + IDC_LABEL_OFFSET)) ShowWindow(label, show);
    if (const FieldNote* note = NoteOf(control)) ShowWindow(Control(note->id), show);
    if (control.id == IDC_VARIANT) ShowWindow(Control(IDC_VARIANT_SPIN), show);
    if (control.id == IDC_COLOUR) ShowWindow(Control(IDC_COLOUR_SWATCH), show);
  }
}

// The quiz's fields of the page shown, the page's button, the codes and the
// two build buttons, in column A.
void LayOutColumnA(HDWP& moves, int bottom) {
  const int x = X(kMargin), width = X(kColumnA), label = X(kLabelA);
  PlaceRows(moves, kHeader, x, Y(kMargin), label, width);
  int y = Y(kMargin + LargestRowsHeight(kHeader));  // the same place on both pages
  Place(moves, IDC_ADVANCED, x + label + X(kGap), y, X(80), Y(kButtonHeight));
  y += Y(kButtonHeight + kGap);
  Place(moves, IDC_CODES + IDC_LABEL_OFFSET, x, y, width, Y(kLabelHeight));
  y += Y(kListTitle);
  const int codesBottom = bottom - Y(kRow + kButtonHeight + kGap);
  Place(moves, IDC_CODES, x, y, width, codesBottom - y);
  y = codesBottom + Y(kGap);
  PlaceRow(moves, kFieldControls[kCode], x, y, label, width - label - X(kGap));
  y += Y(kRow);
  const int half = (width - X(kGap)) / 2;
  Place(moves, IDM_TRY, x, y, half, Y(kButtonHeight));
  Place(moves, IDM_BUILD, x + width - half, y, half, Y(kButtonHeight));
}

// The questions, their buttons, the chosen question's fields and its picture, in column B.
void LayOutColumnB(HDWP& moves, int right, int bottom) {
  const int x = X(kMargin + kColumnA + kColumnGap), width = right - x;
  int y = Y(kMargin);
  Place(moves, IDC_QUESTIONS + IDC_LABEL_OFFSET, x, y, width, Y(kLabelHeight));
  y += Y(kListTitle);
  const int fieldsTop = bottom - Y(kPreviewHeight);
  const int buttonsTop = fieldsTop - Y(kButtonHeight + 2 * kGap);
  Place(moves, IDC_QUESTIONS, x, y, width, buttonsTop - Y(kGap) - y);
  int buttonX = x;
  for (size_t k = 0; k < sizeof kQuestionButtons / sizeof kQuestionButtons[0]; ++k) {
    Place(moves, kQuestionButtons[k], buttonX, buttonsTop, X(kQuestionButtonWidths[k]), Y(kButtonHeight));
    buttonX += X(kQuestionButtonWidths[k] + kGap);
  }
  const int previewX = right - X(kPreviewWidth);
  PlaceRows(moves, kQuestion, x, fieldsTop, X(kLabelB), previewX - X(2 * kGap) - x);
  Place(moves, IDC_PREVIEW, previewX, fieldsTop, X(kPreviewWidth), Y(kPreviewHeight));
}

void LayOutProblems(HDWP& moves, int width, int height) {
  const int x = X(kMargin), top = height - Y(kMargin + kProblemsHeight + kListTitle);
  Place(moves, IDC_PROBLEMS + IDC_LABEL_OFFSET, x, top, X(60), Y(kLabelHeight));
  Place(moves, IDC_PROBLEM_SUMMARY, x + X(64), top, width - 2 * x - X(64), Y(kLabelHeight));
  Place(moves, IDC_PROBLEMS, x, top + Y(kListTitle), width - 2 * x, Y(kProblemsHeight));
}

// ---- Lists ----

void SetUpLists() {
  HWND questions = Control(IDC_QUESTIONS);
  SetUpReportList(questions, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  ListView_SetImageList(questions, thumbnails, LVSIL_SMALL);
  // The item's own image shows in column 0, which is shown second, after the number.
  AddListColumn(questions, 0, L"Image", kThumbnailWidth + 10);
  AddListColumn(questions, 1, L"N°", X(20));
  AddListColumn(questions, 2, L"Fichier de l'image", X(110));
  AddListColumn(questions, 3, L"Réponse", X(140));
  int order[] = {1, 0, 2, 3};
  ListView_SetColumnOrderArray(questions, 4, order);

  HWND codes = Control(IDC_CODES);
  SetUpReportList(codes, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  AddListColumn(codes, 0, L"Score", X(80));
  AddListColumn(codes, 1, L"Code", X(kColumnA - 90));
  HWND problems = Control(IDC_PROBLEMS);
  SetUpReportList(problems, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP);
  CreateProblemColumns(problems);
}

void QuestionDisplay(NMLVDISPINFOW* info) {
  const int k = info->item.iItem;
  if (k < 0 || k >= static_cast<int>(editorQuiz.questions.size())) return;
  EditorQuestion& question = editorQuiz.questions[k];
  if (info->item.mask & LVIF_IMAGE) info->item.iImage = info->item.iSubItem == 0 ? ThumbnailOf(question) : -1;
  switch (info->item.iSubItem) {
    case 1: GiveListText(info, std::to_wstring(k + 1)); break;
    case 2: GiveListText(info, Wide(question.picture)); break;
    case 3: GiveListText(info, Wide(question.texts[kAnswer])); break;
    default: GiveListText(info, L""); break;
  }
}

std::wstring ScoreName(int code) {
  if (code >= static_cast<int>(editorQuiz.questions.size())) return L"de trop";
  return std::to_wstring(code + 1) + (code == 0 ? L" bonne réponse" : L" bonnes réponses");
}

void CodeDisplay(NMLVDISPINFOW* info) {
  const int k = info->item.iItem;
  if (k < 0 || k >= static_cast<int>(editorQuiz.codes.size())) return;
  GiveListText(info, info->item.iSubItem == 0 ? ScoreName(k) : Wide(editorQuiz.codes[k]));
}

// The last column takes the room the others leave, a vertical scroll bar's width kept free.
void FillLastColumn(int listId, int last) {
  HWND list = Control(listId);
  RECT client;
  GetClientRect(list, &client);
  int width = client.right - GetSystemMetrics(SM_CXVSCROLL);
  for (int column = 0; column < last; ++column) width -= ListView_GetColumnWidth(list, column);
  if (width > X(40)) ListView_SetColumnWidth(list, last, width);
}

int SelectedItem(int listId) {
  return ListView_GetNextItem(Control(listId), -1, LVNI_SELECTED);
}

void SelectItem(int listId, int item) {
  HWND list = Control(listId);
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (item < 0) return;
  ListView_SetItemState(list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list, item, FALSE);
}

// ---- The chosen question and code ----

void EnableQuestionControls() {
  const bool chosen = currentQuestion >= 0;
  const int count = static_cast<int>(editorQuiz.questions.size());
  for (const FieldControl& control : kFieldControls) {
    if (!IsRow(control, kQuestion)) continue;
    const bool enabled =
        chosen && FieldKept(kFields[control.key].needs, editorQuiz.answersPerQuestion, editorQuiz.hintMode);
    EnableWindow(Control(control.id), enabled);
    EnableWindow(Control(control.id + IDC_LABEL_OFFSET), enabled);
  }
  EnableWindow(Control(IDM_REPLACE_PICTURE), chosen);
  EnableWindow(Control(IDM_REMOVE), chosen);
  EnableWindow(Control(IDM_MOVE_UP), chosen && currentQuestion > 0);
  EnableWindow(Control(IDM_MOVE_DOWN), chosen && currentQuestion < count - 1);
  EnableWindow(Control(IDC_CODE), currentCode >= 0);
  EnableWindow(Control(IDC_CODE + IDC_LABEL_OFFSET), currentCode >= 0);
}

// The chosen question's picture, asked of the background work; the panel
// colour alone until it comes.
void ShowPreview() {
  if (previewBitmap != nullptr) DeleteObject(previewBitmap);
  previewBitmap = nullptr;
  RECT box;
  GetClientRect(Control(IDC_PREVIEW), &box);
  if (currentQuestion >= 0 && HasPictureBytes(editorQuiz.questions[currentQuestion])) {
    const EditorQuestion& question = editorQuiz.questions[currentQuestion];
    RequestPicture(kPreviewPicture, question.id, question.pictureBytes, box.right - 2, box.bottom - 2);
  }
  InvalidateRect(Control(IDC_PREVIEW), nullptr, FALSE);
}

// A decoded picture: kept when it is still the one to show.
void OnPictureDecoded(PictureResult* decoded) {
  std::unique_ptr<PictureResult> result(decoded);
  const bool current = currentQuestion >= 0 && editorQuiz.questions[currentQuestion].id == result->question &&
                       editorQuiz.questions[currentQuestion].pictureBytes == result->bytes;
  if (result->use == kThumbnailPicture) {
    OnThumbnailDecoded(*result);  // the list keeps its own copy
  } else if (current) {
    if (previewBitmap != nullptr) DeleteObject(previewBitmap);
    previewBitmap = result->bitmap;
    result->bitmap = nullptr;
    InvalidateRect(Control(IDC_PREVIEW), nullptr, FALSE);
  }
  if (result->bitmap != nullptr) DeleteObject(result->bitmap);
}

void ShowCurrentQuestion() {
  const bool chosen = currentQuestion >= 0;
  for (const FieldControl& control : kFieldControls) {
    if (IsRow(control, kQuestion)) {
      SetControlText(control.id, chosen ? editorQuiz.questions[currentQuestion].texts[control.key] : "");
    }
  }
  ShowPreview();
  EnableQuestionControls();
}

void OnQuestionChosen() {
  const int chosen = SelectedItem(IDC_QUESTIONS);
  if (chosen == currentQuestion) return;
  currentQuestion = chosen;
  ShowCurrentQuestion();
}

void OnCodeChosen() {
  currentCode = SelectedItem(IDC_CODES);
  SetControlText(IDC_CODE, currentCode >= 0 ? editorQuiz.codes[currentCode] : "");
  EnableQuestionControls();
}

// ---- Choices ----

void FillChoices(int id, const Choice* choices, size_t count, int value, const wchar_t* otherFormat) {
  HWND box = Control(id);
  ++filling;
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  int selected = -1;
  for (size_t k = 0; k < count; ++k) {
    const int at = static_cast<int>(SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choices[k].text)));
    SendMessageW(box, CB_SETITEMDATA, at, choices[k].value);
    if (choices[k].value == value) selected = at;
  }
  if (selected < 0 && otherFormat != nullptr) {
    const std::wstring text = std::to_wstring(value) + otherFormat;
    selected = static_cast<int>(SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    SendMessageW(box, CB_SETITEMDATA, selected, value);
  }
  SendMessageW(box, CB_SETCURSEL, selected, 0);
  --filling;
}

int ChosenValue(int id) {
  HWND box = Control(id);
  const LRESULT at = SendMessageW(box, CB_GETCURSEL, 0, 0);
  return at == CB_ERR ? 0 : static_cast<int>(SendMessageW(box, CB_GETITEMDATA, at, 0));
}

void OnChoiceChanged(const FieldControl& control) {
  RememberEdit();
  ChooseNumber(editorQuiz, control.key, ChosenValue(control.id));
  EnableQuestionControls();
  MarkChanged();
}

void ShowOptions() {
  ++filling;
  for (const FieldControl& control : kFieldControls) {
    if (control.kind != kOptionControl) continue;
    const bool chosen = (editorQuiz.rating & kFields[control.key].bit) != 0;
    CheckDlgButton(panelWindow, control.id, chosen ? BST_CHECKED : BST_UNCHECKED);
  }
  --filling;
}

void OnOptionClicked(const FieldControl& control) {
  RememberEdit();
  ChooseOption(editorQuiz, control.key, IsDlgButtonChecked(panelWindow, control.id) == BST_CHECKED);
  MarkChanged();
}

void ShowColour() {
  if (swatchBrush != nullptr) DeleteObject(swatchBrush);
  swatchBrush = CreateSolidBrush(RGB(editorQuiz.red, editorQuiz.green, editorQuiz.blue));
  SetPictureFill(editorQuiz.red, editorQuiz.green, editorQuiz.blue);
  const std::string values =
      std::to_string(editorQuiz.red) + ", " + std::to_string(editorQuiz.green) + ", " + std::to_string(editorQuiz.blue);
  SetControlText(IDC_COLOUR_SWATCH, values);
  InvalidateRect(Control(IDC_COLOUR_SWATCH), nullptr, TRUE);
  InvalidateRect(Control(IDC_PREVIEW), nullptr, FALSE);
}

void AskForColour() {
  static COLORREF customColours[16];
  CHOOSECOLORW choice = {};
  choice.lStructSize = sizeof choice;
  choice.hwndOwner = frameWindow;
  choice.rgbResult = RGB(editorQuiz.red, editorQuiz.green, editorQuiz.blue);
  choice.lpCustColors = customColours;
  choice.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorW(&choice)) return;
  RememberEdit();
  ChooseColour(editorQuiz, GetRValue(choice.rgbResult), GetGValue(choice.rgbResult), GetBValue(choice.rgbResult));
  ShowColour();
  ShowPreview();  // a transparent picture is shown filled with the new colour
  MarkChanged();
}

// The swatch's text in black or white, whichever stands out on the colour.
LRESULT OnStaticColour(HDC context, HWND control) {
  if (GetDlgCtrlID(control) != IDC_COLOUR_SWATCH) return 0;
  const int light = editorQuiz.red * 299 + editorQuiz.green * 587 + editorQuiz.blue * 114;
  SetTextColor(context, light > 128000 ? RGB(0, 0, 0) : RGB(255, 255, 255));
  SetBkColor(context, RGB(editorQuiz.red, editorQuiz.green, editorQuiz.blue));
  return reinterpret_cast<LRESULT>(swatchBrush);
}

// The preview: the chosen question's picture as the player shows it, on the panel colour.
LRESULT OnDrawPreview(const DRAWITEMSTRUCT* item) {
  if (item->CtlID != IDC_PREVIEW) return FALSE;
  const RECT& box = item->rcItem;
  FillRect(item->hDC, &box, swatchBrush);
  BITMAP description = {};
  if (previewBitmap != nullptr && GetObjectW(previewBitmap, sizeof description, &description) != 0) {
    HDC source = CreateCompatibleDC(item->hDC);
    HGDIOBJ before = SelectObject(source, previewBitmap);
    const int x = box.left + (box.right - box.left - description.bmWidth) / 2;
    const int y = box.top + (box.bottom - box.top - description.bmHeight) / 2;
    BitBlt(item->hDC, x, y, description.bmWidth, description.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, before);
    DeleteDC(source);
  }
  return TRUE;
}

// ---- Edits ----

void OnTextChanged(const FieldControl& control) {
  const std::string text = ControlText(control.id);
  const Section section = kFields[control.key].section;
  RememberTyping(control.key);
  if (section == kCodes) {
    if (currentCode < 0) return;
    editorQuiz.codes[currentCode] = text;
    ListView_RedrawItems(Control(IDC_CODES), currentCode, currentCode);
  } else if (section == kQuestion) {
    if (currentQuestion < 0) return;
    editorQuiz.questions[currentQuestion].texts[control.key] = text;
    if (control.key == kAnswer) ListView_RedrawItems(Control(IDC_QUESTIONS), currentQuestion, currentQuestion);
  } else {
    editorQuiz.texts[control.key] = text;
  }
  MarkChanged();
}

// Enter: on a list, goes where its row leads; elsewhere it does nothing.
void OnEnter() {
  const int focus = GetDlgCtrlID(GetFocus());
  if (focus == IDC_PROBLEMS && SelectedItem(IDC_PROBLEMS) >= 0) GoToProblem(SelectedItem(IDC_PROBLEMS));
  if (focus == IDC_QUESTIONS && currentQuestion >= 0) FocusControl(IDC_ANSWER);
  if (focus == IDC_CODES && currentCode >= 0) EditCodeInPlace(currentCode);
}

// The page of the fields the player never shows, or the others'.
void ShowAdvancedOptions(bool advanced) {
  advancedShown = advanced;
  CheckDlgButton(panelWindow, IDC_ADVANCED, advanced ? BST_CHECKED : BST_UNCHECKED);
  RECT client;
  GetClientRect(panelWindow, &client);
  LayOutPanel(client.right, client.bottom);
}

// A field's page shown before the field is given the focus.
void ShowPageOf(int id) {
  const FieldControl* field = FieldControlWithId(id);
  if (field != nullptr && field->kind != kQuestionsList && kFields[field->key].section != kCodes &&
      IsAdvanced(*field) != advancedShown) {
    ShowAdvancedOptions(IsAdvanced(*field));
  }
}

void OnPanelCommand(int id, int code) {
  if (filling > 0) return;
  const FieldControl* field = FieldControlWithId(id);
  const ControlKind kind = field != nullptr ? field->kind : kQuestionsList;
  if (field != nullptr && kind == kEditControl && code == EN_CHANGE) {
    OnTextChanged(*field);
  } else if (field != nullptr && kind == kChoiceControl && code == CBN_SELCHANGE) {
    OnChoiceChanged(*field);
  } else if (field != nullptr && kind == kColourControl && code == BN_CLICKED) {
    AskForColour();
  } else if (field != nullptr && kind == kOptionControl && code == BN_CLICKED) {
    OnOptionClicked(*field);
  } else if (id == IDOK) {
    OnEnter();
  } else if (id == IDC_ADVANCED && code == BN_CLICKED) {
    ShowAdvancedOptions(IsDlgButtonChecked(panelWindow, IDC_ADVANCED) == BST_CHECKED);
  } else if (id >= IDM_NEW && id <= IDM_REMOVE && code == BN_CLICKED) {
    RunEditorCommand(id);
  }
}

LRESULT OnPanelNotify(NMHDR* header) {
  if (header->idFrom == IDC_PROBLEMS) return OnProblemsNotify(header);
  const bool questions = header->idFrom == IDC_QUESTIONS;
  switch (header->code) {
    case LVN_GETDISPINFOW:
      if (questions) QuestionDisplay(reinterpret_cast<NMLVDISPINFOW*>(header));
      if (header->idFrom == IDC_CODES) CodeDisplay(reinterpret_cast<NMLVDISPINFOW*>(header));
      return 0;
    case LVN_ITEMCHANGED:
    case LVN_ODSTATECHANGED:
      if (questions) OnQuestionChosen();
      if (header->idFrom == IDC_CODES) OnCodeChosen();
      return 0;
    case LVN_KEYDOWN:
      if (questions && reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) RunEditorCommand(IDM_REMOVE);
      if (header->idFrom == IDC_CODES && reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_F2) {
        EditCodeInPlace(currentCode);
      }
      return 0;
    case LVN_BEGINDRAG:
      if (questions) BeginQuestionDrag(reinterpret_cast<NMLISTVIEW*>(header)->iItem);
      return 0;
    case NM_DBLCLK:
      if (questions && currentQuestion >= 0) FocusControl(IDC_ANSWER);
      if (header->idFrom == IDC_CODES && currentCode >= 0) EditCodeInPlace(currentCode);
      return 0;
    default: return 0;
  }
}

// Each field's label (a check box's own text), and each text's limit: the
// bytes the player keeps (a character of the editor is at least one byte),
// the characters of the link.
void SetUpFields() {
  for (const FieldControl& control : kFieldControls) {
    const FieldDescription& field = kFields[control.key];
    const std::string label = FieldLabel(field);
    if (control.kind == kOptionControl) {
      SetControlText(control.id, label);
    } else if (control.kind != kQuestionsList) {
      SetControlText(control.id + IDC_LABEL_OFFSET, label + " :");
    }
    if (field.kind == kTextField || field.kind == kAddressField || field.kind == kCodeField) {
      SendMessageW(Control(control.id), EM_LIMITTEXT, field.high, 0);
    }
  }
  // The empty address field says, in grey, what the link shows without one.
  const std::wstring cue = L"vide : le lien affichera " + Wide(PlayerWebAddress());
  SendMessageW(Control(IDC_WEB_ADDRESS), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(cue.c_str()));
  for (const FieldNote& note : kFieldNotes) SetWindowTextW(Control(note.id), note.text);
  const FieldDescription& variant = kFields[kVariant];
  SendMessageW(Control(IDC_VARIANT_SPIN), UDM_SETRANGE32, variant.low, variant.high);
}

BOOL OnPanelInit(HWND panel) {
  panelWindow = panel;
  SetUpFields();
  SetUpLists();
  return FALSE;  // the frame gives the focus
}

void OnPanelDestroy() {
  if (swatchBrush != nullptr) DeleteObject(swatchBrush);
  if (previewBitmap != nullptr) DeleteObject(previewBitmap);
  swatchBrush = nullptr;
  previewBitmap = nullptr;
}

INT_PTR CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  if (OnQuestionDrag(message, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG: return OnPanelInit(panel);
    case WM_COMMAND: OnPanelCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_NOTIFY:
      SetWindowLongPtrW(panel, DWLP_MSGRESULT, OnPanelNotify(reinterpret_cast<NMHDR*>(lParam)));
      return TRUE;
    case WM_CTLCOLORSTATIC: return OnStaticColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM: return OnDrawPreview(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_TIMER:  // the pause after an edit is over
      EndTypingStep();
      RunChecks();
      return TRUE;
    case WM_APP_CHECKED: OnChecked(*std::unique_ptr<CheckResult>(reinterpret_cast<CheckResult*>(lParam))); return TRUE;
    case WM_APP_PICTURE: OnPictureDecoded(reinterpret_cast<PictureResult*>(lParam)); return TRUE;
    case WM_DESTROY: OnPanelDestroy(); return FALSE;
    default: return FALSE;
  }
}

}  // namespace

HWND CreatePanel(HWND frame) {
  return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_EDITOR_PANEL), frame, PanelProc, 0);
}

void LayOutPanel(int width, int height) {
  // Drawn once, after every control is in its new place: controls that moved
  // would otherwise keep the pixels of their old places, or none at all.
  SendMessageW(panelWindow, WM_SETREDRAW, FALSE, 0);
  HDWP moves = BeginDeferWindowPos(64);
  const int bottom = height - Y(kMargin + kProblemsHeight + kListTitle + kGap);
  LayOutColumnA(moves, bottom);
  LayOutColumnB(moves, width - X(kMargin), bottom);
  LayOutProblems(moves, width, height);
  EndDeferWindowPos(moves);
  ShowPage();
  // The arrows follow their field to its new place.
  SendMessageW(Control(IDC_VARIANT_SPIN), UDM_SETBUDDY, reinterpret_cast<WPARAM>(Control(IDC_VARIANT)), 0);
  FillLastColumn(IDC_QUESTIONS, 3);
  FillLastColumn(IDC_CODES, 1);
  FillLastColumn(IDC_PROBLEMS, 2);
  RECT preview;
  GetClientRect(Control(IDC_PREVIEW), &preview);
  if (preview.right != previewSize.cx || preview.bottom != previewSize.cy) {  // a picture of the new size
    previewSize = {preview.right, preview.bottom};
    ShowPreview();
  }
  SendMessageW(panelWindow, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(panelWindow, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

SIZE PanelMinimumSize() {
  const int columnA =
      LargestRowsHeight(kHeader) + kButtonHeight + kGap + kListTitle + kMinCodes + kRow + kButtonHeight + kGap;
  const int questionRows = LargestRowsHeight(kQuestion);
  const int columnB = kListTitle + kMinQuestions + kButtonHeight + 3 * kGap +
                      (kPreviewHeight > questionRows ? kPreviewHeight : questionRows);
  const int top = columnA > columnB ? columnA : columnB;
  // Column B is at least as wide as the row of the questions' buttons.
  int columnBWidth = -kGap;
  for (int buttonWidth : kQuestionButtonWidths) columnBWidth += buttonWidth + kGap;
  if (columnBWidth < kMinColumnB) columnBWidth = kMinColumnB;
  SIZE size;
  size.cx = X(2 * kMargin + kColumnA + kColumnGap + columnBWidth);
  size.cy = Y(2 * kMargin + top + kGap + kListTitle + kProblemsHeight);
  return size;
}

void ShowQuiz() {
  ForgetEdits();
  ShowEditedQuiz(0);
}

void ShowEditedQuiz(int question) {
  for (const FieldControl& control : kFieldControls) {
    if (kFields[control.key].section == kHeader && control.kind == kEditControl) {
      SetControlText(control.id, editorQuiz.texts[control.key]);
    }
  }
  FillChoices(IDC_ANSWERS, kAnswerCounts, 2, editorQuiz.answersPerQuestion, nullptr);
  FillChoices(IDC_HINT_MODE, kHintModes, 4, editorQuiz.hintMode, L" : pas d'indice");
  ShowColour();
  ShowOptions();
  currentQuestion = -1;
  currentCode = -1;
  RefreshQuestions();
  const int count = static_cast<int>(editorQuiz.questions.size());
  SelectQuestion(count == 0 ? -1 : question < 0 ? 0 : question < count ? question : count - 1);
  ShowCurrentQuestion();
  OnCodeChosen();
  RefreshHeaderPreview();
}

void RefreshQuestions() {
  ListView_SetItemCountEx(Control(IDC_QUESTIONS), static_cast<int>(editorQuiz.questions.size()), 0);
  ListView_SetItemCountEx(Control(IDC_CODES), static_cast<int>(editorQuiz.codes.size()), LVSICF_NOSCROLL);
  InvalidateRect(Control(IDC_QUESTIONS), nullptr, TRUE);
  InvalidateRect(Control(IDC_CODES), nullptr, TRUE);
  if (currentCode >= static_cast<int>(editorQuiz.codes.size())) SelectCode(-1);
  EnableQuestionControls();
  RefreshHeaderPreview();  // the score counts the questions
}

void SelectQuestion(int question) {
  SelectItem(IDC_QUESTIONS, question);
  OnQuestionChosen();
}

void SelectCode(int code) {
  SelectItem(IDC_CODES, code);
  OnCodeChosen();
}

void FocusControl(int id) {
  ShowPageOf(id);
  HWND control = Control(id);
  SendMessageW(panelWindow, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
  wchar_t className[16] = L"";
  GetClassNameW(control, className, 16);
  if (lstrcmpiW(className, L"Edit") == 0) SendMessageW(control, EM_SETSEL, 0, -1);
}

void MarkChanged() {
  quizChanged = true;
  ScheduleChecks();  // first: the pause before the checks counts from the keystroke, not from the repaints
  UpdateCaption();   // the title names the quiz
  RefreshHeaderPreview();
}

std::string ControlText(int id) {
  HWND control = Control(id);
  std::wstring text(GetWindowTextLengthW(control) + 1, L'\0');
  GetWindowTextW(control, &text[0], static_cast<int>(text.size()));
  return Utf8(text.c_str());
}

void RedrawQuestion(int question) {
  ListView_RedrawItems(Control(IDC_QUESTIONS), question, question);
}

namespace {

// The list's selection passes through none while it changes, which disables
// the question's buttons for a moment: one that had the focus (clicked, or
// reached by its Alt letter) leaves the window without one, and the keys
// then reach nothing. The focus goes back to it, or to the list.
void KeepFocus(HWND before) {
  if (GetFocus() != nullptr) return;
  HWND target = before != nullptr && IsWindowEnabled(before) ? before : Control(IDC_QUESTIONS);
  SendMessageW(panelWindow, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
}

}  // namespace

void MoveChosenQuestion(int step) {
  const int from = currentQuestion, to = currentQuestion + step;
  if (from < 0 || to < 0 || to >= static_cast<int>(editorQuiz.questions.size())) return;
  RememberEdit();
  HWND focus = GetFocus();
  MoveQuestion(editorQuiz, from, to);
  currentQuestion = to;  // the same question, at its new place
  SelectItem(IDC_QUESTIONS, to);
  RefreshQuestions();
  MarkChanged();
  KeepFocus(focus);
}

void RemoveChosenQuestion() {
  if (currentQuestion < 0) return;
  const EditorQuestion& question = editorQuiz.questions[currentQuestion];
  const std::wstring ask =
      L"Supprimer la question " + std::to_wstring(currentQuestion + 1) +
      (question.texts[kAnswer].empty() ? L"" : L" (« " + Wide(question.texts[kAnswer]) + L" »)") +
      L" ?\n\nSon image reste dans le dossier du quiz." +
      (HasAuthorLines(question) ? L" Les commentaires et les autres lignes qui l'accompagnent dans " +
                                      Wide(kManifestName) + L" partent avec elle."
                                : L"");
  if (MessageBoxW(frameWindow, ask.c_str(), L"Supprimer une question", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
      IDYES) {
    return;
  }
  const int removed = currentQuestion;
  RememberEdit();
  HWND focus = GetFocus();
  RemoveQuestion(editorQuiz, removed);
  currentQuestion = -1;
  RefreshQuestions();
  const int count = static_cast<int>(editorQuiz.questions.size());
  SelectQuestion(removed < count ? removed : count - 1);
  MarkChanged();
  KeepFocus(focus);
}

void SetControlText(int id, const std::string& utf8) {
  ++filling;
  SetWindowTextW(Control(id), Wide(utf8).c_str());
  --filling;
}

void AddListColumn(HWND list, int index, const wchar_t* title, int width) {
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.pszText = const_cast<wchar_t*>(title);
  column.cx = width;
  column.iSubItem = index;
  SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
}

void GiveListText(NMLVDISPINFOW* info, const std::wstring& text) {
  if (!(info->item.mask & LVIF_TEXT) || info->item.cchTextMax <= 0) return;
  lstrcpynW(info->item.pszText, text.c_str(), info->item.cchTextMax);
}
