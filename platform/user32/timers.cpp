// SetTimer and KillTimer over one table of timers, on the virtual clock.
#include "user32/timers.h"

#include <algorithm>
#include <vector>

#include "base/clock.h"
#include "base/last_error.h"
#include "base/world.h"
#include "com/live_counts.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  DWORD threadId;
  uint64_t due;
};

struct Timers {
  std::vector<Timer> list;
  UINT_PTR nextThreadTimer = 0x7FFE;  // the ids of window-less timers count down from here
};

Timers& TimersLocked() {
  static Timers* timers = new Timers;
  return *timers;
}

com::LiveCounter& Counter() {
  static com::LiveCounter* counter = new com::LiveCounter;
  return *counter;
}

const ResetHook resetTimers(ResetRank::Ui, [] {
  std::lock_guard guard(Lock());
  Counter().Report();
  TimersLocked().list.clear();
  Counter().Rebase();
});

const LiveCount liveTimers("timers", [] { return Counter().Count(); });

// A thread's end takes its timers; a test that left them still sees them counted.
const struct DropWithThread {
  DropWithThread() {
    OnThreadEnd([](DWORD threadId) {
      std::lock_guard guard(Lock());
      std::erase_if(TimersLocked().list, [&](const Timer& t) { return t.threadId == threadId; });
    });
  }
} dropWithThread;

std::vector<Timer>::iterator FindTimerLocked(HWND hwnd, UINT_PTR id) {
  auto& list = TimersLocked().list;
  DWORD thread = GetCurrentThreadId();
  return std::find_if(list.begin(), list.end(), [&](const Timer& t) {
    return t.hwnd == hwnd && t.id == id && (hwnd || t.threadId == thread);
  });
}

}  // namespace

bool NextTimerLocked(DWORD threadId, const MessageFilter& filter, bool remove, MSG* out) {
  uint64_t now = clock::TicksMs();
  Timer* next = nullptr;
  for (Timer& timer : TimersLocked().list)
    if (timer.threadId == threadId && timer.due <= now && filter.AcceptsLocked(timer.hwnd, WM_TIMER) &&
        (!next || timer.due < next->due))
      next = &timer;
  if (!next) return false;
  *out = MSG{next->hwnd, WM_TIMER, next->id, reinterpret_cast<LPARAM>(next->proc), static_cast<DWORD>(now), {}};
  if (remove) next->due = now + next->elapse;
  return true;
}

std::optional<uint64_t> NextTimerTicksLocked(DWORD threadId) {
  std::optional<uint64_t> next;
  for (const Timer& timer : TimersLocked().list)
    if (timer.threadId == threadId && (!next || timer.due < *next)) next = timer.due;
  return next;
}

bool IsTimerProcLocked(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
  const auto& list = TimersLocked().list;
  return std::any_of(list.begin(), list.end(),
                     [&](const Timer& t) { return t.hwnd == hwnd && t.id == id && t.proc == proc; });
}

void KillWindowTimersLocked(HWND hwnd) {
  auto& list = TimersLocked().list;
  for (auto it = list.begin(); it != list.end();) {
    if (it->hwnd == hwnd) {
      it = list.erase(it);
      Counter().Remove();
    } else {
      ++it;
    }
  }
}

size_t LiveTimers() { return Counter().Count(); }

}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  if (FailedByTest("SetTimer")) return 0;
  uElapse = std::clamp<UINT>(uElapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  std::lock_guard guard(Lock());
  if (hWnd) {
    Window* window = FindLocked(hWnd);
    if (!window || IsDesktop(hWnd) || window->threadId != GetCurrentThreadId())
      return Fail<UINT_PTR>(ERROR_INVALID_WINDOW_HANDLE, 0);
  }
  uint64_t due = clock::TicksMs() + uElapse;
  auto existing = FindTimerLocked(hWnd, nIDEvent);
  if (existing != TimersLocked().list.end()) {
    existing->elapse = uElapse;
    existing->proc = lpTimerFunc;
    existing->due = due;
    return hWnd ? (nIDEvent ? nIDEvent : 1) : nIDEvent;
  }
  UINT_PTR id = hWnd ? nIDEvent : TimersLocked().nextThreadTimer--;
  TimersLocked().list.push_back({hWnd, id, uElapse, lpTimerFunc, GetCurrentThreadId(), due});
  Counter().Add();
  if (ThreadQueue* queue = QueueOfLocked(GetCurrentThreadId())) WakeLocked(*queue);
  return hWnd ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  std::lock_guard guard(Lock());
  auto it = FindTimerLocked(hWnd, uIDEvent);
  if (it == TimersLocked().list.end()) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  TimersLocked().list.erase(it);
  Counter().Remove();
  return TRUE;
}
