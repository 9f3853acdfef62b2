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

// How a plain "Static" (SS_LEFT, without SS_NOPREFIX) draws its text.
constexpr UINT kLabelFormat = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK;

// The title's label reaches two rows into the explanation's, and those rows
// carry the title's descenders and the explanation's accents on capitals (É).
// A static fills its whole box with its background before it draws its text,
// so whichever of the two painted last would wipe the other's ink there. Each
// of them therefore ends its painting by drawing that shared band whole: the
// background, then the title's text and the explanation's, each from its own
// place, so the band looks the same whichever painted last.
WNDPROC labelPrevProc = nullptr;

// Draws `label`'s text into `dc`, a device context of `into`, where the label
// draws it: its place, font and colours (as the panel gives them, without its fill).
void DrawLabelText(HDC dc, HWND into, HWND label) {
  RECT box;
  GetClientRect(label, &box);
  MapWindowPoints(label, into, reinterpret_cast<POINT*>(&box), 2);
  SendMessageA(GetParent(label), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label));
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0));
  HGDIOBJ before = SelectObject(dc, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
  TextSlot text;
  GetWindowTextA(label, text, sizeof text);
  DrawTextA(dc, text, -1, &box, kLabelFormat);
  SelectObject(dc, before);
}

// Draws again, into `label`'s `dc`, the band it shares with the other label.
void DrawSharedBand(HWND label, HDC dc) {
  HWND panel = GetParent(label);
  HWND title = GetDlgItem(panel, IDC_TITLE);
  HWND explanation = GetDlgItem(panel, IDC_EXPLANATION);
  RECT titleBox, explanationBox, band;
  if (!GetWindowRect(title, &titleBox) || !GetWindowRect(explanation, &explanationBox)) return;  // not both made yet
  if (!IntersectRect(&band, &titleBox, &explanationBox)) return;
  MapWindowPoints(HWND_DESKTOP, label, reinterpret_cast<POINT*>(&band), 2);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, band.left, band.top, band.right, band.bottom);
  auto background = reinterpret_cast<HBRUSH>(
      SendMessageA(panel, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label)));
  FillRect(dc, &band, background != nullptr ? background : GetSysColorBrush(COLOR_3DFACE));
  DrawLabelText(dc, label, title);
  DrawLabelText(dc, label, explanation);
  RestoreDC(dc, saved);
}

// The static's own drawing, then the shared band over it.
void PaintSharingLabel(HWND label, HDC dc) {
  const int saved = SaveDC(dc);
  CallWindowProcA(labelPrevProc, label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  RestoreDC(dc, saved);
  DrawSharedBand(label, dc);
}

// WM_PAINT, or WM_PRINTCLIENT (or a WM_PAINT that names one) into `given`.
LRESULT OnSharingLabelPaint(HWND label, HDC given) {
  if (given != nullptr) {
    PaintSharingLabel(label, given);
    return 0;
  }
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(label, &paint);
  PaintSharingLabel(label, dc);
  EndPaint(label, &paint);
  return 0;
}

// A static draws itself at once, outside WM_PAINT, when its text, font or
// state changes: the band is drawn again after it.
LRESULT DrawBandAfter(HWND label, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CallWindowProcA(labelPrevProc, label, message, wParam, lParam);
  if (IsWindowVisible(label)) {
    HDC dc = GetDC(label);
    DrawSharedBand(label, dc);
    ReleaseDC(label, dc);
  }
  return result;
}

LRESULT CALLBACK SharingLabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT: return OnSharingLabelPaint(label, reinterpret_cast<HDC>(wParam));
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_ENABLE: return DrawBandAfter(label, message, wParam, lParam);
    default: return CallWindowProcA(labelPrevProc, label, message, wParam, lParam);
  }
}

void ShareBand(HWND label) {
  labelPrevProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SharingLabelProc)));
}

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
    if (item.id == IDC_EXPLANATION || item.id == IDC_TITLE) ShareBand(control);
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
