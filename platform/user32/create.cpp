// CreateWindowExW and DestroyWindow, with the platform's order of messages, and the
// end of the windows a thread leaves behind.
#include <algorithm>

#include "base/last_error.h"
#include "user32/activation.h"
#include "user32/classes.h"
#include "user32/paint.h"
#include "user32/position.h"
#include "user32/queue.h"
#include "user32/send.h"
#include "user32/state.h"
#include "user32/timers.h"

namespace winplat::user32 {
namespace {

// Where an overlapped window goes when its creator leaves the place to the system.
constexpr int kDefaultX = 26;
constexpr int kDefaultY = 26;
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  user32::Send(hwnd, message, wParam, lParam, SMTO_NORMAL, INFINITE, &result);
  return result;
}

bool IsOverlapped(DWORD style) { return !(style & (WS_POPUP | WS_CHILD)); }

// The styles the platform adds on creation.
void CompleteStyles(DWORD& style, DWORD& exStyle) {
  if (IsOverlapped(style)) style |= WS_CLIPSIBLINGS | WS_CAPTION;
  if ((style & WS_THICKFRAME) || (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    exStyle |= WS_EX_WINDOWEDGE;
}

void PlaceByDefault(DWORD style, int& x, int& y, int& cx, int& cy) {
  bool overlapped = IsOverlapped(style);
  if (x == CW_USEDEFAULT) {
    x = overlapped ? kDefaultX : 0;
    y = overlapped ? kDefaultY : 0;
  }
  if (cx == CW_USEDEFAULT) {
    cx = overlapped ? kDefaultWidth : 0;
    cy = overlapped ? kDefaultHeight : 0;
  }
}

// Sizable and overlapped windows are held to their tracking sizes.
void ApplyMinMax(HWND hwnd, DWORD style, int& cx, int& cy) {
  if (!(style & WS_THICKFRAME) && !IsOverlapped(style)) return;
  MINMAXINFO info{};
  info.ptMaxSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
  info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  cx = std::clamp<int>(cx, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
  cy = std::clamp<int>(cy, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
}

// WM_PARENTNOTIFY climbs the ancestors of a child that does not refuse it.
void NotifyParents(HWND child, UINT event) {
  HWND current = child;
  for (;;) {
    HWND parent;
    LONG_PTR id;
    {
      std::lock_guard guard(Lock());
      Window* window = FindLocked(current);
      if (!window || IsTopLevelLocked(*window) || (window->exStyle & WS_EX_NOPARENTNOTIFY)) return;
      parent = window->parent;
      Window* c = FindLocked(child);
      id = c ? c->id : 0;
    }
    Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, id), reinterpret_cast<LPARAM>(child));
    current = parent;
  }
}

void SendDestroy(HWND hwnd) {
  Send(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hwnd);
    if (!window) return;
    children = window->children;
  }
  for (HWND child : children)
    if (IsWindow(child)) SendDestroy(child);
}

void MarkDestroyingLocked(Window& window) {
  window.destroying = true;
  for (HWND child : window.children)
    if (Window* c = FindLocked(child)) MarkDestroyingLocked(*c);
}

// Under Lock(): takes a window out of every table; its gone handle is never valid again.
void ForgetWindowLocked(Window& window) {
  ForgetLocked(window.handle);
  KillWindowTimersLocked(window.handle);
  UnlinkLocked(window);
  RemoveLocked(window.handle);
}

void FreeFont(WindowRef& window) {
  if (window && window->dialog && window->dialog->ownsFont && window->dialog->font) {
    DeleteObject(window->dialog->font);
    window->dialog->font = nullptr;
  }
}

// WM_NCDESTROY goes to the deepest children first, the window itself last.
void Free(HWND hwnd) {
  std::vector<HWND> children;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hwnd);
    if (!window) return;
    children = window->children;
  }
  for (HWND child : children) Free(child);
  Send(hwnd, WM_NCDESTROY, 0, 0);
  WindowRef kept = Find(hwnd);
  {
    std::lock_guard guard(Lock());
    if (Window* window = FindLocked(hwnd)) ForgetWindowLocked(*window);
  }
  FreeFont(kept);
}

// Owned top-level windows of the thread go before their owner.
void DestroyOwned(HWND owner) {
  std::vector<HWND> owned;
  {
    std::lock_guard guard(Lock());
    for (HWND top : DesktopLocked().children)
      if (Window* w = FindLocked(top); w && w->owner == owner && w->threadId == GetCurrentThreadId())
        owned.push_back(top);
  }
  for (HWND window : owned) DestroyWindow(window);
}

// A thread's end takes its windows without messages: nothing of the thread runs any
// more. They still count as alive for the test that left them.
void DropWindowsOf(DWORD threadId) {
  std::vector<WindowRef> dropped;
  std::lock_guard guard(Lock());
  for (const WindowRef& window : AllWindowsLocked())
    if (window->threadId == threadId) dropped.push_back(window);
  for (const WindowRef& window : dropped) {
    ForgetLocked(window->handle);
    KillWindowTimersLocked(window->handle);
    UnlinkLocked(*window);
    RemoveLocked(window->handle, false);
  }
}

