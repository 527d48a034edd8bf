// InvalidateRect, ValidateRect, GetUpdateRect, UpdateWindow, RedrawWindow, BeginPaint,
// EndPaint, the window device contexts and FillRect.
#include "user32/paint.h"

#include <algorithm>
#include <map>

#include "base/last_error.h"
#include "gdi32/dc.h"
#include "gdi32/drawing.h"
#include "gdi32/objects.h"
#include "user32/position.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

RECT ClientAreaLocked(const Window& window) {
  // The client rectangle is moved to its own origin: {108, 131, 908, 731} becomes {0, 0, 800,
  // 600}. Update regions are kept in these coordinates, so moving a window does not change them.
  return RECT{0, 0, window.client.right - window.client.left, window.client.bottom - window.client.top};
}

bool Invalidate(HWND hwnd, const RECT* part, bool erase) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hwnd);
  if (!window || IsDesktop(hwnd)) return false;
  InvalidateLocked(*window, part, erase);
  // A thread asleep in GetMessageW has to be woken to find the new WM_PAINT, since nothing is put
  // in its queue for it.
  if (ThreadQueue* queue = QueueOfLocked(window->threadId)) WakeLocked(*queue);
  return true;
}

// Under Lock(): takes the update region for painting; whether the background still
// needs erasing.
bool TakeUpdateLocked(Window& window, RECT& painted) {
  // Copied before ValidateLocked, which resets both the region and the erase flag.
  painted = window.invalid ? window.update : RECT{};
  bool erase = window.erase;
  ValidateLocked(window);
  return erase;
}

}  // namespace

bool NextPaintLocked(DWORD threadId, const MessageFilter& filter, MSG* out) {
  // The oldest window first, which puts parents before their children.
  Window* next = nullptr;
  // Hidden windows are passed over but stay invalid, so they get their WM_PAINT once they are
  // visible. Nothing is changed here, and the same window is found again until it is validated.
  for (const WindowRef& window : AllWindowsLocked())
    if (window->threadId == threadId && window->invalid && IsVisibleLocked(*window) &&
        filter.AcceptsLocked(window->handle, WM_PAINT) && (!next || window->handle < next->handle))
      next = window.get();
  if (!next) return false;
  *out = MSG{next->handle, WM_PAINT, 0, 0, 0, {}};
  return true;
}

void InvalidateLocked(Window& window, const RECT* part, bool erase) {
  RECT area = ClientAreaLocked(window);
  RECT added = area;
  // A part outside the client area, or an empty one, leaves the window as it was, and its erase
  // request is dropped with it.
  if (part && !IntersectRect(&added, part, &area)) return;
  if (IsRectEmpty(&added)) return;
  if (window.invalid)
    UnionRect(&window.update, &window.update, &added);
  else
    window.update = added;
  window.invalid = true;
  // A request to erase lasts until the region is taken or validated; a later call without erasing
  // does not withdraw it.
  window.erase = window.erase || erase;
}

void ValidateLocked(Window& window) {
  window.invalid = false;
  window.erase = false;
  window.update = RECT{};
}

}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  // A null window stands for every window: they are all to be painted again.
  if (!hWnd) {
    std::lock_guard guard(Lock());
    for (const WindowRef& window : AllWindowsLocked()) InvalidateLocked(*window, nullptr, bErase);
    return TRUE;
  }
  return Invalidate(hWnd, lpRect, bErase) ? TRUE : Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hWnd);
  if (!window) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  // The region is one rectangle: validating part of it keeps all of it unless the part
  // covers it.
  RECT covered{};
  // The union equals the part exactly when the part contains the region. For an update of {10, 10,
  // 20, 20}, {0, 0, 50, 50} clears it, while {0, 0, 15, 15} gives a union of {0, 0, 20, 20} and
  // clears nothing.
  if (!lpRect || (UnionRect(&covered, lpRect, &window->update) && EqualRect(&covered, lpRect))) ValidateLocked(*window);
  return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hWnd);
  if (!window) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  if (lpRect) *lpRect = window->invalid ? window->update : RECT{};
  return window->invalid;
}

