// GetMessageW, PeekMessageW, WaitMessage, the posting functions and DispatchMessageW.
//
// A thread takes its messages in the platform's order: messages sent by other threads
// (answered, never returned), posted messages, WM_QUIT once nothing is posted, keyboard
// input, WM_PAINT, then WM_TIMER. Before it waits it runs the work handed to it.
#include <algorithm>
#include <chrono>
#include <utility>

#include "base/clock.h"
#include "base/last_error.h"
#include "user32/input.h"
#include "user32/paint.h"
#include "user32/queue.h"
#include "user32/send.h"
#include "user32/state.h"
#include "user32/timers.h"

namespace winplat::user32 {
namespace {

// While a timer is pending on a frozen clock, only another thread can move the clock
// on; the waiting thread looks again this often.
constexpr auto kFrozenTimerPoll = std::chrono::milliseconds(5);

bool TakePostedLocked(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG* out) {
  // The search runs from the oldest message, so messages keep their posting order. One the filter
  // refuses is stepped over and stays queued for a later call.
  auto it = std::find_if(queue.posted.begin(), queue.posted.end(),
                         [&](const MSG& m) { return filter.AcceptsLocked(m.hwnd, m.message); });
  if (it == queue.posted.end()) return false;
  *out = *it;
  if (remove) queue.posted.erase(it);
  return true;
}

// GetMessageW always takes WM_QUIT, whatever the filter.
bool TakeQuitLocked(ThreadQueue& queue, bool remove, MSG* out) {
  // WM_QUIT is a flag, not an entry in the posted list. It is built here when asked for, which is
  // how it can wait until no posted message is left for the filter.
  if (!queue.quit) return false;
  *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, static_cast<DWORD>(clock::TicksMs()), {}};
  if (remove) queue.quit = false;
  return true;
}

// Closes the gap while TakeInput ran without Lock(): anything that came then outranks WM_PAINT and
// WM_TIMER, and its wake-up has already passed. Input is judged by its serial, since testing for a
// non-empty queue would spin on keys the filter refuses. Posted messages go through the filter for
// the same reason.
bool SomethingArrivedLocked(ThreadQueue& queue, const MessageFilter& filter, uint64_t inputSeen) {
  MSG ignored;
  return !queue.sent.empty() || queue.quit || queue.inputSerial != inputSeen ||
         TakePostedLocked(queue, filter, false, &ignored);
}

void WaitLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& queue) {
  // The time is an absolute tick count, or nothing when the thread has no timer and may sleep
  // until it is woken.
  std::optional<uint64_t> timer = NextTimerTicksLocked(queue.threadId);
  queue.waitingForMessages = true;
  if (!timer) {
    queue.wake.wait(lock);
  } else if (clock::IsFrozen()) {
    queue.wake.wait_for(lock, kFrozenTimerPoll);
  } else {
    uint64_t now = clock::TicksMs();
    // With a timer due at 1500 and the clock at 1200 the wait is 300 ms. The comparison guards the
    // unsigned subtraction: a timer already past would otherwise give an enormous wait.
    queue.wake.wait_for(lock, std::chrono::milliseconds(*timer > now ? *timer - now : 0));
  }
  queue.waitingForMessages = false;
  // Waking proves nothing about why. Retrieve looks at everything again after this returns, so a
  // spurious or timed-out wait does no harm.
  queue.lastLookTicks = clock::TicksMs();
}

// One look at the queue; with `wait`, until a message comes.
bool Retrieve(MSG* out, const MessageFilter& filter, UINT flags, bool wait) {
  QueueRef queue = CurrentQueue();
  bool remove = flags & PM_REMOVE;
  for (;;) {
    // Done before Lock() is taken, on each round, because answering runs window procedures, which
    // may take the lock or post more messages.
    AnswerSentMessages();
    uint64_t inputSeen = 0;
    {
      std::lock_guard guard(Lock());
      queue->lastLookTicks = clock::TicksMs();
      queue->arrived = 0;
      // Posted messages are tried before the quit flag, so everything accepted by the filter is
      // delivered before WM_QUIT. Leaving the loop also releases the guard, which the lock taken
      // after the loop depends on.
      if (TakePostedLocked(*queue, filter, remove, out) || TakeQuitLocked(*queue, remove, out)) break;
      // Read under the same lock as the look above, so input that arrives at any moment after it
      // changes the serial and is noticed.
      inputSeen = queue->inputSerial;
    }
    if (TakeInput(*queue, filter, remove, out)) break;
    std::unique_lock lock(Lock());
    if (SomethingArrivedLocked(*queue, filter, inputSeen)) continue;
    // The paint look has no `remove`: WM_PAINT comes from the window's invalid state and returns
    // until the window is validated.
    if (NextPaintLocked(queue->threadId, filter, out) || NextTimerLocked(queue->threadId, filter, remove, out)) break;
    if (!wait) return false;
    if (!queue->tasks.empty()) {
      // The task is moved out and removed before the lock is released, so it runs once and may
      // itself call into this code. The loop then starts over, since the task may have posted
      // messages. PeekMessageW never gets this far and so runs no tasks.
      std::function<void()> task = std::move(queue->tasks.front());
      queue->tasks.pop_front();
      lock.unlock();
      task();
      continue;
    }
    WaitLocked(lock, *queue);
  }
  std::lock_guard guard(Lock());
  queue->messageTime = out->time;
  return true;
}

bool IsFilterWindowValid(HWND hwnd) {
  // Null and -1 are filter values, not handles, so they are accepted without a lookup.
  if (!hwnd || hwnd == reinterpret_cast<HWND>(-1)) return true;
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hwnd);
  return window && !IsDesktop(hwnd);
}