const struct DropWithThread {
  DropWithThread() { OnThreadEnd(DropWindowsOf); }
} dropWithThread;

struct Request {
  DWORD exStyle;
  LPCWSTR className;
  LPCWSTR windowName;
  DWORD style;
  int x, y, cx, cy;
  HWND parent;
  HMENU menu;
  HINSTANCE instance;
  LPVOID param;
};

// Checks the request and makes the record; null with the last error set when refused.
WindowRef MakeRecord(const Request& r, HWND& parent, HWND& owner) {
  HINSTANCE instance = InstanceOrExecutable(r.instance);
  std::lock_guard guard(Lock());
  ClassRef windowClass = FindClassLocked(r.className, instance);
  if (!windowClass) return Fail<WindowRef>(ERROR_CANNOT_FIND_WND_CLASS, nullptr);
  parent = DesktopHandle();
  owner = nullptr;
  if (r.style & WS_CHILD) {
    Window* p = FindLocked(r.parent);
    if (!r.parent) return Fail<WindowRef>(ERROR_TLW_WITH_WSCHILD, nullptr);
    if (!p) return Fail<WindowRef>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
    parent = r.parent;
  } else if (r.parent && !IsDesktop(r.parent)) {
    // Only a top-level window can own: a child given as owner stands for its top-level window.
    Window* p = FindLocked(r.parent);
    if (!p) return Fail<WindowRef>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
    owner = TopLevelOfLocked(p)->handle;
  }
  auto window = std::make_shared<Window>();
  window->windowClass = windowClass;
  window->threadId = GetCurrentThreadId();
  window->processId = CurrentProcess();
  window->instance = r.instance;
  window->proc = windowClass->proc;
  window->style = r.style & ~WS_VISIBLE;
  window->exStyle = r.exStyle;
  CompleteStyles(window->style, window->exStyle);
  window->parent = parent;
  window->owner = owner;
  window->id = reinterpret_cast<LONG_PTR>(r.menu);
  window->extra.assign(static_cast<size_t>(windowClass->windowExtra), 0);
  InsertLocked(window);
  LinkLocked(*window, (r.style & WS_CHILD) ? HWND_BOTTOM : HWND_TOP);
  return window;
}

// Creation that failed after WM_NCCREATE: the window is destroyed as any other.
HWND Abandon(HWND hwnd) {
  DestroyWindow(hwnd);
  return nullptr;
}

HWND Create(const Request& r) {
  HWND parent = nullptr, owner = nullptr;
  WindowRef window = MakeRecord(r, parent, owner);
  if (!window) return nullptr;
  HWND hwnd = window->handle;
  int x = r.x, y = r.y, cx = r.cx, cy = r.cy;
  PlaceByDefault(r.style, x, y, cx, cy);
  ApplyMinMax(hwnd, window->style, cx, cy);
  {
    std::lock_guard guard(Lock());
    window->window = window->client = RECT{x, y, x + cx, y + cy};
  }
  CREATESTRUCTW create{r.param,
                       r.instance,
                       r.menu,
                       (r.style & WS_CHILD) ? parent : owner,
                       cy,
                       cx,
                       y,
                       x,
                       static_cast<LONG>(window->style | (r.style & WS_VISIBLE)),
                       r.windowName,
                       r.className,
                       window->exStyle};
  if (!Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
    Free(hwnd);
    return nullptr;
  }
  RECT client = window->window;
  Send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  {
    std::lock_guard guard(Lock());
    window->client = client;
  }
  if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) return Abandon(hwnd);
  if (!IsWindow(hwnd)) return nullptr;
  RECT shown;
  GetClientRect(hwnd, &shown);
  Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(shown.right, shown.bottom));
  Send(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
  if (r.style & WS_CHILD) NotifyParents(hwnd, WM_CREATE);
  if (!IsWindow(hwnd)) return nullptr;
  if (r.style & WS_VISIBLE) ShowWindow(hwnd, (r.style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

}  // namespace
}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam) {
  if (hWndParent == HWND_MESSAGE) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
  if (FailedByTest("CreateWindowExW")) return nullptr;
  // A thread that makes a window has a queue from then on.
  CurrentQueue();
  return Create(Request{dwExStyle, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight, hWndParent, hMenu,
                        hInstance, lpParam});
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
  bool child;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hWnd);
    if (!window) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    if (IsDesktop(hWnd) || window->threadId != GetCurrentThreadId()) return Fail(ERROR_ACCESS_DENIED, FALSE);
    // A procedure that destroys its window again while it goes changes nothing.
    if (window->destroying) return TRUE;
    MarkDestroyingLocked(*window);
    child = !IsTopLevelLocked(*window);
  }
  if (child) NotifyParents(hWnd, WM_DESTROY);
  if (GetWindowLongW(hWnd, GWL_STYLE) & WS_VISIBLE)
    SetPosition(hWnd, nullptr, 0, 0, 0, 0,
                SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  else
    Leave(hWnd);
  if (!child) DestroyOwned(hWnd);
  SendDestroy(hWnd);
  Free(hWnd);
  return TRUE;
}
