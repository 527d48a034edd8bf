// The sim's other process: named objects held, abandoned and released elsewhere.
#include <sim/sim.h>

#include "sync_support.h"

namespace {

using synctest::Handle;

const wchar_t* const kName = L"Global\\QOR2TAVO{6A1F0C2E-0000-4000-8000-00000000C0DE}";

TEST(OtherProcess, HeldMutexIsBusyHereUntilReleased) {
  sim::sync::OtherProcess other;
  ASSERT_EQ(other.HoldMutex(kName), WAIT_OBJECT_0);
  EXPECT_EQ(sim::OpenHandles(), 0u) << "its handles are not this process's";
  Handle mutex(CreateMutexW(nullptr, FALSE, kName));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  other.Release(kName);
  EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(other.HoldMutex(kName, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "now held here";
  EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

TEST(OtherProcess, AbandonedMutexIsReportedToTheNextWaiter) {
  struct Case {
    const char* name;
    bool byEnding;  // the whole process ends, or the one mutex is abandoned
  };
  for (const Case& c : {Case{"abandoned", false}, Case{"process ended", true}}) {
    Handle mutex(CreateMutexW(nullptr, FALSE, L"QorDisableAdapterMutex{00000000-0000-0000-0000-000000000001}"));
    {
      sim::sync::OtherProcess other;
      ASSERT_EQ(other.HoldMutex(L"QorDisableAdapterMutex{00000000-0000-0000-0000-000000000001}"), WAIT_OBJECT_0);
      ASSERT_EQ(other.HoldMutex(L"QorDisableAdapterMutex{00000000-0000-0000-0000-000000000001}"), WAIT_OBJECT_0);
      if (!c.byEnding) other.AbandonMutex(L"QorDisableAdapterMutex{00000000-0000-0000-0000-000000000001}");
    }
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_ABANDONED) << c.name;
    EXPECT_TRUE(ReleaseMutex(mutex.get())) << c.name;
  }
}

TEST(OtherProcess, HeldEventExistsUntilReleased) {
  sim::sync::OtherProcess other;
  EXPECT_TRUE(other.HoldEvent(L"QorEventDifRemove"));
  Handle opened(OpenEventW(EVENT_ALL_ACCESS, FALSE, L"QorEventDifRemove"));
  EXPECT_TRUE(opened);
  EXPECT_EQ(WaitForSingleObject(opened.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(other.SetEvent(L"QorEventDifRemove"));
  EXPECT_EQ(WaitForSingleObject(opened.get(), 0), WAIT_OBJECT_0);
  opened.Close();
  other.Release(L"QorEventDifRemove");
  SetLastError(0);
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, L"QorEventDifRemove"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(other.SetEvent(L"QorEventDifRemove"));
}

TEST(OtherProcess, HeldSemaphoreCanBeTakenAndGivenBack) {
  sim::sync::OtherProcess other;
  ASSERT_TRUE(other.HoldSemaphore(L"Global\\Qor2ApplySemaphore", 1, 1));
  EXPECT_EQ(sim::sync::NamedObjects(), 1u);
  Handle opened(OpenSemaphoreW(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, TRUE, L"Global\\Qor2ApplySemaphore"));
  ASSERT_TRUE(opened);
  EXPECT_EQ(WaitForSingleObject(opened.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(opened.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(ReleaseSemaphore(opened.get(), 1, nullptr));
}

TEST(OtherProcess, NameOfAnotherKindCannotBeHeld) {
  Handle event(CreateEventW(nullptr, TRUE, FALSE, L"Global\\TAVOMULTI"));
  sim::sync::OtherProcess other;
  EXPECT_EQ(other.HoldMutex(L"Global\\TAVOMULTI"), WAIT_FAILED);
  EXPECT_FALSE(other.HoldSemaphore(L"Global\\TAVOMULTI", 1, 1));
  EXPECT_TRUE(other.HoldEvent(L"Global\\TAVOMULTI"));
}

}  // namespace
