#pragma once
// Property sheets inside the stand-in. A page (propsheet_page.cpp) is the copy of its
// PROPSHEETPAGEW behind an HPROPSHEETPAGE and, once the sheet first shows it, its
// dialog window. A sheet (propsheet_sheet.cpp) is a "#32770" dialog holding a tab
// control, the pages' windows and its buttons; what it does on a button, a tab click or
// a PSM_ message is the protocol of propsheet_protocol.cpp.
#include <prsht.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resources/dialog_template.h"

namespace winplat::comctl32 {

// ---------------------------------------------------------------------------
// Pages. Each function takes any handle; one that is no live page does nothing.

bool IsPage(HPROPSHEETPAGE page);
DWORD PageFlags(HPROPSHEETPAGE page);
// The page's template as the sheet shows it: a child dialog without a frame of its own.
std::optional<resources::DialogTemplate> PageTemplate(HPROPSHEETPAGE page);
// The tab's text: the page's title (PSP_USETITLE), else its template's caption.
std::wstring PageTitle(HPROPSHEETPAGE page);
// The page's window, made on first use: PSPCB_CREATE may refuse it, and the page's
// WM_INITDIALOG gets the page's copy of its PROPSHEETPAGEW. Null when refused or when
// the template cannot be made.
HWND MakePageWindow(HPROPSHEETPAGE page, HWND sheet);
// Null until made, and again once the window is gone.
HWND PageWindow(HPROPSHEETPAGE page);

// ---------------------------------------------------------------------------
// Sheets.

struct SheetPage {
  HPROPSHEETPAGE handle = nullptr;
  bool changed = false;  // PSM_CHANGED since the last apply
};

struct Sheet {
  DWORD flags = 0;
  bool modal = false;
  std::vector<SheetPage> pages;  // in tab order; the sheet owns them
  SIZE pageSize{};               // of the largest page, in dialog units
  int start = 0;                 // the page shown first
  int current = -1;              // the page shown; -1 before the first
  int creating = -1;             // the page whose window is being made
  HWND window = nullptr;
  HWND tab = nullptr;
  RECT display{};  // where pages go, in the sheet's client coordinates
  bool restartWindows = false;   // PSM_RESTARTWINDOWS
  bool rebootSystem = false;     // PSM_REBOOTSYSTEM
  bool closed = false;           // OK or Cancel ended it
  INT_PTR result = 0;            // 1 once an apply went through; PropertySheetW's at the end
};

// The sheet's dialog procedure (propsheet_protocol.cpp). WM_INITDIALOG's parameter
// points to a std::shared_ptr<Sheet>, which the window then shares until it is gone.
INT_PTR CALLBACK SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// propsheet_sheet.cpp: the tab control and the buttons around pages of the sheet's
// size, with a tab for each page; false when a control cannot be made.
bool BuildFrame(Sheet& sheet);
// The sheet behind a window, kept alive while a caller holds it; null for none.
std::shared_ptr<Sheet> SheetOf(HWND window);
void AdoptSheet(HWND window, std::shared_ptr<Sheet> sheet);
// At the window's end: its pages are destroyed (their windows are gone by then).
void ReleaseSheet(HWND window);
void DestroyPages(Sheet& sheet);

// The ids of the sheet's own controls.
constexpr int kTabId = 0x3020;
constexpr int kApplyId = 0x3021;

}  // namespace winplat::comctl32
