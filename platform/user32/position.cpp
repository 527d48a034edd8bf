// SetWindowPos, MoveWindow, ShowWindow, EnableWindow, BringWindowToTop and the
// coordinate functions.
#include "user32/position.h"

#include <algorithm>

#include "base/last_error.h"
#include "user32/activation.h"
#include "user32/paint.h"
#include "user32/send.h"

namespace winplat::user32 {
namespace {

// Reads the window's own bit; InsertionPointLocked writes it when a window is put at HWND_TOPMOST
// or HWND_NOTOPMOST.
bool IsTopmost(const Window& w) { return w.exStyle & WS_EX_TOPMOST; }

// Where a window goes among its siblings: topmost windows stay above the others.
std::vector<HWND>::iterator InsertionPointLocked(std::vector<HWND>& siblings, Window& window, HWND insertAfter) {
  // Children are listed front to back with the topmost band first, so the first window without the
  // bit marks the border. With T1, T2 topmost and A, B not, the border is index 2. A handle that
  // no longer resolves counts as not topmost.
  auto firstNonTopmost = std::find_if(siblings.begin(), siblings.end(), [](HWND h) {
    Window* w = FindLocked(h);
    return !w || !IsTopmost(*w);
  });
  // The two band values also change the window's style bit, so a later HWND_TOP or HWND_BOTTOM
  // keeps it in the band chosen here.
  if (insertAfter == HWND_TOPMOST) {
    window.exStyle |= WS_EX_TOPMOST;
    return siblings.begin();
  }
  if (insertAfter == HWND_NOTOPMOST) {
    window.exStyle &= ~WS_EX_TOPMOST;
    return firstNonTopmost;
  }
  // Top and bottom mean the ends of the window's own band: in T1, T2, A, B an ordinary window goes
  // to index 2 for HWND_TOP and to the end for HWND_BOTTOM.
  if (insertAfter == HWND_TOP) return IsTopmost(window) ? siblings.begin() : firstNonTopmost;
  if (insertAfter == HWND_BOTTOM) return IsTopmost(window) ? firstNonTopmost : siblings.end();
  auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
  // A handle that is not among the siblings is treated like HWND_TOP instead of failing. Otherwise
  // the window goes directly behind the one named.
  return after == siblings.end() ? (IsTopmost(window) ? siblings.begin() : firstNonTopmost) : after + 1;
}

// Owned windows stay above their owner: after the owner moved, they move above it,
// keeping their order.
void RaiseOwnedLocked(Window& owner) {
  auto& tops = DesktopLocked().children;
  // The owned handles are collected first because the second loop erases from and inserts into the
  // same vector, which would invalidate an iteration over it.
  std::vector<HWND> owned;
  for (HWND h : tops)
    if (Window* w = FindLocked(h); w && w->owner == owner.handle) owned.push_back(h);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    Window* w = FindLocked(*it);
    std::erase(tops, *it);
    auto position = std::find(tops.begin(), tops.end(), owner.handle);
    if (IsTopmost(*w) && !IsTopmost(owner)) position = tops.begin() + 1;
    tops.insert(position, *it);
    // An owned window can own others in turn, and they have to follow it above its new place.
    RaiseOwnedLocked(*w);
  }
}

bool HasStyle(HWND hwnd, DWORD bits) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hwnd);
  return window && (window->style & bits);
}

// Sends without a time limit and drops the answer. The caller must not hold Lock(), since delivery
// takes it again and window procedures call back into these functions.
void Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT ignored;
  user32::Send(hwnd, message, wParam, lParam, SMTO_NORMAL, INFINITE, &ignored);
}

// The window rectangle's new client area, as the window's WM_NCCALCSIZE gives it.
RECT CalculateClient(HWND hwnd, const RECT& window) {
  // With wParam FALSE the message carries one rectangle both ways: the window rectangle goes in,
  // and the procedure shrinks it to the client area in place. If nothing changes it, the client
  // area equals the whole window.
  RECT rect = window;
  Send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rect));
  return rect;
}

// One position change on its way through SetPosition. The WM_WINDOWPOSCHANGING handler may edit
// pos; the flags below it record what ApplyLocked found to be really different.
struct Change {
  WINDOWPOS pos;
  bool moved = false;
  bool sized = false;
  bool shown = false;
  bool hidden = false;
};

