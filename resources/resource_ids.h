#pragma once
// Ids of the player's own resources (also read by the .rc script).
#define IDD_QUESTION_PANEL 1001
#define IDD_HEADER_PANEL 1002
#define IDR_LINK_CURSOR 1003