// WM_PAINT goes to the procedure at once, past the queue.
BOOL WINAPI UpdateWindow(HWND hWnd) {
  bool paint;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hWnd);
    if (!window) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    paint = window->invalid && IsVisibleLocked(*window);
  }
  // Sent after the lock is released, because the procedure will normally call BeginPaint, which
  // takes it.
  if (paint) SendMessageW(hWnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN, UINT flags) {
  if (!IsWindow(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  std::vector<HWND> targets{hWnd};
  if (flags & RDW_ALLCHILDREN) {
    std::lock_guard guard(Lock());
    // The list grows while it is walked, so grandchildren and deeper windows are reached as well.
    // An index is used because the insert may move the elements and would invalidate iterators.
    for (size_t i = 0; i < targets.size(); ++i)
      if (Window* w = FindLocked(targets[i])) targets.insert(targets.end(), w->children.begin(), w->children.end());
  }
  for (HWND target : targets) {
    // The rectangle is in the coordinates of hWnd, so it applies to that window only and
    // descendants are treated whole. Invalidation comes before RDW_UPDATENOW so that the new
    // region is painted in this same call.
    if (flags & RDW_INVALIDATE) Invalidate(target, target == hWnd ? lprcUpdate : nullptr, flags & RDW_ERASE);
    if (flags & RDW_VALIDATE) ValidateRect(target, target == hWnd ? lprcUpdate : nullptr);
    if (flags & RDW_UPDATENOW) UpdateWindow(target);
  }
  return TRUE;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  if (!lpPaint) return nullptr;
  RECT painted{};
  bool erase;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hWnd);
    if (!window || IsDesktop(hWnd)) return Fail<HDC>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
    // The region is emptied before any message is sent, so whatever is invalidated during erasing
    // or painting counts towards the next WM_PAINT instead of being lost.
    erase = TakeUpdateLocked(*window, painted);
  }
  // Opened before the erase message, which passes it in wParam for the procedure to draw on.
  HDC dc = gdi32::OpenWindowDC(hWnd);
  *lpPaint = PAINTSTRUCT{};
  lpPaint->hdc = dc;
  lpPaint->rcPaint = painted;
  // fErase says that the procedure is to erase, because WM_ERASEBKGND did not.
  lpPaint->fErase = erase && !SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  return dc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (!lpPaint) return FALSE;
  // Only the device context is closed. The window was validated in BeginPaint, and clearing it
  // again here would lose an invalidation made while painting.
  gdi32::CloseWindowDC(hWnd, lpPaint->hdc);
  return TRUE;
}

HDC WINAPI GetDC(HWND hWnd) {
  // A null handle is let through to OpenWindowDC; only a handle that is given but names no window
  // is an error.
  if (hWnd && !IsWindow(hWnd)) return Fail<HDC>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
  if (FailedByTest("GetDC")) return nullptr;
  return gdi32::OpenWindowDC(hWnd);
}

HDC WINAPI GetWindowDC(HWND hWnd) {
  if (hWnd && !IsWindow(hWnd)) return Fail<HDC>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
  return gdi32::OpenWindowDC(hWnd);
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) { return gdi32::CloseWindowDC(hWnd, hDC) ? 1 : 0; }

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  // Everything is checked before the drawing is built, so a failed call records nothing.
  if (!lprc || !gdi32::IsDeviceContext(hDC)) return 0;
  COLORREF color = gdi32::BrushColor(hbr);
  if (color == CLR_INVALID) return 0;
  gdi32::Drawing drawing(gdi32::Drawing::Kind::Fill);
  // The rectangle is copied, so the recorded drawing does not depend on the caller's memory after
  // the call.
  drawing.target = *lprc;
  drawing.color = color;
  gdi32::Record(hDC, std::move(drawing));
  return 1;
}