// Writes the change into the window state in one hold of Lock(). A null client means that no
// rectangle was recalculated, so the stored ones stay and moved and sized remain false.
void ApplyLocked(Window& window, Change& change, const RECT* client) {
  WINDOWPOS& pos = change.pos;
  // A window placed after itself keeps its place. Once unlinked it could not be found among its
  // siblings, and it would jump to the top of its band.
  if (!(pos.flags & SWP_NOZORDER) && pos.hwndInsertAfter != window.handle) {
    // Unlinking comes first so that the handle is not listed twice and the insertion point is
    // worked out among the other siblings only.
    UnlinkLocked(window);
    LinkLocked(window, pos.hwndInsertAfter);
    if (IsTopLevelLocked(window) && (pos.hwndInsertAfter == HWND_TOP || pos.hwndInsertAfter == HWND_TOPMOST))
      RaiseOwnedLocked(window);
  }
  if (client) {
    RECT moved{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    // Both comparisons need the old rectangle, so they come before it is overwritten. Going from
    // 10,10,110,60 to x 30 with the same width and height sets moved but not sized.
    change.moved = moved.left != window.window.left || moved.top != window.window.top;
    change.sized = (moved.right - moved.left) != (window.window.right - window.window.left) ||
                   (moved.bottom - moved.top) != (window.window.bottom - window.window.top);
    window.window = moved;
    window.client = *client;
  }
  // Showing a visible window or hiding a hidden one changes nothing here. A window that becomes
  // visible is invalidated whole, even with SWP_NOREDRAW.
  if ((pos.flags & SWP_SHOWWINDOW) && !(window.style & WS_VISIBLE)) {
    window.style |= WS_VISIBLE;
    change.shown = true;
    InvalidateLocked(window, nullptr, true);
  }
  if ((pos.flags & SWP_HIDEWINDOW) && (window.style & WS_VISIBLE)) {
    window.style &= ~WS_VISIBLE;
    change.hidden = true;
  }
  if ((change.sized || (pos.flags & SWP_FRAMECHANGED)) && !(pos.flags & SWP_NOREDRAW))
    InvalidateLocked(window, nullptr, true);
}

}  // namespace

// The window must not be linked already, as nothing here looks for an earlier entry. Without a
// parent that can be found it stays out of every list. The insertion may also switch its
// WS_EX_TOPMOST bit.
void LinkLocked(Window& window, HWND insertAfter) {
  Window* parent = FindLocked(window.parent);
  if (!parent) return;
  auto& siblings = parent->children;
  siblings.insert(InsertionPointLocked(siblings, window, insertAfter), window.handle);
}

void UnlinkLocked(Window& window) {
  if (Window* parent = FindLocked(window.parent)) std::erase(parent->children, window.handle);
}

// Client rectangles are kept relative to the parent's client area, so the origins are added up to
// the desktop, which counts as 0,0. A child at 10,20 in a top-level window whose client area
// starts at 108,130 has its origin at 118,150.
POINT ClientOriginLocked(const Window& window) {
  POINT origin{window.client.left, window.client.top};
  if (IsDesktop(window.handle)) return POINT{0, 0};
  if (Window* parent = FindLocked(window.parent)) {
    POINT base = ClientOriginLocked(*parent);
    origin.x += base.x;
    origin.y += base.y;
  }
  return origin;
}

// The window rectangle is relative to the parent's client area as well, so it is shifted by the
// parent's client origin and not by the window's own.
RECT ScreenRectLocked(const Window& window) {
  RECT rect = window.window;
  if (IsDesktop(window.handle)) return rect;
  if (Window* parent = FindLocked(window.parent)) {
    POINT base = ClientOriginLocked(*parent);
    OffsetRect(&rect, base.x, base.y);
  }
  return rect;
}

