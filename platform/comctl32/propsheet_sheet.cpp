// PropertySheetW: the sheet as a "#32770" dialog sized for its largest page, its tab
// control and buttons, the modal loop or the modeless window, and the sheets alive.
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "base/last_error.h"
#include "base/world.h"
#include "com/live_counts.h"
#include "comctl32/propsheet.h"
#include "user32/dialog.h"

namespace winplat::comctl32 {
namespace {

// In dialog units: around the tab control and below it, and the buttons.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;

// Maps a sheet's window to its state. The lock covers the map and the counter changes made along
// with it; a shared pointer got from SheetOf may outlive the entry.
struct Sheets {
  std::mutex lock;
  std::map<HWND, std::shared_ptr<Sheet>> live;
};

Sheets& AllSheets() {
  static Sheets* sheets = new Sheets;  // lives for the whole process
  return *sheets;
}

com::LiveCounter& Counter() {
  static com::LiveCounter* counter = new com::LiveCounter;
  return *counter;
}

// The dropped map is declared before the guard, so it is destroyed after the guard has let go of
// the lock, and the sheets are not freed under it. The count is reported before the map is emptied
// and rebased after.
const ResetHook resetSheets(ResetRank::Ui, [] {
  std::map<HWND, std::shared_ptr<Sheet>> dropped;
  std::lock_guard guard(AllSheets().lock);
  Counter().Report();
  dropped.swap(AllSheets().live);
  Counter().Rebase();
});

const LiveCount liveSheets("property sheets", [] { return Counter().Count(); });

struct Button {
  int id;
  const wchar_t* text;
  DWORD style;
};

// The order here is the order on screen, left to right, and the length of the list sets where
// PlaceButtons starts the row.
std::vector<Button> ButtonsOf(const Sheet& sheet) {
  std::vector<Button> buttons{{IDOK, L"OK", BS_DEFPUSHBUTTON}, {IDCANCEL, L"Cancel", BS_PUSHBUTTON}};
  if (!(sheet.flags & PSH_NOAPPLYNOW)) buttons.push_back({kApplyId, L"&Apply", BS_PUSHBUTTON | WS_DISABLED});
  if (sheet.flags & PSH_HASHELP) buttons.push_back({IDHELP, L"Help", BS_PUSHBUTTON | WS_DISABLED});
  return buttons;
}

// Turns dialog units into pixels by the dialog's own font. The four values are converted
// independently, so callers also use left and top to carry a plain horizontal and vertical
// distance.
RECT DialogRect(HWND dialog, int left, int top, int right, int bottom) {
  RECT rect{left, top, right, bottom};
  MapDialogRect(dialog, &rect);
  return rect;
}

HWND MakeChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, HFONT font) {
  HWND child = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  if (child && font) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

// The tab control at the margin, just large enough for pages of the sheet's size.
bool PlaceTab(Sheet& sheet, HFONT font, RECT& tabRect) {
  sheet.tab = MakeChild(sheet.window, WC_TABCONTROLW, L"", WS_CLIPSIBLINGS, kTabId, font);
  if (!sheet.tab) return false;
  RECT margin = DialogRect(sheet.window, kMargin, kMargin, 0, 0);
  tabRect = DialogRect(sheet.window, 0, 0, sheet.pageSize.cx, sheet.pageSize.cy);
  // Grows the page area to the whole control, tabs and borders included, which moves left and top
  // below zero. The offset then puts the corner at the margin: with left at -4 and a margin of 10,
  // the rectangle shifts right by 14.
  TabCtrl_AdjustRect(sheet.tab, TRUE, &tabRect);
  OffsetRect(&tabRect, margin.left - tabRect.left, margin.top - tabRect.top);
  MoveWindow(sheet.tab, tabRect.left, tabRect.top, tabRect.right - tabRect.left, tabRect.bottom - tabRect.top, FALSE);
  // The opposite adjustment gives the area left for pages, in the sheet's client coordinates
  // because tabRect is already in its final place.
  sheet.display = tabRect;
  TabCtrl_AdjustRect(sheet.tab, FALSE, &sheet.display);
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    std::wstring title = PageTitle(sheet.pages[i].handle);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = title.data();
    TabCtrl_InsertItem(sheet.tab, static_cast<int>(i), &item);
  }
  return true;
}

// The buttons in a row below the tab control, flush with its right edge; gives the
// row's bottom.
bool PlaceButtons(Sheet& sheet, HFONT font, const RECT& tabRect, LONG& bottom) {
  RECT size = DialogRect(sheet.window, 0, 0, kButtonWidth, kButtonHeight);
  RECT spacing = DialogRect(sheet.window, kButtonGap, kMargin, 0, 0);
  std::vector<Button> buttons = ButtonsOf(sheet);
  LONG top = tabRect.bottom + spacing.top;
  // A button takes its width plus a gap, and the last gap is given back. With three buttons 75
  // wide, a gap of 6 and a right edge of 400, the row starts at 400 - 3 * 81 + 6 = 163 and its
  // last button ends at 400.
  LONG left = tabRect.right - static_cast<LONG>(buttons.size()) * (size.right + spacing.left) + spacing.left;
  for (const Button& button : buttons) {
    HWND made = MakeChild(sheet.window, L"Button", button.text, button.style, button.id, font);
    if (!made) return false;
    MoveWindow(made, left, top, size.right, size.bottom, FALSE);
    left += size.right + spacing.left;
  }
  bottom = top + size.bottom;
  return true;
}

resources::DialogTemplate FrameTemplate(const PROPSHEETHEADERW& header, bool modal) {
  resources::DialogTemplate t;
  t.extended = true;
  // A modal sheet shows when its loop first waits, a modeless one at once.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | DS_SETFONT | (modal ? 0 : WS_VISIBLE);
  t.exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  t.hasFont = true;
  t.pointSize = 8;
  t.weight = FW_NORMAL;
  t.typeface = L"MS Shell Dlg";
  if (header.pszCaption && IS_INTRESOURCE(header.pszCaption)) {
    const wchar_t* text = nullptr;
    // With a buffer size of 0 LoadStringW stores a pointer to the resource's own characters, which
    // need not end in a null, so the returned length decides how much is copied.
    int length = LoadStringW(header.hInstance, LOWORD(reinterpret_cast<ULONG_PTR>(header.pszCaption)),
                             reinterpret_cast<LPWSTR>(&text), 0);
    if (length > 0 && text) t.title.assign(text, static_cast<size_t>(length));
  } else if (header.pszCaption) {
    t.title = header.pszCaption;
  }
  return t;
}

// The sheet takes the pages it was given; it is as large as its largest page. False
// when a page's template cannot be read.
bool TakePages(const PROPSHEETHEADERW& header, Sheet& sheet) {
  // A handle that is not a page is skipped here and makes the final count differ from nPages, so
  // the call fails. Valid pages are already in the sheet by then, and the caller has to destroy
  // them.
  for (UINT i = 0; header.phpage && i < header.nPages; ++i)
    if (IsPage(header.phpage[i])) sheet.pages.push_back(SheetPage{header.phpage[i]});
  for (const SheetPage& page : sheet.pages) {
    std::optional<resources::DialogTemplate> t = PageTemplate(page.handle);
    if (!t) return false;
    sheet.pageSize.cx = std::max<LONG>(sheet.pageSize.cx, t->cx);
    sheet.pageSize.cy = std::max<LONG>(sheet.pageSize.cy, t->cy);
  }
  if (header.nStartPage < sheet.pages.size()) sheet.start = static_cast<int>(header.nStartPage);
  return (header.phpage || header.nPages == 0) && sheet.pages.size() == header.nPages;
}

}  // namespace

