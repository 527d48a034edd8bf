#include <sim/sync.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "sync/event.h"
#include "sync/mutex.h"
#include "sync/object_names.h"
#include "sync/semaphore.h"
#include "sync/thread.h"

namespace sim::sync {

using winplat::sync::WaitableRef;

struct OtherProcess::State {
  struct Held {
    WaitableRef object;
    int mutexHolds = 0;
  };

  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::function<void()>> tasks;
  unsigned long posted = 0;
  unsigned long completed = 0;
  bool ending = false;
  std::map<std::wstring, Held> held;  // touched by the helper thread only
  std::thread helper;

  void Loop() {
    std::unique_lock guard(lock);
    while (true) {
      changed.wait(guard, [&] { return ending || !tasks.empty(); });
      if (tasks.empty()) break;
      std::function<void()> task = std::move(tasks.front());
      tasks.pop_front();
      guard.unlock();
      task();
      guard.lock();
      ++completed;
      changed.notify_all();
    }
    guard.unlock();
    held.clear();
    // The thread's end then abandons the mutexes it still owns.
  }

  // Runs `work` on the helper thread and returns once it is done.
  void Run(const std::function<void()>& work) {
    std::unique_lock guard(lock);
    tasks.push_back(work);
    const unsigned long ticket = ++posted;
    changed.notify_all();
    changed.wait(guard, [&] { return completed >= ticket; });
  }

  // Creates or opens an object on the helper thread and keeps it; false when the
  // name belongs to another kind.
  bool Keep(const std::wstring& name, std::string_view kind, const std::function<WaitableRef()>& make) {
    bool kept = false;
    Run([&] {
      WaitableRef object = CreateOrOpen(name, kind, make);
      if (!object) return;
      held[name].object = object;
      kept = true;
    });
    return kept;
  }

  static WaitableRef CreateOrOpen(const std::wstring& name, std::string_view kind,
                                  const std::function<WaitableRef()>& make) {
    return winplat::sync::CreateNamed(name.c_str(), kind, make).object;
  }
};

OtherProcess::OtherProcess() : state_(std::make_unique<State>()) {
  state_->helper = std::thread([state = state_.get()] { state->Loop(); });
}

OtherProcess::~OtherProcess() {
  {
    std::lock_guard guard(state_->lock);
    state_->ending = true;
  }
  state_->changed.notify_all();
  state_->helper.join();
}

DWORD OtherProcess::HoldMutex(const std::wstring& name, DWORD milliseconds) {
  DWORD result = WAIT_FAILED;
  state_->Run([&] {
    WaitableRef mutex = State::CreateOrOpen(name, "Mutex", [] { return std::make_shared<winplat::sync::Mutex>(); });
    if (!mutex) return;
    result = winplat::sync::WaitForObjects({mutex}, false, milliseconds, GetCurrentThreadId());
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) return;
    State::Held& held = state_->held[name];
    held.object = mutex;
    ++held.mutexHolds;
  });
  return result;
}

void OtherProcess::AbandonMutex(const std::wstring& name) {
  state_->Run([&] {
    auto it = state_->held.find(name);
    if (it == state_->held.end()) return;
    if (auto mutex = std::dynamic_pointer_cast<winplat::sync::Mutex>(it->second.object)) {
      std::lock_guard guard(winplat::sync::Lock());
      if (mutex->OwnerLocked() == GetCurrentThreadId()) mutex->Abandon();
    }
    state_->held.erase(it);
  });
}

bool OtherProcess::HoldEvent(const std::wstring& name, bool manualReset, bool initialState) {
  return state_->Keep(name, "Event",
                      [&] { return std::make_shared<winplat::sync::Event>(manualReset, initialState); });
}

bool OtherProcess::SetEvent(const std::wstring& name) {
  bool set = false;
  state_->Run([&] {
    std::lock_guard guard(winplat::sync::Lock());
    auto it = state_->held.find(name);
    WaitableRef object =
        it != state_->held.end() ? it->second.object : winplat::sync::OpenNamedLocked(name.c_str(), "Event").object;
    auto event = std::dynamic_pointer_cast<winplat::sync::Event>(object);
    if (!event) return;
    event->Set();
    set = true;
  });
  return set;
}

bool OtherProcess::HoldSemaphore(const std::wstring& name, LONG initialCount, LONG maximumCount) {
  return state_->Keep(name, "Semaphore",
                      [&] { return std::make_shared<winplat::sync::Semaphore>(initialCount, maximumCount); });
}

void OtherProcess::Release(const std::wstring& name) {
  state_->Run([&] {
    auto it = state_->held.find(name);
    if (it == state_->held.end()) return;
    if (auto mutex = std::dynamic_pointer_cast<winplat::sync::Mutex>(it->second.object)) {
      std::lock_guard guard(winplat::sync::Lock());
      for (int i = 0; i < it->second.mutexHolds; ++i) mutex->Release(GetCurrentThreadId());
    }
    state_->held.erase(it);
  });
}

size_t NamedObjects() { return winplat::sync::LiveNamedObjects(); }
size_t Waiters(HANDLE object) { return winplat::sync::WaitersOn(object); }
size_t RunningThreads() { return winplat::sync::RunningThreads(); }
bool JoinThreads(DWORD milliseconds) { return winplat::sync::JoinThreads(milliseconds); }

}  // namespace sim::sync
