// CreateSemaphoreW and ReleaseSemaphore: counts, the maximum, access rights.
#include "sync_support.h"

namespace {

using synctest::Handle;

// How many zero-time waits the semaphore lets through now (each takes one).
LONG Drain(HANDLE semaphore) {
  LONG taken = 0;
  while (WaitForSingleObject(semaphore, 0) == WAIT_OBJECT_0) ++taken;
  return taken;
}

TEST(CreateSemaphoreW, CountsMustLieWithinTheMaximum) {
  struct Case {
    LONG initial, maximum;
    bool created;
  };
  const Case cases[] = {
      {0, 1, true}, {1, 1, true}, {3, 5, true}, {-1, 1, false}, {2, 1, false}, {0, 0, false}, {0, -1, false},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    Handle semaphore(CreateSemaphoreW(nullptr, c.initial, c.maximum, nullptr));
    EXPECT_EQ(static_cast<bool>(semaphore), c.created) << c.initial << "/" << c.maximum;
    if (semaphore)
      EXPECT_EQ(Drain(semaphore.get()), c.initial) << c.initial << "/" << c.maximum;
    else
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.initial << "/" << c.maximum;
  }
}

TEST(ReleaseSemaphore, AddsUpToTheMaximumAndReportsThePreviousCount) {
  struct Case {
    LONG initial, maximum, release;
    BOOL result;
    DWORD error;
    LONG previous, countAfter;
  };
  const Case cases[] = {
      {0, 1, 1, TRUE, 0, 0, 1},
      {1, 3, 2, TRUE, 0, 1, 3},
      {1, 1, 1, FALSE, ERROR_TOO_MANY_POSTS, -7, 1},
      {2, 3, 2, FALSE, ERROR_TOO_MANY_POSTS, -7, 2},
      {0, 1, 0, FALSE, ERROR_INVALID_PARAMETER, -7, 0},
      {0, 1, -1, FALSE, ERROR_INVALID_PARAMETER, -7, 0},
  };
  for (const Case& c : cases) {
    Handle semaphore(CreateSemaphoreW(nullptr, c.initial, c.maximum, nullptr));
    LONG previous = -7;
    SetLastError(0);
    EXPECT_EQ(ReleaseSemaphore(semaphore.get(), c.release, &previous), c.result) << c.initial << "+" << c.release;
    EXPECT_EQ(GetLastError(), c.error) << c.initial << "+" << c.release;
    EXPECT_EQ(previous, c.previous) << c.initial << "+" << c.release;
    EXPECT_EQ(Drain(semaphore.get()), c.countAfter) << c.initial << "+" << c.release;
  }
}

TEST(ReleaseSemaphore, WakesAsManyWaitersAsItAdds) {
  Handle semaphore(CreateSemaphoreW(nullptr, 0, 10, nullptr));
  std::atomic<int> through{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i)
    threads.emplace_back([&] {
      if (WaitForSingleObject(semaphore.get(), 300) == WAIT_OBJECT_0) ++through;
    });
  synctest::AwaitWaiters(semaphore.get(), 3);
  EXPECT_TRUE(ReleaseSemaphore(semaphore.get(), 2, nullptr));
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(through, 2);
  EXPECT_EQ(Drain(semaphore.get()), 0);
}

TEST(ReleaseSemaphore, NeedsTheRightToModifyTheSemaphore) {
  Handle semaphore(CreateSemaphoreW(nullptr, 0, 2, L"QorTestSemaphoreRights"));
  Handle waitOnly(OpenSemaphoreW(SYNCHRONIZE, FALSE, L"QorTestSemaphoreRights"));
  Handle waitAndRelease(OpenSemaphoreW(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE, L"QorTestSemaphoreRights"));
  SetLastError(0);
  EXPECT_FALSE(ReleaseSemaphore(waitOnly.get(), 1, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(ReleaseSemaphore(waitAndRelease.get(), 1, nullptr));
  EXPECT_EQ(WaitForSingleObject(waitOnly.get(), 0), WAIT_OBJECT_0);
}

TEST(ReleaseSemaphore, RejectsHandlesThatAreNoSemaphore) {
  Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  SetLastError(0);
  EXPECT_FALSE(ReleaseSemaphore(event.get(), 1, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
