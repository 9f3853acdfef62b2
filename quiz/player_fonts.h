#pragma once
// The player's fonts made from their shapes (common/header_layout.h): the quiz
// record makes its title and score fonts with it, and the builder and the
// editor make the same fonts to measure and draw the player's texts.
#include <windows.h>

#include "common/header_layout.h"

inline HFONT CreatePlayerFont(const FontShape& shape) {
  LOGFONTA description = {};
  description.lfHeight = shape.height;
  description.lfWeight = shape.weight;
  description.lfItalic = shape.italic ? 1 : 0;
  description.lfUnderline = shape.underline ? 1 : 0;
  return CreateFontIndirectA(&description);
}
