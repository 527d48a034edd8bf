// Tokens: opening, reading groups and privileges, adjusting privileges, SIDs.
#include <gtest/gtest.h>
#include <sim/faults.h>
#include <sim/sim.h>
#include <sim/system.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using sim::system::Account;

class ProcessToken : public testing::Test {
 protected:
  void TearDown() override {
    for (HANDLE h : m_opened) EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(sim::OpenHandles(), 0u);
  }

  HANDLE Open(DWORD access = TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY) {
    HANDLE token = nullptr;
    EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), access, &token));
    m_opened.push_back(token);
    return token;
  }

  // The platform's two-call pattern: ask for the size, then read.
  static std::vector<BYTE> Read(HANDLE token, TOKEN_INFORMATION_CLASS cls) {
    DWORD size = 0;
    SetLastError(0);
    EXPECT_FALSE(GetTokenInformation(token, cls, nullptr, 0, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    std::vector<BYTE> buffer(size);
    DWORD read = 0;
    EXPECT_TRUE(GetTokenInformation(token, cls, buffer.data(), size, &read));
    EXPECT_EQ(read, size);
    return buffer;
  }

  static LUID Luid(const wchar_t* name) {
    LUID luid{};
    EXPECT_TRUE(LookupPrivilegeValueW(nullptr, name, &luid)) << name;
    return luid;
  }

  static TOKEN_PRIVILEGES One(const wchar_t* name, DWORD attributes) {
    TOKEN_PRIVILEGES tp{};
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Luid = Luid(name);
    tp.Privileges[0].Attributes = attributes;
    return tp;
  }

  // What the system's administrator test does: an enabled, not deny-only, S-1-5-32-544.
  static bool IsAdministrator(HANDLE token) {
    std::vector<BYTE> groups = Read(token, TokenGroups);
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    EXPECT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                         0, &admins));
    auto* list = reinterpret_cast<TOKEN_GROUPS*>(groups.data());
    bool found = false;
    for (DWORD i = 0; i < list->GroupCount && !found; ++i) {
      const SID_AND_ATTRIBUTES& g = list->Groups[i];
      found = EqualSid(g.Sid, admins) && (g.Attributes & SE_GROUP_ENABLED) && !(g.Attributes & SE_GROUP_USE_FOR_DENY_ONLY);
    }
    EXPECT_EQ(FreeSid(admins), nullptr);
    return found;
  }

  std::vector<HANDLE> m_opened;
};

TEST_F(ProcessToken, AdministratorMembershipAndElevationByAccount) {
  struct Case {
    const char* name;
    Account account;
    bool administrator;
    DWORD elevated;
    TOKEN_ELEVATION_TYPE type;
  } cases[] = {
      {"standard user", Account::StandardUser, false, 0, TokenElevationTypeDefault},
      {"administrator under UAC", Account::Administrator, false, 0, TokenElevationTypeLimited},
      {"elevated administrator", Account::ElevatedAdministrator, true, 1, TokenElevationTypeFull},
  };
  for (const Case& c : cases) {
    sim::system::SetAccount(c.account);
    HANDLE token = Open(TOKEN_QUERY);
    EXPECT_EQ(IsAdministrator(token), c.administrator) << c.name;
    std::vector<BYTE> elevation = Read(token, TokenElevation);
    EXPECT_EQ(reinterpret_cast<TOKEN_ELEVATION*>(elevation.data())->TokenIsElevated, c.elevated) << c.name;
    std::vector<BYTE> type = Read(token, TokenElevationType);
    EXPECT_EQ(*reinterpret_cast<TOKEN_ELEVATION_TYPE*>(type.data()), c.type) << c.name;
  }
}

TEST_F(ProcessToken, DefaultPrivilegesArePresentMostlyDisabled) {
  std::vector<BYTE> buffer = Read(Open(), TokenPrivileges);
  auto* list = reinterpret_cast<TOKEN_PRIVILEGES*>(buffer.data());
  ASSERT_EQ(buffer.size(), offsetof(TOKEN_PRIVILEGES, Privileges) + list->PrivilegeCount * sizeof(LUID_AND_ATTRIBUTES));
  auto attributesOf = [&](const wchar_t* name) -> long long {
    LUID luid = Luid(name);
    for (DWORD i = 0; i < list->PrivilegeCount; ++i)
      if (list->Privileges[i].Luid.LowPart == luid.LowPart) return list->Privileges[i].Attributes;
    return -1;
  };
  EXPECT_EQ(attributesOf(SE_SHUTDOWN_NAME), 0);
  EXPECT_EQ(attributesOf(SE_DEBUG_NAME), 0);
  EXPECT_EQ(attributesOf(SE_CHANGE_NOTIFY_NAME), SE_PRIVILEGE_ENABLED | SE_PRIVILEGE_ENABLED_BY_DEFAULT);
  EXPECT_EQ(attributesOf(SE_TCB_NAME), -1);
}