// Needs sheet.window and sheet.pageSize to be set. The tab control comes first because the buttons
// hang from its rectangle, and both together give the client size the window is grown around.
bool BuildFrame(Sheet& sheet) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(sheet.window, WM_GETFONT, 0, 0));
  RECT tabRect{};
  LONG bottom = 0;
  if (!PlaceTab(sheet, font, tabRect) || !PlaceButtons(sheet, font, tabRect, bottom)) return false;
  RECT margin = DialogRect(sheet.window, kMargin, kMargin, 0, 0);
  RECT frame{0, 0, tabRect.right + margin.left, bottom + margin.top};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(sheet.window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(sheet.window, GWL_EXSTYLE)));
  SetWindowPos(sheet.window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(sheet.window, DM_SETDEFID, IDOK, 0);
  return true;
}

std::shared_ptr<Sheet> SheetOf(HWND window) {
  Sheets& sheets = AllSheets();
  std::lock_guard guard(sheets.lock);
  auto it = sheets.live.find(window);
  return it == sheets.live.end() ? nullptr : it->second;
}

void AdoptSheet(HWND window, std::shared_ptr<Sheet> sheet) {
  sheet->window = window;
  Sheets& sheets = AllSheets();
  std::lock_guard guard(sheets.lock);
  sheets.live[window] = std::move(sheet);
  Counter().Add();
}

