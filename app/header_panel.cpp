#include "app/header_panel.h"

#include <cstdio>

#include "app/controls.h"
#include "app/globals.h"
#include "app/saving.h"
#include "common/control_ids.h"
#include "common/header_layout.h"
#include "progress/answers_file.h"
#include "quiz/quiz_document.h"
#include "resources/resource_ids.h"

HBRUSH headerBrush = nullptr;

namespace {

// The link label's underlined font: made with the label, deleted with the panel.
HFONT linkFont = nullptr;

constexpr COLORREF kHeaderColor = RGB(kHeaderColour.red, kHeaderColour.green, kHeaderColour.blue);
constexpr COLORREF kLinkColor = RGB(kLinkColour.red, kLinkColour.green, kLinkColour.blue);
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE;

// A line of the control table at a shared place.
constexpr ControlEntry At(int id, const char* className, DWORD style, LayoutBox box) {
  return {id, className, style, box.x, box.y, box.width, box.height};
}

// In creation order; the texts and fonts are chosen in CreateHeaderControls.
constexpr ControlEntry kControls[] = {
    At(IDC_LINK, "Static", kLabelStyle | SS_NOTIFY, kHeaderLinkStart),
    At(IDC_BY_LABEL, "Static", kLabelStyle, kHeaderByLabelStart),
    At(IDC_AUTHOR, "Static", kLabelStyle, kHeaderAuthorStart),
    At(IDC_SAVE_BUTTON, "button", kLabelStyle | BS_PUSHBUTTON, kHeaderSaveButtonStart),
    At(IDC_EXPLANATION, "Static", kLabelStyle, kHeaderExplanationStart),
    At(IDC_TITLE, "Static", kLabelStyle, kHeaderTitleBox),
    At(IDC_CODE_LABEL, "Static", kLabelStyle, kHeaderCodeLabelBox),
    At(IDC_SCORE, "Static", kLabelStyle | SS_CENTER, kHeaderScoreBox),
    At(IDC_CODE_FIELD, "edit", kLabelStyle | ES_READONLY, kHeaderCodeFieldBox),
    At(IDC_RULE_TOP, "Static", kLabelStyle | WS_BORDER, kHeaderRuleTopBox),
    At(IDC_RULE_LEFT, "Static", kLabelStyle | WS_BORDER, kHeaderRuleLeftBox),
    At(IDC_RULE_RIGHT, "Static", kLabelStyle | WS_BORDER, kHeaderRuleRightStart),
};

void SetFont(HWND control, HGDIOBJ font, bool redraw) {
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw ? TRUE : FALSE);
}

void CreateHeaderControls(HWND dialog) {
  const QuizDocument& quiz = *quizDocument;
  char score[32];
  std::snprintf(score, sizeof score, kScoreFormat, 0, quiz.questionCount);
  HGDIOBJ guiFont = GetStockObject(DEFAULT_GUI_FONT);
  for (const ControlEntry& item : kControls) {
    const char* text = "";
    switch (item.id) {
      case IDC_LINK: text = quiz.webAddress; break;
      case IDC_BY_LABEL: text = kByLabelText; break;
      case IDC_AUTHOR: text = quiz.author; break;
      case IDC_SAVE_BUTTON: text = kSaveButtonText; break;
      case IDC_EXPLANATION: text = quiz.explanation; break;
      case IDC_TITLE: text = quiz.title; break;
      case IDC_CODE_LABEL: text = kCodeLabelText; break;
      case IDC_SCORE: text = score; break;
    }
    HWND control = CreateControl(dialog, item, text);
    switch (item.id) {
      case IDC_LINK: SetupLinkLabel(control); break;
      case IDC_TITLE: SetFont(control, quiz.titleFont, false); break;
      case IDC_SCORE: SetFont(control, quiz.scoreFont, false); break;
      case IDC_RULE_TOP:
      case IDC_RULE_LEFT:
      case IDC_RULE_RIGHT: break;
      default: SetFont(control, guiFont, true); break;
    }
  }
}

INT_PTR OnInitDialog(HWND dialog) {
  CreateHeaderControls(dialog);
  headerBrush = CreateSolidBrush(kHeaderColor);
  return TRUE;
}

