#include <sim/sync.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "sync/event.h"
#include "sync/mutex.h"
#include "sync/namespace_.h"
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
  bool ending = false;
  std::map<std::wstring, Held> held;  // touched by the helper thread only
  std::thread helper;

  void Loop() {
    while (true) {
      std::function<void()> task;
      {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return ending || !tasks.empty(); });
        if (tasks.empty()) break;
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      task();
    }
    held.clear();
    // The thread's end abandons the mutexes it still owns.
  }

  // Runs `work` on the helper thread and returns its result.
  template <class Work>
  auto Run(Work work) -> decltype(work()) {
    std::packaged_task<decltype(work())()> task(std::move(work));
    auto result = task.get_future();
    {
      std::lock_guard guard(lock);
      tasks.emplace_back([&task] { task(); });
    }
    changed.notify_one();
    return result.get();
  }

  static WaitableRef CreateOrOpen(const std::wstring& name, std::string_view kind, std::function<WaitableRef()> make) {
    std::lock_guard guard(winplat::sync::Lock());
    return winplat::sync::CreateNamedLocked(name.c_str(), kind, make).object;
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
  state_->changed.notify_one();
  state_->helper.join();
}

DWORD OtherProcess::HoldMutex(const std::wstring& name, DWORD milliseconds) {
  return state_->Run([&]() -> DWORD {
    WaitableRef mutex = State::CreateOrOpen(
        name, "Mutex", [] { return std::make_shared<winplat::sync::Mutex>(); });
    if (!mutex) return WAIT_FAILED;
    DWORD result = winplat::sync::WaitForObjects({mutex}, false, milliseconds, GetCurrentThreadId());
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) return result;
    State::Held& held = state_->held[name];
    held.object = mutex;
    ++held.mutexHolds;
    return result;
  });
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
  return state_->Run([&] {
    WaitableRef event = State::CreateOrOpen(
        name, "Event", [&] { return std::make_shared<winplat::sync::Event>(manualReset, initialState); });
    if (!event) return false;
    state_->held[name].object = event;
    return true;
  });
}

bool OtherProcess::SetEvent(const std::wstring& name) {
  return state_->Run([&] {
    std::lock_guard guard(winplat::sync::Lock());
    auto it = state_->held.find(name);
    WaitableRef object =
        it != state_->held.end() ? it->second.object : winplat::sync::OpenNamedLocked(name.c_str(), "Event").object;
    auto event = std::dynamic_pointer_cast<winplat::sync::Event>(object);
    if (!event) return false;
    event->Set();
    return true;
  });
}

bool OtherProcess::HoldSemaphore(const std::wstring& name, LONG initialCount, LONG maximumCount) {
  return state_->Run([&] {
    WaitableRef semaphore = State::CreateOrOpen(name, "Semaphore", [&] {
      return std::make_shared<winplat::sync::Semaphore>(initialCount, maximumCount);
    });
    if (!semaphore) return false;
    state_->held[name].object = semaphore;
    return true;
  });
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
