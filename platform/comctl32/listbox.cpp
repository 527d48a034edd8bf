// The "ListBox" class and the combo box's "ComboLBox": a list of texts (or, owner-drawn
// without strings, of values) with item data, one selection or many, sorted on insertion
// with LBS_SORT. Searches ignore case and go round from the item after the start. The
// program's changes of the selection are never notified; the user's are, as
// LBN_SELCHANGE when the list has LBS_NOTIFY.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/last_error.h"
#include "base/text.h"
#include "comctl32/combo_list.h"
#include "comctl32/control.h"

namespace winplat::comctl32 {
namespace {

// Which member holds the value depends on the style: text in a list with strings, data in one
// without. `selected` is used by multiple-selection lists only; a single-selection list goes by
// `current`.
struct Item {
  std::wstring text;
  ULONG_PTR data = 0;
  bool selected = false;
};

// The indexes here refer to places in `items`, so code that inserts or removes items has to adjust
// them.
struct ListState {
  std::vector<Item> items;
  int current = -1;  // the selection of a single-selection list
  int caret = 0;     // the item with the focus rectangle
  int anchor = 0;
  // The index of the first item drawn. Item positions and mouse hits are measured from it.
  int top = 0;
  int itemHeight = 0;  // 0: the font's line height
  int extent = 0;
  HFONT font = nullptr;
  HWND combo = nullptr;  // a combo box's list tells its combo box
  // Set from a button press until the release or the loss of the capture.
  bool tracking = false;
};

WindowStates<ListState> states;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
bool IsMultiple(HWND hwnd) { return StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
// The kind where each click flips one item. If both styles are set, the extended one wins.
bool IsToggling(HWND hwnd) { return (StyleOf(hwnd) & LBS_MULTIPLESEL) && !(StyleOf(hwnd) & LBS_EXTENDEDSEL); }
// A list that is not owner-drawn has strings whatever its other styles are; an owner-drawn one
// needs LBS_HASSTRINGS.
bool HasStrings(HWND hwnd) {
  DWORD style = StyleOf(hwnd);
  return !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
}
int Count(const ListState& state) { return static_cast<int>(state.items.size()); }
// The cast to int makes a WPARAM of -1 negative, so it is refused and not taken for a huge index.
bool IsIndex(const ListState& state, WPARAM index) {
  return static_cast<int>(index) >= 0 && static_cast<int>(index) < Count(state);
}

int ItemHeight(const ListState& state) {
  return state.itemHeight ? state.itemHeight : static_cast<int>(LineHeight(state.font));
}

// How many whole items the client area shows (at least one).
int PageSize(HWND hwnd, const ListState& state) {
  RECT client;
  GetClientRect(hwnd, &client);
  // With a client height of 100 and items 16 high this is 6; the part of a seventh does not count.
  // The minimum of 1 keeps ScrollTo and paging working in a very low window.
  return std::max(1, static_cast<int>(client.bottom - client.top) / ItemHeight(state));
}

// A combo box's list sends nothing from here, as it has its own calls to the combo box. LBS_NOTIFY
// governs selection and double-click alone, so the focus codes go out without it.
void Notify(HWND hwnd, const ListState& state, WORD code) {
  if (state.combo) return;
  if ((code == LBN_SELCHANGE || code == LBN_DBLCLK) && !(StyleOf(hwnd) & LBS_NOTIFY)) return;
  NotifyCommand(hwnd, code);
}

void Redraw(HWND hwnd) {
  if (!(StyleOf(hwnd) & LBS_NOREDRAW)) InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls no further than needed to bring the item into view. With a page of 5 and a top of 0,
// index 7 gives a top of 7 - 5 + 1 = 3, so items 3 to 7 show. The last line makes the top 0 for an
// empty list.
void ScrollTo(HWND hwnd, ListState& state, int index) {
  int page = PageSize(hwnd, state);
  if (index < state.top) state.top = index;
  if (index >= state.top + page) state.top = index - page + 1;
  state.top = std::clamp(state.top, 0, std::max(0, Count(state) - 1));
}

std::wstring TextArgument(LPARAM lParam) {
  auto* text = reinterpret_cast<LPCWSTR>(lParam);
  return text ? text : L"";
}

bool Matches(HWND hwnd, const Item& item, LPARAM lParam, bool exact) {
  // Without strings the argument is the value itself and must not be read as a pointer; `exact`
  // makes no difference then.
  if (!HasStrings(hwnd)) return item.data == static_cast<ULONG_PTR>(lParam);
  std::wstring wanted = TextArgument(lParam);
  return exact ? text::EqualsNoCase(item.text, wanted) : text::StartsWithNoCase(item.text, wanted);
}

// The search starts after `start` and goes round to it; -1 (or no item) searches all.
LRESULT Find(HWND hwnd, const ListState& state, WPARAM start, LPARAM lParam, bool exact) {
  int count = Count(state);
  if (count == 0) return LB_ERR;
  int from = IsIndex(state, start) ? static_cast<int>(start) : -1;
  for (int step = 1; step <= count; ++step) {
    // From item 3 of 5 the order is 4, 0, 1, 2, 3, so the starting item is tried last and is still
    // found if it is the only match. With from = -1 the first one tried is 0.
    int index = (from + step) % count;
    if (Matches(hwnd, state.items[static_cast<size_t>(index)], lParam, exact)) return index;
  }
  return LB_ERR;
}

// A full list refuses, as one whose memory ran out does.
bool OutOfRoom(HWND hwnd, const ListState& state, UINT message) {
  if (!FailedByTest(message == LB_ADDSTRING ? "LB_ADDSTRING" : "LB_INSERTSTRING")) return false;
  // LBN_ERRSPACE is a negative number, hence the cast to the 16 bits of a notification code. A
  // combo box's list sends none and answers with LB_ERRSPACE alone.
  if (!state.combo) NotifyCommand(hwnd, static_cast<WORD>(LBN_ERRSPACE));
  return true;
}

// Expects an index from 0 to the count, which Add and InsertAt make sure of; the count itself
// appends.
LRESULT Insert(HWND hwnd, ListState& state, int index, LPARAM lParam) {
  Item item;
  if (HasStrings(hwnd)) {
    item.text = TextArgument(lParam);
  } else {
    item.data = static_cast<ULONG_PTR>(lParam);
  }
  state.items.insert(state.items.begin() + index, std::move(item));
  // Keeps the selection on the same item: with item 2 selected, an insertion at 1 or 2 makes it 3.
  // With no selection the -1 is below any index and stays.
  if (state.current >= index) ++state.current;
  if (state.caret > index && state.caret < Count(state)) ++state.caret;
  Redraw(hwnd);
  return index;
}

LRESULT Add(HWND hwnd, ListState& state, LPARAM lParam) {
  if (OutOfRoom(hwnd, state, LB_ADDSTRING)) return LB_ERRSPACE;
  int index = Count(state);
  if ((StyleOf(hwnd) & LBS_SORT) && HasStrings(hwnd)) {
    std::wstring text = TextArgument(lParam);
    // upper_bound puts a text behind those equal to it: adding "apple" to "Apple", "pear" gives
    // index 1. It needs the items to be in this order already, and InsertAt does not keep them so.
    auto after =
        std::upper_bound(state.items.begin(), state.items.end(), text,
                         [](const std::wstring& t, const Item& i) { return text::CompareNoCase(t, i.text) < 0; });
    index = static_cast<int>(after - state.items.begin());
  }
  return Insert(hwnd, state, index, lParam);
}

LRESULT InsertAt(HWND hwnd, ListState& state, WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam);
  // -1 appends. LBS_SORT is not looked at here, so the program's chosen place is kept.
  if (index == -1) index = Count(state);
  // The index is checked before the room, so a wrong one gives LB_ERR and no notification.
  if (index < 0 || index > Count(state)) return LB_ERR;
  if (OutOfRoom(hwnd, state, LB_INSERTSTRING)) return LB_ERRSPACE;
  return Insert(hwnd, state, index, lParam);
}

LRESULT Delete(HWND hwnd, ListState& state, WPARAM wParam) {
  if (!IsIndex(state, wParam)) return LB_ERR;
  int index = static_cast<int>(wParam);
  state.items.erase(state.items.begin() + index);
  // Deleting the selected item leaves no selection; it does not pass to a neighbour. Deleting an
  // earlier one moves the index down along with its item.
  if (state.current == index) {
    state.current = -1;
  } else if (state.current > index) {
    --state.current;
  }
  // The caret follows its item, or steps back when the last item went from under it: with the
  // caret on 4 of 5 items, deleting 4 leaves a count of 4 and a caret of 3. An emptied list has it
  // at 0.
  if (state.caret > index || state.caret >= Count(state)) state.caret = std::max(0, state.caret - 1);
  state.top = std::clamp(state.top, 0, std::max(0, Count(state) - 1));
  Redraw(hwnd);
  return Count(state);
}

void Reset(HWND hwnd, ListState& state) {
  state.items.clear();
  state.current = -1;
  state.caret = state.anchor = state.top = 0;
  Redraw(hwnd);
}

// Sends no notification, as it is the program that selects. -1 clears the selection and returns
// LB_ERR although it succeeded, so the result alone does not show a failure.
LRESULT SetCurrent(HWND hwnd, ListState& state, WPARAM wParam) {
  if (IsMultiple(hwnd)) return LB_ERR;
  int index = static_cast<int>(wParam);
  if (index == -1) {
    state.current = -1;
    Redraw(hwnd);
    return LB_ERR;
  }
  if (!IsIndex(state, wParam)) return LB_ERR;
  state.current = state.caret = index;
  ScrollTo(hwnd, state, index);
  Redraw(hwnd);
  return index;
}

LRESULT GetCurrent(HWND hwnd, const ListState& state) {
  // A multiple-selection list has no single selected item, so the caret's item is given. Otherwise
  // the -1 for no selection is the same value as LB_ERR.
  if (IsMultiple(hwnd)) return state.caret;
  return state.current;
}

// The index must be a valid one, as `items` is read without a check; LB_GETSEL tests it first.
bool IsSelected(HWND hwnd, const ListState& state, int index) {
  return IsMultiple(hwnd) ? state.items[static_cast<size_t>(index)].selected : index == state.current;
}

// The state comes in wParam and the index in lParam, the other way round from most list messages.
// An index of -1 sets all items and leaves the caret where it is.
LRESULT SetSelected(HWND hwnd, ListState& state, WPARAM select, LPARAM lParam) {
  if (!IsMultiple(hwnd)) return LB_ERR;
  int index = static_cast<int>(lParam);
  if (index == -1) {
    for (Item& item : state.items) item.selected = select != 0;
  } else {
    if (!IsIndex(state, static_cast<WPARAM>(lParam))) return LB_ERR;
    state.items[static_cast<size_t>(index)].selected = select != 0;
    state.caret = index;
  }
  Redraw(hwnd);
  return LB_OKAY;
}

LRESULT SelectRange(HWND hwnd, ListState& state, WPARAM select, LPARAM lParam) {
  if (!IsMultiple(hwnd)) return LB_ERR;
  // Both ends are 16-bit values and belong to the range. The loop cuts off what lies past the last
  // item, and a first above the last changes nothing.
  int first = LOWORD(lParam), last = HIWORD(lParam);
  for (int index = first; index <= last && index < Count(state); ++index)
    state.items[static_cast<size_t>(index)].selected = select != 0;
  Redraw(hwnd);
  return LB_OKAY;
}

LRESULT SelectedItems(HWND hwnd, const ListState& state, WPARAM room, LPARAM lParam) {
  if (!IsMultiple(hwnd)) return LB_ERR;
  auto* out = reinterpret_cast<int*>(lParam);
  int written = 0;
  // Writes the selected indexes in rising order and stops when the caller's array is full, so the
  // result can be less than LB_GETSELCOUNT.
  for (int index = 0; index < Count(state) && written < static_cast<int>(room); ++index)
    if (state.items[static_cast<size_t>(index)].selected) out[written++] = index;
  return written;
}

LRESULT SelectedCount(HWND hwnd, const ListState& state) {
  if (!IsMultiple(hwnd)) return LB_ERR;
  return std::count_if(state.items.begin(), state.items.end(), [](const Item& i) { return i.selected; });
}

// The message carries no buffer size. The caller must provide room for the length from
// LB_GETTEXTLEN plus the terminator, or for one ULONG_PTR in a list without strings.
LRESULT GetText(HWND hwnd, const ListState& state, WPARAM wParam, LPARAM lParam) {
  if (!IsIndex(state, wParam) || !lParam) return LB_ERR;
  const Item& item = state.items[static_cast<size_t>(wParam)];
  if (!HasStrings(hwnd)) {
    *reinterpret_cast<ULONG_PTR*>(lParam) = item.data;
    return sizeof(ULONG_PTR);
  }
  auto* buffer = reinterpret_cast<LPWSTR>(lParam);
  item.text.copy(buffer, item.text.size());
  buffer[item.text.size()] = L'\0';
  return static_cast<LRESULT>(item.text.size());
}

// Matches the beginning of the text, and any case. In a multiple-selection list the item is added
// to those already selected. Being the program's choice, it is not notified.
LRESULT SelectString(HWND hwnd, ListState& state, WPARAM start, LPARAM lParam) {
  LRESULT found = Find(hwnd, state, start, lParam, false);
  if (found == LB_ERR) return LB_ERR;
  if (IsMultiple(hwnd)) {
    state.items[static_cast<size_t>(found)].selected = true;
    state.caret = static_cast<int>(found);
  } else {
    state.current = state.caret = static_cast<int>(found);
  }
  ScrollTo(hwnd, state, static_cast<int>(found));
  Redraw(hwnd);
  return found;
}

// The top stops where the last page is full: with 20 items and a page of 6, asking for 18 gives
// 14. A list that fits in one page stays at 0.
LRESULT SetTop(HWND hwnd, ListState& state, WPARAM wParam) {
  if (!IsIndex(state, wParam)) return LB_ERR;
  // The list scrolls as far as it can towards showing the item at its top.
  state.top = std::clamp(static_cast<int>(wParam), 0, std::max(0, Count(state) - PageSize(hwnd, state)));
  Redraw(hwnd);
  return LB_OKAY;
}

LRESULT ItemRect(HWND hwnd, const ListState& state, WPARAM wParam, LPARAM lParam) {
  if (!IsIndex(state, wParam) || !lParam) return LB_ERR;
  RECT client;
  GetClientRect(hwnd, &client);
  int height = ItemHeight(state);
  // Items scrolled off get a rectangle too: one above the top has a negative y.
  int y = (static_cast<int>(wParam) - state.top) * height;
  *reinterpret_cast<RECT*>(lParam) = RECT{0, y, client.right, y + height};
  return TRUE;
}

// Always names an item, the nearest one when the point is above or below them, and tells in the
// high word whether the point was outside the client area. An empty list gives index 0.
LRESULT ItemFromPoint(HWND hwnd, const ListState& state, LPARAM lParam) {
  POINT point = PointOf(lParam);
  RECT client;
  GetClientRect(hwnd, &client);
  bool outside = !PtInRect(&client, point);
  int index = state.top + std::max(0, static_cast<int>(point.y)) / ItemHeight(state);
  index = std::clamp(index, 0, std::max(0, Count(state) - 1));
  return MAKELRESULT(index, outside ? 1 : 0);
}

// The user's move to an item of a single-selection list (or of an extended-selection
// one, which then selects it alone).
void Choose(HWND hwnd, ListState& state, int index) {
  if (index < 0 || index >= Count(state)) return;
  bool changed;
  if (IsMultiple(hwnd)) {
    changed = false;
    for (int i = 0; i < Count(state); ++i) {
      bool selected = i == index;
      // Looks at all items, so it counts as a change when the item was already selected but others
      // were as well.
      changed |= state.items[static_cast<size_t>(i)].selected != selected;
      state.items[static_cast<size_t>(i)].selected = selected;
    }
  } else {
    changed = state.current != index;
    state.current = index;
  }
  state.caret = state.anchor = index;
  ScrollTo(hwnd, state, index);
  Redraw(hwnd);
  // A combo box's list tells its combo box here, and Notify then returns at once for it; another
  // list goes by Notify alone. Choosing what is already selected tells nobody.
  if (state.combo && changed) ComboListSelected(state.combo);
  if (changed) Notify(hwnd, state, LBN_SELCHANGE);
}

// Flipping an item is always a change, so the notification needs no test as it does in Choose.
void Toggle(HWND hwnd, ListState& state, int index) {
  if (index < 0 || index >= Count(state)) return;
  Item& item = state.items[static_cast<size_t>(index)];
  item.selected = !item.selected;
  state.caret = index;
  Redraw(hwnd);
  Notify(hwnd, state, LBN_SELCHANGE);
}

// The result may lie outside the list, and KeyDown brings it back into range. No value means the
// key does not move anything.
std::optional<int> KeyTarget(HWND hwnd, const ListState& state, WPARAM key, int from) {
  int page = PageSize(hwnd, state);
  switch (key) {
    case VK_UP:
    case VK_LEFT: return from - 1;
    case VK_DOWN:
    case VK_RIGHT: return from + 1;
    case VK_HOME: return 0;
    case VK_END: return Count(state) - 1;
    // A page step is one less than the page, so one item of the old view stays visible: a page of
    // 6 moves by 5. With a page of 1 it still moves by 1.
    case VK_PRIOR: return from - std::max(1, page - 1);
    case VK_NEXT: return from + std::max(1, page - 1);
    default: return std::nullopt;
  }
}

// LBS_WANTKEYBOARDINPUT: the parent sees the key first and may take it (-2), let the
// list go on (-1) or name the item the list goes on from.
LRESULT KeyDown(HWND hwnd, ListState& state, WPARAM key) {
  int from = state.caret;
  if ((StyleOf(hwnd) & LBS_WANTKEYBOARDINPUT) && !state.combo) {
    LRESULT answer =
        SendMessageW(GetParent(hwnd), WM_VKEYTOITEM, MAKEWPARAM(key, from), reinterpret_cast<LPARAM>(hwnd));
    if (answer == -2) return 0;
    // The parent's item replaces the starting point and the key still applies: Down with an answer
    // of 4 goes to 5.
    if (answer >= 0) from = static_cast<int>(answer);
  }
  // Tested after the parent was asked, since its handler may have emptied the list, and the clamp
  // below needs at least one item.
  if (Count(state) == 0) return 0;
  if (key == VK_SPACE && IsToggling(hwnd)) {
    Toggle(hwnd, state, state.caret);
    return 0;
  }
  std::optional<int> target = KeyTarget(hwnd, state, key, from);
  if (!target) return 0;
  int index = std::clamp(*target, 0, Count(state) - 1);
  // Here the keys move only the caret; the selection changes with the space bar or a click, so
  // there is nothing to notify.
  if (IsToggling(hwnd)) {
    state.caret = index;
    ScrollTo(hwnd, state, index);
    Redraw(hwnd);
  } else {
    Choose(hwnd, state, index);
  }
  return 0;
}

// A character picks the next item that begins with it.
LRESULT Character(HWND hwnd, ListState& state, WPARAM character) {
  if (!HasStrings(hwnd) || character < L' ') return 0;
  wchar_t prefix[2] = {static_cast<wchar_t>(character), L'\0'};
  // With nothing selected this is -1 and the search starts at the first item. Otherwise it starts
  // behind the selected one, so pressing the same letter again steps through the items that begin
  // with it.
  int from = IsMultiple(hwnd) ? state.caret : state.current;
  LRESULT found = Find(hwnd, state, static_cast<WPARAM>(from), reinterpret_cast<LPARAM>(prefix), false);
  if (found != LB_ERR) Choose(hwnd, state, static_cast<int>(found));
  return 0;
}

// -1 for a point above the list or below its last item, unlike ItemFromPoint, which settles for
// the nearest item.
int ItemAt(const ListState& state, LPARAM lParam) {
  POINT point = PointOf(lParam);
  if (point.y < 0) return -1;
  int index = state.top + static_cast<int>(point.y) / ItemHeight(state);
  return index < Count(state) ? index : -1;
}

LRESULT MouseDown(HWND hwnd, ListState& state, LPARAM lParam, bool twice) {
  // A combo box's list leaves the focus where it is.
  if (!state.combo && GetFocus() != hwnd) SetFocus(hwnd);
  int index = ItemAt(state, lParam);
  state.tracking = true;
  // The capture is taken even for a press beside the items, so that the release reaches MouseUp
  // wherever the pointer is by then.
  SetCapture(hwnd);
  if (index == -1) return 0;
  if (IsToggling(hwnd)) {
    // The first press of a double-click has already flipped the item; flipping again would undo
    // it.
    if (!twice) Toggle(hwnd, state, index);
  } else {
    Choose(hwnd, state, index);
  }
  if (twice) Notify(hwnd, state, LBN_DBLCLK);
  return 0;
}

LRESULT MouseUp(HWND hwnd, ListState& state, LPARAM lParam) {
  // Ignores a release whose press did not happen in this list, or whose capture was lost since.
  if (!state.tracking) return 0;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window.
  state.tracking = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  // Told last, once tracking and capture are over. A release beside the items chooses nothing.
  if (state.combo && ItemAt(state, lParam) != -1) ComboListChosen(state.combo);
  return 0;
}

LRESULT Paint(HWND hwnd, const ListState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  if (!dc) return 0;
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, ControlBrush(hwnd, WM_CTLCOLORLISTBOX, dc));
  HGDIOBJ previous = SelectObject(dc, FontOr(state.font));
  int height = ItemHeight(state);
  // Starts at the top item and goes on while a row begins inside the client area, so the last row
  // may be cut off. In a list without strings the texts are empty and nothing is written.
  for (int index = state.top, y = 0; index < Count(state) && y < client.bottom; ++index, y += height) {
    const std::wstring& text = state.items[static_cast<size_t>(index)].text;
    if (!text.empty()) TextOutW(dc, 0, y, text.c_str(), static_cast<int>(text.size()));
  }
  SelectObject(dc, previous);
  EndPaint(hwnd, &paint);
  return 0;
}

LRESULT Handle(ListState& state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The combo box passes its window as the creation parameter. It is taken at the first
      // creation message, so that the list knows whom to tell before it handles others.
      if (create && (create->style & LBS_COMBOBOX)) state.combo = static_cast<HWND>(create->lpCreateParams);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case LB_ADDSTRING: return Add(hwnd, state, lParam);
    case LB_INSERTSTRING: return InsertAt(hwnd, state, wParam, lParam);
    case LB_DELETESTRING: return Delete(hwnd, state, wParam);
    case LB_RESETCONTENT: Reset(hwnd, state); return LB_OKAY;
    case LB_GETCOUNT: return Count(state);
    case LB_GETCURSEL: return GetCurrent(hwnd, state);
    case LB_SETCURSEL: return SetCurrent(hwnd, state, wParam);
    case LB_GETSEL:
      return IsIndex(state, wParam) ? (IsSelected(hwnd, state, static_cast<int>(wParam)) ? 1 : 0) : LB_ERR;
    case LB_SETSEL: return SetSelected(hwnd, state, wParam, lParam);
    case LB_SELITEMRANGE: return SelectRange(hwnd, state, wParam, lParam);
    case LB_GETSELCOUNT: return SelectedCount(hwnd, state);
    case LB_GETSELITEMS: return SelectedItems(hwnd, state, wParam, lParam);
    case LB_GETTEXT: return GetText(hwnd, state, wParam, lParam);
    case LB_GETTEXTLEN:
      if (!IsIndex(state, wParam)) return LB_ERR;
      // For a list without strings this is the size of the value, in agreement with what
      // LB_GETTEXT writes.
      return HasStrings(hwnd) ? static_cast<LRESULT>(state.items[wParam].text.size()) : sizeof(ULONG_PTR);
    case LB_FINDSTRING: return Find(hwnd, state, wParam, lParam, false);
    case LB_FINDSTRINGEXACT: return Find(hwnd, state, wParam, lParam, true);
    case LB_SELECTSTRING: return SelectString(hwnd, state, wParam, lParam);
    case LB_GETTOPINDEX: return state.top;
    case LB_SETTOPINDEX: return SetTop(hwnd, state, wParam);
    case LB_GETITEMHEIGHT: return ItemHeight(state);
    case LB_SETITEMHEIGHT:
      // One height serves the whole list, so the index in wParam is not used. The limit is 255,
      // and 0 goes back to the font's line height.
      if (LOWORD(lParam) > 255) return LB_ERR;
      state.itemHeight = LOWORD(lParam);
      Redraw(hwnd);
      return LB_OKAY;
    case LB_GETHORIZONTALEXTENT: return state.extent;
    case LB_SETHORIZONTALEXTENT: state.extent = static_cast<int>(wParam); return 0;
    case LB_GETITEMDATA: return IsIndex(state, wParam) ? static_cast<LRESULT>(state.items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!IsIndex(state, wParam)) return LB_ERR;
      state.items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case LB_GETCARETINDEX: return state.caret;
    case LB_SETCARETINDEX:
      if (!IsIndex(state, wParam)) return LB_ERR;
      state.caret = static_cast<int>(wParam);
      ScrollTo(hwnd, state, state.caret);
      return LB_OKAY;
    case LB_GETANCHORINDEX: return state.anchor;
    case LB_SETANCHORINDEX:
      if (!IsIndex(state, wParam)) return LB_ERR;
      state.anchor = static_cast<int>(wParam);
      return LB_OKAY;
    case LB_GETITEMRECT: return ItemRect(hwnd, state, wParam, lParam);
    case LB_ITEMFROMPOINT: return ItemFromPoint(hwnd, state, lParam);
    // Reserves memory without adding items, and returns the number of items there is now room for.
    case LB_INITSTORAGE: state.items.reserve(state.items.size() + wParam); return Count(state) + wParam;
    case WM_KEYDOWN: return KeyDown(hwnd, state, wParam);
    case WM_CHAR: return Character(hwnd, state, wParam);
    case WM_LBUTTONDOWN: return MouseDown(hwnd, state, lParam, false);
    case WM_LBUTTONDBLCLK: return MouseDown(hwnd, state, lParam, true);
    case WM_LBUTTONUP: return MouseUp(hwnd, state, lParam);
    // Another window took the capture, so the press is over and the next release must not choose
    // an item.
    case WM_CAPTURECHANGED: state.tracking = false; return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: Notify(hwnd, state, LBN_SETFOCUS); return 0;
    case WM_KILLFOCUS: Notify(hwnd, state, LBN_KILLFOCUS); return 0;
    case WM_SETFONT: return TakeFont(state.font, hwnd, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    case WM_PAINT: return Paint(hwnd, state);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return states.Dispatch(hwnd, message, wParam, lParam, Handle);
}

const struct ListBoxClasses {
  ListBoxClasses() {
    // Both classes share one procedure and differ at run time by LBS_COMBOBOX. CS_DBLCLKS is
    // needed for WM_LBUTTONDBLCLK to arrive at all; without it LBN_DBLCLK would never be sent.
    RegisterControlClass(L"ListBox", ListBoxProc, CS_DBLCLKS | CS_PARENTDC);
    RegisterControlClass(kComboListClass, ListBoxProc, CS_DBLCLKS | CS_SAVEBITS);
  }
} listBoxClasses;

}  // namespace
}  // namespace winplat::comctl32
