#include "tools/editor/report_list.h"

#include <commctrl.h>

void SetUpReportList(HWND list, DWORD extendedStyles) {
  ListView_SetExtendedListViewStyle(list, extendedStyles);
  // A window that clips its children leaves them out of what it invalidates.
  SetWindowLongPtrW(list, GWL_STYLE, GetWindowLongPtrW(list, GWL_STYLE) | WS_CLIPCHILDREN);
}
