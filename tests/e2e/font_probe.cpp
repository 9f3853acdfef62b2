// The fonts the player's header is drawn with, as this Wine prefix has them:
// prints the face Windows really uses for the stock GUI font
// (DEFAULT_GUI_FONT, "MS Shell Dlg") and its line height, the same for the
// title's font, then for each line read from standard input (code page 1252
// bytes) its width in the GUI font, one number a line.
//   face <gui face>
//   height <gui line height>
//   title <title face>
//   title-height <title line height>
//   <width of line 1> ...
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/header_layout.h"

namespace {

// The family name of the font selected into `dc`: GetTextFace names the
// font asked for ("MS Shell Dlg"), the outline metrics the one used.
void PrintFace(HDC dc, const char* label) {
  const UINT size = GetOutlineTextMetricsA(dc, 0, nullptr);
  std::vector<char> buffer(size + 1);
  auto* metrics = reinterpret_cast<OUTLINETEXTMETRICA*>(buffer.data());
  if (size == 0 || GetOutlineTextMetricsA(dc, size, metrics) == 0) {
    std::printf("%s ?\n", label);
    return;
  }
  std::printf("%s %s\n", label, buffer.data() + reinterpret_cast<UINT_PTR>(metrics->otmpFamilyName));
}

int LineHeight(HDC dc) {
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  return metrics.tmHeight;
}

}  // namespace

int main() {
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTA title = {};
  title.lfHeight = kTitleFont.height;
  title.lfWeight = kTitleFont.weight;
  title.lfItalic = kTitleFont.italic ? 1 : 0;
  HFONT titleFont = CreateFontIndirectA(&title);
  HGDIOBJ original = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  PrintFace(dc, "face");
  std::printf("height %d\n", LineHeight(dc));
  SelectObject(dc, titleFont);
  PrintFace(dc, "title");
  std::printf("title-height %d\n", LineHeight(dc));
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  char line[1024];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    line[std::strcspn(line, "\r\n")] = '\0';
    SIZE extent = {};
    GetTextExtentPoint32A(dc, line, static_cast<int>(std::strlen(line)), &extent);
    std::printf("%ld\n", extent.cx);
  }
  SelectObject(dc, original);
  DeleteObject(titleFont);
  DeleteDC(dc);
  return 0;
}
