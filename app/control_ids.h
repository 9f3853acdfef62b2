#pragma once
// Control ids shared by the panels, the rating and the saved answers.
constexpr int IDC_CODE_FIELD = 30;       // header: the reward code earned
constexpr int IDC_SCORE = 32;            // header: " found / count"
constexpr int IDC_ANSWER_BOX = 9000;     // question panel: the typed answer
constexpr int IDC_VERDICT = 9500;        // question panel: the verdict word
constexpr int IDC_PICTURE_LIST = 10000;  // question panel: one entry per picture
