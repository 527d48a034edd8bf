// The tab control (WC_TABCONTROLW): one row of tabs laid out by their texts' widths,
// the TCM_ messages, and the clicks that change the selection with the parent's leave.
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "comctl32/control.h"

namespace winplat::comctl32 {
namespace {

// Where the row of tabs starts, what a tab adds to its text, and the frame around
// the display area.
constexpr LONG kRowLeft = 2;
constexpr LONG kRowTop = 2;
constexpr LONG kTextPadding = 12;
constexpr LONG kHeightPadding = 6;
// This margin is applied on all four sides by AdjustRect; the row of tabs itself is not inset by
// it.
constexpr LONG kFrame = 4;

struct TabItem {
  std::wstring text;
  LPARAM param = 0;
};

struct TabState {
  std::vector<TabItem> items;
  // This is an index into items, with -1 for no selection. Code that adds or removes items has to
  // adjust it in the same step, or it would point at another tab.
  int selected = -1;
  HFONT font = nullptr;
};

WindowStates<TabState> states;

// The height is measured from the current font on each call and nothing is cached, so a new font
// needs no layout pass.
LONG RowHeight(const TabState& state) { return LineHeight(state.font) + kHeightPadding; }

LONG TabWidth(const TabState& state, size_t index) {
  return TextSize(state.font, state.items[index].text).cx + kTextPadding;
}

// Tabs lie edge to edge, so a tab's left is the sum of the widths before it. With widths 40 and
// 50, tab 1 spans 42 to 92. The index must be a valid one, because TabWidth reads the item without
// a check.
RECT ItemRect(const TabState& state, size_t index) {
  LONG left = kRowLeft;
  for (size_t i = 0; i < index; ++i) left += TabWidth(state, i);
  return RECT{left, kRowTop, left + TabWidth(state, index), kRowTop + RowHeight(state)};
}

// Messages carry the index as an unsigned WPARAM. The signed view rejects a caller's -1, and the
// second test rejects anything past the last tab.
bool IsItem(const TabState& state, WPARAM index) {
  return static_cast<INT_PTR>(index) >= 0 && static_cast<size_t>(index) < state.items.size();
}

// TRUE from the parent refuses, for TCN_SELCHANGING.
LRESULT Notify(HWND hwnd, UINT code) {
  NMHDR header{};
  return NotifyParent(hwnd, header, code);
}

LRESULT InsertItem(TabState& state, WPARAM wParam, const TCITEMW* item) {
  auto index = static_cast<INT_PTR>(wParam);
  if (!item || index < 0) return -1;
  // An index past the end appends: with three tabs, 10 becomes 3. The clamped index is also what
  // the caller gets back.
  index = std::min<INT_PTR>(index, static_cast<INT_PTR>(state.items.size()));
  TabItem added;
  // Only fields named in the mask are read, so the caller may leave the others uninitialised; a
  // tab added without them has empty text and a zero param.
  if ((item->mask & TCIF_TEXT) && item->pszText) added.text = item->pszText;
  if (item->mask & TCIF_PARAM) added.param = item->lParam;
  state.items.insert(state.items.begin() + index, std::move(added));
  // The first tab is selected; a tab before the selection moves it along.
  if (state.selected < 0)
    state.selected = 0;
  else if (index <= state.selected)
    ++state.selected;
  return index;
}

LRESULT DeleteItem(TabState& state, WPARAM index) {
  if (!IsItem(state, index)) return FALSE;
  auto deleted = static_cast<int>(index);
  state.items.erase(state.items.begin() + deleted);
  // Deleting the selected tab leaves no selection and picks no neighbour. Deleting one before it
  // shifts the index: with tab 3 selected, deleting tab 1 makes it 2, which is still the same tab.
  if (deleted == state.selected)
    state.selected = -1;
  else if (deleted < state.selected)
    --state.selected;
  return TRUE;
}

LRESULT GetItem(const TabState& state, WPARAM index, TCITEMW* item) {
  if (!item || !IsItem(state, index)) return FALSE;
  const TabItem& found = state.items[index];
  if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
    // cchTextMax counts the terminator, so a room of 5 takes four characters of a longer text and
    // then the null. The test above keeps a room of 0 from wrapping round here.
    size_t count = std::min(found.text.size(), static_cast<size_t>(item->cchTextMax - 1));
    found.text.copy(item->pszText, count);
    item->pszText[count] = L'\0';
  }
  if (item->mask & TCIF_PARAM) item->lParam = found.param;
  return TRUE;
}

LRESULT SetItem(TabState& state, WPARAM index, const TCITEMW* item) {
  if (!item || !IsItem(state, index)) return FALSE;
  TabItem& changed = state.items[index];
  // A null pointer with TCIF_TEXT set empties the text, while a clear mask bit leaves it alone.
  if (item->mask & TCIF_TEXT) changed.text = item->pszText ? item->pszText : L"";
  if (item->mask & TCIF_PARAM) changed.param = item->lParam;
  return TRUE;
}

LRESULT SetCurSel(TabState& state, WPARAM index) {
  if (!IsItem(state, index)) return -1;
  // The answer is the tab selected before, or -1 if there was none. Unlike Click, this sends the
  // parent no notification.
  return std::exchange(state.selected, static_cast<int>(index));
}

LRESULT GetItemRect(const TabState& state, WPARAM index, RECT* rect) {
  if (!rect || !IsItem(state, index)) return FALSE;
  *rect = ItemRect(state, index);
  return TRUE;
}

// PtInRect leaves out the right and bottom edges, so a point on the border of two tabs belongs to
// the right-hand one. `flags` may be null, as it is when Click calls.
int HitTest(const TabState& state, POINT point, UINT* flags) {
  for (size_t i = 0; i < state.items.size(); ++i) {
    RECT rect = ItemRect(state, i);
    if (PtInRect(&rect, point)) {
      if (flags) *flags = TCHT_ONITEMLABEL;
      return static_cast<int>(i);
    }
  }
  if (flags) *flags = TCHT_NOWHERE;
  return -1;
}

// The display area below the row of tabs, inside the frame; `larger` goes the other way.
void AdjustRect(const TabState& state, bool larger, RECT* rect) {
  if (!rect) return;
  // The two directions are exact inverses. With a row height of 20, top is 22, so {0, 0, 200, 100}
  // shrinks to {4, 26, 196, 96}, and `larger` turns that back into the first rectangle.
  LONG top = kRowTop + RowHeight(state);
  if (larger) {
    *rect = RECT{rect->left - kFrame, rect->top - top - kFrame, rect->right + kFrame, rect->bottom + kFrame};
  } else {
    *rect = RECT{rect->left + kFrame, rect->top + top + kFrame, rect->right - kFrame, rect->bottom - kFrame};
  }
}

// A click on another tab: the parent may refuse the change before it, and learns of it after.
void Click(TabState& state, HWND hwnd, LPARAM lParam) {
  int index = HitTest(state, PointOf(lParam), nullptr);
  if (index < 0 || index == state.selected) return;
  if (Notify(hwnd, TCN_SELCHANGING)) return;
  // The parent ran its own code during TCN_SELCHANGING and may have destroyed the window or
  // deleted tabs. The window is tested first so that the state is not read once it is gone.
  if (!IsWindow(hwnd) || !IsItem(state, static_cast<WPARAM>(index))) return;
  // The selection is stored before TCN_SELCHANGE goes out, so a parent that asks for TCM_GETCURSEL
  // in its handler gets the new tab.
  state.selected = index;
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, TCN_SELCHANGE);
}

