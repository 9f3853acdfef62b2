// The editor's report lists in this process: showing their rows again (a new
// count of rows, the first row brought into sight, the whole list redrawn, as
// the problems list does after every pause in typing) must leave the column
// header alone, whose drawing is what makes each update slow.
#include "tools/editor/report_list.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

class ReportList : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    owner = CreateWindowExW(0, L"Static", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 300,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, owner);
    list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                           WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, 10, 10, 600, 200,
                           owner, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, list);
    SetUpReportList(list, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP);
    const wchar_t* titles[] = {L"Type", L"Place", L"Problem"};
    for (int k = 0; k < 3; ++k) {
      LVCOLUMNW column = {};
      column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
      column.pszText = const_cast<wchar_t*>(titles[k]);
      column.cx = 150;
      column.iSubItem = k;
      ListView_InsertColumn(list, k, &column);
    }
    header = ListView_GetHeader(list);
    ASSERT_NE(nullptr, header);
    ShownWhole();
  }
  void TearDown() override { DestroyWindow(owner); }

  // Everything drawn, nothing left to repaint.
  void ShownWhole() {
    RedrawWindow(owner, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    ASSERT_FALSE(GetUpdateRect(list, nullptr, FALSE));
    ASSERT_FALSE(GetUpdateRect(header, nullptr, FALSE));
  }

  HWND owner = nullptr, list = nullptr, header = nullptr;
};

// As the problems list shows a new result: its count of rows, its first row
// brought into sight, the whole list drawn again. A count that shows or hides
// the scroll bar narrows or widens the header, which then rightly repaints:
// these counts keep it as it is.
TEST_F(ReportList, RowsShownAgainRepaintTheRowsAndNotTheHeader) {
  const struct { int before, after; } counts[] = {{0, 1}, {1, 0}, {3, 5}, {40, 30}, {30, 60}, {60, 60}};
  for (const auto& count : counts) {
    SCOPED_TRACE(std::to_string(count.before) + " rows, then " + std::to_string(count.after));
    ListView_SetItemCountEx(list, count.before, 0);
    ShownWhole();
    ListView_SetItemCountEx(list, count.after, 0);
    ListView_EnsureVisible(list, 0, FALSE);
    InvalidateRect(list, nullptr, TRUE);
    EXPECT_TRUE(GetUpdateRect(list, nullptr, FALSE));
    EXPECT_FALSE(GetUpdateRect(header, nullptr, FALSE));
  }
}

TEST_F(ReportList, HeaderStillRepaintsItsOwnColumns) {
  ListView_SetColumnWidth(list, 1, 220);
  EXPECT_TRUE(GetUpdateRect(header, nullptr, FALSE));
}

}  // namespace
