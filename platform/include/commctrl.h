#pragma once
// The common controls as this system uses them, gathered by control. Property sheets
// have their own header, which this one brings in as the platform's does.
#include <windows.h>
#include <prsht.h>

// ---------------------------------------------------------------------------
// Tab control (WC_TABCONTROLW): one row of tabs, each with a text and an application
// value. Changes through messages send no notification; a click on another tab asks
// the parent first (TCN_SELCHANGING, TRUE refuses) and tells it after (TCN_SELCHANGE),
// both as WM_NOTIFY with an NMHDR.

#define WC_TABCONTROLW L"SysTabControl32"
#define WC_TABCONTROL WC_TABCONTROLW

#define TCIF_TEXT 0x0001
#define TCIF_PARAM 0x0008

typedef struct tagTCITEMW {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;  // TCM_GETITEMW: the room at pszText, its terminator included
  int iImage;
  LPARAM lParam;
} TCITEMW, *LPTCITEMW;
typedef TCITEMW TCITEM;
typedef LPTCITEMW LPTCITEM;

#define TCHT_NOWHERE 0x0001
#define TCHT_ONITEMICON 0x0002
#define TCHT_ONITEMLABEL 0x0004
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)

typedef struct tagTCHITTESTINFO {
  POINT pt;
  UINT flags;
} TCHITTESTINFO, *LPTCHITTESTINFO;

#define TCM_FIRST 0x1300
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_GETITEMW (TCM_FIRST + 60)
#define TCM_SETITEMW (TCM_FIRST + 61)
#define TCM_INSERTITEMW (TCM_FIRST + 62)
#define TCM_GETITEM TCM_GETITEMW
#define TCM_SETITEM TCM_SETITEMW
#define TCM_INSERTITEM TCM_INSERTITEMW

#define TCN_FIRST (0U - 550U)
#define TCN_LAST (0U - 580U)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)

// As functions rather than the platform's casting macros, so that a discarded answer
// draws no warning.
inline int TabCtrl_GetItemCount(HWND hwnd) { return (int)SendMessageW(hwnd, TCM_GETITEMCOUNT, 0, 0); }
inline BOOL TabCtrl_GetItem(HWND hwnd, int iItem, TCITEMW* pitem) {
  return (BOOL)SendMessageW(hwnd, TCM_GETITEMW, (WPARAM)iItem, (LPARAM)pitem);
}
inline BOOL TabCtrl_SetItem(HWND hwnd, int iItem, const TCITEMW* pitem) {
  return (BOOL)SendMessageW(hwnd, TCM_SETITEMW, (WPARAM)iItem, (LPARAM)pitem);
}
inline int TabCtrl_InsertItem(HWND hwnd, int iItem, const TCITEMW* pitem) {
  return (int)SendMessageW(hwnd, TCM_INSERTITEMW, (WPARAM)iItem, (LPARAM)pitem);
}
inline BOOL TabCtrl_DeleteItem(HWND hwnd, int i) { return (BOOL)SendMessageW(hwnd, TCM_DELETEITEM, (WPARAM)i, 0); }
inline BOOL TabCtrl_DeleteAllItems(HWND hwnd) { return (BOOL)SendMessageW(hwnd, TCM_DELETEALLITEMS, 0, 0); }
inline BOOL TabCtrl_GetItemRect(HWND hwnd, int i, RECT* prc) {
  return (BOOL)SendMessageW(hwnd, TCM_GETITEMRECT, (WPARAM)i, (LPARAM)prc);
}
inline int TabCtrl_GetCurSel(HWND hwnd) { return (int)SendMessageW(hwnd, TCM_GETCURSEL, 0, 0); }
inline int TabCtrl_SetCurSel(HWND hwnd, int i) { return (int)SendMessageW(hwnd, TCM_SETCURSEL, (WPARAM)i, 0); }
inline int TabCtrl_HitTest(HWND hwndTC, TCHITTESTINFO* pinfo) {
  return (int)SendMessageW(hwndTC, TCM_HITTEST, 0, (LPARAM)pinfo);
}
inline void TabCtrl_AdjustRect(HWND hwnd, BOOL bLarger, RECT* prc) {
  SendMessageW(hwnd, TCM_ADJUSTRECT, (WPARAM)bLarger, (LPARAM)prc);
}
