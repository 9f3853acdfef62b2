#pragma once
// The panel's lists (questions, codes, problems): report views whose rows are
// shown again often (the problems after every pause in typing) while their
// columns stay as they are.
#include <windows.h>

// Gives the list its extended styles, and keeps its column header out of the
// repaints of its rows: a new count of rows, a scroll or a whole list shown
// again repaints the rows only, and the header repaints itself when its own
// columns change. Under Wine, drawing the header again costs more than the
// rows of the problems list.
void SetUpReportList(HWND list, DWORD extendedStyles);
