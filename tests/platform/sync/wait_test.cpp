// WaitForSingleObject and WaitForMultipleObjects: parameters, wait-any and wait-all,
// time-outs.
#include <sim/clock.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "sync_support.h"

namespace {

using synctest::AwaitWaiters;
using synctest::Handle;
using synctest::MutexOwner;

TEST(WaitForMultipleObjects, RejectsBadParameters) {
  Handle event(CreateEventW(nullptr, TRUE, TRUE, nullptr));
  std::vector<HANDLE> many(MAXIMUM_WAIT_OBJECTS + 1, event.get());
  const HANDLE twice[] = {event.get(), event.get()};
  const HANDLE withBad[] = {event.get(), reinterpret_cast<HANDLE>(0x7770)};
  const HANDLE withNull[] = {event.get(), nullptr};
  struct Case {
    const char* name;
    DWORD count;
    const HANDLE* handles;
    BOOL waitAll;
    DWORD error;
  };
  const Case cases[] = {
      {"no handle", 0, twice, FALSE, ERROR_INVALID_PARAMETER},
      {"more than the maximum", MAXIMUM_WAIT_OBJECTS + 1, many.data(), FALSE, ERROR_INVALID_PARAMETER},
      {"no array", 1, nullptr, FALSE, ERROR_INVALID_PARAMETER},
      {"one object twice, wait for all", 2, twice, TRUE, ERROR_INVALID_PARAMETER},
      {"a handle that is not open", 2, withBad, FALSE, ERROR_INVALID_HANDLE},
      {"a null handle", 2, withNull, TRUE, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.waitAll, 0), WAIT_FAILED) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, many.data(), FALSE, 0), WAIT_OBJECT_0) << "the maximum";
  EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_OBJECT_0) << "one object twice, wait for any";
}

TEST(WaitForSingleObject, RejectsHandlesThatCannotBeWaitedOn) {
  for (HANDLE handle : {static_cast<HANDLE>(nullptr), reinterpret_cast<HANDLE>(0x7770)}) {
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

TEST(WaitForMultipleObjects, WaitForAnyReportsTheLowestSignalledIndex) {
  struct Case {
    const char* name;
    std::array<bool, 3> set;
    DWORD result;
  };
  const Case cases[] = {
      {"none", {false, false, false}, WAIT_TIMEOUT},
      {"last", {false, false, true}, WAIT_OBJECT_0 + 2},
      {"middle and last", {false, true, true}, WAIT_OBJECT_0 + 1},
      {"all", {true, true, true}, WAIT_OBJECT_0},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<Handle>> events;
    HANDLE handles[3];
    for (int i = 0; i < 3; ++i) {
      events.push_back(std::make_unique<Handle>(CreateEventW(nullptr, FALSE, c.set[i], nullptr)));
      handles[i] = events.back()->get();
    }
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), c.result) << c.name;
    // Only the reported auto-reset event was taken.
    for (int i = 0; i < 3; ++i) {
      bool taken = c.result == WAIT_OBJECT_0 + i;
      EXPECT_EQ(WaitForSingleObject(handles[i], 0) == WAIT_OBJECT_0, c.set[i] && !taken) << c.name << " event " << i;
    }
  }
}

TEST(WaitForMultipleObjects, WaitForAnyReportsAnAbandonedMutexByItsIndex) {
  Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  Handle mutex(CreateMutexW(nullptr, FALSE, nullptr));
  MutexOwner(mutex.get()).End(false);
  const HANDLE handles[] = {event.get(), mutex.get()};
  EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), WAIT_ABANDONED_0 + 1);
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

TEST(WaitForMultipleObjects, WaitForAllTakesNothingUntilItTakesEverything) {
  Handle autoEvent(CreateEventW(nullptr, FALSE, TRUE, nullptr));
  Handle semaphore(CreateSemaphoreW(nullptr, 1, 1, nullptr));
  Handle mutex(CreateMutexW(nullptr, FALSE, nullptr));
  Handle gate(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const HANDLE handles[] = {autoEvent.get(), semaphore.get(), mutex.get(), gate.get()};

  EXPECT_EQ(WaitForMultipleObjects(4, handles, TRUE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForMultipleObjects(3, handles, TRUE, 0), WAIT_OBJECT_0) << "the first three were left as they were";
  EXPECT_EQ(WaitForSingleObject(autoEvent.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "taken by wait for all";
  EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "taken by wait for all";
  EXPECT_TRUE(ReleaseMutex(mutex.get())) << "the waiter owns the mutex";
}

TEST(WaitForMultipleObjects, WaitForAllBlocksUntilTheLastObjectIsSignalled) {
  Handle first(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  Handle second(CreateSemaphoreW(nullptr, 0, 1, nullptr));
  Handle mutex(CreateMutexW(nullptr, FALSE, nullptr));
  const HANDLE handles[] = {first.get(), second.get(), mutex.get()};
  MutexOwner owner(mutex.get());
  DWORD result = WAIT_FAILED;
  std::thread waiter([&] {
    result = WaitForMultipleObjects(3, handles, TRUE, INFINITE);
    if (result == WAIT_ABANDONED_0 + 2) ReleaseMutex(mutex.get());
  });
  AwaitWaiters(mutex.get(), 1);
  SetEvent(first.get());
  ReleaseSemaphore(second.get(), 1, nullptr);
  EXPECT_EQ(WaitForSingleObject(second.get(), 0), WAIT_OBJECT_0) << "the waiter took nothing while the mutex was held";
  ReleaseSemaphore(second.get(), 1, nullptr);
  owner.End(false);
  waiter.join();
  EXPECT_EQ(result, WAIT_ABANDONED_0 + 2);
}

TEST(WaitForSingleObject, WaitsOutFiniteTimeOutsInRealTimeEvenOnAFrozenClock) {
  sim::clock::Freeze(SYSTEMTIME{2026, 3, 0, 2, 10, 0, 0, 0});
  Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  DWORD ticks = GetTickCount();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(event.get(), 60), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
  EXPECT_EQ(GetTickCount(), ticks) << "the frozen clock did not move";
}

TEST(WaitForSingleObject, FiniteWaitEndsWhenTheObjectIsSignalled) {
  Handle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  std::thread setter([&] {
    AwaitWaiters(event.get(), 1);
    SetEvent(event.get());
  });
  EXPECT_EQ(WaitForSingleObjectEx(event.get(), 10000, FALSE), WAIT_OBJECT_0);
  setter.join();
  EXPECT_EQ(sim::sync::Waiters(event.get()), 0u);
}

}  // namespace
