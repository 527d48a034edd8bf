// ExitWindowsEx and InitiateSystemShutdownExW: recorded, and only with SeShutdownPrivilege enabled.
#include <gtest/gtest.h>
#include <sim/system.h>
#include <windows.h>

namespace {

using Kind = sim::system::ShutdownRequest::Kind;

// The usual way to be allowed to restart: enable the one privilege in the process token.
DWORD EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
  TOKEN_PRIVILEGES tp{};
  tp.PrivilegeCount = 1;
  EXPECT_TRUE(LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &tp.Privileges[0].Luid));
  tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  EXPECT_TRUE(AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr));
  DWORD error = GetLastError();
  CloseHandle(token);
  return error;
}

TEST(ExitWindowsEx, RestartIsRecordedOnceThePrivilegeIsEnabled) {
  SetLastError(0);
  EXPECT_FALSE(ExitWindowsEx(EWX_REBOOT, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD));
  EXPECT_TRUE(sim::system::ShutdownRequests().empty());

  EXPECT_EQ(EnableShutdownPrivilege(), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(ExitWindowsEx(EWX_REBOOT, 0));
  auto requests = sim::system::ShutdownRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, Kind::ExitWindows);
  EXPECT_EQ(requests[0].flags, static_cast<UINT>(EWX_REBOOT));
  EXPECT_EQ(requests[0].reason, 0u);
  EXPECT_TRUE(requests[0].reboot);
  EXPECT_FALSE(requests[0].forceAppsClosed);
}

TEST(ExitWindowsEx, WhichRequestsNeedThePrivilege) {
  struct Case {
    const char* name;
    UINT flags;
    bool needsPrivilege;
  } cases[] = {
      {"log off", EWX_LOGOFF, false},
      {"forced log off", EWX_LOGOFF | EWX_FORCE, false},
      {"shut down", EWX_SHUTDOWN, true},
      {"restart", EWX_REBOOT, true},
      {"power off", EWX_POWEROFF, true},
      {"restart with applications", EWX_RESTARTAPPS, true},
      {"forced restart", EWX_REBOOT | EWX_FORCE, true},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(ExitWindowsEx(c.flags, SHTDN_REASON_MAJOR_APPLICATION), !c.needsPrivilege) << c.name;
    if (c.needsPrivilege) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD)) << c.name;
    }
  }
}

TEST(ExitWindowsEx, AnAccountWithoutThePrivilegeCannotRestart) {
  sim::system::SetPrivilege(SE_SHUTDOWN_NAME, false);
  EXPECT_EQ(EnableShutdownPrivilege(), static_cast<DWORD>(ERROR_NOT_ALL_ASSIGNED));
  SetLastError(0);
  EXPECT_FALSE(ExitWindowsEx(EWX_REBOOT, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD));
  EXPECT_TRUE(sim::system::ShutdownRequests().empty());
}

TEST(InitiateSystemShutdownExW, RecordsTheRequestAsGiven) {
  wchar_t message[] = L"Installing updates";
  SetLastError(0);
  EXPECT_FALSE(InitiateSystemShutdownExW(nullptr, message, 30, FALSE, TRUE, SHTDN_REASON_MAJOR_SOFTWARE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD));

  sim::system::SetPrivilege(SE_SHUTDOWN_NAME, true, true);
  wchar_t elsewhere[] = L"\\\\ELSEWHERE";
  EXPECT_FALSE(InitiateSystemShutdownExW(elsewhere, message, 30, FALSE, TRUE, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(RPC_S_SERVER_UNAVAILABLE));

  DWORD reason = SHTDN_REASON_MAJOR_SOFTWARE | SHTDN_REASON_MINOR_INSTALLATION | SHTDN_REASON_FLAG_PLANNED;
  ASSERT_TRUE(InitiateSystemShutdownExW(nullptr, message, 30, TRUE, TRUE, reason));
  auto requests = sim::system::ShutdownRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, Kind::InitiateSystemShutdown);
  EXPECT_EQ(requests[0].message, L"Installing updates");
  EXPECT_EQ(requests[0].timeoutSeconds, 30u);
  EXPECT_TRUE(requests[0].forceAppsClosed);
  EXPECT_TRUE(requests[0].reboot);
  EXPECT_EQ(requests[0].reason, reason);
}

}  // namespace
