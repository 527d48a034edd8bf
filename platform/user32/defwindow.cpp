// DefWindowProcW: what a window does with the messages its procedure leaves alone.
#include <algorithm>

#include "user32/classes.h"
#include "user32/frame.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

constexpr LRESULT kHitClient = 1;    // HTCLIENT
constexpr LRESULT kMouseActivate = 1;  // MA_ACTIVATE

// Stores the window's first text. The result is TRUE even without a name, because FALSE from
// WM_NCCREATE would stop the creation.
LRESULT CreateNonClient(HWND hwnd, LPARAM lParam) {
  auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
  // A name that is an ordinal (0xFFFF and an id) is a control's resource, not a text.
  if (create && create->lpszName && create->lpszName[0] != 0xFFFF) {
    std::lock_guard guard(Lock());
    if (Window* window = FindLocked(hwnd)) window->text = create->lpszName;
  }
  return TRUE;
}

// Turns the window rectangle into the client rectangle in place. The styles are copied under the
// lock and used after it is released. An unknown window leaves the rectangle untouched.
LRESULT CalculateClient(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  DWORD style = 0, exStyle = 0;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hwnd);
    if (!window) return 0;
    style = window->style;
    exStyle = window->exStyle;
  }
  // With a nonzero wParam, lParam points to NCCALCSIZE_PARAMS and its first rectangle is the one
  // to change. With 0 it points to a plain RECT.
  RECT* rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
  if (rect) *rect = ClientInside(*rect, style, exStyle);
  return 0;
}

LRESULT SetText(HWND hwnd, LPARAM lParam) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hwnd);
  if (!window) return FALSE;
  // A null text clears the title instead of failing.
  window->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
  return TRUE;
}

LRESULT GetText(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  auto* buffer = reinterpret_cast<LPWSTR>(lParam);
  // A size of 0 must stop here: the subtraction below would wrap round to a huge count.
  if (!buffer || wParam == 0) return 0;
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hwnd);
  if (!window) return 0;
  // One place is kept for the terminator. For "Hello" and a size of 4, three characters are
  // copied, buffer[3] becomes the terminator and 3 is returned.
  size_t count = std::min(window->text.size(), static_cast<size_t>(wParam) - 1);
  window->text.copy(buffer, count);
  buffer[count] = L'\0';
  return static_cast<LRESULT>(count);
}

LRESULT GetTextLength(HWND hwnd) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hwnd);
  return window ? static_cast<LRESULT>(window->text.size()) : 0;
}

// WM_SIZE and WM_MOVE follow a change of place or size.
LRESULT PositionChanged(HWND hwnd, LPARAM lParam) {
  auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
  if (!pos) return 0;
  RECT client{};
  WPARAM kind = SIZE_RESTORED;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hwnd);
    if (!window) return 0;
    // The client rectangle and the state are copied so that the lock is free when WM_MOVE and
    // WM_SIZE run the window's own procedure. Both messages use this copy, even if the WM_MOVE
    // handler changes the window.
    client = window->client;
    if (window->style & WS_MINIMIZE) kind = SIZE_MINIMIZED;
    if (window->style & WS_MAXIMIZE) kind = SIZE_MAXIMIZED;
  }
  if (!(pos->flags & SWP_NOMOVE)) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
  if (!(pos->flags & SWP_NOSIZE))
    SendMessageW(hwnd, WM_SIZE, kind, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  return 0;
}

LRESULT EraseBackground(HWND hwnd, WPARAM wParam) {
  HBRUSH brush = nullptr;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hwnd);
    if (!window || !window->windowClass) return 0;
    brush = window->windowClass->background;
  }
  // Returning 0 tells the sender that the background was not erased, which leaves it to the
  // window's own painting.
  if (!brush) return 0;
  // A class background of COLOR_x + 1 stands for that system colour's brush.
  auto value = reinterpret_cast<ULONG_PTR>(brush);
  // Real brush handles are larger than these values. COLOR_WINDOW + 1 is 6, for example, and
  // becomes the brush of system colour 5.
  if (value <= COLOR_MENUBAR + 1) brush = GetSysColorBrush(static_cast<int>(value - 1));
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
  return 1;
}

LRESULT ControlColor(UINT message, WPARAM wParam) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  int background = COLOR_3DFACE;
  if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) background = COLOR_WINDOW;
  if (message == WM_CTLCOLORSCROLLBAR) background = COLOR_SCROLLBAR;
  // The text background colour and the returned brush come from the same system colour, so the
  // text does not stand in a box of another shade.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(background));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

LRESULT Paint(HWND hwnd) {
  PAINTSTRUCT paint;
  // The empty paint marks the window as up to date. Without the BeginPaint and EndPaint pair,
  // WM_PAINT would keep coming back.
  if (BeginPaint(hwnd, &paint)) EndPaint(hwnd, &paint);
  return 0;
}

// A child passes some messages on to its parent.
LRESULT ToParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND parent = nullptr;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hwnd);
    // Top-level windows and the desktop send nothing on and give 0. A parent that leaves the
    // message to DefWindowProcW passes it on in turn, so it climbs until a window handles it or a
    // top-level one is reached.
    if (window && !IsTopLevelLocked(*window) && !IsDesktop(hwnd)) parent = window->parent;
  }
  return parent ? SendMessageW(parent, message, wParam, lParam) : 0;
}

}  // namespace
}  // namespace winplat::user32

using namespace winplat::user32;

// The starting point for all the helpers above. Messages without a case of their own give 0.
LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_NCCREATE: return CreateNonClient(hWnd, lParam);
    case WM_NCCALCSIZE: return CalculateClient(hWnd, wParam, lParam);
    case WM_SETTEXT: return SetText(hWnd, lParam);
    case WM_GETTEXT: return GetText(hWnd, wParam, lParam);
    case WM_GETTEXTLENGTH: return GetTextLength(hWnd);
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command itself, so they are masked off: 0xF063
      // still compares equal to SC_CLOSE, 0xF060. Sending WM_CLOSE lets the window's procedure
      // refuse or confirm before anything is destroyed.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(hWnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_PAINT: return Paint(hWnd);
    case WM_ERASEBKGND: return EraseBackground(hWnd, wParam);
    case WM_WINDOWPOSCHANGED: return PositionChanged(hWnd, lParam);
    case WM_ACTIVATE:
      // The window being activated takes the keyboard focus.
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hWnd)) SetFocus(hWnd);
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return ControlColor(Msg, wParam);
    case WM_CANCELMODE:
      // Only this window's own capture is released; another window's is left alone.
      if (GetCapture() == hWnd) ReleaseCapture();
      return 0;
    case WM_NCHITTEST: return kHitClient;
    case WM_MOUSEACTIVATE: return kMouseActivate;
    case WM_NCACTIVATE: return TRUE;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_VKEYTOITEM:
    // -1 tells the list box that the key was not handled, so that it takes its own default action.
    case WM_CHARTOITEM: return -1;
    case WM_NOTIFYFORMAT: return NFR_UNICODE;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_HELP: return ToParent(hWnd, Msg, wParam, lParam);
    default: return 0;
  }
}