// Walks up the parents and needs WS_VISIBLE on each, the desktop included. A chain that breaks off
// before the desktop counts as not visible.
bool IsVisibleLocked(const Window& window) {
  for (const Window* w = &window; w; w = FindLocked(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (IsDesktop(w->handle)) return true;
  }
  return false;
}

// Works in steps: fill in the request, let the window adjust it, get the client area, apply it,
// activate, then report. Lock() is held only for the first and the applying step, because the
// messages between them run window procedures that need it.
bool SetPosition(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Change change;
  bool topLevel;
  DWORD thread;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hwnd);
    if (!window || IsDesktop(hwnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, false);
    // Values the caller asked to leave alone are replaced by the current ones, so the later steps
    // always have a complete rectangle. A move to 30,40 of a 100 by 50 window gives 30,40,130,90.
    if (flags & SWP_NOMOVE) {
      x = window->window.left;
      y = window->window.top;
    }
    if (flags & SWP_NOSIZE) {
      cx = window->window.right - window->window.left;
      cy = window->window.bottom - window->window.top;
    }
    change.pos = WINDOWPOS{hwnd, insertAfter, x, y, std::max(cx, 0), std::max(cy, 0), flags};
    topLevel = IsTopLevelLocked(*window);
    thread = window->threadId;
  }
  // The handler gets the structure itself and may change it, so from here on change.pos.flags
  // counts and not the flags argument.
  if (!(flags & SWP_NOSENDCHANGING)) Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&change.pos));
  std::optional<RECT> client;
  // The client area is asked for when position or size may change, or when SWP_FRAMECHANGED
  // demands it. A pure z-order or visibility change skips the message.
  if ((change.pos.flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) ||
      (change.pos.flags & SWP_FRAMECHANGED)) {
    RECT target{change.pos.x, change.pos.y, change.pos.x + change.pos.cx, change.pos.y + change.pos.cy};
    client = CalculateClient(hwnd, target);
  }
  {
    std::lock_guard guard(Lock());
    // Looked up again because the messages above ran without the lock, and a handler may have
    // destroyed the window meanwhile.
    Window* window = FindLocked(hwnd);
    if (!window) return Fail(ERROR_INVALID_WINDOW_HANDLE, false);
    ApplyLocked(*window, change, client ? &*client : nullptr);
  }
  bool own = thread == GetCurrentThreadId();
  if (change.hidden && own) Leave(hwnd);
  // Only a top-level window of the calling thread is activated. Visibility is asked after the
  // change was applied, so a window shown by this very call qualifies.
  bool activate = topLevel && own && !(change.pos.flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && IsWindowVisible(hwnd);
  if (activate && GetActiveWindow() != hwnd) Activate(hwnd);
  // The closing message tells what really changed: a move to the place where the window already
  // was is reported with SWP_NOMOVE. SWP_NOSENDCHANGING does not suppress this message.
  WINDOWPOS done = change.pos;
  if (!change.moved) done.flags |= SWP_NOMOVE;
  if (!change.sized) done.flags |= SWP_NOSIZE;
  Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
  return true;
}

}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  return SetPosition(hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags);
}

