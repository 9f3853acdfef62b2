#pragma once
// Ids of the player's own resources (also read by the .rc script).
#define IDD_QUESTION_PANEL 1001
#define IDD_HEADER_PANEL 1002
#define IDR_LINK_CURSOR 1003
#define IDD_CLOSE_QUESTION 1004  // closing after a failed save: try again, quit, or go back
#define IDC_CLOSE_QUESTION_TEXT 100
#define IDC_CLOSE_QUESTION_ICON 101