// A second call for the same window finds no entry and does nothing. The pages are destroyed after
// the lock is dropped, since the mutex is not recursive and a call back into SheetOf on this
// thread would hang.
void ReleaseSheet(HWND window) {
  std::shared_ptr<Sheet> released;
  {
    Sheets& sheets = AllSheets();
    std::lock_guard guard(sheets.lock);
    auto it = sheets.live.find(window);
    if (it == sheets.live.end()) return;
    released = std::move(it->second);
    sheets.live.erase(it);
    Counter().Remove();
  }
  DestroyPages(*released);
}

// The list is emptied before the first page goes, so a repeated or nested call does not destroy a
// page twice.
void DestroyPages(Sheet& sheet) {
  std::vector<SheetPage> pages;
  pages.swap(sheet.pages);
  for (const SheetPage& page : pages) DestroyPropertySheetPage(page.handle);
}

}  // namespace winplat::comctl32

using namespace winplat;
using namespace winplat::comctl32;

INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW lppsph) {
  if (!lppsph || lppsph->dwSize < PROPSHEETHEADERW_V1_SIZE) return Fail<INT_PTR>(ERROR_INVALID_PARAMETER, -1);
  auto sheet = std::make_shared<Sheet>();
  sheet->flags = lppsph->dwFlags;
  sheet->modal = !(lppsph->dwFlags & PSH_MODELESS);
  // Pages accepted by TakePages belong to the sheet even when it fails, so they are destroyed on
  // this path too.
  if (!TakePages(*lppsph, *sheet) || FailedByTest("PropertySheetW")) {
    DestroyPages(*sheet);
    return -1;
  }
  HWND parent = lppsph->hwndParent;
  HWND owner = parent && parent != GetDesktopWindow() ? GetAncestor(parent, GA_ROOT) : nullptr;
  // SheetProc gets the address of this local shared pointer, which dies when the function returns,
  // so a modeless sheet has to copy it during creation.
  HWND dialog = user32::CreateFromTemplate(lppsph->hInstance, FrameTemplate(*lppsph, sheet->modal), owner, SheetProc,
                                           reinterpret_cast<LPARAM>(&sheet), sheet->modal);
  if (!dialog) {
    // A sheet that had its window destroyed the pages with it; one that never had it
    // destroys them here, as it took them.
    if (!sheet->window) DestroyPages(*sheet);
    return -1;
  }
  if (!sheet->modal) return reinterpret_cast<INT_PTR>(dialog);
  return user32::RunModal(dialog, owner);
}
