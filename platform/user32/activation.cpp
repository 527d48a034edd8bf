// SetFocus, GetFocus, SetActiveWindow, GetActiveWindow, SetForegroundWindow,
// GetForegroundWindow and the capture functions.
#include "user32/activation.h"

#include "base/last_error.h"
#include "base/world.h"
#include "user32/position.h"
#include "user32/queue.h"
#include "user32/send.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

// Keeps focus, active window and capture in the calling thread's queue, and a single foreground
// handle beside them. SetFocus, SetActiveWindow, SetForegroundWindow and Leave all change the
// active window through Activate. State is read and written under Lock(), but messages go out with
// the lock released, because a window procedure may call back into these functions. Handles are
// therefore looked up again after a send before they are stored.
HWND foreground = nullptr;  // under Lock()

// A handle from before the reset must not count as foreground in the world that follows.
const ResetHook resetForeground(ResetRank::Ui, [] {
  std::lock_guard guard(Lock());
  foreground = nullptr;
});

// A handle no longer in the table counts as not minimized, so this can be asked after a message
// that may have destroyed the window.
bool IsIconicLocked(HWND hwnd) {
  Window* window = FindLocked(hwnd);
  return window && (window->style & WS_MINIMIZE);
}

// A window can take the focus when neither it nor an ancestor is disabled or minimized.
bool CanTakeFocusLocked(Window* window) {
  // The walk begins with the window itself and climbs by parent, not by owner: an enabled button
  // in a disabled dialog is refused.
  for (; window && !IsDesktop(window->handle); window = FindLocked(window->parent))
    if (window->style & (WS_DISABLED | WS_MINIMIZE)) return false;
  return true;
}

// Tries the owner, then the desktop's children in list order. A candidate must be visible, enabled
// and of the same thread. Null when none fits, which Activate takes as "no active window".
HWND NextToActivateLocked(const Window& leaving) {
  auto usable = [&](Window* w) {
    return w && w->handle != leaving.handle && w->threadId == leaving.threadId && (w->style & WS_VISIBLE) &&
           !(w->style & WS_DISABLED);
  };
  if (Window* owner = FindLocked(leaving.owner); usable(owner)) return owner->handle;
  for (HWND top : DesktopLocked().children)
    if (usable(FindLocked(top))) return top;
  return nullptr;
}

void Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT ignored;
  user32::Send(hwnd, message, wParam, lParam, SMTO_NORMAL, INFINITE, &ignored);
}

}  // namespace

// The caller must have checked that the window is top-level and of this thread; here only its
// existence is checked. Returns null for a previous window that is already gone.
HWND Activate(HWND window) {
  QueueRef queue = CurrentQueue();
  HWND previous;
  {
    std::lock_guard guard(Lock());
    previous = queue->active;
    // Activating the active window again sends nothing, so a handler that does it cannot start an
    // endless round.
    if (previous == window) return previous;
    if (previous && !FindLocked(previous)) previous = nullptr;
  }
  if (previous) {
    Send(previous, WM_NCACTIVATE, FALSE, 0);
    bool iconic;
    {
      // Read only now because the WM_NCACTIVATE handler may have minimized the window. The flag
      // travels in the high word: leaving a minimized window sends wParam 0x10000.
      std::lock_guard guard(Lock());
      iconic = IsIconicLocked(previous);
    }
    Send(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, iconic), reinterpret_cast<LPARAM>(window));
  }
  bool iconic = false;
  {
    std::lock_guard guard(Lock());
    // The handlers of the window being left may have destroyed the one to activate; the thread
    // then ends up with no active window.
    if (window && !FindLocked(window)) window = nullptr;
    queue->active = window;
    if (window) {
      iconic = IsIconicLocked(window);
      // This process's windows come to the foreground as they are activated; a window
      // of a process the tests play does so only when asked (SetForegroundWindow).
      if (queue->processId == GetCurrentProcessId()) foreground = window;
    }
  }
  // SetFocus(nullptr) skips its own activation step, so the two functions do not call each other
  // in a circle.
  if (!window) {
    SetFocus(nullptr);
    return previous;
  }
  // Only the z-order is to change; SWP_NOACTIVATE keeps this from asking for another activation.
  SetPosition(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Send(window, WM_NCACTIVATE, TRUE, 0);
  Send(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, iconic), reinterpret_cast<LPARAM>(previous));
  return previous;
}

void Leave(HWND hwnd) {
  QueueRef queue = CurrentQueue();
  HWND next = nullptr;
  bool wasActive = false;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hwnd);
    if (!window || window->threadId != queue->threadId) return;
    wasActive = queue->active == hwnd;
    if (wasActive) next = NextToActivateLocked(*window);
  }
  if (wasActive) Activate(next);
  HWND parent = nullptr;
  {
    // Looked up afresh, since the activation above may have destroyed the window or already moved
    // the focus away, and then nothing is left to do.
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hwnd);
    if (!window) return;
    if (queue->focus != hwnd && !IsDescendantLocked(hwnd, queue->focus)) return;
    // For a top-level window the parent stays null: the focus is cleared, as SetFocus refuses the
    // desktop.
    if (!IsTopLevelLocked(*window)) parent = window->parent;
  }
  SetFocus(parent);
}

