// What a sheet does: pages made when first shown, PSN_KILLACTIVE before leaving a page
// and PSN_SETACTIVE before showing one; OK and Apply (PSN_KILLACTIVE, then PSN_APPLY to
// every page made, any of which may refuse), Cancel (PSN_QUERYCANCEL, then PSN_RESET),
// the Apply button following PSM_CHANGED/PSM_UNCHANGED, and the other PSM_ messages.
#include <commctrl.h>

#include <algorithm>

#include "comctl32/propsheet.h"

namespace winplat::comctl32 {
namespace {

// Turns the sheet's dialog messages into page notifications and state changes. SheetProc binds the
// shared Sheet to the window at WM_INITDIALOG; later messages look it up and go through Message to
// the button, tab and PSM_ handlers. These share the page list, the current index and the changed
// flags, and reach pages by synchronous WM_NOTIFY. A page may add or remove pages or destroy the
// sheet while it handles one, so handlers that go on afterwards test Alive and find pages again by
// handle. Select does not ask the old page; LeaveCurrent does that beforehand where the page has a
// say.
LRESULT Notify(const Sheet& sheet, HWND page, UINT code, LPARAM param = 0) {
  PSHNOTIFY notice{};
  notice.hdr = NMHDR{sheet.window, 0, code};
  notice.lParam = param;
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
}

// A dialog procedure's answer to a message that is not one of the few answered directly.
INT_PTR Answer(HWND hwnd, LRESULT result) {
  // The dialog manager hands DWLP_MSGRESULT to the sender only when the procedure returns TRUE, so
  // both are needed even for a result of 0.
  SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
  return TRUE;
}

// A page's handler may have destroyed the sheet.
bool Alive(const Sheet& sheet) { return IsWindow(sheet.window) != FALSE; }

bool IsIndex(const Sheet& sheet, INT_PTR index) {
  // The -1 that stands for no page fails here, so current or an IndexOf result can be passed
  // unchecked.
  return index >= 0 && static_cast<size_t>(index) < sheet.pages.size();
}

int IndexOf(const Sheet& sheet, HPROPSHEETPAGE page) {
  for (size_t i = 0; i < sheet.pages.size(); ++i)
    if (sheet.pages[i].handle == page) return static_cast<int>(i);
  return -1;
}

// A page names itself by its window; one still in its WM_INITDIALOG has none yet.
int IndexOfWindow(const Sheet& sheet, HWND window) {
  for (size_t i = 0; i < sheet.pages.size(); ++i)
    if (window && PageWindow(sheet.pages[i].handle) == window) return static_cast<int>(i);
  // Lets a page send PSM_CHANGED from its own WM_INITDIALOG. Pages already made are matched above
  // first, so they are not mistaken for the one being made.
  if (sheet.creating >= 0 && window && GetParent(window) == sheet.window) return sheet.creating;
  return -1;
}

HWND CurrentWindow(const Sheet& sheet) {
  return IsIndex(sheet, sheet.current) ? PageWindow(sheet.pages[sheet.current].handle) : nullptr;
}

std::vector<HPROPSHEETPAGE> Handles(const Sheet& sheet) {
  // A snapshot, because a handler that adds or removes pages would invalidate iterators into
  // sheet.pages. Pages added during a loop over it are not visited.
  std::vector<HPROPSHEETPAGE> handles;
  for (const SheetPage& page : sheet.pages) handles.push_back(page.handle);
  return handles;
}

void EnableButton(const Sheet& sheet, int id, bool enabled) {
  if (HWND button = GetDlgItem(sheet.window, id)) EnableWindow(button, enabled);
}

void UpdateApply(const Sheet& sheet) {
  EnableButton(sheet, kApplyId,
               std::any_of(sheet.pages.begin(), sheet.pages.end(), [](const SheetPage& page) { return page.changed; }));
}

void UpdateHelp(const Sheet& sheet) {
  bool help = IsIndex(sheet, sheet.current) && (PageFlags(sheet.pages[sheet.current].handle) & PSP_HASHELP);
  EnableButton(sheet, IDHELP, help);
}

HWND EnsureWindow(Sheet& sheet, int index) {
  // The index must be valid. The handle is copied first because making the window runs page code
  // that may change the list.
  HPROPSHEETPAGE handle = sheet.pages[index].handle;
  if (HWND made = PageWindow(handle)) return made;
  sheet.creating = index;
  HWND made = MakePageWindow(handle, sheet.window);
  sheet.creating = -1;
  if (made) {
    const RECT& area = sheet.display;
    SetWindowPos(made, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOACTIVATE);
  }
  return made;
}

// PSN_KILLACTIVE: TRUE from the page keeps it.
bool LeaveCurrent(Sheet& sheet) {
  // With no page shown there is nobody to ask and leaving succeeds. False means either a refusal
  // or a destroyed sheet, so callers stop on it.
  HWND page = CurrentWindow(sheet);
  return !page || (!Notify(sheet, page, PSN_KILLACTIVE) && Alive(sheet));
}

// Shows a page whose predecessor agreed to go: made on first use, told before it shows.
bool Select(Sheet& sheet, int index) {
  if (!IsIndex(sheet, index)) return false;
  HWND page = EnsureWindow(sheet, index);
  if (!page || !Alive(sheet)) {
    // A click has already moved the tab's selection; put it back on the page still shown.
    // TCM_SETCURSEL sends no TCN_ notices, so this does not come back here.
    if (Alive(sheet)) TabCtrl_SetCurSel(sheet.tab, sheet.current);
    return false;
  }
  HWND previous = CurrentWindow(sheet);
  HPROPSHEETPAGE handle = sheet.pages[index].handle;
  Notify(sheet, page, PSN_SETACTIVE);
  // The handler may have removed this page or shifted its position, so the index passed in is no
  // longer trusted.
  if (!Alive(sheet) || IndexOf(sheet, handle) < 0) return false;
  sheet.current = IndexOf(sheet, handle);
  TabCtrl_SetCurSel(sheet.tab, sheet.current);
  ShowWindow(page, SW_SHOW);
  // Selecting the page already shown must not hide it.
  if (previous && previous != page) ShowWindow(previous, SW_HIDE);
  UpdateHelp(sheet);
  return true;
}

void Close(Sheet& sheet, INT_PTR result) {
  // A modeless sheet only records its end here: the window stays, the buttons do nothing more, and
  // PSM_GETCURRENTPAGEHWND answers null, the usual sign for its owner to destroy it.
  sheet.closed = true;
  sheet.result = result;
  if (sheet.modal) EndDialog(sheet.window, result);
}

// PSN_APPLY to every page made, in order, until one refuses: PSNRET_INVALID shows the
// refusing page, PSNRET_INVALID_NOCHANGEPAGE keeps the page shown.
bool Apply(Sheet& sheet, bool ok) {
  if (!LeaveCurrent(sheet)) return false;
  for (HPROPSHEETPAGE handle : Handles(sheet)) {
    HWND page = PageWindow(handle);
    if (!page || IndexOf(sheet, handle) < 0) continue;
    // lParam tells the page whether OK (1) or Apply (0) was pressed.
    LRESULT answer = Notify(sheet, page, PSN_APPLY, ok);
    if (!Alive(sheet)) return false;
    if (answer == PSNRET_INVALID) {
      int index = IndexOf(sheet, handle);
      // LeaveCurrent already got the shown page's consent above, so it is not asked again. With
      // page 0 shown and page 2 refusing, page 2 comes up; pages before it have already applied.
      if (index >= 0 && index != sheet.current) Select(sheet, index);
      return false;
    }
    if (answer == PSNRET_INVALID_NOCHANGEPAGE) return false;
  }
  // Reached only when no page refused; after a refusal the flags stay and Apply remains enabled.
  for (SheetPage& page : sheet.pages) page.changed = false;
  UpdateApply(sheet);
  sheet.result = 1;
  return true;
}

void PressOk(Sheet& sheet) {
  if (sheet.closed || !Apply(sheet, true)) return;
  // A reboot outranks a restart when pages asked for both.
  Close(sheet, sheet.rebootSystem ? ID_PSREBOOTSYSTEM : sheet.restartWindows ? ID_PSRESTARTWINDOWS : 1);
}

// The page shown was told it was left; it learns that it stays.
void PressApply(Sheet& sheet) {
  if (sheet.closed || !Apply(sheet, false)) return;
  if (HWND page = CurrentWindow(sheet)) Notify(sheet, page, PSN_SETACTIVE);
}

void PressCancel(Sheet& sheet, bool closeBox) {
  if (sheet.closed) return;
  HWND shown = CurrentWindow(sheet);
  // A nonzero answer from the shown page keeps the sheet open, before any page is told to reset.
  if (shown && (Notify(sheet, shown, PSN_QUERYCANCEL) || !Alive(sheet))) return;
  for (HPROPSHEETPAGE handle : Handles(sheet)) {
    HWND page = PageWindow(handle);
    if (!page || IndexOf(sheet, handle) < 0) continue;
    Notify(sheet, page, PSN_RESET, closeBox);
    if (!Alive(sheet)) return;
  }
  // 0 if nothing was applied, but 1 when an earlier Apply went through, so the caller still learns
  // of saved changes.
  Close(sheet, sheet.result);
}

void PressHelp(Sheet& sheet) {
  if (HWND page = CurrentWindow(sheet)) Notify(sheet, page, PSN_HELP);
}

void PressButton(Sheet& sheet, WPARAM button) {
  switch (button) {
    case PSBTN_OK: PressOk(sheet); break;
    case PSBTN_CANCEL: PressCancel(sheet, false); break;
    case PSBTN_APPLYNOW: PressApply(sheet); break;
    case PSBTN_HELP: PressHelp(sheet); break;
    default: break;
  }
}

LRESULT SetCurSel(Sheet& sheet, WPARAM index, HPROPSHEETPAGE handle) {
  // A handle wins over the index; an unknown one gives -1 and fails instead of falling back to the
  // index.
  int target = handle ? IndexOf(sheet, handle) : static_cast<int>(index);
  if (!IsIndex(sheet, target) || !LeaveCurrent(sheet)) return FALSE;
  return Select(sheet, target);
}

LRESULT AddPage(Sheet& sheet, HPROPSHEETPAGE handle) {
  if (!IsPage(handle) || IndexOf(sheet, handle) >= 0) return FALSE;
  sheet.pages.push_back(SheetPage{handle});
  std::wstring title = PageTitle(handle);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = title.data();
  // Appended at the end of both lists, so a third page gets tab 2; tab positions and page indices
  // must stay equal.
  TabCtrl_InsertItem(sheet.tab, static_cast<int>(sheet.pages.size() - 1), &item);
  return TRUE;
}

// The page shown gives way to the one before it (the one after when it is the first)
// without being asked; the removed page is destroyed.
void RemovePage(Sheet& sheet, WPARAM index, HPROPSHEETPAGE handle) {
  int target = handle ? IndexOf(sheet, handle) : static_cast<int>(index);
  if (!IsIndex(sheet, target)) return;
  HPROPSHEETPAGE removed = sheet.pages[target].handle;
  if (target == sheet.current) {
    // Removing page 2 shows page 1, and removing page 0 shows page 1. For a sole page, next is 1,
    // Select rejects it and current becomes -1.
    int next = target > 0 ? target - 1 : target + 1;
    if (next < 0 || !Select(sheet, next)) sheet.current = -1;
    if (!Alive(sheet)) return;
  }
  // Select ran page code, which may have moved the page or removed it already.
  target = IndexOf(sheet, removed);
  if (target < 0) return;
  sheet.pages.erase(sheet.pages.begin() + target);
  TabCtrl_DeleteItem(sheet.tab, target);
  // Later pages move down one: with page 2 shown and page 0 removed, current becomes 1 and still
  // names the same page.
  if (sheet.current == target)
    sheet.current = -1;
  else if (sheet.current > target)
    --sheet.current;
  if (sheet.current >= 0) TabCtrl_SetCurSel(sheet.tab, sheet.current);
  // Destroyed only after it has left the list and the tabs, so its release callback finds a sheet
  // without it.
  DestroyPropertySheetPage(removed);
  UpdateApply(sheet);
}

void MarkChanged(Sheet& sheet, HWND page, bool changed) {
  int index = IndexOfWindow(sheet, page);
  if (index < 0) return;
  sheet.pages[index].changed = changed;
  UpdateApply(sheet);
}

// Each page made is asked in turn; the first nonzero answer is the sheet's.
LRESULT QuerySiblings(const Sheet& sheet, WPARAM wParam, LPARAM lParam) {
  for (HPROPSHEETPAGE handle : Handles(sheet)) {
    HWND page = PageWindow(handle);
    // Also skips a page destroyed by an earlier answer, as its dead handle has no window.
    if (!page) continue;
    if (LRESULT answer = SendMessageW(page, PSM_QUERYSIBLINGS, wParam, lParam)) return answer;
  }
  return 0;
}

void Start(HWND hwnd, const std::shared_ptr<Sheet>& sheet) {
  // Adopted before the frame is built, so that messages arriving during the build already find the
  // sheet.
  AdoptSheet(hwnd, sheet);
  if (!BuildFrame(*sheet)) {
    DestroyWindow(hwnd);
    return;
  }
  // The size is read afresh each round because a page's WM_INITDIALOG may add or remove pages.
  for (size_t i = 0; i < sheet->pages.size() && Alive(*sheet); ++i)
    if (PageFlags(sheet->pages[i].handle) & PSP_PREMATURE) EnsureWindow(*sheet, static_cast<int>(i));
  if (Alive(*sheet)) Select(*sheet, sheet->start);
}

INT_PTR Command(Sheet& sheet, WPARAM wParam) {
  // Enter and Esc reach this too: the dialog manager sends them as IDOK and IDCANCEL with a zero
  // high word, which equals BN_CLICKED.
  if (HIWORD(wParam) != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK: PressOk(sheet); return TRUE;
    case IDCANCEL: PressCancel(sheet, false); return TRUE;
    case kApplyId: PressApply(sheet); return TRUE;
    case IDHELP: PressHelp(sheet); return TRUE;
    default: return FALSE;
  }
}

INT_PTR TabNotice(HWND hwnd, Sheet& sheet, const NMHDR& header) {
  if (header.hwndFrom != sheet.tab) return FALSE;
  // TRUE stops the tab from changing. When the page agrees, TCN_SELCHANGE follows with the new tab
  // already selected, so Select need not ask again.
  if (header.code == TCN_SELCHANGING) return Answer(hwnd, !LeaveCurrent(sheet));
  if (header.code == TCN_SELCHANGE) Select(sheet, TabCtrl_GetCurSel(sheet.tab));
  return FALSE;
}

INT_PTR Message(HWND hwnd, Sheet& sheet, UINT message, WPARAM wParam, LPARAM lParam) {
  auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam);
  switch (message) {
    case WM_COMMAND: return Command(sheet, wParam);
    case WM_CLOSE:
      if (IsWindowEnabled(GetDlgItem(hwnd, IDCANCEL))) PressCancel(sheet, true);
      // TRUE even when Cancel is disabled, since the default handling of WM_CLOSE would send an
      // IDCANCEL of its own.
      return TRUE;
    case WM_NOTIFY: return TabNotice(hwnd, sheet, *reinterpret_cast<const NMHDR*>(lParam));
    case PSM_SETCURSEL: return Answer(hwnd, SetCurSel(sheet, wParam, page));
    case PSM_REMOVEPAGE: RemovePage(sheet, wParam, page); return Answer(hwnd, 0);
    case PSM_ADDPAGE: return Answer(hwnd, AddPage(sheet, page));
    case PSM_CHANGED: MarkChanged(sheet, reinterpret_cast<HWND>(wParam), true); return Answer(hwnd, 0);
    case PSM_UNCHANGED: MarkChanged(sheet, reinterpret_cast<HWND>(wParam), false); return Answer(hwnd, 0);
    case PSM_RESTARTWINDOWS: sheet.restartWindows = true; return Answer(hwnd, 0);
    case PSM_REBOOTSYSTEM: sheet.rebootSystem = true; return Answer(hwnd, 0);
    case PSM_QUERYSIBLINGS: return Answer(hwnd, QuerySiblings(sheet, wParam, lParam));
    case PSM_PRESSBUTTON: PressButton(sheet, wParam); return Answer(hwnd, 0);
    case PSM_GETTABCONTROL: return Answer(hwnd, reinterpret_cast<LRESULT>(sheet.tab));
    case PSM_ISDIALOGMESSAGE: {
      auto* msg = reinterpret_cast<MSG*>(lParam);
      return Answer(hwnd, msg ? IsDialogMessageW(hwnd, msg) : FALSE);
    }
    case PSM_GETCURRENTPAGEHWND:
      return Answer(hwnd, sheet.closed ? 0 : reinterpret_cast<LRESULT>(CurrentWindow(sheet)));
    case PSM_GETRESULT: return Answer(hwnd, sheet.result);
    default: return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    Start(hwnd, *reinterpret_cast<std::shared_ptr<Sheet>*>(lParam));
    return TRUE;
  }
  if (message == WM_NCDESTROY) {
    // The window's last message, when its child windows are gone; the window's share of the sheet
    // ends here.
    ReleaseSheet(hwnd);
    return FALSE;
  }
  // Held for the whole message: a page's handler may destroy the sheet meanwhile.
  std::shared_ptr<Sheet> sheet = SheetOf(hwnd);
  // Messages before WM_INITDIALOG, such as WM_SETFONT, find no sheet and get the default handling.
  return sheet ? Message(hwnd, *sheet, message, wParam, lParam) : FALSE;
}

}  // namespace winplat::comctl32