bool PostLocked(ThreadQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The time is stamped at posting, not at retrieval, and GetMessageTime later reports it.
  queue.posted.push_back(MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(clock::TicksMs()), {}});
  queue.arrived |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  WakeLocked(queue);
  return true;
}

}  // namespace
}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  // Errors give -1, not FALSE, so a loop that only tests for non-zero goes on running after a bad
  // call.
  if (!lpMsg) return Fail(ERROR_INVALID_PARAMETER, -1);
  if (!IsFilterWindowValid(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, -1);
  Retrieve(lpMsg, MessageFilter{hWnd, wMsgFilterMin, wMsgFilterMax}, PM_REMOVE, true);
  return lpMsg->message != WM_QUIT;
}

BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (!lpMsg) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (!IsFilterWindowValid(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  // Unlike GetMessageW, this gives TRUE for WM_QUIT as well; the caller has to check the message
  // itself.
  return Retrieve(lpMsg, MessageFilter{hWnd, wMsgFilterMin, wMsgFilterMax}, wRemoveMsg, false);
}

BOOL WINAPI WaitMessage(void) {
  MSG ignored;
  // Nothing is removed, so the message that ended the wait is still there for the next GetMessageW
  // or PeekMessageW.
  Retrieve(&ignored, MessageFilter{}, PM_NOREMOVE, true);
  return TRUE;
}

BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Handed over before Lock() is taken, because PostThreadMessageW takes it too.
  if (!hWnd) return PostThreadMessageW(GetCurrentThreadId(), Msg, wParam, lParam);
  std::lock_guard guard(Lock());
  if (hWnd == HWND_BROADCAST) {
    // Each top-level window whose thread has a queue gets its own copy, with its own handle.
    // Children are not visited, and the call succeeds even if nobody received it.
    for (HWND top : DesktopLocked().children)
      if (Window* window = FindLocked(top))
        if (ThreadQueue* queue = QueueOfLocked(window->threadId)) PostLocked(*queue, top, Msg, wParam, lParam);
    return TRUE;
  }
  Window* window = FindLocked(hWnd);
  if (!window || IsDesktop(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  ThreadQueue* queue = QueueOfLocked(window->threadId);
  if (!queue) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  return PostLocked(*queue, hWnd, Msg, wParam, lParam);
}

BOOL WINAPI PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // The calling thread always has a queue to post to.
  if (idThread == GetCurrentThreadId()) CurrentQueue();
  std::lock_guard guard(Lock());
  ThreadQueue* queue = QueueOfLocked(idThread);
  if (!queue) return Fail(ERROR_INVALID_THREAD_ID, FALSE);
  return PostLocked(*queue, nullptr, Msg, wParam, lParam);
}

VOID WINAPI PostQuitMessage(int nExitCode) {
  QueueRef queue = CurrentQueue();
  std::lock_guard guard(Lock());
  // A second call before WM_QUIT is taken does not add another: the flag stays set and the newer
  // exit code replaces the older.
  queue->quit = true;
  queue->quitCode = nExitCode;
  WakeLocked(*queue);
}

LRESULT WINAPI DispatchMessageW(const MSG* lpMsg) {
  if (!lpMsg) return Fail<LRESULT>(ERROR_INVALID_PARAMETER, 0);
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
    {
      // Only a procedure SetTimer was given runs: lParam is no way to call any address.
      std::lock_guard guard(Lock());
      if (!IsTimerProcLocked(lpMsg->hwnd, lpMsg->wParam, proc)) return 0;
    }
    // Called with Lock() released, so the timer procedure may use any function here. It is given
    // the current tick count, not the message's time.
    proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, static_cast<DWORD>(clock::TicksMs()));
    return 0;
  }
  // Messages from PostThreadMessageW have no window and end here; a thread has to handle them
  // before dispatching.
  if (!lpMsg->hwnd) return 0;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(lpMsg->hwnd);
    if (!window || IsDesktop(lpMsg->hwnd)) return Fail<LRESULT>(ERROR_INVALID_WINDOW_HANDLE, 0);
    if (window->threadId != GetCurrentThreadId()) return Fail<LRESULT>(ERROR_MESSAGE_SYNC_ONLY, 0);
  }
  LRESULT result = CallProcedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
  if (lpMsg->message == WM_PAINT) {
    // A procedure that did not validate its window would get WM_PAINT for ever.
    std::lock_guard guard(Lock());
    // Looked up again because the procedure may have destroyed the window while painting.
    if (Window* window = FindLocked(lpMsg->hwnd)) ValidateLocked(*window);
  }
  return result;
}

DWORD WINAPI GetQueueStatus(UINT flags) {
  QueueRef queue = CurrentQueue();
  std::lock_guard guard(Lock());
  UINT now = 0;
  if (!queue->posted.empty()) now |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  if (queue->quit) now |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  if (!queue->sent.empty()) now |= QS_SENDMESSAGE;
  if (!queue->input.empty()) now |= QS_KEY;
  MSG ignored;
  if (NextPaintLocked(queue->threadId, MessageFilter{}, &ignored)) now |= QS_PAINT;
  if (NextTimerLocked(queue->threadId, MessageFilter{}, false, &ignored)) now |= QS_TIMER;
  // Reading clears all the arrival bits, even those `flags` leaves out. For one posted message and
  // QS_POSTMESSAGE (8), the first call gives 0x00080008 and a second one 0x00080000: still queued,
  // but no longer new.
  UINT arrived = std::exchange(queue->arrived, 0u);
  return MAKELONG(arrived & flags, now & flags);
}

LONG WINAPI GetMessageTime(void) {
  QueueRef queue = CurrentQueue();
  std::lock_guard guard(Lock());
  return static_cast<LONG>(queue->messageTime);
}
