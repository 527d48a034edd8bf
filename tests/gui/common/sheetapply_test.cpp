// The restart after a tab's change: the sheet's OK press, the wait for the sheet to go
// (on a frozen clock, so that the 20 s bound passes at once) and the restart request.
#include <gtest/gtest.h>
#include <prsht.h>
#include <sim/clock.h>
#include <sim/faults.h>
#include <sim/sync.h>
#include <sim/system.h>
#include <sim/user32.h>

#include <optional>

#include "recording_windows.h"
#include "sheetapply.h"

namespace {

using sim::system::ShutdownRequest;

class SheetApplyTest : public testing::Test {
 protected:
  void SetUp() override {
    sim::clock::Freeze(SYSTEMTIME{2026, 12, 1, 28, 9, 0, 0, 0});
    m_ullStart = GetTickCount64();
  }
  void TearDown() override {
    EXPECT_TRUE(sim::sync::JoinThreads(5000)) << "the waiting thread still runs";
    EXPECT_TRUE(sim::user32::MessageBoxes().empty()) << "nothing is shown to the user";
  }

  // Waits for the thread, then: the one restart requested, or none.
  std::optional<ShutdownRequest> Restart() {
    EXPECT_TRUE(sim::sync::JoinThreads(5000));
    std::vector<ShutdownRequest> requests = sim::system::ShutdownRequests();
    EXPECT_LE(requests.size(), 1u);
    if (requests.empty()) return std::nullopt;
    return requests.front();
  }
  ULONGLONG ElapsedMs() const { return GetTickCount64() - m_ullStart; }

  wintest::RecordingClass m_class{L"TestSheet"};
  ULONGLONG m_ullStart = 0;
};

void ExpectNormalReboot(const std::optional<ShutdownRequest>& request) {
  ASSERT_TRUE(request.has_value()) << "no restart was requested";
  EXPECT_EQ(request->kind, ShutdownRequest::Kind::ExitWindows);
  EXPECT_EQ(request->flags, static_cast<UINT>(EWX_REBOOT));
  EXPECT_EQ(request->reason, 0u);
  EXPECT_FALSE(request->forceAppsClosed);
  EXPECT_EQ(sim::system::PrivilegeEnabled(SE_SHUTDOWN_NAME), std::optional<bool>(true));
}

TEST_F(SheetApplyTest, PressingOkClosesTheSheetAndTheRestartFollowsAtOnce) {
  wintest::OwnedWindow sheet(m_class.Create());
  m_class.Answer(PSM_PRESSBUTTON, [](HWND hwnd, WPARAM, LPARAM) {
    DestroyWindow(hwnd);
    return LRESULT{0};
  });
  ASSERT_EQ(sim::system::PrivilegeEnabled(SE_SHUTDOWN_NAME), std::optional<bool>(false));

  ApplyTaVoSettings(sheet, true);
  // The press is synchronous: the sheet has gone before the call returns.
  EXPECT_FALSE(IsWindow(sheet));
  std::vector<wintest::Recorded> presses;
  for (const wintest::Recorded& r : m_class.Log())
    if (r.message == PSM_PRESSBUTTON) presses.push_back(r);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].wParam, static_cast<WPARAM>(PSBTN_OK));

  ExpectNormalReboot(Restart());
  EXPECT_LT(ElapsedMs(), 1000u);
}

TEST_F(SheetApplyTest, ASheetThatStaysOpenIsWaitedForTwentySecondsThenTheMachineRestarts) {
  wintest::OwnedWindow sheet(m_class.Create());
  ApplyTaVoSettings(sheet, false);
  ExpectNormalReboot(Restart());
  EXPECT_TRUE(IsWindow(sheet));
  EXPECT_TRUE(m_class.MessagesOf(sheet, {PSM_PRESSBUTTON}).empty()) << "OK was not to be pressed";
  EXPECT_GE(ElapsedMs(), 20000u);
  EXPECT_LE(ElapsedMs(), 20200u);
}

TEST_F(SheetApplyTest, ASheetAlreadyGoneGetsTheRestartAtOnce) {
  HWND gone = m_class.Create();
  DestroyWindow(gone);
  ApplyTaVoSettings(gone, true);
  ExpectNormalReboot(Restart());
  EXPECT_EQ(ElapsedMs(), 0u) << "the first look finds no window";
}

TEST_F(SheetApplyTest, ARefusedPrivilegeOrThreadLeavesTheMachineRunningWithoutAWord) {
  HWND gone = m_class.Create();
  DestroyWindow(gone);
  sim::system::SetPrivilege(SE_SHUTDOWN_NAME, false);
  ApplyTaVoSettings(gone, false);
  EXPECT_FALSE(Restart().has_value());

  sim::system::SetPrivilege(SE_SHUTDOWN_NAME, true);
  sim::faults::Fail("CreateThread", 0);
  ApplyTaVoSettings(gone, false);
  EXPECT_FALSE(Restart().has_value());
}

}  // namespace
