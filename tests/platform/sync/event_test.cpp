// CreateEventW, SetEvent, ResetEvent and PulseEvent, manual and auto reset.
#include <atomic>
#include <vector>

#include "sync_support.h"

namespace {

using synctest::AwaitWaiters;
using synctest::Handle;

TEST(CreateEventW, InitialStateAndResetModeDecideTheWaits) {
  struct Case {
    const char* name;
    BOOL manualReset, initialState;
    DWORD first, second;
  };
  const Case cases[] = {
      {"manual, set", TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},
      {"manual, clear", TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {"auto, set", FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},
      {"auto, clear", FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
  };
  for (const Case& c : cases) {
    Handle event(CreateEventW(nullptr, c.manualReset, c.initialState, nullptr));
    ASSERT_TRUE(event) << c.name;
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), c.first) << c.name;
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), c.second) << c.name;
  }
}

TEST(SetEvent, ManualEventStaysSetUntilReset) {
  Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  EXPECT_TRUE(SetEvent(event.get()));
  EXPECT_TRUE(SetEvent(event.get())) << "setting a set event";
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(event.get()));
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

// Starts `count` threads that each wait once on the event for up to `ms`, and
// returns once they all wait.
class Waiters {
 public:
  Waiters(HANDLE event, int count, DWORD ms) {
    for (int i = 0; i < count; ++i)
      threads_.emplace_back([=, this] {
        if (WaitForSingleObject(event, ms) == WAIT_OBJECT_0) ++released_;
      });
    AwaitWaiters(event, count);
  }
  // Waits for every thread and tells how many were let through.
  int Released() {
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    return released_;
  }
  ~Waiters() {
    for (std::thread& t : threads_) t.join();
  }

 private:
  std::atomic<int> released_{0};
  std::vector<std::thread> threads_;
};

TEST(SetEvent, WakesAllWaitersOfAManualEventAndOneOfAnAutoEvent) {
  struct Case {
    const char* name;
    BOOL manualReset;
    int released;
    DWORD stateAfter;
  };
  const Case cases[] = {
      {"manual", TRUE, 3, WAIT_OBJECT_0},
      {"auto", FALSE, 1, WAIT_TIMEOUT},
  };
  for (const Case& c : cases) {
    Handle event(CreateEventW(nullptr, c.manualReset, FALSE, nullptr));
    Waiters waiters(event.get(), 3, 300);
    SetEvent(event.get());
    EXPECT_EQ(waiters.Released(), c.released) << c.name;
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), c.stateAfter) << c.name;
  }
}

TEST(PulseEvent, ReleasesTheWaitersPresentAndLeavesTheEventReset) {
  struct Case {
    const char* name;
    BOOL manualReset;
    int waiting, released;
  };
  const Case cases[] = {
      {"manual, no waiter", TRUE, 0, 0},
      {"manual, two waiters", TRUE, 2, 2},
      {"auto, no waiter", FALSE, 0, 0},
      {"auto, two waiters", FALSE, 2, 1},
  };
  for (const Case& c : cases) {
    Handle event(CreateEventW(nullptr, c.manualReset, FALSE, nullptr));
    Waiters waiters(event.get(), c.waiting, 300);
    EXPECT_TRUE(PulseEvent(event.get())) << c.name;
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << c.name;
    EXPECT_EQ(waiters.Released(), c.released) << c.name;
  }
}

TEST(SetEvent, NeedsTheRightToModifyTheEvent) {
  Handle event(CreateEventW(nullptr, TRUE, FALSE, L"QorTestEventRights"));
  struct Case {
    const char* name;
    DWORD access;
    BOOL setResult;
    DWORD setError;
    DWORD waitResult;
    DWORD waitError;
  };
  const Case cases[] = {
      {"all access", EVENT_ALL_ACCESS, TRUE, 0, WAIT_OBJECT_0, 0},
      {"modify only", EVENT_MODIFY_STATE, TRUE, 0, WAIT_FAILED, ERROR_ACCESS_DENIED},
      {"synchronize only", SYNCHRONIZE, FALSE, ERROR_ACCESS_DENIED, WAIT_TIMEOUT, 0},
      {"generic all", GENERIC_ALL, TRUE, 0, WAIT_OBJECT_0, 0},
  };
  for (const Case& c : cases) {
    ResetEvent(event.get());
    Handle opened(OpenEventW(c.access, FALSE, L"QorTestEventRights"));
    ASSERT_TRUE(opened) << c.name;
    SetLastError(0);
    EXPECT_EQ(SetEvent(opened.get()), c.setResult) << c.name;
    EXPECT_EQ(GetLastError(), c.setError) << c.name;
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(opened.get(), 0), c.waitResult) << c.name;
    EXPECT_EQ(GetLastError(), c.waitError) << c.name;
  }
}

TEST(SetEvent, RejectsHandlesThatAreNoEvent) {
  Handle mutex(CreateMutexW(nullptr, FALSE, nullptr));
  for (auto change : {SetEvent, ResetEvent, PulseEvent}) {
    SetLastError(0);
    EXPECT_FALSE(change(mutex.get()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

}  // namespace