TEST_F(ProcessToken, AdjustEnablesHeldPrivilegesAndReportsOthers) {
  struct Case {
    const char* name;
    Account account;
    const wchar_t* privilege;
    DWORD error;
    std::optional<bool> after;
  } cases[] = {
      {"administrator enables shutdown", Account::ElevatedAdministrator, SE_SHUTDOWN_NAME, ERROR_SUCCESS, true},
      {"administrator enables debug", Account::ElevatedAdministrator, SE_DEBUG_NAME, ERROR_SUCCESS, true},
      {"user enables shutdown", Account::StandardUser, SE_SHUTDOWN_NAME, ERROR_SUCCESS, true},
      {"user asks for debug", Account::StandardUser, SE_DEBUG_NAME, ERROR_NOT_ALL_ASSIGNED, std::nullopt},
      {"nobody holds tcb", Account::ElevatedAdministrator, SE_TCB_NAME, ERROR_NOT_ALL_ASSIGNED, std::nullopt},
  };
  for (const Case& c : cases) {
    sim::system::SetAccount(c.account);
    TOKEN_PRIVILEGES tp = One(c.privilege, SE_PRIVILEGE_ENABLED);
    SetLastError(0xDEAD);
    EXPECT_TRUE(AdjustTokenPrivileges(Open(), FALSE, &tp, 0, nullptr, nullptr)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
    EXPECT_EQ(sim::system::PrivilegeEnabled(c.privilege), c.after) << c.name;
  }
}

TEST_F(ProcessToken, EnablingEveryHeldPrivilegeSucceedsFully) {
  HANDLE token = Open();
  std::vector<BYTE> buffer = Read(token, TokenPrivileges);
  auto* list = reinterpret_cast<TOKEN_PRIVILEGES*>(buffer.data());
  for (DWORD i = 0; i < list->PrivilegeCount; ++i) list->Privileges[i].Attributes |= SE_PRIVILEGE_ENABLED;
  SetLastError(0xDEAD);
  ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, list, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  for (const wchar_t* name : {SE_SHUTDOWN_NAME, SE_DEBUG_NAME, SE_BACKUP_NAME, SE_CHANGE_NOTIFY_NAME})
    EXPECT_EQ(sim::system::PrivilegeEnabled(name), true) << name;
}

TEST_F(ProcessToken, PreviousStateListsOnlyWhatChanged) {
  HANDLE token = Open();
  TOKEN_PRIVILEGES tp{};
  DWORD needed = 0;
  // Too small: nothing changes, and the needed size is told.
  TOKEN_PRIVILEGES request = One(SE_SHUTDOWN_NAME, SE_PRIVILEGE_ENABLED);
  SetLastError(0);
  EXPECT_FALSE(AdjustTokenPrivileges(token, FALSE, &request, 2, &tp, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(needed, sizeof(TOKEN_PRIVILEGES));
  EXPECT_EQ(sim::system::PrivilegeEnabled(SE_SHUTDOWN_NAME), false);

  // The same record as new and previous state, as callers often pass it.
  ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &request, sizeof(request), &request, &needed));
  EXPECT_EQ(request.PrivilegeCount, 1u);
  EXPECT_EQ(request.Privileges[0].Attributes, 0u);
  EXPECT_EQ(sim::system::PrivilegeEnabled(SE_SHUTDOWN_NAME), true);

  // Enabling what is enabled already changes nothing, so nothing is listed.
  request = One(SE_SHUTDOWN_NAME, SE_PRIVILEGE_ENABLED);
  ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &request, sizeof(tp), &tp, &needed));
  EXPECT_EQ(tp.PrivilegeCount, 0u);
  EXPECT_EQ(needed, offsetof(TOKEN_PRIVILEGES, Privileges));
}

TEST_F(ProcessToken, DisableAllAndRemove) {
  HANDLE token = Open();
  ASSERT_TRUE(AdjustTokenPrivileges(token, TRUE, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(sim::system::PrivilegeEnabled(SE_CHANGE_NOTIFY_NAME), false);

  TOKEN_PRIVILEGES remove = One(SE_DEBUG_NAME, SE_PRIVILEGE_REMOVED | SE_PRIVILEGE_ENABLED);
  ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &remove, 0, nullptr, nullptr));
  EXPECT_EQ(sim::system::PrivilegeEnabled(SE_DEBUG_NAME), std::nullopt);
  TOKEN_PRIVILEGES again = One(SE_DEBUG_NAME, SE_PRIVILEGE_ENABLED);
  ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &again, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ALL_ASSIGNED));
}

TEST_F(ProcessToken, EveryHandleSeesTheOneProcessToken) {
  TOKEN_PRIVILEGES tp = One(SE_SHUTDOWN_NAME, SE_PRIVILEGE_ENABLED);
  ASSERT_TRUE(AdjustTokenPrivileges(Open(TOKEN_ADJUST_PRIVILEGES), FALSE, &tp, 0, nullptr, nullptr));
  std::vector<BYTE> buffer = Read(Open(TOKEN_QUERY), TokenPrivileges);
  auto* list = reinterpret_cast<TOKEN_PRIVILEGES*>(buffer.data());
  bool enabled = false;
  for (DWORD i = 0; i < list->PrivilegeCount; ++i)
    if (list->Privileges[i].Luid.LowPart == tp.Privileges[0].Luid.LowPart)
      enabled = list->Privileges[i].Attributes & SE_PRIVILEGE_ENABLED;
  EXPECT_TRUE(enabled);
}

