// SetWindowsHookExW, UnhookWindowsHookEx and CallNextHookEx for the keyboard hooks of
// threads.
#include "user32/hooks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/last_error.h"
#include "base/world.h"
#include "com/live_counts.h"
#include "user32/queue.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

// Keeps the keyboard hooks that threads install and runs them for each key. SetWindowsHookExW
// appends to one list under Lock(); RunKeyboardHooks copies the calling thread's entries, newest
// first, to that thread's `running` stack and calls the first with the lock released. Later hooks
// run only if a procedure calls CallNextHookEx, which continues from the recorded position.
struct Hook {
  HHOOK handle;
  int type;
  HOOKPROC proc;
  DWORD threadId;
};

struct Hooks {
  std::vector<Hook> list;  // the latest installed last
  ULONG_PTR next = 0x00200000;
};

// The caller holds Lock(). The object is never deleted, so it stays usable while other statics are
// destroyed.
Hooks& HooksLocked() {
  static Hooks* hooks = new Hooks;
  return *hooks;
}

com::LiveCounter& Counter() {
  static com::LiveCounter* counter = new com::LiveCounter;
  return *counter;
}

const ResetHook resetHooks(ResetRank::Ui, [] {
  std::lock_guard guard(Lock());
  Counter().Report();
  HooksLocked().list.clear();
  Counter().Rebase();
});

const LiveCount liveHooks("hooks", [] { return Counter().Count(); });

const struct DropWithThread {
  DropWithThread() {
    OnThreadEnd([](DWORD threadId) {
      std::lock_guard guard(Lock());
      // A thread's hooks leave with it, after which their handles no longer unhook anything.
      std::erase_if(HooksLocked().list, [&](const Hook& h) { return h.threadId == threadId; });
    });
  }
} dropWithThread;

// The chain a hook procedure runs in, for its CallNextHookEx: the innermost last.
struct Running {
  std::vector<Hook> chain;
  size_t position;
};
// It is a stack because a hook procedure may take messages itself and start another chain on the
// same thread.
thread_local std::vector<Running> running;

LRESULT CallFrom(size_t position, int code, WPARAM wParam, LPARAM lParam) {
  // The level is kept as an index, since a nested run can grow `running` and move its elements.
  size_t level = running.size() - 1;
  if (position >= running[level].chain.size()) return 0;
  size_t saved = std::exchange(running[level].position, position);
  HOOKPROC proc = running[level].chain[position].proc;
  LRESULT result = proc(code, wParam, lParam);
  // Restoring the position lets a procedure call CallNextHookEx twice and reach the same next hook
  // both times.
  running[level].position = saved;
  return result;
}

}  // namespace

LRESULT RunKeyboardHooks(int code, WPARAM virtualKey, LPARAM keyData) {
  // Running from a copy lets a procedure install or remove hooks without disturbing the chain in
  // progress.
  std::vector<Hook> chain;
  {
    std::lock_guard guard(Lock());
    const auto& list = HooksLocked().list;
    DWORD thread = GetCurrentThreadId();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (it->type == WH_KEYBOARD && it->threadId == thread) chain.push_back(*it);
  }
  if (chain.empty()) return 0;
  running.push_back(Running{std::move(chain), 0});
  LRESULT result = CallFrom(0, code, virtualKey, keyData);
  running.pop_back();
  return result;
}

size_t LiveHooks() { return Counter().Count(); }

}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

HHOOK WINAPI SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId) {
  if (!lpfn) return Fail<HHOOK>(ERROR_INVALID_FILTER_PROC, nullptr);
  if (!dwThreadId && !hmod) return Fail<HHOOK>(ERROR_HOOK_NEEDS_HMOD, nullptr);
  if (idHook != WH_KEYBOARD || !dwThreadId) return Fail<HHOOK>(ERROR_NOT_SUPPORTED, nullptr);
  if (FailedByTest("SetWindowsHookExW")) return nullptr;
  std::lock_guard guard(Lock());
  Hooks& hooks = HooksLocked();
  auto handle = reinterpret_cast<HHOOK>(hooks.next);
  // A reset clears the list but not this counter, so an old handle cannot match a newer hook.
  hooks.next += 2;
  hooks.list.push_back(Hook{handle, idHook, lpfn, dwThreadId});
  Counter().Add();
  return handle;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hhk) {
  std::lock_guard guard(Lock());
  auto& list = HooksLocked().list;
  auto it = std::find_if(list.begin(), list.end(), [&](const Hook& h) { return h.handle == hhk; });
  if (it == list.end()) return Fail(ERROR_INVALID_HOOK_HANDLE, FALSE);
  list.erase(it);
  Counter().Remove();
  return TRUE;
}

// The handle is not needed, as on the platform: the next hook is the one after the
// hook now running on this thread.
LRESULT WINAPI CallNextHookEx(HHOOK, int nCode, WPARAM wParam, LPARAM lParam) {
  // Outside a running hook there is no next one, and 0 means the key is not swallowed.
  if (running.empty()) return 0;
  return CallFrom(running.back().position + 1, nCode, wParam, lParam);
}
