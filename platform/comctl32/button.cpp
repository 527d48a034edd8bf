// The "Button" class: push buttons, check boxes (two- and three-state, automatic or
// not), radio buttons and their groups, group boxes and owner-drawn buttons. A click is
// a press and a release inside the button, by the mouse or the space bar; automatic
// buttons change their check before the parent hears BN_CLICKED.
#include <algorithm>

#include "comctl32/control.h"

namespace winplat::comctl32 {
namespace {

struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  bool tracking = false;  // the left button went down on it and is not yet up
  HFONT font = nullptr;
  HANDLE image = nullptr;
  WPARAM imageType = IMAGE_BITMAP;
};

WindowStates<ButtonState> states;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
UINT TypeOf(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

bool IsCheckType(UINT type) {
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON: return true;
    default: return false;
  }
}

UINT HighestCheck(UINT type) { return type == BS_3STATE || type == BS_AUTO3STATE ? BST_INDETERMINATE : BST_CHECKED; }

UINT DialogCode(HWND hwnd) {
  switch (TypeOf(hwnd)) {
    case BS_PUSHBUTTON:
    case BS_USERBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

UINT DrawState(const ButtonState& state, HWND hwnd) {
  UINT flags = 0;
  if (state.pushed) flags |= ODS_SELECTED;
  if (state.focused) flags |= ODS_FOCUS;
  if (!IsWindowEnabled(hwnd)) flags |= ODS_DISABLED;
  return flags;
}

// An owner-drawn button has its parent draw it, on a device context of its own.
void DrawByOwner(const ButtonState& state, HWND hwnd, HDC dc, UINT action) {
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  item.itemAction = action;
  item.itemState = DrawState(state, hwnd);
  item.hwndItem = hwnd;
  item.hDC = dc;
  GetClientRect(hwnd, &item.rcItem);
  SendMessageW(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

// A change of look: an owner-drawn button is drawn again at once for that part, any
// other one at its next WM_PAINT.
void ShowChange(const ButtonState& state, HWND hwnd, UINT action) {
  if (TypeOf(hwnd) != BS_OWNERDRAW) {
    InvalidateRect(hwnd, nullptr, FALSE);
    return;
  }
  HDC dc = GetDC(hwnd);
  DrawByOwner(state, hwnd, dc, action);
  ReleaseDC(hwnd, dc);
}

void SetPushed(ButtonState& state, HWND hwnd, bool pushed) {
  if (state.pushed == pushed) return;
  state.pushed = pushed;
  ShowChange(state, hwnd, ODA_SELECT);
}

void SetCheck(ButtonState& state, HWND hwnd, WPARAM check) {
  UINT type = TypeOf(hwnd);
  if (!IsCheckType(type)) return;
  UINT value = static_cast<UINT>(std::min<WPARAM>(check, HighestCheck(type)));
  if (state.check == value) return;
  state.check = value;
  ShowChange(state, hwnd, ODA_DRAWENTIRE);
}

// The other automatic radio buttons of its group lose their check.
void CheckInGroup(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  HWND start = GetNextDlgGroupItem(parent, hwnd, TRUE);
  for (HWND sibling = start; sibling;) {
    if (sibling != hwnd && TypeOf(sibling) == BS_AUTORADIOBUTTON) SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    sibling = GetNextDlgGroupItem(parent, sibling, FALSE);
    if (sibling == start) break;
  }
  SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
}

void Click(ButtonState& state, HWND hwnd) {
  switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX: SetCheck(state, hwnd, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    case BS_AUTO3STATE: SetCheck(state, hwnd, (state.check + 1) % 3); break;
    case BS_AUTORADIOBUTTON: CheckInGroup(hwnd); break;
    default: break;
  }
  NotifyCommand(hwnd, BN_CLICKED);
}

// Pressed, released: the click counts only when the release is on the button.
void Release(ButtonState& state, HWND hwnd, bool inside) {
  bool wasPushed = state.pushed;
  SetPushed(state, hwnd, false);
  if (wasPushed && inside) Click(state, hwnd);
}

LRESULT MouseDown(ButtonState& state, HWND hwnd) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  SetCapture(hwnd);
  state.tracking = true;
  SetPushed(state, hwnd, true);
  return 0;
}

LRESULT MouseUp(ButtonState& state, HWND hwnd, LPARAM lParam) {
  if (!state.tracking) return 0;
  state.tracking = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  RECT client;
  GetClientRect(hwnd, &client);
  Release(state, hwnd, PtInRect(&client, PointOf(lParam)));
  return 0;
}

LRESULT Focus(ButtonState& state, HWND hwnd, bool gained) {
  state.focused = gained;
  if (!gained && state.pushed && !state.tracking) SetPushed(state, hwnd, false);
  ShowChange(state, hwnd, ODA_FOCUS);
  if (StyleOf(hwnd) & BS_NOTIFY) NotifyCommand(hwnd, gained ? BN_SETFOCUS : BN_KILLFOCUS);
  return 0;
}

LRESULT SetStyle(ButtonState& state, HWND hwnd, WPARAM style, LPARAM redraw) {
  DWORD current = StyleOf(hwnd);
  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>((current & ~BS_TYPEMASK) | (style & BS_TYPEMASK)));
  if (redraw) ShowChange(state, hwnd, ODA_DRAWENTIRE);
  return 0;
}

LRESULT SetImage(ButtonState& state, HWND hwnd, WPARAM type, LPARAM image) {
  if (type != IMAGE_BITMAP && type != IMAGE_ICON) return 0;
  HANDLE previous = state.imageType == type ? state.image : nullptr;
  state.image = reinterpret_cast<HANDLE>(image);
  state.imageType = type;
  ShowChange(state, hwnd, ODA_DRAWENTIRE);
  return reinterpret_cast<LRESULT>(previous);
}

LRESULT Paint(ButtonState& state, HWND hwnd) {
  if (TypeOf(hwnd) == BS_OWNERDRAW) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    DrawByOwner(state, hwnd, dc, ODA_DRAWENTIRE);
    EndPaint(hwnd, &paint);
    return 0;
  }
  wchar_t text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  // Push buttons ask for the button colour; check boxes, radio buttons and group boxes
  // are drawn as static text.
  UINT type = TypeOf(hwnd);
  bool push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON || type == BS_PUSHBOX;
  PaintText(hwnd, push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC, state.font, text);
  return 0;
}

LRESULT Handle(ButtonState& state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: return DialogCode(hwnd);
    case BM_GETCHECK: return IsCheckType(TypeOf(hwnd)) ? state.check : BST_UNCHECKED;
    case BM_SETCHECK: SetCheck(state, hwnd, wParam); return 0;
    case BM_GETSTATE:
      return (IsCheckType(TypeOf(hwnd)) ? state.check : 0) | (state.pushed ? BST_PUSHED : 0) |
             (state.focused ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(state, hwnd, wParam != 0); return 0;
    case BM_SETSTYLE: return SetStyle(state, hwnd, wParam, lParam);
    case BM_CLICK:
      SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_GETIMAGE: return state.imageType == wParam ? reinterpret_cast<LRESULT>(state.image) : 0;
    case BM_SETIMAGE: return SetImage(state, hwnd, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return MouseDown(state, hwnd);
    case WM_LBUTTONUP: return MouseUp(state, hwnd, lParam);
    case WM_CAPTURECHANGED:
      if (state.tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
        state.tracking = false;
        SetPushed(state, hwnd, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) SetPushed(state, hwnd, true);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && !state.tracking) Release(state, hwnd, true);
      return 0;
    case WM_SETFOCUS: return Focus(state, hwnd, true);
    case WM_KILLFOCUS: return Focus(state, hwnd, false);
    case WM_SETFONT: return TakeFont(state.font, hwnd, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    case WM_SETTEXT: {
      LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
      ShowChange(state, hwnd, ODA_DRAWENTIRE);
      return result;
    }
    case WM_ENABLE: ShowChange(state, hwnd, ODA_DRAWENTIRE); return 0;
    case WM_PAINT: return Paint(state, hwnd);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return states.Dispatch(hwnd, message, wParam, lParam, Handle);
}

const struct ButtonClass {
  ButtonClass() { RegisterControlClass(L"Button", ButtonProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW); }
} buttonClass;

}  // namespace
}  // namespace winplat::comctl32