// The right-hand block follows the panel's width; the left block stays put.
void LayOutHeader(HWND dialog) {
  RECT client;
  GetClientRect(dialog, &client);
  const int width = client.right;
  struct Placement {
    int id;
    LayoutBox box;
    bool repaint;
  };
  const Placement placements[] = {
      {IDC_LINK, HeaderLinkBox(width), false},
      {IDC_BY_LABEL, HeaderByLabelBox(width), false},
      {IDC_AUTHOR, HeaderAuthorBox(width), true},
      {IDC_SAVE_BUTTON, HeaderSaveButtonBox(width), true},
      {IDC_EXPLANATION, HeaderExplanationBox(width), true},
      {IDC_RULE_RIGHT, HeaderRuleRightBox(width), true},
  };
  for (const Placement& p : placements) {
    HWND control = GetDlgItem(dialog, p.id);
    SetWindowPos(control, HWND_TOP, p.box.x, p.box.y, p.box.width, p.box.height, SWP_NOOWNERZORDER | SWP_NOACTIVATE);
    if (p.repaint) InvalidateRect(control, nullptr, FALSE);
  }
}

// The shell is loaded only when the link is used: importing shell32 would
// make every start of the player pay for loading it.
void OpenWebAddress(const char* address) {
  HMODULE shell = LoadLibraryA("shell32.dll");
  if (shell == nullptr) return;
  using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
  auto shellExecute =
      reinterpret_cast<ShellExecuteFunction>(reinterpret_cast<void (*)()>(GetProcAddress(shell, "ShellExecuteA")));
  if (shellExecute != nullptr) shellExecute(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
  FreeLibrary(shell);
}

INT_PTR OnCommand(WPARAM wParam) {
  // Only a plain click on the link (STN_CLICKED is 0): a double click arrives
  // as STN_DBLCLK and must not open the address a second time.
  if (wParam == IDC_LINK) {
    OpenWebAddress(quizDocument->webAddress);
  } else if (wParam == MAKEWPARAM(IDC_SAVE_BUTTON, BN_CLICKED)) {
    // "Sauver" saves as closing does, without closing.
    StoreCurrentAnswer(*quizDocument, questionPanelWindow, currentQuestion);
    SaveAnswersAndTell(GetAncestor(questionPanelWindow, GA_ROOT));
  }
  return 0;
}

// The labels and the read-only code field stand on the header's colour.
bool StandsOnHeaderColour(int id) {
  switch (id) {
    case IDC_BY_LABEL:
    case IDC_AUTHOR:
    case IDC_SAVE_BUTTON:
    case IDC_EXPLANATION:
    case IDC_TITLE:
    case IDC_CODE_FIELD:
    case IDC_CODE_LABEL:
    case IDC_SCORE: return true;
    default: return false;
  }
}

INT_PTR OnStaticColor(HDC context, HWND control) {
  const int id = GetDlgCtrlID(control);
  if (id == IDC_LINK) {
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, kLinkColor);
    return reinterpret_cast<INT_PTR>(headerBrush);
  }
  if (StandsOnHeaderColour(id)) {
    SetBkMode(context, TRANSPARENT);
    return reinterpret_cast<INT_PTR>(headerBrush);
  }
  return 0;  // the rules keep their default look
}

}  // namespace

INT_PTR CALLBACK HeaderPanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog);
    case WM_SIZE: LayOutHeader(dialog); return 0;
    case WM_COMMAND: return OnCommand(wParam);
    case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(headerBrush);
    case WM_CTLCOLORSTATIC: return OnStaticColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DESTROY:
      DeleteObject(headerBrush);
      headerBrush = nullptr;
      if (linkFont != nullptr) DeleteObject(linkFont);
      linkFont = nullptr;
      return 0;
    default: return FALSE;
  }
}

void SetupLinkLabel(HWND label) {
  RECT client;
  GetClientRect(label, &client);
  const FontShape shape = LinkFontFor(client.bottom);
  LOGFONTA description = {};
  description.lfHeight = shape.height;
  description.lfWeight = shape.weight;
  description.lfItalic = shape.italic ? 1 : 0;
  description.lfUnderline = shape.underline ? 1 : 0;
  // The panel owns the font and deletes it when it is destroyed, with the label.
  linkFont = CreateFontIndirectA(&description);
  SetFont(label, linkFont, false);
  SetClassLongPtrA(
      label, GCLP_HCURSOR,
      reinterpret_cast<LONG_PTR>(LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_LINK_CURSOR))));
}
