// Critical sections: recursive for their owner, exclusive against other threads.
#include <atomic>
#include <vector>

#include "sync_support.h"

namespace {

// A section that is initialised for the test and deleted after it.
struct Section {
  CRITICAL_SECTION cs;
  Section() { InitializeCriticalSection(&cs); }
  ~Section() { DeleteCriticalSection(&cs); }
};

BOOL TryFromAnotherThread(CRITICAL_SECTION* cs) {
  BOOL entered = FALSE;
  std::thread([&] {
    entered = TryEnterCriticalSection(cs);
    if (entered) LeaveCriticalSection(cs);
  }).join();
  return entered;
}

TEST(TryEnterCriticalSection, FailsForOtherThreadsUntilTheOwnerHasLeftEveryLevel) {
  Section section;
  EXPECT_TRUE(TryFromAnotherThread(&section.cs)) << "free";
  EnterCriticalSection(&section.cs);
  EXPECT_TRUE(TryEnterCriticalSection(&section.cs)) << "the owner enters again";
  EnterCriticalSection(&section.cs);
  for (int left = 1; left <= 3; ++left) {
    LeaveCriticalSection(&section.cs);
    EXPECT_EQ(TryFromAnotherThread(&section.cs), left == 3 ? TRUE : FALSE) << "after leaving " << left << " of 3";
  }
}

TEST(EnterCriticalSection, BlocksAnotherThreadUntilTheOwnerLeaves) {
  Section section;
  EnterCriticalSection(&section.cs);
  std::atomic<bool> entered{false};
  std::thread other([&] {
    EnterCriticalSection(&section.cs);
    entered = true;
    LeaveCriticalSection(&section.cs);
  });
  Sleep(50);
  EXPECT_FALSE(entered) << "entered while the owner held the section";
  LeaveCriticalSection(&section.cs);
  other.join();
  EXPECT_TRUE(entered);
}

TEST(EnterCriticalSection, KeepsOneThreadInsideAtATime) {
  CRITICAL_SECTION cs;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  int inside = 0, most = 0, total = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        EnterCriticalSection(&cs);
        most = std::max(most, ++inside);
        ++total;
        --inside;
        LeaveCriticalSection(&cs);
      }
    });
  for (std::thread& t : threads) t.join();
  DeleteCriticalSection(&cs);
  EXPECT_EQ(most, 1);
  EXPECT_EQ(total, 8000);
}

}  // namespace
