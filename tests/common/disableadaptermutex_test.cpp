#include "disableadaptermutex.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/sim.h>
#include <sim/sync.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>

#include "log_fixture.h"

namespace {

using qortest::InTemp;
using testing::ElementsAre;

const wchar_t kAdapterId[] = L"{4D36E972-E325-11CE-BFC1-08002BE10318}";
const std::wstring kMutexName = std::wstring(L"QorDisableAdapterMutex") + kAdapterId;

static_assert(!std::is_copy_constructible_v<DisableAdapterMutex> && !std::is_copy_assignable_v<DisableAdapterMutex>,
              "two copies would close one handle twice");

class DisableAdapterMutexTest : public qortest::LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    ASSERT_EQ(Configure(gTAVODebug, L"TAVO", 3), 0);
    m_nHandlesBefore = sim::OpenHandles();
  }
  void TearDown() override {
    EXPECT_EQ(sim::OpenHandles(), m_nHandlesBefore) << "every handle closed once";
    LogTest::TearDown();
  }

  // Whether a party outside the process could take the mutex now.
  static bool FreeForOthers() {
    sim::sync::OtherProcess cOther;
    DWORD dwWait = cOther.HoldMutex(kMutexName, 0);
    cOther.Release(kMutexName);
    return dwWait == WAIT_OBJECT_0;
  }

  size_t m_nHandlesBefore = 0;
};

// A thread of this process that holds the adapter's mutex until told to end; it can
// end without releasing it.
class HoldingThread {
 public:
  explicit HoldingThread(bool bReleaseAtEnd) {
    m_tThread = std::thread([this, bReleaseAtEnd] {
      // An existing mutex ignores the initial-owner flag: wait for it instead.
      HANDLE hMutex = CreateMutexW(nullptr, FALSE, kMutexName.c_str());
      WaitForSingleObject(hMutex, INFINITE);
      Signal(m_bHolding);
      Await(m_bEnd);
      if (bReleaseAtEnd) ReleaseMutex(hMutex);
      CloseHandle(hMutex);
    });
    Await(m_bHolding);
  }
  ~HoldingThread() { End(); }
  void End() {
    if (!m_tThread.joinable()) return;
    Signal(m_bEnd);
    m_tThread.join();
  }

 private:
  void Signal(bool& bFlag) {
    std::lock_guard cLock(m_cLock);
    bFlag = true;
    m_cChanged.notify_all();
  }
  void Await(bool& bFlag) {
    std::unique_lock cLock(m_cLock);
    m_cChanged.wait(cLock, [&] { return bFlag; });
  }

  std::mutex m_cLock;
  std::condition_variable m_cChanged;
  bool m_bHolding = false;
  bool m_bEnd = false;
  std::thread m_tThread;
};

TEST_F(DisableAdapterMutexTest, AFreeMutexIsTakenAndGivenBackByTheDestructor) {
  EXPECT_STREQ(DisableAdapterMutex::DISABLEMUTEX, L"QorDisableAdapterMutex");
  {
    DisableAdapterMutex cMutex(kAdapterId);
    EXPECT_TRUE(cMutex.acquire());
    EXPECT_FALSE(FreeForOthers()) << "named after the adapter, with no separator";
  }
  EXPECT_TRUE(FreeForOthers());
  {
    // Released at once, as the disable does; the destructor's release then fails quietly.
    DisableAdapterMutex cMutex(kAdapterId);
    ASSERT_TRUE(cMutex.acquire());
    cMutex.release();
    EXPECT_TRUE(FreeForOthers());
  }
  EXPECT_TRUE(FreeForOthers());
  EXPECT_EQ(sim::sync::NamedObjects(), 0u);
}

TEST_F(DisableAdapterMutexTest, AMutexHeldElsewhereIsNotTakenUntilItIsLetGo) {
  {
    sim::sync::OtherProcess cDiagnostics;
    ASSERT_EQ(cDiagnostics.HoldMutex(kMutexName), static_cast<DWORD>(WAIT_OBJECT_0));
    DisableAdapterMutex cMutex(kAdapterId);
    for (int nPoll = 0; nPoll < 3; ++nPoll) EXPECT_FALSE(cMutex.acquire()) << "held by another process";
    cDiagnostics.Release(kMutexName);
    EXPECT_TRUE(cMutex.acquire());
  }
  {
    HoldingThread cHolder(true);
    DisableAdapterMutex cMutex(kAdapterId);
    EXPECT_FALSE(cMutex.acquire()) << "held by another thread";
    cHolder.End();
    EXPECT_TRUE(cMutex.acquire());
  }
  EXPECT_TRUE(FreeForOthers());
}

TEST_F(DisableAdapterMutexTest, AnAbandonedMutexIsNoGoAheadAndIsNotLeftHeld) {
  struct Case {
    const char* pszWhat;
    bool bOtherProcess;
  } cases[] = {{"abandoned by another process", true}, {"abandoned by another thread", false}};
  for (const Case& c : cases) {
    DisableAdapterMutex cMutex(kAdapterId);
    if (c.bOtherProcess) {
      sim::sync::OtherProcess cDiagnostics;
      ASSERT_EQ(cDiagnostics.HoldMutex(kMutexName), static_cast<DWORD>(WAIT_OBJECT_0)) << c.pszWhat;
      cDiagnostics.AbandonMutex(kMutexName);
    } else {
      HoldingThread cHolder(false);
    }
    EXPECT_FALSE(cMutex.acquire()) << c.pszWhat;
    EXPECT_TRUE(FreeForOthers()) << c.pszWhat << ": the ownership the wait handed over was given back";
    EXPECT_TRUE(cMutex.acquire()) << c.pszWhat << ": the next poll finds it free";
  }
}

TEST_F(DisableAdapterMutexTest, WithoutAMutexAcquireThrowsAPointerThatTheCallerDeletes) {
  // A name taken by an event cannot name a mutex.
  sim::sync::OtherProcess cOther;
  ASSERT_TRUE(cOther.HoldEvent(kMutexName));
  DisableAdapterMutex cMutex(kAdapterId);
  EXPECT_THAT(Messages(InTemp()), ElementsAre(testing::EndsWith("ERROR: Mutex creation failed: error= 6")));

  // The disable's own handling: catch the pointer, keep its text, delete it.
  auto Disable = [&cMutex]() -> std::string {
    try {
      cMutex.acquire();
    } catch (std::exception* pError) {
      std::string sWhat = pError->what();
      delete pError;
      return sWhat;
    }
    return "no exception";
  };
  EXPECT_EQ(Disable(), "DisableAdapterMutex invalid.");

  // The exact type is std::runtime_error, caught by that pointer type as well.
  std::unique_ptr<std::runtime_error> pCaught;
  try {
    cMutex.acquire();
  } catch (std::runtime_error* pError) {
    pCaught.reset(pError);
  }
  ASSERT_TRUE(pCaught);
  EXPECT_STREQ(pCaught->what(), "DisableAdapterMutex invalid.");
  cMutex.release();
}

}  // namespace
