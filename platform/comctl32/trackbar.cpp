// The trackbar (TRACKBAR_CLASSW): a thumb at a position of a range, with tick marks,
// a line size for the arrow keys and a page size for Page Up and Page Down and the
// mouse on the channel. What the user moves is told to the parent as WM_HSCROLL
// (WM_VSCROLL with TBS_VERT) with the TB_ code; the program's TBM_SETPOS tells nothing.
#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "comctl32/control.h"

namespace winplat::comctl32 {
namespace {

// The channel keeps this much room at each end for the thumb.
constexpr int kChannelInset = 8;
constexpr int kThumbHalfWidth = 5;

struct TrackbarState {
  LONG lower = 0;
  LONG upper = 100;
  LONG position = 0;
  LONG lineSize = 1;
  LONG pageSize = 20;
  bool automaticPage = true;  // a fifth of the range, until TBM_SETPAGESIZE
  LONG ticFrequency = 1;
  std::vector<LONG> tics;  // set with TBM_SETTIC
  LONG selectionStart = 0;
  LONG selectionEnd = 0;
  HWND buddies[2] = {};
  bool dragging = false;
};

WindowStates<TrackbarState> states;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
bool IsVertical(HWND hwnd) { return StyleOf(hwnd) & TBS_VERT; }

void Redraw(HWND hwnd, WPARAM redraw = TRUE) {
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

void KeepInRange(TrackbarState& state) {
  if (state.automaticPage) state.pageSize = std::max<LONG>(1, (state.upper - state.lower) / 5);
  state.position = std::clamp(state.position, state.lower, std::max(state.lower, state.upper));
}

void Tell(HWND hwnd, WORD code, LONG position = 0) {
  UINT message = IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
  SendMessageW(GetParent(hwnd), message, MAKEWPARAM(code, static_cast<WORD>(position)),
               reinterpret_cast<LPARAM>(hwnd));
}

// Moves the thumb as the user asked and tells the parent; nothing moves or is told at
// the end the thumb already stands at.
void Move(TrackbarState& state, HWND hwnd, LONG target, WORD code) {
  target = std::clamp(target, state.lower, std::max(state.lower, state.upper));
  if (target == state.position) return;
  state.position = target;
  Redraw(hwnd);
  Tell(hwnd, code);
}

std::optional<std::pair<LONG, WORD>> KeyMove(const TrackbarState& state, WPARAM key) {
  switch (key) {
    case VK_LEFT:
    case VK_UP: return std::pair{state.position - state.lineSize, static_cast<WORD>(TB_LINEUP)};
    case VK_RIGHT:
    case VK_DOWN: return std::pair{state.position + state.lineSize, static_cast<WORD>(TB_LINEDOWN)};
    case VK_PRIOR: return std::pair{state.position - state.pageSize, static_cast<WORD>(TB_PAGEUP)};
    case VK_NEXT: return std::pair{state.position + state.pageSize, static_cast<WORD>(TB_PAGEDOWN)};
    case VK_HOME: return std::pair{state.lower, static_cast<WORD>(TB_TOP)};
    case VK_END: return std::pair{state.upper, static_cast<WORD>(TB_BOTTOM)};
    default: return std::nullopt;
  }
}

RECT Channel(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  if (IsVertical(hwnd)) {
    LONG middle = client.right / 2;
    return RECT{middle - 2, kChannelInset, middle + 2, std::max<LONG>(kChannelInset, client.bottom - kChannelInset)};
  }
  LONG middle = client.bottom / 2;
  return RECT{kChannelInset, middle - 2, std::max<LONG>(kChannelInset, client.right - kChannelInset), middle + 2};
}

// Where a position lies along the channel, and back.
LONG Offset(const TrackbarState& state, HWND hwnd, LONG position) {
  RECT channel = Channel(hwnd);
  LONG length = IsVertical(hwnd) ? channel.bottom - channel.top : channel.right - channel.left;
  LONG start = IsVertical(hwnd) ? channel.top : channel.left;
  LONG range = std::max<LONG>(1, state.upper - state.lower);
  return start + MulDiv(position - state.lower, length, range);
}

LONG PositionAt(const TrackbarState& state, HWND hwnd, POINT point) {
  RECT channel = Channel(hwnd);
  LONG length = std::max<LONG>(1, IsVertical(hwnd) ? channel.bottom - channel.top : channel.right - channel.left);
  LONG along = IsVertical(hwnd) ? point.y - channel.top : point.x - channel.left;
  return state.lower + MulDiv(along, state.upper - state.lower, length);
}

RECT Thumb(const TrackbarState& state, HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  LONG at = Offset(state, hwnd, state.position);
  if (IsVertical(hwnd)) return RECT{0, at - kThumbHalfWidth, client.right, at + kThumbHalfWidth};
  return RECT{at - kThumbHalfWidth, 0, at + kThumbHalfWidth, client.bottom};
}

LRESULT MouseDown(TrackbarState& state, HWND hwnd, LPARAM lParam) {
  SetFocus(hwnd);
  SetCapture(hwnd);
  POINT point = PointOf(lParam);
  RECT thumb = Thumb(state, hwnd);
  if (PtInRect(&thumb, point)) {
    state.dragging = true;
    return 0;
  }
  // A press on the channel moves a page towards it.
  bool before = PositionAt(state, hwnd, point) < state.position;
  Move(state, hwnd, state.position + (before ? -state.pageSize : state.pageSize),
       before ? static_cast<WORD>(TB_PAGEUP) : static_cast<WORD>(TB_PAGEDOWN));
  return 0;
}

LRESULT MouseMove(TrackbarState& state, HWND hwnd, LPARAM lParam) {
  if (!state.dragging) return 0;
  LONG target = std::clamp(PositionAt(state, hwnd, PointOf(lParam)), state.lower, std::max(state.lower, state.upper));
  if (target == state.position) return 0;
  state.position = target;
  Redraw(hwnd);
  Tell(hwnd, TB_THUMBTRACK, target);
  return 0;
}

LRESULT MouseUp(TrackbarState& state, HWND hwnd) {
  if (GetCapture() != hwnd) return 0;
  bool dragged = std::exchange(state.dragging, false);
  ReleaseCapture();
  if (dragged) Tell(hwnd, TB_THUMBPOSITION, state.position);
  Tell(hwnd, TB_ENDTRACK);
  return 0;
}

std::vector<LONG> TicsOf(const TrackbarState& state, HWND hwnd) {
  if (!(StyleOf(hwnd) & TBS_AUTOTICKS) || state.ticFrequency <= 0) return state.tics;
  std::vector<LONG> tics;
  for (LONG at = state.lower + state.ticFrequency; at < state.upper; at += state.ticFrequency) tics.push_back(at);
  return tics;
}

LRESULT Tic(const TrackbarState& state, HWND hwnd, WPARAM index) {
  std::vector<LONG> tics = TicsOf(state, hwnd);
  return index < tics.size() ? tics[index] : -1;
}

LRESULT SetTic(TrackbarState& state, LPARAM position) {
  auto at = static_cast<LONG>(position);
  if (at < state.lower || at > state.upper) return FALSE;
  state.tics.push_back(at);
  std::sort(state.tics.begin(), state.tics.end());
  return TRUE;
}

LRESULT Paint(const TrackbarState& state, HWND hwnd) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  if (!dc) return 0;
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, ControlBrush(hwnd, WM_CTLCOLORSTATIC, dc));
  RECT channel = Channel(hwnd), thumb = Thumb(state, hwnd);
  FillRect(dc, &channel, GetSysColorBrush(COLOR_3DSHADOW));
  FillRect(dc, &thumb, GetSysColorBrush(COLOR_3DFACE));
  EndPaint(hwnd, &paint);
  return 0;
}

LRESULT Handle(TrackbarState& state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TBM_GETPOS: return state.position;
    case TBM_SETPOS:
      state.position = static_cast<LONG>(lParam);
      KeepInRange(state);
      Redraw(hwnd, wParam);
      return 0;
    case TBM_GETRANGEMIN: return state.lower;
    case TBM_GETRANGEMAX: return state.upper;
    case TBM_SETRANGE:
      state.lower = static_cast<short>(LOWORD(lParam));
      state.upper = static_cast<short>(HIWORD(lParam));
      KeepInRange(state);
      Redraw(hwnd, wParam);
      return 0;
    case TBM_SETRANGEMIN:
      state.lower = static_cast<LONG>(lParam);
      KeepInRange(state);
      Redraw(hwnd, wParam);
      return 0;
    case TBM_SETRANGEMAX:
      state.upper = static_cast<LONG>(lParam);
      KeepInRange(state);
      Redraw(hwnd, wParam);
      return 0;
    case TBM_SETTICFREQ: state.ticFrequency = static_cast<LONG>(wParam); Redraw(hwnd); return 0;
    case TBM_SETTIC: return SetTic(state, lParam);
    case TBM_GETTIC: return Tic(state, hwnd, wParam);
    case TBM_CLEARTICS: state.tics.clear(); Redraw(hwnd, wParam); return 0;
    case TBM_GETNUMTICS:
      return (StyleOf(hwnd) & TBS_NOTICKS) ? 0 : static_cast<LRESULT>(TicsOf(state, hwnd).size() + 2);
    case TBM_SETLINESIZE: return std::exchange(state.lineSize, static_cast<LONG>(lParam));
    case TBM_GETLINESIZE: return state.lineSize;
    case TBM_SETPAGESIZE:
      state.automaticPage = false;
      return std::exchange(state.pageSize, static_cast<LONG>(lParam));
    case TBM_GETPAGESIZE: return state.pageSize;
    case TBM_SETSEL:
      state.selectionStart = static_cast<short>(LOWORD(lParam));
      state.selectionEnd = static_cast<short>(HIWORD(lParam));
      Redraw(hwnd, wParam);
      return 0;
    case TBM_SETSELSTART: state.selectionStart = static_cast<LONG>(lParam); Redraw(hwnd, wParam); return 0;
    case TBM_SETSELEND: state.selectionEnd = static_cast<LONG>(lParam); Redraw(hwnd, wParam); return 0;
    case TBM_GETSELSTART: return state.selectionStart;
    case TBM_GETSELEND: return state.selectionEnd;
    case TBM_CLEARSEL: state.selectionStart = state.selectionEnd = 0; Redraw(hwnd, wParam); return 0;
    case TBM_GETCHANNELRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = Channel(hwnd);
      return 0;
    case TBM_GETTHUMBRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = Thumb(state, hwnd);
      return 0;
    case TBM_SETBUDDY: return reinterpret_cast<LRESULT>(
        std::exchange(state.buddies[wParam ? 0 : 1], reinterpret_cast<HWND>(lParam)));
    case TBM_GETBUDDY: return reinterpret_cast<LRESULT>(state.buddies[wParam ? 0 : 1]);
    case WM_KEYDOWN: {
      std::optional<std::pair<LONG, WORD>> move = KeyMove(state, wParam);
      if (move) Move(state, hwnd, move->first, move->second);
      return 0;
    }
    case WM_KEYUP:
      if (KeyMove(state, wParam)) Tell(hwnd, TB_ENDTRACK);
      return 0;
    case WM_LBUTTONDOWN: return MouseDown(state, hwnd, lParam);
    case WM_MOUSEMOVE: return MouseMove(state, hwnd, lParam);
    case WM_LBUTTONUP: return MouseUp(state, hwnd);
    case WM_CAPTURECHANGED: state.dragging = false; return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ENABLE: Redraw(hwnd); return 0;
    case WM_PAINT: return Paint(state, hwnd);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return states.Dispatch(hwnd, message, wParam, lParam, Handle);
}

const struct TrackbarClass {
  TrackbarClass() { RegisterControlClass(TRACKBAR_CLASSW, TrackbarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW); }
} trackbarClass;

}  // namespace
}  // namespace winplat::comctl32
