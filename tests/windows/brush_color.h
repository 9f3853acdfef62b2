#pragma once
// The colour of a brush, for tests of the player's colours: the brush must be
// a solid one.
#include <gtest/gtest.h>
#include <windows.h>

inline COLORREF BrushColor(HBRUSH brush) {
  LOGBRUSH description = {};
  EXPECT_EQ(static_cast<int>(sizeof description), GetObjectA(brush, sizeof description, &description));
  EXPECT_EQ(static_cast<UINT>(BS_SOLID), description.lbStyle);
  return description.lbColor;
}