// Sends no messages. Call it before the window leaves the table, because the thread's queue is
// found through its record.
void ForgetLocked(HWND hwnd) {
  if (foreground == hwnd) foreground = nullptr;
  Window* window = FindLocked(hwnd);
  if (!window) return;
  if (ThreadQueue* queue = QueueOfLocked(window->threadId)) {
    if (queue->focus == hwnd) queue->focus = nullptr;
    if (queue->active == hwnd) queue->active = nullptr;
    if (queue->capture == hwnd) queue->capture = nullptr;
  }
}

DWORD ForegroundThreadLocked() {
  Window* window = FindLocked(foreground);
  return window ? window->threadId : 0;
}

}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

HWND WINAPI SetFocus(HWND hWnd) {
  QueueRef queue = CurrentQueue();
  HWND top = nullptr;
  {
    std::lock_guard guard(Lock());
    if (hWnd) {
      Window* window = FindLocked(hWnd);
      if (!window || IsDesktop(hWnd)) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
      // Refused without setting the last error, unlike a bad handle.
      if (window->threadId != queue->threadId || !CanTakeFocusLocked(window)) return nullptr;
      top = TopLevelOfLocked(window)->handle;
    }
  }
  if (top) {
    HWND active;
    {
      std::lock_guard guard(Lock());
      active = queue->active;
    }
    if (active != top) {
      Activate(top);
      std::lock_guard guard(Lock());
      // Activation may have destroyed the window or moved the activation elsewhere.
      if (!FindLocked(hWnd) || queue->active != top) return nullptr;
    }
  }
  HWND previous;
  {
    std::lock_guard guard(Lock());
    // Read after the activation, whose handlers may have set the focus themselves; if they chose
    // hWnd, no second round of messages follows.
    previous = queue->focus;
    if (previous == hWnd) return previous;
    queue->focus = hWnd;
  }
  if (previous && IsWindow(previous)) {
    LRESULT ignored;
    Send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0, SMTO_NORMAL, INFINITE, &ignored);
  }
  bool stillFocus;
  {
    std::lock_guard guard(Lock());
    // The WM_KILLFOCUS handler may have moved the focus on, and hWnd must then not be told that it
    // has it.
    stillFocus = hWnd && queue->focus == hWnd;
  }
  if (stillFocus) {
    LRESULT ignored;
    Send(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0, SMTO_NORMAL, INFINITE, &ignored);
  }
  return previous;
}

HWND WINAPI GetFocus(void) {
  QueueRef queue = CurrentQueue();
  std::lock_guard guard(Lock());
  return queue->focus;
}

HWND WINAPI GetActiveWindow(void) {
  QueueRef queue = CurrentQueue();
  std::lock_guard guard(Lock());
  return queue->active;
}

HWND WINAPI SetActiveWindow(HWND hWnd) {
  {
    std::lock_guard guard(Lock());
    if (hWnd) {
      Window* window = FindLocked(hWnd);
      if (!window || IsDesktop(hWnd) || !IsTopLevelLocked(*window))
        return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
      if (window->threadId != GetCurrentThreadId()) return nullptr;
    }
  }
  // Null is passed on and leaves the thread without an active window.
  return Activate(hWnd);
}

HWND WINAPI GetForegroundWindow(void) {
  std::lock_guard guard(Lock());
  return foreground;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
  HWND top;
  DWORD thread;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hWnd);
    if (!window || IsDesktop(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    top = TopLevelOfLocked(window)->handle;
    thread = window->threadId;
  }
  if (FailedByTest("SetForegroundWindow")) return FALSE;
  if (thread == GetCurrentThreadId()) {
    Activate(top);
  } else {
    // Another thread activates the window itself, when it next looks at its queue.
    PostTask(thread, [top] { Activate(top); });
  }
  // Set here at once, even if the other thread has yet to run its task. Activate does not do it
  // for windows of other processes.
  std::lock_guard guard(Lock());
  if (FindLocked(top)) foreground = top;
  return TRUE;
}

HWND WINAPI SetCapture(HWND hWnd) {
  QueueRef queue = CurrentQueue();
  HWND previous;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hWnd);
    if (!window || IsDesktop(hWnd) || window->threadId != queue->threadId) return nullptr;
    previous = queue->capture;
    queue->capture = hWnd;
  }
  // The new capture is already stored when the old holder hears of it; a window that captures
  // again is not told.
  if (previous && previous != hWnd) SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return previous;
}

BOOL WINAPI ReleaseCapture(void) {
  QueueRef queue = CurrentQueue();
  HWND previous;
  {
    std::lock_guard guard(Lock());
    previous = queue->capture;
    // Cleared before the message, so a handler calling GetCapture sees null.
    queue->capture = nullptr;
  }
  if (previous) SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND WINAPI GetCapture(void) {
  QueueRef queue = CurrentQueue();
  std::lock_guard guard(Lock());
  return queue->capture;
}
