// The up-down control (UPDOWN_CLASSW): a position in a range (100 down to 0 until told
// otherwise), shown in its buddy window's text with UDS_SETBUDDYINT and read back from
// it (from the first change of the position on: taking a buddy writes nothing). A
// press of an arrow (the mouse, or the arrow keys on the control or its buddy with
// UDS_ARROWKEYS) asks the parent first with UDN_DELTAPOS, which may refuse the move,
// then moves the position (round the range with UDS_WRAP), writes the buddy and sends
// WM_VSCROLL (WM_HSCROLL with UDS_HORZ) in any case.
#include <commctrl.h>
#include <stdio.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "comctl32/control.h"

namespace winplat::comctl32 {
namespace {

constexpr wchar_t kBuddyProcProperty[] = L"UpDownBuddyProc";
constexpr wchar_t kBuddyOwnerProperty[] = L"UpDownBuddyOwner";
// The thousands separator of the machine's locale, English (United States).
constexpr wchar_t kThousands = L',';

struct UpDownState {
  int lower = 100;
  int upper = 0;
  int position = 0;
  WPARAM base = 10;
  HWND buddy = nullptr;
  std::vector<UDACCEL> accels{{0, 1}, {2, 5}, {5, 20}};
  bool tracking = false;
};

WindowStates<UpDownState> states;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

int Low(const UpDownState& s) { return std::min(s.lower, s.upper); }
int High(const UpDownState& s) { return std::max(s.lower, s.upper); }
int Clamped(const UpDownState& s, long long value) {
  return static_cast<int>(std::clamp<long long>(value, Low(s), High(s)));
}

bool IsEdit(HWND hwnd) {
  wchar_t name[16] = {};
  GetClassNameW(hwnd, name, 16);
  return text::EqualsNoCase(name, L"Edit");
}

std::wstring Format(const UpDownState& state, HWND hwnd) {
  wchar_t digits[32];
  if (state.base == 16) {
    swprintf_s(digits, L"0x%04X", static_cast<unsigned>(state.position));
    return digits;
  }
  swprintf_s(digits, L"%d", state.position);
  std::wstring text = digits;
  if (StyleOf(hwnd) & UDS_NOTHOUSANDS) return text;
  size_t first = text[0] == L'-' ? 1 : 0;
  for (size_t at = text.size(); at > first + 3; at -= 3) text.insert(at - 3, 1, kThousands);
  return text;
}

// The buddy's text as a position of the control's base; none when it is no number.
std::optional<long long> Parse(const UpDownState& state, std::wstring text) {
  if (state.base == 10) std::erase(text, kThousands);
  const wchar_t* digits = text.c_str();
  if (state.base == 16 && (text.rfind(L"0x", 0) == 0 || text.rfind(L"0X", 0) == 0)) digits += 2;
  if (!*digits || std::iswspace(*digits)) return std::nullopt;
  wchar_t* end = nullptr;
  long long value = std::wcstoll(digits, &end, static_cast<int>(state.base));
  if (*end) return std::nullopt;
  return value;
}

std::wstring TextOf(HWND hwnd) {
  wchar_t text[64] = {};
  GetWindowTextW(hwnd, text, 64);
  return text;
}

// Reads the position back from the buddy's text; false when there is no buddy or its
// text is no position in the range.
bool ReadBuddy(UpDownState& state) {
  if (!state.buddy || !IsWindow(state.buddy)) return false;
  std::optional<long long> value = Parse(state, TextOf(state.buddy));
  if (!value || *value < Low(state) || *value > High(state)) return false;
  state.position = static_cast<int>(*value);
  return true;
}

// The buddy shows the position; text it already shows is not written again, so its
// EN_CHANGE comes only for a new text.
void WriteBuddy(const UpDownState& state, HWND hwnd) {
  if (!(StyleOf(hwnd) & UDS_SETBUDDYINT) || !state.buddy || !IsWindow(state.buddy)) return;
  std::wstring text = Format(state, hwnd);
  if (text::EqualsNoCase(TextOf(state.buddy), text)) return;
  SetWindowTextW(state.buddy, text.c_str());
}

LRESULT SetPosition(UpDownState& state, HWND hwnd, long long position) {
  int previous = state.position;
  state.position = Clamped(state, position);
  WriteBuddy(state, hwnd);
  return previous;
}

// A move of `delta` towards the maximum, round the range with UDS_WRAP.
bool Offset(UpDownState& state, HWND hwnd, int delta) {
  long long target = static_cast<long long>(state.position) + delta;
  if (target < Low(state) || target > High(state)) {
    if (StyleOf(hwnd) & UDS_WRAP) {
      target = target > High(state) ? Low(state) : High(state);
    } else {
      target = Clamped(state, target);
    }
  }
  bool moved = target != state.position;
  state.position = static_cast<int>(target);
  return moved;
}

void Scrolled(const UpDownState& state, HWND hwnd, WORD code) {
  UINT message = (StyleOf(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  SendMessageW(GetParent(hwnd), message, MAKEWPARAM(code, static_cast<WORD>(state.position)),
               reinterpret_cast<LPARAM>(hwnd));
}

// One press of an arrow: towards the maximum when `up`.
void Step(UpDownState& state, HWND hwnd, bool up) {
  ReadBuddy(state);
  int delta = static_cast<int>(state.accels.empty() ? 1 : state.accels.front().nInc);
  if (!up) delta = -delta;
  if (state.upper < state.lower) delta = -delta;
  NMUPDOWN notice{};
  notice.iPos = state.position;
  notice.iDelta = delta;
  bool refused = NotifyParent(hwnd, notice.hdr, UDN_DELTAPOS);
  if (!IsWindow(hwnd)) return;
  if (!refused && Offset(state, hwnd, notice.iDelta)) WriteBuddy(state, hwnd);
  Scrolled(state, hwnd, SB_THUMBPOSITION);
}

bool IsStepKey(HWND hwnd, WPARAM key, bool& up) {
  if (!(StyleOf(hwnd) & UDS_ARROWKEYS)) return false;
  if (key != VK_UP && key != VK_DOWN) return false;
  up = key == VK_UP;
  return true;
}

// The buddy's procedure while the control has it: its arrow keys are the control's.
LRESULT CALLBACK BuddyProc(HWND buddy, UINT message, WPARAM wParam, LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(GetPropW(buddy, kBuddyProcProperty));
  auto owner = static_cast<HWND>(GetPropW(buddy, kBuddyOwnerProperty));
  if (message == WM_KEYDOWN && owner) {
    bool up = false;
    std::shared_ptr<UpDownState> state = states.Find(owner);
    if (state && IsStepKey(owner, wParam, up)) {
      Step(*state, owner, up);
      return 0;
    }
  }
  return previous ? CallWindowProcW(previous, buddy, message, wParam, lParam)
                  : DefWindowProcW(buddy, message, wParam, lParam);
}

void Unhook(HWND buddy) {
  if (!buddy || !IsWindow(buddy)) return;
  RemovePropW(buddy, kBuddyOwnerProperty);
  // A window that subclassed the buddy after the control keeps it in its chain: then the
  // control's procedure stays there and passes everything on.
  if (GetWindowLongPtrW(buddy, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(BuddyProc)) {
    SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RemovePropW(buddy, kBuddyProcProperty)));
  }
}

void Hook(HWND buddy, HWND owner) {
  if (!GetPropW(buddy, kBuddyProcProperty)) {
    LONG_PTR previous = SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BuddyProc));
    SetPropW(buddy, kBuddyProcProperty, reinterpret_cast<HANDLE>(previous));
  }
  SetPropW(buddy, kBuddyOwnerProperty, owner);
}

// With UDS_ALIGNLEFT or UDS_ALIGNRIGHT the control takes its place at that side of the
// buddy, which gives up as much of its width.
void Align(HWND hwnd, HWND buddy) {
  DWORD style = StyleOf(hwnd);
  if (!(style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT))) return;
  HWND parent = GetParent(hwnd);
  RECT mine, theirs;
  GetWindowRect(hwnd, &mine);
  GetWindowRect(buddy, &theirs);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&theirs), 2);
  int width = mine.right - mine.left;
  if (width <= 0) width = GetSystemMetrics(SM_CXVSCROLL);
  // The control covers the buddy's border on that side.
  constexpr int kBorder = 2;
  int x;
  if (style & UDS_ALIGNLEFT) {
    x = theirs.left;
    theirs.left += width - kBorder;
  } else {
    theirs.right -= width;
    x = theirs.right - kBorder;
  }
  SetWindowPos(buddy, nullptr, theirs.left, theirs.top, theirs.right - theirs.left, theirs.bottom - theirs.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(hwnd, nullptr, x, theirs.top, width, theirs.bottom - theirs.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT SetBuddy(UpDownState& state, HWND hwnd, HWND buddy) {
  HWND previous = state.buddy;
  if (previous) Unhook(previous);
  state.buddy = buddy && IsWindow(buddy) ? buddy : nullptr;
  if (state.buddy) {
    if (IsEdit(state.buddy)) Hook(state.buddy, hwnd);
    Align(hwnd, state.buddy);
  }
  return reinterpret_cast<LRESULT>(previous);
}

LRESULT GetPosition(UpDownState& state, LPARAM errorOut, bool wide) {
  bool ok = ReadBuddy(state);
  if (wide) {
    if (errorOut) *reinterpret_cast<BOOL*>(errorOut) = ok ? FALSE : TRUE;
    return state.position;
  }
  return MAKELONG(static_cast<WORD>(state.position), ok ? 0 : 1);
}

LRESULT SetAccels(UpDownState& state, WPARAM count, LPARAM lParam) {
  auto* accels = reinterpret_cast<const UDACCEL*>(lParam);
  if (!accels || count == 0) return FALSE;
  state.accels.assign(accels, accels + count);
  return TRUE;
}

LRESULT GetAccels(const UpDownState& state, WPARAM room, LPARAM lParam) {
  auto* out = reinterpret_cast<UDACCEL*>(lParam);
  size_t count = std::min<size_t>(room, state.accels.size());
  if (out) std::copy_n(state.accels.begin(), count, out);
  return static_cast<LRESULT>(count);
}

// The half of the control under the mouse is its arrow: the upper (or, with UDS_HORZ,
// the right) one moves up.
bool IsUpperHalf(HWND hwnd, LPARAM lParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  POINT point = PointOf(lParam);
  if (StyleOf(hwnd) & UDS_HORZ) return point.x >= client.right / 2;
  return point.y < client.bottom / 2;
}

LRESULT MouseDown(UpDownState& state, HWND hwnd, LPARAM lParam) {
  if (state.buddy && IsEdit(state.buddy)) SetFocus(state.buddy);
  SetCapture(hwnd);
  state.tracking = true;
  Step(state, hwnd, IsUpperHalf(hwnd, lParam));
  return 0;
}

LRESULT MouseUp(UpDownState& state, HWND hwnd) {
  if (!state.tracking) return 0;
  state.tracking = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  Scrolled(state, hwnd, SB_ENDSCROLL);
  return 0;
}

LRESULT Handle(UpDownState& state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (StyleOf(hwnd) & UDS_AUTOBUDDY) SetBuddy(state, hwnd, GetWindow(hwnd, GW_HWNDPREV));
      return 0;
    case WM_DESTROY: Unhook(state.buddy); return 0;
    case UDM_SETRANGE:
      state.upper = static_cast<short>(LOWORD(lParam));
      state.lower = static_cast<short>(HIWORD(lParam));
      return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(state.upper), static_cast<WORD>(state.lower));
    case UDM_SETRANGE32:
      state.lower = static_cast<int>(wParam);
      state.upper = static_cast<int>(lParam);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = state.lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = state.upper;
      return 0;
    case UDM_SETPOS: return static_cast<short>(SetPosition(state, hwnd, static_cast<short>(LOWORD(lParam))));
    case UDM_GETPOS: return GetPosition(state, 0, false);
    case UDM_SETPOS32: return SetPosition(state, hwnd, static_cast<int>(lParam));
    case UDM_GETPOS32: return GetPosition(state, lParam, true);
    case UDM_SETBUDDY: return SetBuddy(state, hwnd, reinterpret_cast<HWND>(wParam));
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(state.buddy);
    case UDM_SETBASE: {
      if (wParam != 10 && wParam != 16) return 0;
      WPARAM previous = state.base;
      state.base = wParam;
      WriteBuddy(state, hwnd);
      return static_cast<LRESULT>(previous);
    }
    case UDM_GETBASE: return static_cast<LRESULT>(state.base);
    case UDM_SETACCEL: return SetAccels(state, wParam, lParam);
    case UDM_GETACCEL: return GetAccels(state, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return MouseDown(state, hwnd, lParam);
    case WM_LBUTTONUP: return MouseUp(state, hwnd);
    case WM_CAPTURECHANGED: state.tracking = false; return 0;
    case WM_KEYDOWN: {
      bool up = false;
      if (IsStepKey(hwnd, wParam, up)) Step(state, hwnd, up);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return states.Dispatch(hwnd, message, wParam, lParam, Handle);
}

const struct UpDownClass {
  UpDownClass() { RegisterControlClass(UPDOWN_CLASSW, UpDownProc, CS_HREDRAW | CS_VREDRAW); }
} upDownClass;

}  // namespace
}  // namespace winplat::comctl32
