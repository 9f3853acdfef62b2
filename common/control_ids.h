#pragma once
// Control ids that cross subsystem borders: the panels create these controls,
// the rating writes the verdict, score and code, and the saved answers read
// the answer box. Portable: no windows.h.
constexpr int IDC_CODE_FIELD = 30;       // header: the reward code earned
constexpr int IDC_SCORE = 32;            // header: " found / count"
constexpr int IDC_ANSWER_BOX = 9000;     // question panel: the typed answer
constexpr int IDC_VERDICT = 9500;        // question panel: the verdict word
constexpr int IDC_PICTURE_LIST = 10000;  // question panel: one entry per picture
