// The "ComboBox" class: a selection field (an edit of its own for CBS_SIMPLE and
// CBS_DROPDOWN) over a list box of the "ComboLBox" class, which shows below the field
// while dropped. The CB_ messages of the list are the list box's LB_ ones, with its
// rules of search and error results. Only what the user does is told to the parent:
// CB_SETCURSEL, CB_SELECTSTRING and the rest of the program's changes send nothing.
#include <algorithm>
#include <string>

#include "base/last_error.h"
#include "comctl32/combo_list.h"
#include "comctl32/control.h"

namespace winplat::comctl32 {
namespace {

constexpr int kEditId = 1001;
// The field's item is this much higher than a line of its font, and the combo box as
// high as the field's item with its frame.
constexpr int kFieldMargin = 4;
// Split evenly around the edit: FitField puts the edit at kFrame / 2 = 2 pixels from the left and
// top, and takes the whole 4 off its width.
constexpr int kFrame = 4;
// The list's top and bottom border lines together. DroppedHeight takes them off before it counts
// whole items and adds them back afterwards.
constexpr int kListBorder = 2;

// One per combo box window, held in `states` from WM_NCCREATE to WM_NCDESTROY. The functions below
// get it by reference from Handle, EditFilter or the ComboList calls, each of which runs under a
// shared pointer, so it stays valid even if a notification's handler destroys the window.
struct ComboState {
  HWND list = nullptr;
  // Null for CBS_DROPDOWNLIST. The code tests this pointer, rather than the style, to tell whether
  // the combo box draws the text and takes the keys itself.
  HWND edit = nullptr;
  WNDPROC editProc = nullptr;  // the edit's own procedure, under the combo box's filter
  // Stays false for CBS_SIMPLE, since DropDown refuses that kind; CloseUp then does nothing for
  // it.
  bool dropped = false;
  // A lower bound set by CB_SETDROPPEDWIDTH, not the width itself: ListWidth never goes below the
  // combo box's own width.
  int droppedWidth = 0;
  int droppedHeight = 0;
  int fieldHeight = 0;  // 0: a line of the font plus the margin
  bool writingEdit = false;  // the combo box itself sets the edit's text
  bool extendedUi = false;
  HFONT font = nullptr;
};

WindowStates<ComboState> states;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
// The kind is a number in the low two bits, not separate flags: CBS_SIMPLE is 1, CBS_DROPDOWN 2
// and CBS_DROPDOWNLIST 3. It must be compared as a whole, since testing for the CBS_SIMPLE bit
// would also match CBS_DROPDOWNLIST.
DWORD KindOf(HWND hwnd) { return StyleOf(hwnd) & 3; }
bool DropsDown(HWND hwnd) { return KindOf(hwnd) != CBS_SIMPLE; }

// The height without the frame. With a 16 pixel line and no height set it is 16 + 4 = 20, and
// callers that size the window add kFrame to get 24.
int FieldHeight(const ComboState& state) {
  return state.fieldHeight ? state.fieldHeight : static_cast<int>(LineHeight(state.font)) + kFieldMargin;
}

LRESULT ToList(const ComboState& state, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return state.list ? SendMessageW(state.list, message, wParam, lParam) : CB_ERR;
}

// Gives an empty string for a negative index or an error from the list, so the result of
// LB_GETCURSEL can be passed in unchecked when nothing is selected.
std::wstring ItemText(const ComboState& state, LRESULT index) {
  if (index < 0) return L"";
  LRESULT length = ToList(state, LB_GETTEXTLEN, static_cast<WPARAM>(index));
  if (length < 0) return L"";
  // LB_GETTEXT also writes a terminating null, so the buffer has one character more than the
  // length; the resize below takes it off again.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  ToList(state, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// The field shows the list's selection: in the edit, or drawn by the combo box itself.
void ShowSelection(HWND hwnd, ComboState& state) {
  std::wstring text = ItemText(state, ToList(state, LB_GETCURSEL));
  if (state.edit) {
    // SetWindowTextW makes the edit send EN_UPDATE and EN_CHANGE before it returns. The flag makes
    // FromEdit pass over them; otherwise the program's own change would be searched for in the
    // list and told to the parent as typing.
    state.writingEdit = true;
    SetWindowTextW(state.edit, text.c_str());
    if (GetFocus() == state.edit) SendMessageW(state.edit, EM_SETSEL, 0, -1);
    state.writingEdit = false;
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

RECT ScreenRect(HWND hwnd) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  return rect;
}

int ListWidth(HWND hwnd, const ComboState& state) {
  RECT combo = ScreenRect(hwnd);
  return std::max<int>(state.droppedWidth, combo.right - combo.left);
}

void DropDown(HWND hwnd, ComboState& state) {
  if (state.dropped || !DropsDown(hwnd)) return;
  // Sent before the list is measured and shown, so a handler may still fill or resize it. The
  // handler may also destroy the combo box, hence the window checks that follow.
  NotifyCommand(hwnd, CBN_DROPDOWN);
  if (!IsWindow(hwnd) || !IsWindow(state.list)) return;
  state.dropped = true;
  // The list keeps the height it has (its owner may have made it fit its items).
  RECT combo = ScreenRect(hwnd), list = ScreenRect(state.list);
  // The list is a child of the desktop, so screen coordinates serve as its position: its top edge
  // lies on the combo box's bottom edge.
  SetWindowPos(state.list, HWND_TOP, combo.left, combo.bottom, ListWidth(hwnd, state), list.bottom - list.top,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CloseUp(HWND hwnd, ComboState& state) {
  if (!state.dropped) return;
  // Cleared before the list is hidden and the parent told, so a nested call from a handler finds
  // the list closed and CBN_CLOSEUP goes out once.
  state.dropped = false;
  ShowWindow(state.list, SW_HIDE);
  NotifyCommand(hwnd, CBN_CLOSEUP);
}

// The user's pick in the closed list (by the keys) or while it is dropped.
void Pick(HWND hwnd, ComboState& state, LRESULT index) {
  LRESULT before = ToList(state, LB_GETCURSEL);
  if (index < 0 || index >= ToList(state, LB_GETCOUNT) || index == before) return;
  ToList(state, LB_SETCURSEL, static_cast<WPARAM>(index));
  ShowSelection(hwnd, state);
  NotifyCommand(hwnd, CBN_SELCHANGE);
}

// The list drops as high as the combo box was made, less its field, in whole items
// unless CBS_NOINTEGRALHEIGHT.
int DroppedHeight(const CREATESTRUCTW& create, int field) {
  int height = std::max(create.cy - field, 0);
  if (create.style & CBS_NOINTEGRALHEIGHT) return height;
  // No WM_SETFONT can have arrived while the window is being created, so the item height is that
  // of the system font.
  int item = static_cast<int>(LineHeight(nullptr));
  return std::max(1, (height - kListBorder) / item) * item + kListBorder;
}

// Makes the windows only; Handle then puts EditFilter over the edit and calls FitField for the
// final sizes. The combo box goes to the list as its creation parameter because the parent of a
// dropped list is the desktop, which could not lead back to it.
void MakeParts(HWND hwnd, ComboState& state, const CREATESTRUCTW& create) {
  DWORD listStyle = WS_BORDER | WS_VSCROLL | LBS_COMBOBOX | LBS_NOTIFY;
  if (create.style & CBS_SORT) listStyle |= LBS_SORT;
  if (create.style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
  if (create.style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
  if (create.style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
  int field = FieldHeight(state) + kFrame;
  state.droppedHeight = DroppedHeight(create, field);
  bool simple = (create.style & 3) == CBS_SIMPLE;
  if (simple) {
    // The list of a simple combo box is always shown, under the field.
    state.list = CreateWindowExW(0, kComboListClass, nullptr, listStyle | WS_CHILD | WS_VISIBLE, 0, field, create.cx,
                                 std::max(create.cy - field, 0), hwnd, nullptr, create.hInstance, hwnd);
  } else {
    // A dropped list is a child of the desktop, as on the platform, so that it outlives
    // a dialog that goes before its combo box.
    state.list = CreateWindowExW(WS_EX_TOOLWINDOW, kComboListClass, nullptr, listStyle | WS_CHILD, 0, 0, create.cx,
                                 state.droppedHeight, GetDesktopWindow(), nullptr, create.hInstance, hwnd);
  }
  if ((create.style & 3) != CBS_DROPDOWNLIST) {
    DWORD editStyle = WS_CHILD | WS_VISIBLE | ((create.style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
    if (create.style & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
    if (create.style & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
    int button = simple ? 0 : GetSystemMetrics(SM_CXVSCROLL);
    state.edit =
        CreateWindowExW(0, L"Edit", L"", editStyle, 0, 0, std::max(create.cx - button, 0), field - kFrame, hwnd,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), create.hInstance, nullptr);
  }
}

// A drop-down combo box is as high as its field; the height it was made with is its
// list's.
void FitField(HWND hwnd, ComboState& state) {
  int field = FieldHeight(state) + kFrame;
  if (DropsDown(hwnd)) {
    RECT rect = ScreenRect(hwnd);
    SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left, field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (state.edit) {
    RECT client;
    // Read after the window was resized above. With a client 200 wide and a 17 pixel button, the
    // edit becomes 200 - 17 - 4 = 179 wide.
    GetClientRect(hwnd, &client);
    int button = DropsDown(hwnd) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    SetWindowPos(state.edit, nullptr, kFrame / 2, kFrame / 2, std::max<int>(client.right - button - kFrame, 0),
                 FieldHeight(state), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Takes keys from the combo box itself and from EditFilter. The opening and closing keys come
// first, as they must work on an empty list too; the rest work out a target index for Pick.
LRESULT Keys(HWND hwnd, ComboState& state, WPARAM key, bool alt) {
  if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
    if (state.dropped) {
      NotifyCommand(hwnd, CBN_SELENDOK);
      CloseUp(hwnd, state);
    } else {
      DropDown(hwnd, state);
    }
    return 0;
  }
  if (state.dropped && (key == VK_RETURN || key == VK_ESCAPE)) {
    NotifyCommand(hwnd, key == VK_RETURN ? CBN_SELENDOK : CBN_SELENDCANCEL);
    CloseUp(hwnd, state);
    return 0;
  }
  LRESULT current = ToList(state, LB_GETCURSEL);
  LRESULT count = ToList(state, LB_GETCOUNT);
  if (count <= 0) return 0;
  LRESULT target;
  switch (key) {
    case VK_UP:
    // With nothing selected, current is -1 and both directions lead to item 0. On the first item
    // the target is -1, which the clamp below turns back into 0, and Pick ignores it as unchanged.
    case VK_LEFT: target = current < 0 ? 0 : current - 1; break;
    case VK_DOWN:
    case VK_RIGHT: target = current + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    // A page is a fixed 8 items, whatever the list's height: from item 3 of 20, Page Down goes to
    // 11 and Page Up to 0.
    case VK_PRIOR: target = std::max<LRESULT>(0, current - 8); break;
    case VK_NEXT: target = std::min<LRESULT>(count - 1, current + 8); break;
    default: return 0;
  }
  Pick(hwnd, state, std::clamp<LRESULT>(target, 0, count - 1));
  return 0;
}

// The combo box's filter of its edit: the keys that move the list are the combo box's.
LRESULT CALLBACK EditFilter(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND combo = GetParent(edit);
  std::shared_ptr<ComboState> state = states.Find(combo);
  if (!state) return DefWindowProcW(edit, message, wParam, lParam);
  if (message == WM_GETDLGCODE) {
    // Enter and Escape close a dropped list rather than the dialog.
    auto code = static_cast<UINT>(CallWindowProcW(state->editProc, edit, message, wParam, lParam));
    // lParam is null when the sender asks in general rather than about a particular message, so it
    // is tested before use.
    auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (state->dropped && msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
      code |= DLGC_WANTMESSAGE;
    return code;
  }
  bool alt = message == WM_SYSKEYDOWN;
  // Left, Right, Home and End are not taken here, so they go on moving the caret in the edit,
  // although Keys would move the selection for them.
  if ((message == WM_KEYDOWN || alt) &&
      (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F4 || wParam == VK_PRIOR || wParam == VK_NEXT ||
       (state->dropped && (wParam == VK_RETURN || wParam == VK_ESCAPE))))
    return Keys(combo, *state, wParam, alt);
  return CallWindowProcW(state->editProc, edit, message, wParam, lParam);
}

// What the edit of a combo box tells it, told on to the combo box's parent.
LRESULT FromEdit(HWND hwnd, ComboState& state, WORD code) {
  switch (code) {
    case EN_SETFOCUS: NotifyCommand(hwnd, CBN_SETFOCUS); break;
    case EN_KILLFOCUS: {
      HWND focus = GetFocus();
      // Focus that moves to the combo box or one of its children, such as the list of a simple
      // one, has not left the control, so the parent hears nothing.
      if (focus != hwnd && !IsChild(hwnd, focus)) {
        CloseUp(hwnd, state);
        NotifyCommand(hwnd, CBN_KILLFOCUS);
      }
      break;
    }
    case EN_UPDATE:
      if (!state.writingEdit) NotifyCommand(hwnd, CBN_EDITUPDATE);
      break;
    case EN_CHANGE:
      if (!state.writingEdit) {
        // What the user types selects the first item it begins, or none.
        wchar_t text[512] = {};
        GetWindowTextW(state.edit, text, 512);
        LRESULT found = ToList(state, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
        // Empty text clears the selection outright, because an empty prefix would match the first
        // item. A failed search gives LB_ERR, which is -1 and clears it too. The field is not
        // refreshed from the list, so what the user typed stays as it is.
        ToList(state, LB_SETCURSEL, text[0] ? static_cast<WPARAM>(found) : static_cast<WPARAM>(-1));
        NotifyCommand(hwnd, CBN_EDITCHANGE);
      }
      break;
    case EN_MAXTEXT: break;
    default: break;
  }
  return 0;
}

LRESULT SetCurrent(HWND hwnd, ComboState& state, WPARAM index) {
  LRESULT result = ToList(state, LB_SETCURSEL, index);
  // Done whatever the result: index -1 clears the selection, yet LB_SETCURSEL answers it with
  // LB_ERR, and the field must be emptied all the same.
  ShowSelection(hwnd, state);
  return result;
}

LRESULT SelectString(HWND hwnd, ComboState& state, WPARAM start, LPARAM text) {
  LRESULT found = ToList(state, LB_SELECTSTRING, start, text);
  if (found != CB_ERR) ShowSelection(hwnd, state);
  return found;
}

LRESULT Insert(HWND hwnd, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  // A test can make the insertion fail here. The parent is then told and the sender gets
  // CB_ERRSPACE, and the list is left untouched.
  if (FailedByTest(message == CB_ADDSTRING ? "CB_ADDSTRING" : "CB_INSERTSTRING")) {
    NotifyCommand(hwnd, static_cast<WORD>(CBN_ERRSPACE));
    return CB_ERRSPACE;
  }
  return ToList(state, message == CB_ADDSTRING ? LB_ADDSTRING : LB_INSERTSTRING, wParam, lParam);
}

LRESULT Delete(HWND hwnd, ComboState& state, WPARAM index) {
  // Read before the deletion, since afterwards the list can no longer say whether the deleted item
  // was the selected one.
  LRESULT selected = ToList(state, LB_GETCURSEL);
  LRESULT left = ToList(state, LB_DELETESTRING, index);
  if (left != CB_ERR && static_cast<LRESULT>(index) == selected) ShowSelection(hwnd, state);
  return left;
}

LRESULT Reset(HWND hwnd, ComboState& state) {
  ToList(state, LB_RESETCONTENT);
  ShowSelection(hwnd, state);
  return CB_OKAY;
}

LRESULT SetDroppedWidth(HWND hwnd, ComboState& state, WPARAM width) {
  // The cast turns away values with the sign bit of an int set, the second test the remaining
  // large ones. An accepted width takes effect the next time the list drops, and the answer is the
  // width in force: 100 on a combo box 150 wide answers 150.
  if (static_cast<int>(width) < 0 || width >= 32768) return CB_ERR;
  state.droppedWidth = static_cast<int>(width);
  return ListWidth(hwnd, state);
}

// The size must match exactly, or nothing is written. The rectangles are in client coordinates,
// and a simple combo box gets an empty button rectangle.
LRESULT Info(HWND hwnd, const ComboState& state, LPARAM lParam) {
  auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
  if (!info || info->cbSize != sizeof(COMBOBOXINFO)) return FALSE;
  RECT client;
  GetClientRect(hwnd, &client);
  int field = FieldHeight(state);
  int button = DropsDown(hwnd) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  info->rcItem = RECT{0, 0, client.right - button, field};
  info->rcButton = RECT{client.right - button, 0, client.right, field};
  info->stateButton = DropsDown(hwnd) ? (state.dropped ? STATE_SYSTEM_PRESSED : 0) : STATE_SYSTEM_INVISIBLE;
  info->hwndCombo = hwnd;
  info->hwndItem = state.edit;
  info->hwndList = state.list;
  return TRUE;
}

LRESULT GetText(HWND hwnd, const ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  if (state.edit) return SendMessageW(state.edit, message, wParam, lParam);
  std::wstring text = ItemText(state, ToList(state, LB_GETCURSEL));
  if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
  auto* buffer = reinterpret_cast<LPWSTR>(lParam);
  if (!buffer || wParam == 0) return 0;
  // wParam counts the terminating null: "Hello" into a buffer of 4 copies "Hel" and returns 3. The
  // test for 0 above keeps this subtraction from wrapping round.
  size_t count = std::min(text.size(), static_cast<size_t>(wParam) - 1);
  text.copy(buffer, count);
  buffer[count] = L'\0';
  (void)hwnd;
  return static_cast<LRESULT>(count);
}

// A drop-down list takes only the text of one of its items, which it selects.
LRESULT SetText(HWND hwnd, ComboState& state, LPARAM lParam) {
  if (state.edit) {
    state.writingEdit = true;
    SetWindowTextW(state.edit, reinterpret_cast<LPCWSTR>(lParam));
    state.writingEdit = false;
    return TRUE;
  }
  LRESULT found = ToList(state, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
  if (found == CB_ERR) return CB_ERR;
  SetCurrent(hwnd, state, static_cast<WPARAM>(found));
  return TRUE;
}

LRESULT ToEdit(const ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  return state.edit ? SendMessageW(state.edit, message, wParam, lParam) : CB_ERR;
}

LRESULT MouseDown(HWND hwnd, ComboState& state, LPARAM lParam) {
  // Focus moves first, so a parent hears CBN_SETFOCUS before CBN_DROPDOWN when the click brings
  // the focus in.
  SetFocus(state.edit ? state.edit : hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  bool onButton = PointOf(lParam).x >= client.right - GetSystemMetrics(SM_CXVSCROLL);
  // A drop-down list opens from anywhere on its field, one with an edit only from the button. A
  // simple combo box may get as far as DropDown, which refuses it.
  if (KindOf(hwnd) == CBS_DROPDOWNLIST || onButton) {
    if (state.dropped) {
      NotifyCommand(hwnd, CBN_SELENDCANCEL);
      CloseUp(hwnd, state);
    } else {
      DropDown(hwnd, state);
    }
  }
  return 0;
}

LRESULT Paint(HWND hwnd, const ComboState& state) {
  if (state.edit) {
    PAINTSTRUCT paint;
    // The edit paints the text itself, but the combo box's update region must still be validated,
    // or WM_PAINT would keep coming.
    BeginPaint(hwnd, &paint);
    EndPaint(hwnd, &paint);
    return 0;
  }
  std::wstring text = ItemText(state, ToList(state, LB_GETCURSEL));
  PaintText(hwnd, IsWindowEnabled(hwnd) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, state.font, text);
  return 0;
}

LRESULT Handle(ComboState& state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      MakeParts(hwnd, state, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
      if (state.edit) {
        // The filter goes on after MakeParts has stored the edit, and the procedure it replaces is
        // kept, since EditFilter passes on to it whatever it does not take.
        state.editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(state.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditFilter)));
      }
      FitField(hwnd, state);
      return 0;
    case WM_DESTROY:
      // A simple combo box's list is its child and goes with it. A dropped list belongs to the
      // desktop, so it would stay behind if it were not destroyed here.
      if (IsWindow(state.list) && GetParent(state.list) == GetDesktopWindow()) DestroyWindow(state.list);
      return 0;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: return Insert(hwnd, state, message, wParam, lParam);
    case CB_DELETESTRING: return Delete(hwnd, state, wParam);
    case CB_RESETCONTENT: return Reset(hwnd, state);
    case CB_GETCOUNT: return ToList(state, LB_GETCOUNT);
    case CB_GETCURSEL: return ToList(state, LB_GETCURSEL);
    case CB_SETCURSEL: return SetCurrent(hwnd, state, wParam);
    case CB_GETLBTEXT: return ToList(state, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(state, LB_GETTEXTLEN, wParam);
    case CB_FINDSTRING: return ToList(state, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(state, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: return SelectString(hwnd, state, wParam, lParam);
    case CB_GETITEMDATA: return ToList(state, LB_GETITEMDATA, wParam);
    case CB_SETITEMDATA: return ToList(state, LB_SETITEMDATA, wParam, lParam);
    case CB_GETTOPINDEX: return ToList(state, LB_GETTOPINDEX);
    case CB_SETTOPINDEX: return ToList(state, LB_SETTOPINDEX, wParam);
    case CB_GETHORIZONTALEXTENT: return ToList(state, LB_GETHORIZONTALEXTENT);
    case CB_SETHORIZONTALEXTENT: return ToList(state, LB_SETHORIZONTALEXTENT, wParam);
    case CB_INITSTORAGE: return ToList(state, LB_INITSTORAGE, wParam, lParam);
    case CB_GETITEMHEIGHT:
      // Index -1 stands for the field rather than an item, here and in CB_SETITEMHEIGHT. Setting
      // the field to 0 brings back the height taken from the font.
      return static_cast<int>(wParam) == -1 ? FieldHeight(state) : ToList(state, LB_GETITEMHEIGHT, wParam);
    case CB_SETITEMHEIGHT:
      if (static_cast<int>(wParam) != -1) return ToList(state, LB_SETITEMHEIGHT, wParam, lParam);
      if (LOWORD(lParam) > 255) return CB_ERR;
      state.fieldHeight = LOWORD(lParam);
      FitField(hwnd, state);
      return CB_OKAY;
    case CB_SETDROPPEDWIDTH: return SetDroppedWidth(hwnd, state, wParam);
    case CB_GETDROPPEDWIDTH: return ListWidth(hwnd, state);
    case CB_GETCOMBOBOXINFO: return Info(hwnd, state, lParam);
    case CB_SHOWDROPDOWN:
      if (wParam) {
        DropDown(hwnd, state);
      } else if (state.dropped) {
        // Closed by the program, the list keeps no choice of the user's.
        NotifyCommand(hwnd, CBN_SELENDCANCEL);
        CloseUp(hwnd, state);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE: return state.dropped;
    case CB_GETDROPPEDCONTROLRECT:
      if (!lParam) return CB_ERR;
      *reinterpret_cast<RECT*>(lParam) = ScreenRect(state.list);
      return TRUE;
    case CB_SETEXTENDEDUI: state.extendedUi = wParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return state.extendedUi;
    case CB_LIMITTEXT: return state.edit ? (ToEdit(state, EM_LIMITTEXT, wParam, 0), TRUE) : CB_ERR;
    case CB_GETEDITSEL: return ToEdit(state, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
      // The end is sign-extended so that 0xFFFF reaches EM_SETSEL as -1, which selects to the end
      // of the text.
      return state.edit ? (ToEdit(state, EM_SETSEL, LOWORD(lParam), static_cast<short>(HIWORD(lParam))), TRUE) : CB_ERR;
    case WM_CLEAR:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE: ToEdit(state, message, wParam, lParam); return 0;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return GetText(hwnd, state, message, wParam, lParam);
    case WM_SETTEXT: return SetText(hwnd, state, lParam);
    case WM_COMMAND:
      // A command from a menu or accelerator has a null lParam, which would equal the missing edit
      // of a drop-down list; the second test keeps it out.
      if (reinterpret_cast<HWND>(lParam) == state.edit && state.edit) return FromEdit(hwnd, state, HIWORD(wParam));
      return 0;
    case WM_KEYDOWN: return Keys(hwnd, state, wParam, false);
    case WM_SYSKEYDOWN:
      // Other Alt keys go to the default procedure, so Alt+F4 here still closes the window instead
      // of dropping the list.
      if (wParam == VK_DOWN || wParam == VK_UP) return Keys(hwnd, state, wParam, true);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CHAR:
      if (!state.edit && wParam >= L' ') {
        wchar_t prefix[2] = {static_cast<wchar_t>(wParam), L'\0'};
        // The search starts after the current item and wraps, so repeating a letter steps through
        // its matches: with Pear, Fig and Plum, P selects Pear, then Plum, then Pear again.
        Pick(hwnd, state, ToList(state, LB_FINDSTRING, static_cast<WPARAM>(ToList(state, LB_GETCURSEL)),
                                 reinterpret_cast<LPARAM>(prefix)));
      }
      return 0;
    case WM_LBUTTONDOWN: return MouseDown(hwnd, state, lParam);
    case WM_GETDLGCODE: {
      auto* msg = reinterpret_cast<const MSG*>(lParam);
      UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      if (state.dropped && msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_SETFOCUS:
      if (state.edit) {
        // The parent is not told here: the edit's EN_SETFOCUS comes back through FromEdit, which
        // sends CBN_SETFOCUS, so it goes out once.
        SetFocus(state.edit);
      } else {
        NotifyCommand(hwnd, CBN_SETFOCUS);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_KILLFOCUS:
      if (!state.edit) {
        HWND focus = reinterpret_cast<HWND>(wParam);
        if (focus != hwnd && !IsChild(hwnd, focus)) {
          CloseUp(hwnd, state);
          NotifyCommand(hwnd, CBN_KILLFOCUS);
        }
      }
      return 0;
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wParam);
      if (state.edit) SendMessageW(state.edit, WM_SETFONT, wParam, lParam);
      if (state.list) SendMessageW(state.list, WM_SETFONT, wParam, lParam);
      // Comes after the new font is stored, because the field's height is measured from it unless
      // CB_SETITEMHEIGHT fixed one.
      FitField(hwnd, state);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    case WM_ENABLE:
      if (state.edit) EnableWindow(state.edit, static_cast<BOOL>(wParam));
      if (state.list) EnableWindow(state.list, static_cast<BOOL>(wParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_PAINT: return Paint(hwnd, state);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return states.Dispatch(hwnd, message, wParam, lParam, Handle);
}

// Its constructor registers the class during static initialisation, so nothing has to call it.
const struct ComboBoxClass {
  ComboBoxClass() { RegisterControlClass(L"ComboBox", ComboBoxProc, CS_DBLCLKS | CS_PARENTDC); }
} comboBoxClass;

}  // namespace

// The list has already changed its own selection, so only the field and the parent need to follow.
// Nothing happens once the combo box's state is gone.
void ComboListSelected(HWND combo) {
  std::shared_ptr<ComboState> state = states.Find(combo);
  if (!state) return;
  ShowSelection(combo, *state);
  NotifyCommand(combo, CBN_SELCHANGE);
}

void ComboListChosen(HWND combo) {
  std::shared_ptr<ComboState> state = states.Find(combo);
  if (!state) return;
  // The choice is confirmed before CBN_CLOSEUP. For a simple combo box, CloseUp sends nothing and
  // the list stays visible.
  NotifyCommand(combo, CBN_SELENDOK);
  CloseUp(combo, *state);
}

}  // namespace winplat::comctl32

using namespace winplat::comctl32;

// Goes through the window's own procedure, so Info checks the pointer and cbSize and answers FALSE
// if either is wrong.
BOOL WINAPI GetComboBoxInfo(HWND hwndCombo, PCOMBOBOXINFO pcbi) {
  return static_cast<BOOL>(SendMessageW(hwndCombo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(pcbi)));
}