LRESULT Handle(TabState& state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(state.items.size());
    case TCM_INSERTITEMW: return InsertItem(state, wParam, reinterpret_cast<const TCITEMW*>(lParam));
    case TCM_DELETEITEM: return DeleteItem(state, wParam);
    case TCM_DELETEALLITEMS:
      // The items and the selection are reset together, so the selection can't outlive the tab it
      // named.
      state.items.clear();
      state.selected = -1;
      return TRUE;
    case TCM_GETITEMW: return GetItem(state, wParam, reinterpret_cast<TCITEMW*>(lParam));
    case TCM_SETITEMW: return SetItem(state, wParam, reinterpret_cast<const TCITEMW*>(lParam));
    case TCM_GETCURSEL: return state.selected;
    case TCM_SETCURSEL: return SetCurSel(state, wParam);
    case TCM_GETITEMRECT: return GetItemRect(state, wParam, reinterpret_cast<RECT*>(lParam));
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
      return info ? HitTest(state, info->pt, &info->flags) : -1;
    }
    case TCM_ADJUSTRECT: AdjustRect(state, wParam != 0, reinterpret_cast<RECT*>(lParam)); return 0;
    case WM_LBUTTONDOWN: Click(state, hwnd, lParam); return 0;
    case WM_SETFONT: state.font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return states.Dispatch(hwnd, message, wParam, lParam, Handle);
}

// Constructing this object registers the window class during static initialisation, with no call
// from elsewhere. The redraw styles repaint the whole control when its width or height changes.
const struct TabClass {
  TabClass() { RegisterControlClass(WC_TABCONTROLW, TabProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW); }
} tabClass;

}  // namespace
}  // namespace winplat::comctl32
