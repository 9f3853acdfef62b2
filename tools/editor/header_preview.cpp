// The header preview: a small window that draws the player's header panel as
// the player will show it once every answer is found, at the player's own
// places and fonts (common/header_layout.h): the score, the last code, the
// title, the explanation, the link, the author and the rules. It follows the
// fields as the author types.
#include <windows.h>
// usp10.h needs the types of windows.h first.
#include <usp10.h>

#include <cstdio>

#include "common/header_layout.h"
#include "common/quiz_format.h"
#include "quiz/player_fonts.h"
#include "tools/commands/console.h"
#include "tools/commands/player_link.h"
#include "tools/editor/editor.h"

namespace {

const wchar_t kPreviewClass[] = L"QuizHeaderPreview";

// The player's own colours of its header.
constexpr COLORREF kHeaderColor = RGB(kHeaderColour.red, kHeaderColour.green, kHeaderColour.blue);
constexpr COLORREF kLinkColor = RGB(kLinkColour.red, kLinkColour.green, kLinkColour.blue);
constexpr int kPanelBorder = 1;  // the header panel's WS_BORDER
constexpr int kCodeMargin = 3;   // the read-only code field's margins, left and right

HWND previewWindow = nullptr;

// The header panel's outer size in the player's main window, which Windows
// gives a caption as it gives every overlapped window.
LayoutBox HeaderPanel() {
  RECT frame = {0, 0, 0, 0};
  AdjustWindowRectEx(&frame, kMainWindowStyle | WS_CAPTION, FALSE, 0);
  return HeaderPanelBox(kMainWindowWidth - (frame.right - frame.left));
}

RECT At(const LayoutBox& box) {
  return {kPanelBorder + box.x, kPanelBorder + box.y, kPanelBorder + box.x + box.width,
          kPanelBorder + box.y + box.height};
}

// A static control's text: left or centred, broken into words, "&" as a
// prefix, on its own fill of the header's colour, over what was drawn before.
// Clipped to its box as a control is to its window: an underline stops there too.
void DrawLabel(HDC dc, HGDIOBJ font, const std::wstring& text, const LayoutBox& box, UINT alignment) {
  const int saved = SaveDC(dc);
  RECT place = At(box);
  IntersectClipRect(dc, place.left, place.top, place.right, place.bottom);
  SelectObject(dc, font);
  SetDCBrushColor(dc, kHeaderColor);
  FillRect(dc, &place, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  DrawTextW(dc, text.c_str(), -1, &place, alignment | DT_EXPANDTABS | DT_WORDBREAK);
  RestoreDC(dc, saved);
}

// The rows the title's label shares with the explanation's, as the player
// draws them: the header's colour, then the title's text and the
// explanation's over it, so that neither wipes the other's ink there (the
// title's descenders, the accents on the explanation's capitals).
void DrawSharedBand(HDC dc, HGDIOBJ titleFont, HGDIOBJ guiFont, int width) {
  RECT title = At(kHeaderTitleBox);
  RECT explanation = At(HeaderExplanationBox(width));
  RECT band;
  if (!IntersectRect(&band, &title, &explanation)) return;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, band.left, band.top, band.right, band.bottom);
  SetDCBrushColor(dc, kHeaderColor);
  FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  const UINT format = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK;
  SelectObject(dc, titleFont);
  DrawTextW(dc, Wide(editorQuiz.texts[kTitle]).c_str(), -1, &title, format);
  SelectObject(dc, guiFont);
  DrawTextW(dc, Wide(editorQuiz.texts[kExplanation]).c_str(), -1, &explanation, format);
  RestoreDC(dc, saved);
}

// The read-only code field, an edit control: its text laid out by Uniscribe,
// as edit controls lay theirs out, within its margins.
void DrawCodeField(HDC dc, HGDIOBJ font, const std::wstring& text, const LayoutBox& box) {
  RECT place = At(box);
  SetDCBrushColor(dc, kHeaderColor);
  FillRect(dc, &place, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  if (text.empty()) return;
  HGDIOBJ before = SelectObject(dc, font);
  RECT inside = {place.left + kCodeMargin, place.top, place.right - kCodeMargin, place.bottom};
  SCRIPT_STRING_ANALYSIS analysis = nullptr;
  const int length = static_cast<int>(text.size());
  if (SUCCEEDED(ScriptStringAnalyse(dc, text.c_str(), length, length * 3 / 2 + 16, -1,
                                    SSA_LINK | SSA_FALLBACK | SSA_GLYPHS | SSA_TAB, -1, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, &analysis))) {
    ScriptStringOut(analysis, inside.left, inside.top, ETO_CLIPPED, &inside, 0, 0, FALSE);
    ScriptStringFree(&analysis);
  }
  SelectObject(dc, before);
}

void DrawRule(HDC dc, const LayoutBox& box) {
  RECT place = At(box);
  FillRect(dc, &place, GetSysColorBrush(COLOR_WINDOWFRAME));
}

void DrawSaveButton(HDC dc, HGDIOBJ font, const LayoutBox& box) {
  RECT place = At(box);
  DrawFrameControl(dc, &place, DFC_BUTTON, DFCS_BUTTONPUSH);
  HGDIOBJ before = SelectObject(dc, font);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawTextW(dc, Wide(kSaveButtonText).c_str(), -1, &place, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, before);
}

void PaintHeader(HDC dc, int width) {
  const int count = static_cast<int>(editorQuiz.questions.size());
  char score[32];
  std::snprintf(score, sizeof score, kScoreFormat, count, count);
  const std::wstring lastCode = editorQuiz.codes.empty() || count == 0 ? L"" : Wide(editorQuiz.codes[count - 1]);
  const std::string address =
      editorQuiz.texts[kWebAddress].empty() ? PlayerWebAddress() : editorQuiz.texts[kWebAddress];
  HGDIOBJ guiFont = GetStockObject(DEFAULT_GUI_FONT);
  HFONT titleFont = CreatePlayerFont(kTitleFont);
  HFONT scoreFont = CreatePlayerFont(kScoreFont);
  HFONT linkFont = CreatePlayerFont(LinkFontFor(kHeaderLinkStart.height));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawLabel(dc, scoreFont, Wide(score), kHeaderScoreBox, DT_CENTER);
  DrawLabel(dc, guiFont, Wide(kCodeLabelText), kHeaderCodeLabelBox, DT_LEFT);
  DrawCodeField(dc, guiFont, lastCode, kHeaderCodeFieldBox);
  DrawLabel(dc, guiFont, Wide(editorQuiz.texts[kExplanation]), HeaderExplanationBox(width), DT_LEFT);
  DrawLabel(dc, titleFont, Wide(editorQuiz.texts[kTitle]), kHeaderTitleBox, DT_LEFT);
  DrawSharedBand(dc, titleFont, guiFont, width);
  DrawLabel(dc, guiFont, Wide(kByLabelText), HeaderByLabelBox(width), DT_LEFT);
  DrawLabel(dc, guiFont, Wide(editorQuiz.texts[kAuthor]), HeaderAuthorBox(width), DT_LEFT);
  SetTextColor(dc, kLinkColor);
  DrawLabel(dc, linkFont, Wide(address), HeaderLinkBox(width), DT_LEFT);
  DrawSaveButton(dc, guiFont, HeaderSaveButtonBox(width));
  DrawRule(dc, kHeaderRuleTopBox);
  DrawRule(dc, kHeaderRuleLeftBox);
  DrawRule(dc, HeaderRuleRightBox(width));
  DeleteObject(titleFont);
  DeleteObject(scoreFont);
  DeleteObject(linkFont);
}

void OnPaint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  HBRUSH background = CreateSolidBrush(kHeaderColor);
  FillRect(dc, &client, background);
  DeleteObject(background);
  FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
  PaintHeader(dc, client.right - 2 * kPanelBorder);
  EndPaint(window, &paint);
}

LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: OnPaint(window); return 0;
    case WM_CLOSE: ShowWindow(window, SW_HIDE); return 0;  // F6 shows it again
    case WM_DESTROY: previewWindow = nullptr; return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

HWND CreatePreview() {
  WNDCLASSEXW previewClass = {};
  previewClass.cbSize = sizeof previewClass;
  previewClass.lpfnWndProc = PreviewProc;
  previewClass.hInstance = GetModuleHandleW(nullptr);
  previewClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  previewClass.lpszClassName = kPreviewClass;
  RegisterClassExW(&previewClass);
  const LayoutBox panel = HeaderPanel();
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  RECT outer = {0, 0, panel.width, panel.height};
  AdjustWindowRectEx(&outer, style, FALSE, WS_EX_TOOLWINDOW);
  RECT frame;
  GetWindowRect(frameWindow, &frame);
  return CreateWindowExW(WS_EX_TOOLWINDOW, kPreviewClass, L"Aperçu de l'en-tête du lecteur", style,
                         frame.right - (outer.right - outer.left) - 16, frame.bottom - (outer.bottom - outer.top) - 40,
                         outer.right - outer.left, outer.bottom - outer.top, frameWindow, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

void ToggleHeaderPreview() {
  if (previewWindow == nullptr) previewWindow = CreatePreview();
  if (previewWindow == nullptr) return;
  ShowWindow(previewWindow, IsWindowVisible(previewWindow) ? SW_HIDE : SW_SHOWNOACTIVATE);
}

void RefreshHeaderPreview() {
  if (previewWindow != nullptr) InvalidateRect(previewWindow, nullptr, FALSE);
}