// The null insertAfter has the value of HWND_TOP, and only SWP_NOZORDER keeps the window from
// being raised.
BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetPosition(hWnd, nullptr, X, Y, nWidth, nHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

// The zeros are never used, since SWP_NOMOVE and SWP_NOSIZE put the current rectangle in their
// place. Without SWP_NOACTIVATE the call can also activate the window.
BOOL WINAPI BringWindowToTop(HWND hWnd) { return SetPosition(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Returns whether the window was visible before, not whether the call worked, so FALSE is also the
// normal answer when a hidden window is shown. Only the window's own WS_VISIBLE bit counts, not
// its ancestors.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  if (nCmdShow < SW_HIDE || nCmdShow > SW_FORCEMINIMIZE) return Fail(ERROR_INVALID_SHOWWIN_COMMAND, FALSE);
  bool wasVisible;
  bool topLevel;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hWnd);
    if (!window || IsDesktop(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    wasVisible = window->style & WS_VISIBLE;
    topLevel = IsTopLevelLocked(*window);
    // Minimized and maximized exclude each other, so setting one bit clears the other. They change
    // before any message goes out, so handlers that ask IsIconic or IsZoomed see the new state.
    // The rectangles are not touched.
    switch (nCmdShow) {
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
      case SW_FORCEMINIMIZE:
        window->style = (window->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        break;
      case SW_SHOWMAXIMIZED:
        window->style = (window->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        break;
      case SW_SHOWNORMAL:
      case SW_RESTORE:
        window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        break;
      default:
        break;
    }
  }
  LRESULT ignored;
  if (nCmdShow == SW_HIDE) {
    // Hiding a hidden window sends no messages.
    if (!wasVisible) return FALSE;
    Send(hWnd, WM_SHOWWINDOW, FALSE, 0, SMTO_NORMAL, INFINITE, &ignored);
    SetPosition(hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
  }
  bool activate = nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE && nCmdShow != SW_SHOWMINNOACTIVE &&
                  nCmdShow != SW_MINIMIZE && nCmdShow != SW_FORCEMINIMIZE;
  if (!wasVisible) {
    Send(hWnd, WM_SHOWWINDOW, TRUE, 0, SMTO_NORMAL, INFINITE, &ignored);
    // Raised only when a top-level window is also activated. SW_SHOWNA, for example, adds both
    // SWP_NOACTIVATE and SWP_NOZORDER, so the window appears at its old place in the order.
    SetPosition(hWnd, HWND_TOP, 0, 0, 0, 0,
                SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | (activate ? 0 : SWP_NOACTIVATE) |
                    (topLevel && activate ? 0 : SWP_NOZORDER));
  } else if (activate && topLevel && GetActiveWindow() != hWnd) {
    // A window that was visible already gets no WM_SHOWWINDOW and no position change.
    SetActiveWindow(hWnd);
  }
  return wasVisible;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hWnd);
  return window && IsVisibleLocked(*window);
}

BOOL WINAPI IsIconic(HWND hWnd) { return HasStyle(hWnd, WS_MINIMIZE); }

BOOL WINAPI IsZoomed(HWND hWnd) { return HasStyle(hWnd, WS_MAXIMIZE); }

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
  bool wasDisabled;
  bool loseFocus = false;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hWnd);
    if (!window || IsDesktop(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    wasDisabled = window->style & WS_DISABLED;
    // The state is already as asked, so no WM_ENABLE is sent. Enabling an enabled window compares
    // false with false and returns FALSE.
    if (wasDisabled == !bEnable) return wasDisabled;
    if (bEnable) {
      window->style &= ~WS_DISABLED;
    } else {
      window->style |= WS_DISABLED;
      // Focus on a descendant is lost too, as its input would go into a disabled window. The
      // decision is made under the lock, but SetFocus runs after it, and only for the calling
      // thread's own window.
      if (ThreadQueue* queue = QueueOfLocked(window->threadId))
        loseFocus = queue->focus && (queue->focus == hWnd || IsDescendantLocked(hWnd, queue->focus)) &&
                    window->threadId == GetCurrentThreadId();
    }
  }
  // A window that is disabled loses the keyboard focus.
  if (loseFocus) SetFocus(nullptr);
  LRESULT ignored;
  Send(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0, SMTO_NORMAL, INFINITE, &ignored);
  return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hWnd);
  return window && !(window->style & WS_DISABLED);
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  if (!lpRect) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hWnd);
  if (!window) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  *lpRect = ScreenRectLocked(*window);
  return TRUE;
}

// The size alone is reported, with the corner at 0,0: a stored client area of 108,130,408,330
// gives 0,0,300,200.
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  if (!lpRect) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hWnd);
  if (!window) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  *lpRect = RECT{0, 0, window->client.right - window->client.left, window->client.bottom - window->client.top};
  return TRUE;
}

// Moves the points by the difference of the two client origins; a null window stands for the
// desktop. From origin 108,130 to origin 8,30 adds 100 to both coordinates. The shift is also
// returned, cut to 16 bits each, with x in the low word. Zero means either failure or no shift.
int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  POINT from{0, 0};
  POINT to{0, 0};
  {
    std::lock_guard guard(Lock());
    Window* source = hWndFrom ? FindLocked(hWndFrom) : &DesktopLocked();
    Window* target = hWndTo ? FindLocked(hWndTo) : &DesktopLocked();
    if (!source || !target) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
    from = ClientOriginLocked(*source);
    to = ClientOriginLocked(*target);
  }
  LONG dx = from.x - to.x;
  LONG dy = from.y - to.y;
  for (UINT i = 0; lpPoints && i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  if (!lpPoint) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  // Checked here because the zero that MapWindowPoints returns cannot tell a bad handle from a
  // window at the screen origin.
  if (!IsWindow(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  MapWindowPoints(hWnd, nullptr, lpPoint, 1);
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  if (!lpPoint) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (!IsWindow(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  MapWindowPoints(nullptr, hWnd, lpPoint, 1);
  return TRUE;
}