TEST_F(ProcessToken, AccessRightsOfTheHandleAreChecked) {
  TOKEN_PRIVILEGES tp = One(SE_SHUTDOWN_NAME, SE_PRIVILEGE_ENABLED);
  TOKEN_PRIVILEGES previous{};
  DWORD size = 0;
  struct Case {
    const char* name;
    DWORD access;
    bool adjust, adjustWithPrevious, query;
  } cases[] = {
      {"query only", TOKEN_QUERY, false, false, true},
      {"adjust only", TOKEN_ADJUST_PRIVILEGES, true, false, false},
      {"both", TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, true, true, true},
      {"generic read", GENERIC_READ, false, false, true},
      {"everything", TOKEN_ALL_ACCESS, true, true, true},
  };
  for (const Case& c : cases) {
    HANDLE token = Open(c.access);
    SetLastError(0);
    EXPECT_EQ(AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr), c.adjust) << c.name;
    if (!c.adjust) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << c.name;
    }
    EXPECT_EQ(AdjustTokenPrivileges(token, FALSE, &tp, sizeof(previous), &previous, &size), c.adjustWithPrevious)
        << c.name;
    SetLastError(0);
    GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
    EXPECT_EQ(GetLastError() != ERROR_ACCESS_DENIED, c.query) << c.name;
  }
}

TEST_F(ProcessToken, HandlesThatAreNoTokens) {
  DWORD size = 0;
  HANDLE token = nullptr;
  SetLastError(0);
  EXPECT_FALSE(GetTokenInformation(reinterpret_cast<HANDLE>(0x4444), TokenGroups, nullptr, 0, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(OpenProcessToken(reinterpret_cast<HANDLE>(0x4444), TOKEN_QUERY, &token));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // No thread impersonates, so a thread has no token of its own.
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_TOKEN));
  sim::faults::Fail("OpenProcessToken", ERROR_ACCESS_DENIED);
  EXPECT_FALSE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(LookupPrivilegeValueW, KnownNamesHaveThePlatformsNumbers) {
  struct Case {
    LPCWSTR system;
    LPCWSTR name;
    BOOL ok;
    DWORD error;
    DWORD low;
  } cases[] = {
      {nullptr, SE_SHUTDOWN_NAME, TRUE, 0, 19},
      {nullptr, SE_DEBUG_NAME, TRUE, 0, 20},
      {nullptr, SE_CHANGE_NOTIFY_NAME, TRUE, 0, 23},
      {nullptr, L"seshutdownprivilege", TRUE, 0, 19},
      {L"", SE_BACKUP_NAME, TRUE, 0, 17},
      {L"\\\\WIN-HOST", SE_RESTORE_NAME, TRUE, 0, 18},
      {nullptr, L"SeNoSuchPrivilege", FALSE, ERROR_NO_SUCH_PRIVILEGE, 0},
      {L"\\\\ELSEWHERE", SE_SHUTDOWN_NAME, FALSE, RPC_S_SERVER_UNAVAILABLE, 0},
  };
  for (const Case& c : cases) {
    LUID luid{};
    SetLastError(0);
    EXPECT_EQ(LookupPrivilegeValueW(c.system, c.name, &luid), c.ok) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
    EXPECT_EQ(luid.LowPart, c.low) << c.name;
    EXPECT_EQ(luid.HighPart, 0) << c.name;
  }
}

TEST(Sid, AllocateCompareFree) {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr, admins2 = nullptr, users = nullptr, tooLong = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, 32, 544, 0, 0, 0, 0, 0, 0, &admins));
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, 32, 544, 9, 9, 9, 9, 9, 9, &admins2));
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, 32, 545, 0, 0, 0, 0, 0, 0, &users));
  auto* sid = static_cast<SID*>(admins);
  EXPECT_EQ(sid->Revision, SID_REVISION);
  EXPECT_EQ(sid->SubAuthorityCount, 2);
  EXPECT_EQ(sid->IdentifierAuthority.Value[5], 5);
  EXPECT_TRUE(EqualSid(admins, admins2)) << "sub-authorities past the count take no part";
  EXPECT_FALSE(EqualSid(admins, users));
  SetLastError(0);
  EXPECT_FALSE(AllocateAndInitializeSid(&nt, 9, 0, 0, 0, 0, 0, 0, 0, 0, &tooLong));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(FreeSid(admins), nullptr);
  EXPECT_EQ(FreeSid(admins2), nullptr);
  EXPECT_EQ(FreeSid(users), nullptr);
}

}  // namespace
