// The list view (WC_LISTVIEWW) in report view: columns, items with their subitems,
// states (selected, focused, cut, the state image that is a check box with
// LVS_EX_CHECKBOXES: 1 clear, 2 ticked), hit tests and rectangles by the report's
// layout, and the notifications of the platform: LVN_ITEMCHANGING (a TRUE answer
// vetoes the change) and LVN_ITEMCHANGED around every change of an item, LVN_KEYDOWN
// before a key moves anything, NM_CLICK once the button is released.
#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "comctl32/control.h"

namespace winplat::comctl32 {
namespace {

// Keeps a report of rows and columns for each window and answers its messages by changing that
// model, measuring it or drawing it. Handle sends each message to a helper; geometry is worked out
// afresh from the column widths, the font, the image list and the top index, so painting and hit
// testing agree without stored rectangles. Changes to an item's state run through ChangeItem,
// which asks the parent first and tells it afterwards. Keys and presses become the same state
// changes. The parent is called in the middle of many operations and may alter the rows meanwhile,
// so indexes are tested again after such calls and references into the rows are taken late.
constexpr int kStateIconWidth = 16;
constexpr int kIconHeight = 16;
// Room a column's text leaves at its sides when a column is sized to its content.
constexpr int kTextPadding = 12;

// What LVM_INSERTCOLUMNW and LVM_SETCOLUMNW store for a column. A column inserted without
// LVCF_WIDTH keeps width 0, so no point can hit it until a width is set.
struct Column {
  std::wstring text;
  int width = 0;
  int format = LVCFMT_LEFT;
};

// One item. Its own text belongs to column 0 and is kept apart from the subitems, hence the shift
// by one wherever a column number becomes an index into them.
struct Row {
  std::wstring text;
  // May be shorter than the number of columns less one, for instance when columns are added after
  // rows; readers take a missing entry as no text, and SetSubitemText grows the vector when
  // needed.
  std::vector<std::wstring> subitems;  // subitem k at k - 1
  // LVIS_ bits together with the state image number in bits 12 to 15. A focused, selected and
  // ticked row holds 0x1 | 0x2 | 0x2000 = 0x2003.
  UINT state = 0;
  int image = 0;
  LPARAM param = 0;
  int indent = 0;
};

// Everything the view remembers between messages. Item numbers held here (top, selectionMark,
// pressedItem) are plain indexes, so code that adds or removes rows has to think of them.
struct ListViewState {
  std::vector<Column> columns;
  std::vector<Row> rows;
  DWORD exStyle = 0;
  HFONT font = nullptr;
  // Index of the first row drawn under the header. Scrolling goes by whole rows, so no pixel
  // offset is kept.
  int top = 0;
  // Item last chosen by SelectAlone or set by message, -1 for none. InsertItem and DeleteItem
  // shift it so that it stays on the same row.
  int selectionMark = -1;
  // Indexed directly by the LVSIL_ value, which is why callers test the type against LVSIL_STATE
  // first. Lists still here at destruction are destroyed by Release unless the window has
  // LVS_SHAREIMAGELISTS.
  HIMAGELIST images[3] = {};  // LVSIL_NORMAL, LVSIL_SMALL, LVSIL_STATE
  // Cleared by WM_SETREDRAW to hold back the invalidation done by Redraw; setting it again
  // invalidates the whole view to catch up.
  bool redraw = true;
  COLORREF background = CLR_NONE;
  COLORREF textColor = CLR_DEFAULT;
  COLORREF textBackground = CLR_DEFAULT;
  UINT callbackMask = 0;
  // The press that NM_CLICK tells of when the button is released.
  bool tracking = false;
  // Kept from the press because the release reports the place pressed, not the place where the
  // button comes up. It is -1 for a press on no item.
  int pressedItem = -1;
  int pressedSubitem = 0;
  POINT pressedAt{};
};

// Shared by the windows of this class; ListViewProc goes through it to reach Handle with the state
// of the window concerned.
WindowStates<ListViewState> states;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
int Count(const ListViewState& state) { return static_cast<int>(state.rows.size()); }
bool IsItem(const ListViewState& state, int index) { return index >= 0 && index < Count(state); }
bool HasChecks(const ListViewState& state) { return state.exStyle & LVS_EX_CHECKBOXES; }

// Falls back to a stock font, which needs no deleting, so measuring and painting have a font
// before any WM_SETFONT.
HFONT FontOf(const ListViewState& state) {
  return state.font ? state.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// ---------------------------------------------------------------------------
// The report's layout: a header of one line, then the rows from the top index on, each
// a line high (or an icon high with check boxes or small icons).

int SmallIconWidth(const ListViewState& state) {
  // Zero without a small image list or when its size can't be read, which makes the icon part of a
  // row empty rather than an error.
  int cx = 0, cy = 0;
  return state.images[LVSIL_SMALL] && ImageList_GetIconSize(state.images[LVSIL_SMALL], &cx, &cy) ? cx : 0;
}

// A line of 15 gives 16, or 17 when check boxes or small icons raise it to the 16 of an icon. The
// added 1 also keeps the result above zero, which the divisions in PageCount, HitTest and
// LVM_SCROLL need.
int RowHeight(const ListViewState& state) {
  int line = static_cast<int>(LineHeight(FontOf(state)));
  bool icons = HasChecks(state) || state.images[LVSIL_SMALL];
  return std::max(line, icons ? kIconHeight : 0) + 1;
}

// Zero means that there is no header, and Paint uses it as that test. The header is drawn by the
// view itself, so this height is the single place that sets rows and header apart.
int HeaderHeight(HWND hwnd, const ListViewState& state) {
  if (StyleOf(hwnd) & LVS_NOCOLUMNHEADER) return 0;
  return static_cast<int>(LineHeight(FontOf(state))) + 4;
}

// Sums the widths before the column. Passing the column count gives the right edge of the last
// one, as TotalWidth does; with widths 100, 50 and 80, column 2 starts at 150 and the total is
// 230.
int ColumnLeft(const ListViewState& state, int column) {
  int x = 0;
  for (int i = 0; i < column && i < static_cast<int>(state.columns.size()); ++i) x += state.columns[i].width;
  return x;
}

int TotalWidth(const ListViewState& state) { return ColumnLeft(state, static_cast<int>(state.columns.size())); }

int ColumnWidth(const ListViewState& state, int column) {
  return column >= 0 && column < static_cast<int>(state.columns.size()) ? state.columns[column].width : 0;
}

// Also valid for rows out of sight, where it lies above the header or below the client area. With
// a header of 19, rows of 17 and top index 3, item 5 starts at 19 + 2 * 17 = 53.
int RowTop(HWND hwnd, const ListViewState& state, int index) {
  return HeaderHeight(hwnd, state) + (index - state.top) * RowHeight(state);
}

// The parts of column 0 of a row: its check box, its icon and its label.
struct RowParts {
  RECT stateIcon;
  RECT icon;
  RECT label;
  RECT bounds;
};

// Lays the parts side by side from x = 0. The index must be that of an existing item, since the
// row is read without a test; callers check it first.
RowParts PartsOf(HWND hwnd, const ListViewState& state, int index) {
  int top = RowTop(hwnd, state, index);
  int bottom = top + RowHeight(state);
  int x = 0;
  int stateWidth = HasChecks(state) ? kStateIconWidth : 0;
  // The indent is counted in icon widths and is part of the icon rectangle: with 16 pixel icons
  // and indent 2 the icon part is 48 wide and, after a check box, the label starts at 64. Without
  // small images an indent moves nothing.
  int iconWidth = SmallIconWidth(state) * (1 + state.rows[static_cast<size_t>(index)].indent);
  // A column narrower than its box and icon would give a label ending before it begins. Taking the
  // larger value makes that label empty instead.
  int right = std::max(x + stateWidth + iconWidth, ColumnWidth(state, 0));
  RowParts parts;
  parts.stateIcon = RECT{x, top, x + stateWidth, bottom};
  parts.icon = RECT{x + stateWidth, top, x + stateWidth + iconWidth, bottom};
  parts.label = RECT{x + stateWidth + iconWidth, top, right, bottom};
  parts.bounds = RECT{0, top, std::max(TotalWidth(state), right), bottom};
  return parts;
}

// Counts whole rows only: a client height of 200 less a header of 19 leaves 181, or 10 rows of 17.
// It can be 0 in a small window, so callers that step by a page raise it to 1.
int PageCount(HWND hwnd, const ListViewState& state) {
  RECT client;
  GetClientRect(hwnd, &client);
  return std::max(0, (static_cast<int>(client.bottom) - HeaderHeight(hwnd, state)) / RowHeight(state));
}

void Redraw(HWND hwnd, const ListViewState& state) {
  if (state.redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// Moves the top index as little as needed to show the item. With a page of 10 and top 0, item 12
// gives top 3, so rows 3 to 12 show; an item above the top becomes the top itself.
void ScrollTo(HWND hwnd, ListViewState& state, int index, bool partial = false) {
  int page = std::max(1, PageCount(hwnd, state));
  (void)partial;
  if (index < state.top) state.top = index;
  if (index >= state.top + page) state.top = index - page + 1;
  // Keeps the top on an existing row, or at 0 for an empty list, even when the index asked for is
  // out of range.
  state.top = std::clamp(state.top, 0, std::max(0, Count(state) - 1));
}

// ---------------------------------------------------------------------------
// Notifications.

LRESULT NotifyItem(HWND hwnd, UINT code, int index, UINT newState = 0, UINT oldState = 0, UINT changed = 0,
                   LPARAM param = 0) {
  // The subitem stays 0 from the initialiser. The parent's answer is returned because for
  // LVN_ITEMCHANGING and LVN_DELETEALLITEMS it decides what the caller does next.
  NMLISTVIEW notice{};
  notice.iItem = index;
  notice.uNewState = newState;
  notice.uOldState = oldState;
  notice.uChanged = changed;
  notice.lParam = param;
  return NotifyParent(hwnd, notice.hdr, code);
}

UINT KeyFlags() {
  UINT flags = 0;
  if (IsKeyDown(VK_MENU)) flags |= LVKF_ALT;
  if (IsKeyDown(VK_CONTROL)) flags |= LVKF_CONTROL;
  if (IsKeyDown(VK_SHIFT)) flags |= LVKF_SHIFT;
  return flags;
}

// Carries the modifier keys as they are at the moment of sending, whereas the item and the point
// are whatever the caller recorded.
void NotifyActivate(HWND hwnd, UINT code, int index, int subitem, POINT at) {
  NMITEMACTIVATE notice{};
  notice.iItem = index;
  notice.iSubItem = subitem;
  notice.ptAction = at;
  notice.uKeyFlags = KeyFlags();
  NotifyParent(hwnd, notice.hdr, code);
}

// ---------------------------------------------------------------------------
// Changes of items.

struct Change {
  // ChangedParts reads a field only if its bit is set here, so the fields left out may hold
  // anything.
  UINT mask = 0;  // LVIF_ of what is given
  UINT state = 0;
  UINT stateMask = 0;
  std::wstring text;
  int image = 0;
  LPARAM param = 0;
  int indent = 0;
};

// Declared ahead because TakeFromOthers and ChangeItem call each other. The recursion stays
// shallow: TakeFromOthers only clears bits, so the inner change gains none and takes nothing
// further.
bool ChangeItem(HWND hwnd, ListViewState& state, int index, const Change& change);

// Only one item has the focus, and only one is selected with LVS_SINGLESEL.
void TakeFromOthers(HWND hwnd, ListViewState& state, int index, UINT taken) {
  // The count is read on each pass, as every change notifies the parent, which may delete rows in
  // between.
  for (int other = 0; other < Count(state); ++other) {
    if (other == index || !(state.rows[static_cast<size_t>(other)].state & taken)) continue;
    Change change;
    change.mask = LVIF_STATE;
    // Limits the change to the bits this row really holds. The state of the change stays 0, so the
    // masked bits are cleared, and the row gets its own LVN_ITEMCHANGING, which may refuse.
    change.stateMask = state.rows[static_cast<size_t>(other)].state & taken;
    ChangeItem(hwnd, state, other, change);
  }
}

// Compares the change with the row without touching it and returns the LVIF_ bits of what would
// really differ. The resulting state is handed back even when nothing changes.
UINT ChangedParts(const Row& row, const Change& change, UINT& newState) {
  UINT changed = 0;
  newState = row.state;
  if (change.mask & LVIF_STATE) {
    // Bits outside the mask survive. A row with state 0x3 (focused and selected), given state 0
    // under mask LVIS_SELECTED (0x2), ends with 0x1.
    newState = (row.state & ~change.stateMask) | (change.state & change.stateMask);
    if (newState != row.state) changed |= LVIF_STATE;
  }
  if ((change.mask & LVIF_TEXT) && change.text != row.text) changed |= LVIF_TEXT;
  if ((change.mask & LVIF_IMAGE) && change.image != row.image) changed |= LVIF_IMAGE;
  if ((change.mask & LVIF_PARAM) && change.param != row.param) changed |= LVIF_PARAM;
  if ((change.mask & LVIF_INDENT) && change.indent != row.indent) changed |= LVIF_INDENT;
  return changed;
}

// A change of item 0 of a row: LVN_ITEMCHANGING may veto it; LVN_ITEMCHANGED follows.
bool ChangeItem(HWND hwnd, ListViewState& state, int index, const Change& change) {
  if (!IsItem(state, index)) return false;
  UINT newState = 0;
  UINT changed = ChangedParts(state.rows[static_cast<size_t>(index)], change, newState);
  // Setting what is already there counts as success and sends no notifications, so a parent that
  // repeats a value in its handler doesn't start an endless exchange.
  if (!changed) return true;
  UINT oldState = state.rows[static_cast<size_t>(index)].state;
  LPARAM param = state.rows[static_cast<size_t>(index)].param;
  // Asked before anything is modified, so a veto leaves this row and the others as they were. The
  // param sent here is the old one; LVN_ITEMCHANGED carries the new one.
  if (NotifyItem(hwnd, LVN_ITEMCHANGING, index, newState, oldState, changed, param)) return false;
  // Only bits that go from clear to set take anything from other rows; an item that was already
  // focused disturbs no one.
  UINT gained = newState & ~oldState;
  UINT taken = gained & LVIS_FOCUSED;
  if (StyleOf(hwnd) & LVS_SINGLESEL) taken |= gained & LVIS_SELECTED;
  if (taken) TakeFromOthers(hwnd, state, index, taken);
  // The parent has been called since the first test, by the question and perhaps by changes of
  // other rows, and may have shortened the list. The reference below is taken only now for the
  // same reason.
  if (!IsItem(state, index)) return false;
  Row& row = state.rows[static_cast<size_t>(index)];
  row.state = newState;
  if (changed & LVIF_TEXT) row.text = change.text;
  if (changed & LVIF_IMAGE) row.image = change.image;
  if (changed & LVIF_PARAM) row.param = change.param;
  if (changed & LVIF_INDENT) row.indent = change.indent;
  Redraw(hwnd, state);
  NotifyItem(hwnd, LVN_ITEMCHANGED, index, newState, oldState, changed, row.param);
  return true;
}

bool ChangeState(HWND hwnd, ListViewState& state, int index, UINT value, UINT mask) {
  Change change;
  change.mask = LVIF_STATE;
  change.state = value;
  change.stateMask = mask;
  return ChangeItem(hwnd, state, index, change);
}

// Number of the state image, 0 for none: 0x2000 gives 2.
UINT StateImage(const Row& row) { return (row.state & LVIS_STATEIMAGEMASK) >> 12; }

void ToggleCheck(HWND hwnd, ListViewState& state, int index) {
  if (!IsItem(state, index)) return;
  // Only image 2 counts as ticked, so a row with image 0 or 1 becomes ticked. The new value goes
  // through ChangeState and the parent can veto it like any other change.
  UINT ticked = StateImage(state.rows[static_cast<size_t>(index)]) == 2;
  ChangeState(hwnd, state, index, INDEXTOSTATEIMAGEMASK(ticked ? 1 : 2), LVIS_STATEIMAGEMASK);
}

// The user's choice of one item: the others lose their selection, it is selected and
// focused and becomes the selection mark.
void SelectAlone(HWND hwnd, ListViewState& state, int index) {
  // Clears the selection here because ChangeItem takes it from other rows only with LVS_SINGLESEL.
  // The focus isn't cleared by this loop; it moves when the chosen item gains it.
  for (int other = 0; other < Count(state); ++other)
    if (other != index && (state.rows[static_cast<size_t>(other)].state & LVIS_SELECTED))
      ChangeState(hwnd, state, other, 0, LVIS_SELECTED);
  // The notifications above may have removed rows. An index of no item therefore ends here, after
  // the others were deselected.
  if (!IsItem(state, index)) return;
  ChangeState(hwnd, state, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  state.selectionMark = index;
  ScrollTo(hwnd, state, index);
}

// ---------------------------------------------------------------------------
// The LVM_ messages.

std::wstring TextArgument(LPCWSTR text) {
  // LPSTR_TEXTCALLBACKW is a marker and not an address that can be read, so it has to be caught
  // before a string is made from it. Such text is stored as empty.
  if (!text || text == LPSTR_TEXTCALLBACKW) return L"";
  return text;
}

// Relies on the rows being in the order of the style already, as the search is binary. Equal texts
// go after those present: inserting "b" among "a", "b", "b", "c" gives place 3. With both sort
// styles set, ascending wins.
int SortedPlace(HWND hwnd, const ListViewState& state, const std::wstring& text) {
  DWORD style = StyleOf(hwnd);
  if (style & LVS_SORTASCENDING) {
    auto at = std::upper_bound(state.rows.begin(), state.rows.end(), text, [](const std::wstring& t, const Row& r) {
      return text::CompareNoCase(t, r.text) < 0;
    });
    return static_cast<int>(at - state.rows.begin());
  }
  auto at = std::upper_bound(state.rows.begin(), state.rows.end(), text, [](const std::wstring& t, const Row& r) {
    return text::CompareNoCase(t, r.text) > 0;
  });
  return static_cast<int>(at - state.rows.begin());
}

// Returns the index the item really got, which can differ from the one asked for, or -1 for a null
// item, a negative index or a subitem.
LRESULT InsertItem(HWND hwnd, ListViewState& state, const LVITEMW* item) {
  if (!item || item->iItem < 0 || item->iSubItem != 0) return -1;
  Row row;
  if (item->mask & LVIF_TEXT) row.text = TextArgument(item->pszText);
  if (item->mask & LVIF_STATE) row.state = item->state & item->stateMask;
  if (item->mask & LVIF_IMAGE) row.image = item->iImage;
  if (item->mask & LVIF_PARAM) row.param = item->lParam;
  if (item->mask & LVIF_INDENT) row.indent = item->iIndent;
  // With check boxes on, a new row needs a state image or it would have no box state; an image
  // given by the caller is kept.
  if (HasChecks(state) && !(row.state & LVIS_STATEIMAGEMASK)) row.state |= INDEXTOSTATEIMAGEMASK(1);
  row.subitems.resize(state.columns.empty() ? 0 : state.columns.size() - 1);
  // An index past the end appends: asking for 1000 in a list of 4 gives 4. A sort style then
  // overrides the place asked for.
  int index = std::min(item->iItem, Count(state));
  if (StyleOf(hwnd) & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) index = SortedPlace(hwnd, state, row.text);
  // Read before the row is moved into the vector, since the notification below still needs it.
  LPARAM param = row.param;
  state.rows.insert(state.rows.begin() + index, std::move(row));
  // Keeps the mark on its row: mark 2 becomes 3 when a row goes in at 2 or before. A mark of -1 is
  // below any index and stays.
  if (state.selectionMark >= index) ++state.selectionMark;
  Redraw(hwnd, state);
  NotifyItem(hwnd, LVN_INSERTITEM, index, 0, 0, 0, param);
  return index;
}

LRESULT DeleteItem(HWND hwnd, ListViewState& state, int index) {
  if (!IsItem(state, index)) return FALSE;
  // Sent while the row still exists, so the parent can query it and free what its param refers to.
  // It may also delete rows itself, hence the second test before erasing.
  NotifyItem(hwnd, LVN_DELETEITEM, index, 0, 0, 0, state.rows[static_cast<size_t>(index)].param);
  if (!IsItem(state, index)) return FALSE;
  state.rows.erase(state.rows.begin() + index);
  if (state.selectionMark == index) state.selectionMark = -1;
  // Rows after the deleted one move up, so mark 5 becomes 4 when item 3 goes. A mark just reset to
  // -1 isn't touched by this line.
  if (state.selectionMark > index) --state.selectionMark;
  state.top = std::clamp(state.top, 0, std::max(0, Count(state) - 1));
  Redraw(hwnd, state);
  return TRUE;
}

// A TRUE answer to LVN_DELETEALLITEMS spares the parent an LVN_DELETEITEM per item.
LRESULT DeleteAll(HWND hwnd, ListViewState& state) {
  // An empty list succeeds without asking the parent anything.
  if (state.rows.empty()) return TRUE;
  bool each = !NotifyItem(hwnd, LVN_DELETEALLITEMS, -1);
  if (each)
    for (int index = 0; index < Count(state); ++index)
      NotifyItem(hwnd, LVN_DELETEITEM, index, 0, 0, 0, state.rows[static_cast<size_t>(index)].param);
  state.rows.clear();
  state.top = 0;
  state.selectionMark = -1;
  Redraw(hwnd, state);
  return TRUE;
}

// Common lookup for reading, measuring and painting: subitem 0 is the item's text, k the entry k -
// 1. Null means no such item or no stored entry, which callers keep apart from an empty text. The
// pointer lasts only until the rows change.
const std::wstring* SubitemText(const ListViewState& state, int index, int subitem) {
  if (!IsItem(state, index) || subitem < 0) return nullptr;
  const Row& row = state.rows[static_cast<size_t>(index)];
  if (subitem == 0) return &row.text;
  if (static_cast<size_t>(subitem) > row.subitems.size()) return nullptr;
  return &row.subitems[static_cast<size_t>(subitem) - 1];
}

// Cuts the text to fit and always terminates it when there is room for anything: "abcdef" into 5
// characters gives "abcd" and returns 4. The terminator is written by hand because wstring::copy
// adds none.
int CopyText(const std::wstring& text, LPWSTR buffer, int room) {
  if (!buffer || room <= 0) return 0;
  size_t count = std::min(text.size(), static_cast<size_t>(room) - 1);
  text.copy(buffer, count);
  buffer[count] = L'\0';
  return static_cast<int>(count);
}

LRESULT GetItem(const ListViewState& state, LVITEMW* item) {
  if (!item) return FALSE;
  // Serves as the test of both numbers as well: a null result covers a bad item and a missing
  // subitem, so the row can be indexed directly below.
  const std::wstring* text = SubitemText(state, item->iItem, item->iSubItem);
  if (!text) return FALSE;
  const Row& row = state.rows[static_cast<size_t>(item->iItem)];
  if (item->mask & LVIF_TEXT) CopyText(*text, item->pszText, item->cchTextMax);
  // Only the bits asked for in stateMask are reported; the others come back as 0.
  if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
  if (item->mask & LVIF_IMAGE) item->iImage = row.image;
  if (item->mask & LVIF_PARAM) item->lParam = row.param;
  if (item->mask & LVIF_INDENT) item->iIndent = row.indent;
  return TRUE;
}

// A subitem's text changes without notifications; the item's own parts go through
// ChangeItem.
bool SetSubitemText(ListViewState& state, int index, int subitem, LPCWSTR text) {
  // Valid subitems run from 1 to the column count less one, so three columns allow 1 and 2.
  // Without columns the bound is 1 and every subitem is refused.
  if (!IsItem(state, index) || subitem < 1 || static_cast<size_t>(subitem) >= std::max<size_t>(1, state.columns.size()))
    return false;
  Row& row = state.rows[static_cast<size_t>(index)];
  if (row.subitems.size() < static_cast<size_t>(subitem)) row.subitems.resize(static_cast<size_t>(subitem));
  row.subitems[static_cast<size_t>(subitem) - 1] = TextArgument(text);
  return true;
}

LRESULT SetItem(HWND hwnd, ListViewState& state, const LVITEMW* item) {
  if (!item) return FALSE;
  if (item->iSubItem != 0) {
    bool done = !(item->mask & LVIF_TEXT) || SetSubitemText(state, item->iItem, item->iSubItem, item->pszText);
    Redraw(hwnd, state);
    return done;
  }
  Change change;
  change.mask = item->mask;
  change.state = item->state;
  change.stateMask = item->stateMask;
  // The pointer is looked at only when LVIF_TEXT is set, since callers may leave it unset
  // otherwise. The other fields are plain values and can be copied whatever the mask says.
  change.text = TextArgument(item->mask & LVIF_TEXT ? item->pszText : nullptr);
  change.image = item->iImage;
  change.param = item->lParam;
  change.indent = item->iIndent;
  return ChangeItem(hwnd, state, item->iItem, change);
}

// Takes the item number from the message rather than from the structure, and ignores the
// structure's mask: the text is set in any case.
LRESULT SetItemText(HWND hwnd, ListViewState& state, int index, const LVITEMW* item) {
  if (!item) return FALSE;
  if (item->iSubItem != 0) {
    bool done = SetSubitemText(state, index, item->iSubItem, item->pszText);
    Redraw(hwnd, state);
    return done;
  }
  Change change;
  change.mask = LVIF_TEXT;
  change.text = TextArgument(item->pszText);
  return ChangeItem(hwnd, state, index, change);
}

LRESULT GetItemText(const ListViewState& state, int index, LVITEMW* item) {
  if (!item) return 0;
  const std::wstring* text = SubitemText(state, index, item->iSubItem);
  if (!text) {
    // Leaves the caller with an empty string rather than an untouched buffer when there is no such
    // text.
    CopyText(L"", item->pszText, item->cchTextMax);
    return 0;
  }
  return CopyText(*text, item->pszText, item->cchTextMax);
}

// Every item (-1) or one.
LRESULT SetItemState(HWND hwnd, ListViewState& state, WPARAM wParam, const LVITEMW* item) {
  if (!item) return FALSE;
  int index = static_cast<int>(wParam);
  if (index != -1) return ChangeState(hwnd, state, index, item->state, item->stateMask);
  // Each row is changed on its own with its own notifications, so a veto for one doesn't stop the
  // rest. The result is TRUE regardless.
  for (int each = 0; each < Count(state); ++each) ChangeState(hwnd, state, each, item->state, item->stateMask);
  return TRUE;
}

// A row must have all the states asked for. With no state flags the wanted set is 0 and any row
// matches, which makes LVM_GETNEXTITEM a plain walk through the list.
bool MatchesNext(const Row& row, UINT flags) {
  UINT wanted = 0;
  if (flags & LVNI_SELECTED) wanted |= LVIS_SELECTED;
  if (flags & LVNI_FOCUSED) wanted |= LVIS_FOCUSED;
  if (flags & LVNI_CUT) wanted |= LVIS_CUT;
  if (flags & LVNI_DROPHILITED) wanted |= LVIS_DROPHILITED;
  return (row.state & wanted) == wanted;
}

// The start itself is never examined, so a caller can pass the last result back to go on; -1
// starts at item 0. LVNI_ABOVE walks towards item 0 instead.
LRESULT NextItem(const ListViewState& state, int start, UINT flags) {
  if (flags & LVNI_ABOVE) {
    for (int index = start - 1; index >= 0; --index)
      if (MatchesNext(state.rows[static_cast<size_t>(index)], flags)) return index;
    return -1;
  }
  for (int index = std::max(start + 1, 0); index < Count(state); ++index)
    if (MatchesNext(state.rows[static_cast<size_t>(index)], flags)) return index;
  return -1;
}

LRESULT FindItem(const ListViewState& state, int start, const LVFINDINFOW* find) {
  if (!find || Count(state) == 0) return -1;
  auto matches = [&](const Row& row) {
    // A search by param ignores the text and is decided before any of the text flags.
    if (find->flags & LVFI_PARAM) return row.param == find->lParam;
    std::wstring wanted = find->psz ? find->psz : L"";
    if (find->flags & (LVFI_PARTIAL | LVFI_SUBSTRING)) return text::StartsWithNoCase(row.text, wanted);
    return text::EqualsNoCase(row.text, wanted);
  };
  int count = Count(state);
  int from = start < -1 ? -1 : start;
  // Begins after the start. In a list of 5 with start 3, a plain search looks at 4 alone; with
  // LVFI_WRAP it looks at 4, 0, 1, 2 and finally 3 itself.
  int steps = (find->flags & LVFI_WRAP) ? count : count - (from + 1);
  for (int step = 1; step <= steps; ++step) {
    int index = (from + step) % count;
    if (matches(state.rows[static_cast<size_t>(index)])) return index;
  }
  return -1;
}

LRESULT InsertColumn(HWND hwnd, ListViewState& state, int index, const LVCOLUMNW* column) {
  if (!column || index < 0) return -1;
  Column entry;
  if (column->mask & LVCF_TEXT) entry.text = TextArgument(column->pszText);
  if (column->mask & LVCF_WIDTH) entry.width = column->cx;
  if (column->mask & LVCF_FMT) entry.format = column->fmt;
  index = std::min(index, static_cast<int>(state.columns.size()));
  state.columns.insert(state.columns.begin() + index, std::move(entry));
  // Rows need a blank only from the second column on, as the first shows the item's own text. A
  // column put in at 1 adds the blank at position 0, so the old subitem 1 becomes 2; the clamp
  // handles rows with fewer entries.
  if (state.columns.size() > 1)
    for (Row& row : state.rows)
      row.subitems.insert(row.subitems.begin() + std::clamp<int>(index - 1, 0, static_cast<int>(row.subitems.size())),
                          std::wstring());
  Redraw(hwnd, state);
  return index;
}

LRESULT DeleteColumn(HWND hwnd, ListViewState& state, int index) {
  if (index < 0 || index >= static_cast<int>(state.columns.size())) return FALSE;
  state.columns.erase(state.columns.begin() + index);
  // Drops the matching subitem so the later ones stay under their columns: deleting column 2
  // erases entry 1. Deleting column 0 leaves the rows' texts alone.
  if (index > 0)
    for (Row& row : state.rows)
      if (static_cast<size_t>(index) <= row.subitems.size()) row.subitems.erase(row.subitems.begin() + index - 1);
  Redraw(hwnd, state);
  return TRUE;
}

// Fills only the fields named in the caller's mask; the text is cut to the caller's buffer by
// CopyText.
LRESULT GetColumn(const ListViewState& state, int index, LVCOLUMNW* column) {
  if (!column || index < 0 || index >= static_cast<int>(state.columns.size())) return FALSE;
  const Column& entry = state.columns[static_cast<size_t>(index)];
  if (column->mask & LVCF_TEXT) CopyText(entry.text, column->pszText, column->cchTextMax);
  if (column->mask & LVCF_WIDTH) column->cx = entry.width;
  if (column->mask & LVCF_FMT) column->fmt = entry.format;
  if (column->mask & LVCF_SUBITEM) column->iSubItem = index;
  return TRUE;
}

LRESULT SetColumn(HWND hwnd, ListViewState& state, int index, const LVCOLUMNW* column) {
  if (!column || index < 0 || index >= static_cast<int>(state.columns.size())) return FALSE;
  Column& entry = state.columns[static_cast<size_t>(index)];
  if (column->mask & LVCF_TEXT) entry.text = TextArgument(column->pszText);
  if (column->mask & LVCF_WIDTH) entry.width = column->cx;
  if (column->mask & LVCF_FMT) entry.format = column->fmt;
  Redraw(hwnd, state);
  return TRUE;
}

// Measures each row's text, so the cost grows with the list. A widest text of 80 in column 0 with
// check boxes and 16 pixel icons gives 80 + 16 + 16 + 12 = 124; an empty list gives at least the
// padding.
int ContentWidth(const ListViewState& state, int column) {
  int widest = 0;
  for (size_t index = 0; index < state.rows.size(); ++index) {
    const std::wstring* text = SubitemText(state, static_cast<int>(index), column);
    if (text) widest = std::max<int>(widest, TextSize(FontOf(state), *text).cx);
  }
  if (column == 0) widest += (HasChecks(state) ? kStateIconWidth : 0) + SmallIconWidth(state);
  return widest + kTextPadding;
}

// LVSCW_AUTOSIZE fits the items; LVSCW_AUTOSIZE_USEHEADER the header's text too, and
// makes the last column fill the rest of the view.
LRESULT SetColumnWidth(HWND hwnd, ListViewState& state, int index, int width) {
  if (index < 0 || index >= static_cast<int>(state.columns.size())) return FALSE;
  if (width == LVSCW_AUTOSIZE) {
    width = ContentWidth(state, index);
  } else if (width == LVSCW_AUTOSIZE_USEHEADER) {
    int header = TextSize(FontOf(state), state.columns[static_cast<size_t>(index)].text).cx + kTextPadding;
    width = std::max(ContentWidth(state, index), header);
    if (index + 1 == static_cast<int>(state.columns.size())) {
      RECT client;
      GetClientRect(hwnd, &client);
      // What is left of the client width after the columns before this one: 400 wide with the
      // column starting at 250 gives at least 150. The column's own old width plays no part.
      width = std::max(width, static_cast<int>(client.right) - ColumnLeft(state, index));
    }
  } else if (width < 0) {
    return FALSE;
  }
  state.columns[static_cast<size_t>(index)].width = width;
  Redraw(hwnd, state);
  return TRUE;
}

// The caller puts the LVIR_ code into rect->left, so it must be read before the rectangle is
// written. An unknown code leaves the rectangle as it was.
LRESULT ItemRect(HWND hwnd, const ListViewState& state, int index, RECT* rect) {
  if (!rect || !IsItem(state, index)) return FALSE;
  RowParts parts = PartsOf(hwnd, state, index);
  switch (rect->left) {
    case LVIR_BOUNDS: *rect = parts.bounds; return TRUE;
    case LVIR_ICON: *rect = parts.icon; return TRUE;
    case LVIR_LABEL: *rect = parts.label; return TRUE;
    case LVIR_SELECTBOUNDS: {
      RECT both;
      // UnionRect ignores empty rectangles, so a row without icons yields just its label here.
      UnionRect(&both, &parts.icon, &parts.label);
      if (StateImage(state.rows[static_cast<size_t>(index)]) && HasChecks(state))
        UnionRect(&both, &both, &parts.stateIcon);
      *rect = both;
      return TRUE;
    }
    default: return FALSE;
  }
}

LRESULT SubitemRect(HWND hwnd, const ListViewState& state, int index, RECT* rect) {
  if (!rect || !IsItem(state, index)) return FALSE;
  // On entry rect->top holds the subitem and rect->left the LVIR_ code. Only subitem 0 has parts
  // to choose from; for the others the code is ignored and the whole cell is returned.
  int subitem = rect->top;
  if (subitem < 0 || subitem >= std::max<int>(1, static_cast<int>(state.columns.size()))) return FALSE;
  if (subitem == 0) {
    RECT code{};
    code.left = rect->left;
    if (!ItemRect(hwnd, state, index, &code)) return FALSE;
    *rect = code;
    if (rect->left == LVIR_BOUNDS) rect->right = ColumnWidth(state, 0);
    return TRUE;
  }
  int top = RowTop(hwnd, state, index);
  int left = ColumnLeft(state, subitem);
  *rect = RECT{left, top, left + ColumnWidth(state, subitem), top + RowHeight(state)};
  return TRUE;
}

// The left edge belongs to a column and the right edge to the next: with widths 100 and 50, x =
// 100 is column 1 and x = 150 is none. A column of width 0 is never found.
int ColumnAt(const ListViewState& state, int x) {
  for (int column = 0; column < static_cast<int>(state.columns.size()); ++column)
    if (x >= ColumnLeft(state, column) && x < ColumnLeft(state, column + 1)) return column;
  return -1;
}

// Where a point of the client area falls: on a row's check box, icon or label (with
// LVS_EX_FULLROWSELECT anywhere in its columns), or nowhere.
LRESULT HitTest(HWND hwnd, const ListViewState& state, LVHITTESTINFO* info, bool subitems) {
  if (!info) return -1;
  info->flags = 0;
  info->iItem = -1;
  info->iSubItem = 0;
  RECT client;
  GetClientRect(hwnd, &client);
  POINT point = info->pt;
  if (point.y < 0) info->flags |= LVHT_ABOVE;
  if (point.y >= client.bottom) info->flags |= LVHT_BELOW;
  if (point.x < 0) info->flags |= LVHT_TOLEFT;
  if (point.x >= client.right) info->flags |= LVHT_TORIGHT;
  // A point outside the client area keeps its direction flags, possibly two of them such as above
  // and to the left, and names no item.
  if (info->flags) return -1;
  int header = HeaderHeight(hwnd, state);
  // Inverse of RowTop. With a header of 19, rows of 17 and top 3, y = 60 gives 3 + 41 / 17 = 5.
  // The header needs its own test because the division would round small negative values to row 0.
  int index = point.y < header ? -1 : state.top + (point.y - header) / RowHeight(state);
  if (!IsItem(state, index)) {
    info->flags = LVHT_NOWHERE;
    return -1;
  }
  RowParts parts = PartsOf(hwnd, state, index);
  int column = ColumnAt(state, point.x);
  // The parts that don't exist are empty rectangles, which contain no point, so no test for check
  // boxes or icons is needed here.
  if (PtInRect(&parts.stateIcon, point)) {
    info->flags = LVHT_ONITEMSTATEICON;
  } else if (PtInRect(&parts.icon, point)) {
    info->flags = LVHT_ONITEMICON;
  } else if (PtInRect(&parts.label, point) ||
             (column > 0 && (subitems || (state.exStyle & LVS_EX_FULLROWSELECT)))) {
    info->flags = LVHT_ONITEMLABEL;
  } else {
    info->flags = LVHT_NOWHERE;
    return -1;
  }
  info->iItem = index;
  // Written only for the subitem test. A label can be hit without any column under the point, and
  // the -1 then becomes 0.
  if (subitems) info->iSubItem = std::max(column, 0);
  return index;
}

LRESULT SetExtendedStyle(HWND hwnd, ListViewState& state, WPARAM mask, LPARAM style) {
  DWORD previous = state.exStyle;
  // A mask of 0 means all the bits. With previous 0x20 (full row select), mask 0x4 and style 0x4
  // (check boxes), the result is 0x24; with mask 0 it would be 0x4.
  DWORD chosen = mask ? static_cast<DWORD>(mask) : 0xFFFFFFFFu;
  state.exStyle = (previous & ~chosen) | (static_cast<DWORD>(style) & chosen);
  // Items that had no check box get a clear one.
  if (!(previous & LVS_EX_CHECKBOXES) && HasChecks(state))
    for (int index = 0; index < Count(state); ++index)
      if (!StateImage(state.rows[static_cast<size_t>(index)]))
        ChangeState(hwnd, state, index, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
  Redraw(hwnd, state);
  return previous;
}

// The replaced list is handed back and not destroyed, so it is the caller's from then on. The type
// is unsigned, so one test covers every value out of range.
LRESULT SetImageList(HWND hwnd, ListViewState& state, WPARAM type, LPARAM list) {
  if (type > LVSIL_STATE) return 0;
  HIMAGELIST previous = state.images[type];
  state.images[type] = reinterpret_cast<HIMAGELIST>(list);
  Redraw(hwnd, state);
  return reinterpret_cast<LRESULT>(previous);
}

// The caller's function sees the params of two rows and never their indexes or texts. Whole rows
// move, so states and subitems go along, and rows that compare equal keep their order.
LRESULT SortItems(HWND hwnd, ListViewState& state, LPARAM sortParam, PFNLVCOMPARE compare) {
  if (!compare) return FALSE;
  std::stable_sort(state.rows.begin(), state.rows.end(),
                   [&](const Row& a, const Row& b) { return compare(a.param, b.param, sortParam) < 0; });
  Redraw(hwnd, state);
  return TRUE;
}

LRESULT RedrawItems(HWND hwnd, const ListViewState& state, int first, int last) {
  if (first < 0 || last < first) return FALSE;
  RECT client;
  GetClientRect(hwnd, &client);
  // Both ends are included, so the rectangle reaches to the top of the row after the last one.
  RECT rows{0, RowTop(hwnd, state, first), client.right, RowTop(hwnd, state, last + 1)};
  InvalidateRect(hwnd, &rows, TRUE);
  return TRUE;
}

// ---------------------------------------------------------------------------
// The keys and the mouse.

int Focused(const ListViewState& state) {
  for (int index = 0; index < Count(state); ++index)
    if (state.rows[static_cast<size_t>(index)].state & LVIS_FOCUSED) return index;
  return -1;
}

// May return a place before the first or after the last item; KeyDown clamps it. Without a focused
// item (-1), up and down both lead to item 0. No value means that the key doesn't move the focus.
std::optional<int> KeyTarget(HWND hwnd, const ListViewState& state, WPARAM key, int from) {
  int page = std::max(1, PageCount(hwnd, state));
  switch (key) {
    case VK_UP: return from < 0 ? 0 : from - 1;
    case VK_DOWN: return from + 1;
    case VK_HOME: return 0;
    case VK_END: return Count(state) - 1;
    case VK_PRIOR: return from - page;
    case VK_NEXT: return from + page;
    default: return std::nullopt;
  }
}

LRESULT KeyDown(HWND hwnd, ListViewState& state, WPARAM key) {
  NMLVKEYDOWN notice{};
  notice.wVKey = static_cast<WORD>(key);
  NotifyParent(hwnd, notice.hdr, LVN_KEYDOWN);
  // The parent may have destroyed the window or emptied the list while handling the key, so both
  // are tested after the call. The clamp at the end also needs at least one row.
  if (!IsWindow(hwnd) || state.rows.empty()) return 0;
  int focused = Focused(state);
  if (key == VK_SPACE) {
    if (HasChecks(state) && focused != -1) ToggleCheck(hwnd, state, focused);
    return 0;
  }
  if (key == VK_RETURN) {
    NMHDR header{};
    NotifyParent(hwnd, header, NM_RETURN);
    return 0;
  }
  std::optional<int> target = KeyTarget(hwnd, state, key, focused);
  if (!target) return 0;
  SelectAlone(hwnd, state, std::clamp(*target, 0, Count(state) - 1));
  return 0;
}

LRESULT MouseDown(HWND hwnd, ListViewState& state, LPARAM lParam, bool twice) {
  // Done before the hit test, because the notification of the focus can lead the parent to change
  // the list.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  LVHITTESTINFO hit{};
  hit.pt = PointOf(lParam);
  int index = static_cast<int>(HitTest(hwnd, state, &hit, true));
  // The press is recorded before any selection change, so the later NM_CLICK names the item that
  // was under the pointer even if a notification alters the rows.
  state.tracking = true;
  state.pressedItem = index;
  state.pressedSubitem = hit.iSubItem;
  state.pressedAt = hit.pt;
  // Brings the release to this window even if the pointer has left it by then.
  SetCapture(hwnd);
  // The index has to be tested along with the flag: LVHT_ABOVE has the same value as
  // LVHT_ONITEMSTATEICON, so the flag alone would be ambiguous. A press on the box changes the
  // tick and leaves the selection alone.
  if (index != -1 && (hit.flags & LVHT_ONITEMSTATEICON) && HasChecks(state)) {
    ToggleCheck(hwnd, state, index);
  } else if (index != -1 && IsKeyDown(VK_CONTROL)) {
    bool selected = state.rows[static_cast<size_t>(index)].state & LVIS_SELECTED;
    // With Ctrl the item's selection flips and it takes the focus in any case, while the other
    // rows stay selected unless LVS_SINGLESEL applies.
    ChangeState(hwnd, state, index, (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  } else if (index != -1) {
    SelectAlone(hwnd, state, index);
  } else if (!IsKeyDown(VK_CONTROL)) {
    // A press on no item clears the selection but not the focus, so the keys go on from the same
    // place.
    for (int other = 0; other < Count(state); ++other) ChangeState(hwnd, state, other, 0, LVIS_SELECTED);
  }
  // The second press has already acted like a first one by now. The notifications may have
  // destroyed the window, hence the test before one more is sent.
  if (twice && IsWindow(hwnd)) NotifyActivate(hwnd, NM_DBLCLK, index, hit.iSubItem, hit.pt);
  return 0;
}

LRESULT MouseUp(HWND hwnd, ListViewState& state) {
  if (!state.tracking) return 0;
  // Cleared before the capture is released, since ReleaseCapture itself sends WM_CAPTURECHANGED to
  // this window. The recorded press stays usable for the notification below.
  state.tracking = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  NotifyActivate(hwnd, NM_CLICK, state.pressedItem, state.pressedSubitem, state.pressedAt);
  return 0;
}

// Draws back to front: background, header texts, then rows from the top index until one starts
// below the client area.
LRESULT Paint(HWND hwnd, const ListViewState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  if (!dc) return 0;
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH background =
      state.background == CLR_NONE ? GetSysColorBrush(COLOR_WINDOW) : CreateSolidBrush(state.background);
  FillRect(dc, &client, background);
  // Only the brush made here may be deleted; the one from GetSysColorBrush belongs to the system.
  if (state.background != CLR_NONE) DeleteObject(background);
  HGDIOBJ previous = SelectObject(dc, FontOf(state));
  if (HeaderHeight(hwnd, state))
    for (size_t column = 0; column < state.columns.size(); ++column) {
      const std::wstring& text = state.columns[column].text;
      if (!text.empty())
        TextOutW(dc, ColumnLeft(state, static_cast<int>(column)), 0, text.c_str(), static_cast<int>(text.size()));
    }
  for (int index = state.top; index < Count(state); ++index) {
    RowParts parts = PartsOf(hwnd, state, index);
    if (parts.bounds.top >= client.bottom) break;
    // At least one pass, so a view without columns still shows the items' own texts.
    for (size_t column = 0; column < std::max<size_t>(1, state.columns.size()); ++column) {
      const std::wstring* text = SubitemText(state, index, static_cast<int>(column));
      if (!text || text->empty()) continue;
      int x = column == 0 ? parts.label.left : ColumnLeft(state, static_cast<int>(column));
      TextOutW(dc, x, parts.bounds.top, text->c_str(), static_cast<int>(text->size()));
    }
  }
  // The old font goes back before the device context is given up, so the view's font isn't left
  // selected in it.
  SelectObject(dc, previous);
  EndPaint(hwnd, &paint);
  return 0;
}

// Image lists given to the view go with it unless it shares them.
void Release(HWND hwnd, ListViewState& state) {
  // Comes first so that the parent still hears of each item, or of all at once, and can free what
  // the params refer to.
  DeleteAll(hwnd, state);
  if (StyleOf(hwnd) & LVS_SHAREIMAGELISTS) return;
  for (HIMAGELIST& list : state.images) {
    if (list) ImageList_Destroy(list);
    // Cleared so that a destroyed list can't be reached through the state afterwards.
    list = nullptr;
  }
}

LRESULT Handle(ListViewState& state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Most LVM_ messages carry an item or column in wParam, and -1 survives the cast. Messages that
  // use wParam otherwise read it directly.
  const int index = static_cast<int>(wParam);
  switch (message) {
    case LVM_GETITEMCOUNT: return Count(state);
    case LVM_INSERTITEMW: return InsertItem(hwnd, state, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_DELETEITEM: return DeleteItem(hwnd, state, index);
    case LVM_DELETEALLITEMS: return DeleteAll(hwnd, state);
    case LVM_GETITEMW: return GetItem(state, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMW: return SetItem(hwnd, state, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMTEXTW: return GetItemText(state, index, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMTEXTW: return SetItemText(hwnd, state, index, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_SETITEMSTATE: return SetItemState(hwnd, state, wParam, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMSTATE:
      // Here lParam is the mask of the states wanted; an index of no item gives 0.
      return IsItem(state, index) ? static_cast<LRESULT>(state.rows[static_cast<size_t>(index)].state & lParam) : 0;
    case LVM_GETNEXTITEM: return NextItem(state, index, LOWORD(lParam));
    case LVM_FINDITEMW: return FindItem(state, index, reinterpret_cast<const LVFINDINFOW*>(lParam));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(state.rows.begin(), state.rows.end(), [](const Row& r) { return r.state & LVIS_SELECTED; });
    case LVM_GETSELECTIONMARK: return state.selectionMark;
    // Returns the old mark, and stores the new one without a range test.
    case LVM_SETSELECTIONMARK: return std::exchange(state.selectionMark, static_cast<int>(lParam));
    case LVM_INSERTCOLUMNW: return InsertColumn(hwnd, state, index, reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_DELETECOLUMN: return DeleteColumn(hwnd, state, index);
    case LVM_GETCOLUMNW: return GetColumn(state, index, reinterpret_cast<LVCOLUMNW*>(lParam));
    case LVM_SETCOLUMNW: return SetColumn(hwnd, state, index, reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_GETCOLUMNWIDTH: return ColumnWidth(state, index);
    // The cast to short restores the sign of the 16 bit value: 0xFFFF becomes -1, LVSCW_AUTOSIZE.
    // Without it the special widths would arrive as 65535 and 65534 pixels.
    case LVM_SETCOLUMNWIDTH: return SetColumnWidth(hwnd, state, index, static_cast<short>(LOWORD(lParam)));
    case LVM_GETSTRINGWIDTHW: {
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      return text ? TextSize(FontOf(state), text).cx : 0;
    }
    case LVM_GETITEMRECT: return ItemRect(hwnd, state, index, reinterpret_cast<RECT*>(lParam));
    case LVM_GETSUBITEMRECT: return SubitemRect(hwnd, state, index, reinterpret_cast<RECT*>(lParam));
    case LVM_HITTEST: return HitTest(hwnd, state, reinterpret_cast<LVHITTESTINFO*>(lParam), false);
    case LVM_SUBITEMHITTEST: return HitTest(hwnd, state, reinterpret_cast<LVHITTESTINFO*>(lParam), true);
    case LVM_GETTOPINDEX: return state.top;
    case LVM_GETCOUNTPERPAGE: return PageCount(hwnd, state);
    case LVM_ENSUREVISIBLE:
      if (!IsItem(state, index)) return FALSE;
      ScrollTo(hwnd, state, index, lParam != 0);
      Redraw(hwnd, state);
      return TRUE;
    case LVM_SCROLL:
      // The distance in lParam is in pixels and is cut to whole rows: 40 with rows of 17 moves by
      // 2, and anything under a row moves nothing. The horizontal distance in wParam isn't used.
      state.top = std::clamp(state.top + static_cast<int>(lParam) / RowHeight(state), 0, std::max(0, Count(state) - 1));
      Redraw(hwnd, state);
      return TRUE;
    case LVM_REDRAWITEMS: return RedrawItems(hwnd, state, index, static_cast<int>(lParam));
    case LVM_SETEXTENDEDLISTVIEWSTYLE: return SetExtendedStyle(hwnd, state, wParam, lParam);
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return state.exStyle;
    case LVM_SETIMAGELIST: return SetImageList(hwnd, state, wParam, lParam);
    case LVM_GETIMAGELIST:
      return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(state.images[wParam]) : 0;
    case LVM_SORTITEMS:
      return SortItems(hwnd, state, static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam));
    // There is no header window to return, as Paint draws the column titles itself.
    case LVM_GETHEADER: return 0;
    case LVM_SETBKCOLOR: state.background = static_cast<COLORREF>(lParam); Redraw(hwnd, state); return TRUE;
    case LVM_GETBKCOLOR: return state.background;
    case LVM_SETTEXTCOLOR: state.textColor = static_cast<COLORREF>(lParam); return TRUE;
    case LVM_GETTEXTCOLOR: return state.textColor;
    case LVM_SETTEXTBKCOLOR: state.textBackground = static_cast<COLORREF>(lParam); return TRUE;
    case LVM_GETTEXTBKCOLOR: return state.textBackground;
    case LVM_SETCALLBACKMASK: state.callbackMask = static_cast<UINT>(wParam); return TRUE;
    case LVM_GETCALLBACKMASK: return state.callbackMask;
    case WM_SETREDRAW:
      state.redraw = wParam != 0;
      // Changes made while redrawing was off invalidated nothing, so the whole view is marked
      // here.
      if (state.redraw) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_KEYDOWN: return KeyDown(hwnd, state, wParam);
    case WM_LBUTTONDOWN: return MouseDown(hwnd, state, lParam, false);
    case WM_LBUTTONDBLCLK: return MouseDown(hwnd, state, lParam, true);
    case WM_LBUTTONUP: return MouseUp(hwnd, state);
    // Losing the capture ends the press, so a release that follows sends no NM_CLICK.
    case WM_CAPTURECHANGED: state.tracking = false; return 0;
    // Makes a dialog pass arrow keys and characters to the view instead of using them to move
    // between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: {
      NMHDR header{};
      NotifyParent(hwnd, header, NM_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS: {
      NMHDR header{};
      NotifyParent(hwnd, header, NM_KILLFOCUS);
      return 0;
    }
    case WM_SETFONT: return TakeFont(state.font, hwnd, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    case WM_DESTROY: Release(hwnd, state); return 0;
    case WM_PAINT: return Paint(hwnd, state);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return states.Dispatch(hwnd, message, wParam, lParam, Handle);
}

// The constructor of this one static object registers the window class during static
// initialisation, before a window of it can be created. CS_DBLCLKS is needed, as without it
// Windows sends no WM_LBUTTONDBLCLK.
const struct ListViewClass {
  ListViewClass() { RegisterControlClass(WC_LISTVIEWW, ListViewProc, CS_DBLCLKS); }
} listViewClass;

}  // namespace
}  // namespace winplat::comctl32
