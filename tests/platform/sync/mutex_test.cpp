// CreateMutexW, ReleaseMutex and waits on mutexes: ownership by thread, recursion,
// abandonment.
#include <functional>
#include <string>
#include <vector>

#include "sync_support.h"

namespace {

using synctest::Handle;
using synctest::MutexOwner;

struct MutexCase {
  const char* name;
  // Brings the mutex into the state of the case; may keep a holder thread alive.
  std::function<std::unique_ptr<MutexOwner>(HANDLE)> arrange;
  DWORD zeroWait;
  bool callerOwnsAfter;
};

TEST(WaitForSingleObject, MutexStatesWithZeroTimeOut) {
  const std::vector<MutexCase> cases = {
      {"free", [](HANDLE) { return nullptr; }, WAIT_OBJECT_0, true},
      {"held by another thread", [](HANDLE m) { return std::make_unique<MutexOwner>(m); }, WAIT_TIMEOUT, false},
      {"released by its owner",
       [](HANDLE m) {
         MutexOwner(m).End(true);
         return nullptr;
       },
       WAIT_OBJECT_0, true},
      {"abandoned by a thread that ended",
       [](HANDLE m) {
         MutexOwner(m).End(false);
         return nullptr;
       },
       WAIT_ABANDONED, true},
      {"already owned by the caller",
       [](HANDLE m) {
         WaitForSingleObject(m, 0);
         return nullptr;
       },
       WAIT_OBJECT_0, true},
  };
  for (const MutexCase& c : cases) {
    Handle mutex(CreateMutexW(nullptr, FALSE, nullptr));
    ASSERT_TRUE(mutex) << c.name;
    auto holder = c.arrange(mutex.get());
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), c.zeroWait) << c.name;
    EXPECT_EQ(ReleaseMutex(mutex.get()) != FALSE, c.callerOwnsAfter) << c.name;
  }
}

TEST(WaitForSingleObject, AbandonedStateIsReportedOnceOnly) {
  Handle mutex(CreateMutexW(nullptr, FALSE, nullptr));
  MutexOwner(mutex.get()).End(false);
  EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
  EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0) << "second taker after an abandonment";
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

TEST(WaitForSingleObject, BlockedWaiterGetsMutexAbandonedByItsEndingOwner) {
  Handle mutex(CreateMutexW(nullptr, FALSE, nullptr));
  MutexOwner owner(mutex.get());
  owner.Finish(false);
  EXPECT_EQ(WaitForSingleObject(mutex.get(), 10000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

TEST(WaitForSingleObject, BlockedWaiterGetsMutexWhenReleased) {
  Handle mutex(CreateMutexW(nullptr, FALSE, nullptr));
  MutexOwner owner(mutex.get());
  owner.Finish(true);
  EXPECT_EQ(WaitForSingleObject(mutex.get(), INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

TEST(ReleaseMutex, RecursiveOwnershipNeedsOneReleasePerWait) {
  Handle mutex(CreateMutexW(nullptr, TRUE, nullptr));
  ASSERT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
  ASSERT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
  for (int released = 1; released <= 3; ++released) {
    ASSERT_TRUE(ReleaseMutex(mutex.get())) << "release " << released;
    DWORD other = WAIT_FAILED;
    std::thread([&] {
      other = WaitForSingleObject(mutex.get(), 0);
      if (other == WAIT_OBJECT_0) ReleaseMutex(mutex.get());
    }).join();
    EXPECT_EQ(other, released < 3 ? static_cast<DWORD>(WAIT_TIMEOUT) : WAIT_OBJECT_0) << "after release " << released;
  }
}

TEST(ReleaseMutex, FailsForCallersThatDoNotOwnIt) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<MutexOwner>(HANDLE)> arrange;
  };
  const std::vector<Case> cases = {
      {"owned by nobody", [](HANDLE) { return nullptr; }},
      {"owned by another thread", [](HANDLE m) { return std::make_unique<MutexOwner>(m); }},
      {"released once more than taken",
       [](HANDLE m) {
         WaitForSingleObject(m, 0);
         ReleaseMutex(m);
         return nullptr;
       }},
  };
  for (const Case& c : cases) {
    Handle mutex(CreateMutexW(nullptr, FALSE, nullptr));
    auto holder = c.arrange(mutex.get());
    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(mutex.get())) << c.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER)) << c.name;
  }
}

TEST(ReleaseMutex, RejectsHandlesThatAreNoMutex) {
  Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  for (HANDLE handle : {static_cast<HANDLE>(nullptr), event.get(), reinterpret_cast<HANDLE>(0x7770)}) {
    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(handle));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

TEST(CreateMutexW, InitialOwnerIsIgnoredWhenTheNameExists) {
  const wchar_t* name = L"QorTestMutexInitialOwner";
  Handle first(CreateMutexW(nullptr, FALSE, name));
  Handle second(CreateMutexW(nullptr, TRUE, name));
  ASSERT_TRUE(second);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(ReleaseMutex(second.get())) << "the opener was given ownership";

  Handle owned(CreateMutexW(nullptr, TRUE, L"QorTestMutexCreatedOwned"));
  DWORD other = WAIT_FAILED;
  std::thread([&] { other = WaitForSingleObject(owned.get(), 0); }).join();
  EXPECT_EQ(other, static_cast<DWORD>(WAIT_TIMEOUT)) << "the creator does not own it";
  EXPECT_TRUE(ReleaseMutex(owned.get()));
}

TEST(CreateMutexW, OwnershipOutlivesClosedHandlesOfOtherThreads) {
  Handle mutex(CreateMutexW(nullptr, FALSE, L"QorTestMutexShared"));
  {
    Handle opened(OpenMutexW(SYNCHRONIZE, FALSE, L"QorTestMutexShared"));
    MutexOwner(opened.get()).End(false);
  }
  EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

}  // namespace
