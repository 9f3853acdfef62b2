#include "tools/commands/text_fit.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "common/header_layout.h"
#include "quiz/player_fonts.h"
#include "resources/resource_ids.h"
#include "tools/builder/code_page.h"
#include "tools/builder/quiz_source.h"
#include "tools/commands/player_link.h"
#include "tools/commands/quiz_module.h"

namespace {

// How a plain "Static" (SS_LEFT, without SS_NOPREFIX) draws its text:
// word-wrapped, tabs expanded, "&" underlining the next character.
constexpr UINT kStaticFormat = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK;

INT_PTR CALLBACK IgnoreMessages(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

}  // namespace

// The header panel is placed where the main window's client area gives it.
HeaderMeasure MeasureHeader(HMODULE quiz, HeaderSizes& sizes) {
  HRSRC found = FindResourceA(quiz, MAKEINTRESOURCEA(IDD_HEADER_PANEL), RT_DIALOG);
  HGLOBAL loaded = found != nullptr ? LoadResource(quiz, found) : nullptr;
  const auto* panelTemplate = loaded != nullptr ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
  if (panelTemplate == nullptr) return kNoHeaderTemplate;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // Any class will do: the frame of this style makes the client area.
  HWND main = CreateWindowExA(0, "Static", "", kMainWindowStyle, 0, 0, kMainWindowWidth, kMainWindowHeight, nullptr,
                              nullptr, instance, nullptr);
  if (main == nullptr) return kNoWindows;
  RECT client;
  GetClientRect(main, &client);
  HWND panel = CreateDialogIndirectParamA(instance, panelTemplate, main, IgnoreMessages, 0);
  HWND field = nullptr;
  if (panel != nullptr) {
    const LayoutBox box = HeaderPanelBox(client.right);
    SetWindowPos(panel, nullptr, box.x, box.y, box.width, box.height, SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(panel, &client);
    sizes.width = client.right;
    const LayoutBox& place = kHeaderCodeFieldBox;
    field = CreateWindowExA(0, "edit", "", WS_CHILD | ES_READONLY, place.x, place.y, place.width, place.height, panel,
                            nullptr, instance, nullptr);
  }
  if (field != nullptr) {
    // The edit sets its margins from the font it is given, as the player's does.
    SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    RECT text = {};
    SendMessageA(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    sizes.codeTextWidth = text.right - text.left;
  }
  DestroyWindow(main);  // the panel and the field with it
  return field != nullptr ? kHeaderMeasured : kNoWindows;
}

namespace {

// The family of the font selected into `dc`: the face Windows really uses
// ("Tahoma" for the GUI font "MS Shell Dlg", or the one it fell back to).
std::string FaceOf(HDC dc) {
  const UINT size = GetOutlineTextMetricsA(dc, 0, nullptr);
  std::vector<char> buffer(size > sizeof(OUTLINETEXTMETRICA) ? size : sizeof(OUTLINETEXTMETRICA) + LF_FACESIZE);
  auto* metrics = reinterpret_cast<OUTLINETEXTMETRICA*>(buffer.data());
  if (size == 0 || GetOutlineTextMetricsA(dc, size, metrics) == 0) {
    GetTextFaceA(dc, LF_FACESIZE, buffer.data());
    return Cp1252ToUtf8(buffer.data());
  }
  return Cp1252ToUtf8(buffer.data() + reinterpret_cast<uintptr_t>(metrics->otmpFamilyName));
}

// What the player shows of a text in its control.
struct Shown {
  bool whole = true;
  std::string measure;  // how much too large it is, for the warning
  std::string visible;  // code page 1252: what of it can be seen whole
};

std::string TooWide(int need, int have) {
  return "il faudrait " + std::to_string(need) + " pixels de large là où le lecteur en a " + std::to_string(have) +
         " (" + std::to_string(need - have) + " de trop)";
}

// How far past a text's advance width the ink of its last character reaches
// (a glyph may stop short of its cell, or overhang it); 0 for an empty text
// or a font without those figures.
int LastInkOverhang(HDC dc, const char* text, int length) {
  ABC widths = {};
  if (length <= 0) return 0;
  const UINT last = static_cast<unsigned char>(text[length - 1]);
  return GetCharABCWidthsA(dc, last, last, &widths) ? -widths.abcC : 0;
}

// A single-line edit control draws its text from the left of its formatting
// rectangle and cuts it at the right: a character is seen whole when its ink
// ends inside.
Shown InEdit(HDC dc, const char* text, int width) {
  Shown shown;
  const int length = static_cast<int>(std::strlen(text));
  if (length == 0) return shown;
  std::vector<int> ends(length);
  SIZE extent = {};
  GetTextExtentExPointA(dc, text, length, 0, nullptr, ends.data(), &extent);
  const int ink = ends[length - 1] + LastInkOverhang(dc, text, length);
  if (ink <= width) return shown;
  int fit = length - 1;
  while (fit > 0 && ends[fit - 1] + LastInkOverhang(dc, text, fit) > width) --fit;
  shown.whole = false;
  shown.measure = TooWide(ink, width);
  shown.visible.assign(text, fit);
  return shown;
}

// The width of the ink of text[0, length) drawn on one line as a static draws it.
int LineWidth(HDC dc, const char* text, int length) {
  RECT line = {0, 0, 0, 0};
  DrawTextA(dc, text, length, &line, kStaticFormat | DT_SINGLELINE | DT_CALCRECT);
  return line.right - line.left + LastInkOverhang(dc, text, length);
}

// A top-down bitmap into which a static's first lines are drawn, not cut on
// the right, so that two texts can be compared by what those lines show.
struct LineCanvas {
  HDC dc;
  int layoutWidth;  // where the static breaks its lines
  int width, height;
  const unsigned char* bits;
};

// The pixels of the canvas's first `rows` rows with text[0, length) drawn.
std::vector<unsigned char> Draw(const LineCanvas& canvas, const char* text, int length, int rows) {
  RECT all = {0, 0, canvas.width, canvas.height};
  FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  RECT layout = {0, 0, canvas.layoutWidth, canvas.height};
  DrawTextA(canvas.dc, text, length, &layout, kStaticFormat | DT_NOCLIP);
  GdiFlush();
  return std::vector<unsigned char>(canvas.bits, canvas.bits + static_cast<size_t>(canvas.width) * 4 * rows);
}

// Where each of the static's first `lines` lines of `text` ends, as the
// static breaks them: the length of the shortest start of the text that
// shows the same lines. Asking the static's own drawing keeps its rules (a
// line may break after a hyphen; a start of the text may put on a line part
// of a word that the whole text sends to the next one).
std::vector<int> LineEnds(const LineCanvas& canvas, const char* text, int length, int lines, int lineHeight) {
  std::vector<int> ends;
  int end = 0;
  for (int line = 1; line <= lines; ++line) {
    const int rows = line * lineHeight;
    const std::vector<unsigned char> whole = Draw(canvas, text, length, rows);
    while (end < length && Draw(canvas, text, end, rows) != whole) ++end;
    ends.push_back(end);
  }
  return ends;
}

// What of `text` the first `lines` lines of the static show whole: each line
// as it breaks, less what passes its right edge (a word longer than the line
// is cut there; "…" then marks what is left out before the next line).
std::string VisibleLines(HDC dc, const char* text, int width, int lines, int lineHeight, int drawnWidth) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = drawnWidth;
  info.bmiHeader.biHeight = -(lines * lineHeight);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return std::string();
  HGDIOBJ previous = SelectObject(dc, bitmap);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  const LineCanvas canvas = {dc, width, drawnWidth, lines * lineHeight, static_cast<const unsigned char*>(bits)};
  const int length = static_cast<int>(std::strlen(text));
  const std::vector<int> ends = LineEnds(canvas, text, length, lines, lineHeight);
  std::string visible;
  int start = 0;
  for (int end : ends) {
    int from = start;
    if (start > 0) {
      while (from < end && text[from] == ' ') ++from;  // the static drops the spaces where it breaks
    }
    int fit = end;
    while (fit > from && LineWidth(dc, text + from, fit - from) > width) --fit;
    visible.append(text + start, text + fit);
    if (fit < end && end < length) visible += "\x85";  // "…" in code page 1252
    start = end;
  }
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  while (!visible.empty() && visible.back() == ' ') visible.pop_back();
  return visible;
}

// A static draws its text word-wrapped in its client area: the lines that
// fit its height whole are seen, and of each, what fits its width.
Shown InStatic(HDC dc, const char* text, int width, int height) {
  Shown shown;
  const int length = static_cast<int>(std::strlen(text));
  RECT need = {0, 0, width, 0};
  DrawTextA(dc, text, length, &need, kStaticFormat | DT_CALCRECT);
  if (need.right <= width && need.bottom <= height) return shown;
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  const int lineHeight = metrics.tmHeight > 0 ? metrics.tmHeight : 1;
  const int lines = height / lineHeight > 1 ? height / lineHeight : 1;
  shown.whole = false;
  if (lines == 1) {
    // One line high: a word longer than the line is cut, unless only the
    // blank side of its last character passes the edge.
    const int ink = LineWidth(dc, text, length);
    if (need.bottom <= height && ink <= width) return Shown();
    shown.measure = TooWide(ink, width);
  } else {
    if (need.bottom > height) {
      shown.measure = "il faudrait " + std::to_string(need.bottom / lineHeight) + " lignes là où le lecteur en a " +
                      std::to_string(lines) + " (" + std::to_string(need.bottom - height) +
                      " pixels de trop en hauteur)";
    }
    if (need.right > width) {
      shown.measure += (shown.measure.empty() ? "" : ", et ") + std::string("une ligne dépasse de ") +
                       std::to_string(need.right - width) + " pixels les " + std::to_string(width) + " de large";
    }
  }
  const int drawnWidth = (need.right > width ? need.right : width) + metrics.tmMaxCharWidth;
  shown.visible = VisibleLines(dc, text, width, lines, lineHeight, drawnWidth);
  return shown;
}

void AddIfCut(std::vector<ClippedText>& clipped, Key key, int code, const std::string& what, const char* text,
              const Shown& shown, const std::string& face) {
  if (shown.whole) return;
  const std::string seen = shown.visible.empty() ? "on n'en verra rien"
                                                 : "on n'en verra que « " + Cp1252ToUtf8(shown.visible.c_str()) + " »";
  clipped.push_back({key, code,
                     what + " « " + Cp1252ToUtf8(text) + " » ne tient pas dans le lecteur : " + shown.measure + " ; " +
                         seen + " (mesuré avec les polices de cet ordinateur : " + face + ")"});
}

std::string CodeName(int score) {
  return "le code pour " + std::to_string(score) + (score > 1 ? " bonnes réponses" : " bonne réponse");
}

}  // namespace

void WarnOfClippedTexts(HMODULE quiz, const std::string& where, Report& report) {
  std::unique_ptr<QuizSource> source(new QuizSource);
  Report unread;  // what is wrong with the quiz itself is the check's to say
  if (!ReadModuleQuiz(quiz, where, *source, unread)) return;
  HeaderSizes sizes;
  const HeaderMeasure measured = MeasureHeader(quiz, sizes);
  if (measured == kNoHeaderTemplate) return;
  if (measured == kNoWindows) {
    AddWarning(report, where,
               "les textes n'ont pas été mesurés : Windows n'a pas pu faire les fenêtres du lecteur (pas d'écran ?)");
    return;
  }
  for (const ClippedText& clipped : FindClippedTexts(*source, sizes, PlayerWebAddress())) {
    AddWarning(report, where, clipped.warning);
    SetDiagnosticField(report, clipped.key);
  }
}

std::vector<ClippedText> FindClippedTexts(const QuizSource& source, const HeaderSizes& sizes,
                                          const char* playerAddress) {
  std::vector<ClippedText> clipped;
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT titleFont = CreatePlayerFont(kTitleFont);
  HFONT linkFont = CreatePlayerFont(LinkFontFor(kHeaderLinkStart.height));
  HGDIOBJ guiFont = GetStockObject(DEFAULT_GUI_FONT);
  HGDIOBJ original = SelectObject(dc, titleFont);
  const LayoutBox& title = kHeaderTitleBox;
  AddIfCut(clipped, kTitle, -1, "le titre", source.title, InStatic(dc, source.title, title.width, title.height),
           FaceOf(dc));

  SelectObject(dc, guiFont);
  const std::string guiFace = FaceOf(dc);
  const LayoutBox author = HeaderAuthorBox(sizes.width);
  AddIfCut(clipped, kAuthor, -1, "le nom de l'auteur", source.author,
           InStatic(dc, source.author, author.width, author.height), guiFace);
  const LayoutBox explanation = HeaderExplanationBox(sizes.width);
  AddIfCut(clipped, kExplanation, -1, "l'explication", source.explanation,
           InStatic(dc, source.explanation, explanation.width, explanation.height), guiFace);
  // The link shows the quiz's own address, else the player's.
  const bool ownAddress = source.webAddress[0] != '\0';
  const char* address = ownAddress ? source.webAddress : playerAddress;
  SelectObject(dc, linkFont);
  const LayoutBox link = HeaderLinkBox(sizes.width);
  AddIfCut(clipped, kWebAddress, -1, ownAddress ? "l'adresse du lien" : "l'adresse que le lecteur donne au lien",
           address, InStatic(dc, address, link.width, link.height), FaceOf(dc));

  SelectObject(dc, guiFont);
  for (int k = 0; k < source.codeCount && k < source.questionCount; ++k) {
    AddIfCut(clipped, kCode, k, CodeName(k + 1), source.codes[k], InEdit(dc, source.codes[k], sizes.codeTextWidth),
             guiFace);
  }

  SelectObject(dc, original);
  DeleteObject(linkFont);
  DeleteObject(titleFont);
  DeleteDC(dc);
  return clipped;
}
