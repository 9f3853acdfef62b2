#pragma once
// The player's window layout and the look of its header: the main window's
// size and style, where the panels and the status line go in its client area,
// where each control of the header panel is made and then laid out for the
// panel's width, the header's fonts, colours and own words. The player places
// and draws its windows with these, the quiz builder measures the texts an
// author gives against them and the editor's header preview draws them, so
// none of them ever disagrees. Portable: no windows.h.

// A place in the parent's client area, in pixels.
struct LayoutBox {
  int x, y, width, height;
};

// A font as the player asks Windows for it: a LOGFONT with these four fields
// (lfHeight, lfWeight, lfItalic, lfUnderline) and every other field zero, so
// no face name: the system's default face. A negative height is the height of
// the characters, a positive one that of the character cell.
struct FontShape {
  int height;
  int weight;
  bool italic;
  bool underline;
};

// The main window's outer size and style bits (WS_OVERLAPPED | WS_SYSMENU:
// a caption with a close box and a fixed frame, nothing to resize it with).
constexpr int kMainWindowWidth = 670;
constexpr int kMainWindowHeight = 640;
constexpr unsigned long kMainWindowStyle = 0x00080000UL;

// The panels and the status line, from the main window's client size.
constexpr LayoutBox HeaderPanelBox(int clientWidth) {
  return {5, 2, clientWidth - 11, 49};
}
constexpr LayoutBox QuestionPanelBox(int clientWidth, int clientHeight) {
  return {5, 50, clientWidth - 11, clientHeight - 68};
}
constexpr LayoutBox StatusLabelStart(int clientHeight) {
  return {725, clientHeight - 16, 130, 15};
}
constexpr LayoutBox StatusLabelBox(int clientWidth, int clientHeight) {
  return {clientWidth - 145, clientHeight - 16, 140, 15};
}

// The header's controls where the panel makes them. The left block (score,
// code, title) stays there; the others are laid out again below.
constexpr LayoutBox kHeaderLinkStart = {736, 5, 115, 18};
constexpr LayoutBox kHeaderByLabelStart = {736, 25, 27, 18};
constexpr LayoutBox kHeaderAuthorStart = {763, 25, 85, 18};
constexpr LayoutBox kHeaderSaveButtonStart = {666, 25, 55, 18};
constexpr LayoutBox kHeaderExplanationStart = {110, 19, 490, 27};
constexpr LayoutBox kHeaderTitleBox = {110, 3, 260, 18};
constexpr LayoutBox kHeaderCodeLabelBox = {7, 29, 36, 15};
constexpr LayoutBox kHeaderScoreBox = {10, 1, 80, 20};
constexpr LayoutBox kHeaderCodeFieldBox = {44, 29, 53, 16};  // a read-only edit control
constexpr LayoutBox kHeaderRuleTopBox = {0, 26, 100, 1};
constexpr LayoutBox kHeaderRuleLeftBox = {100, 0, 1, 50};
constexpr LayoutBox kHeaderRuleRightStart = {730, 0, 1, 50};

// The right-hand block and the explanation, for a header panel whose client
// area is `width` pixels wide.
constexpr LayoutBox HeaderLinkBox(int width) {
  return {width - 134, 0, 115, 18};
}
constexpr LayoutBox HeaderByLabelBox(int width) {
  return {width - 134, 25, 26, 18};
}
constexpr LayoutBox HeaderAuthorBox(int width) {
  return {width - 107, 25, 105, 18};
}
constexpr LayoutBox HeaderSaveButtonBox(int width) {
  return {width - 204, 25, 55, 18};
}
constexpr LayoutBox HeaderExplanationBox(int width) {
  return {110, 19, width - 324, 28};
}
constexpr LayoutBox HeaderRuleRightBox(int width) {
  return {width - 145, 0, 1, 50};
}

// The fonts the quiz record makes for the title and the score, and the link's
// underlined font, three quarters of the label's height (the label's height
// when it is made). Every other text of the header, and the status line, is
// in the stock GUI font (DEFAULT_GUI_FONT).
constexpr FontShape kTitleFont = {-15, 700, true, false};
constexpr FontShape kScoreFont = {25, 400, false, false};
constexpr FontShape LinkFontFor(int labelHeight) {
  return {-(labelHeight * 3 / 4), 400, false, true};
}

// A colour of the header, as RGB() takes it.
struct LayoutColour {
  unsigned char red, green, blue;
};
constexpr LayoutColour kHeaderColour = {128, 128, 255};  // the panel and the labels on it
constexpr LayoutColour kLinkColour = {50, 50, 255};      // the link's text

// The header's own words (code page 1252: plain ASCII), and the score's
// format: the answers found, then the questions.
constexpr char kByLabelText[] = "Par :";
constexpr char kCodeLabelText[] = " Code :";
constexpr char kSaveButtonText[] = "Sauver";
constexpr char kScoreFormat[] = " %d / %d";
