// The owner a sync object keeps from its creator's token, read back through a handle.
#include <aclapi.h>
#include <gtest/gtest.h>
#include <sim/sim.h>
#include <sim/system.h>
#include <windows.h>

#include <vector>

namespace {

using sim::system::Account;

std::vector<BYTE> SidOf(PSID sid) {
  const auto* bytes = static_cast<const BYTE*>(sid);
  return {bytes, bytes + 8 + 4 * static_cast<size_t>(bytes[1])};
}

std::vector<BYTE> AdministratorsSid() {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID sid = nullptr;
  EXPECT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                       0, &sid));
  std::vector<BYTE> bytes = SidOf(sid);
  FreeSid(sid);
  return bytes;
}

std::vector<BYTE> TokenUserSid() {
  HANDLE token = nullptr;
  EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  std::vector<BYTE> buffer(256);
  DWORD size = 0;
  EXPECT_TRUE(GetTokenInformation(token, TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()), &size));
  CloseHandle(token);
  return SidOf(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

// The owner as GetSecurityInfo gives it; empty when the call fails, with its error.
std::vector<BYTE> OwnerOf(HANDLE object, DWORD* error = nullptr) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD result =
      GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor);
  if (error) *error = result;
  if (result != ERROR_SUCCESS) return {};
  std::vector<BYTE> bytes = owner ? SidOf(owner) : std::vector<BYTE>{};
  EXPECT_EQ(LocalFree(descriptor), nullptr);
  return bytes;
}

TEST(ObjectOwner, IsTheCreatorsTokenOwnerAndStaysWithTheObject) {
  sim::system::SetAccount(Account::ElevatedAdministrator);
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, L"OwnedEvent");
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  EXPECT_EQ(OwnerOf(event), AdministratorsSid());
  EXPECT_EQ(OwnerOf(mutex), AdministratorsSid());

  // Whoever opens it later, the object keeps the owner it was made with.
  sim::system::SetAccount(Account::StandardUser);
  HANDLE opened = OpenEventW(SYNCHRONIZE | READ_CONTROL, FALSE, L"OwnedEvent");
  EXPECT_EQ(OwnerOf(opened), AdministratorsSid());
  HANDLE again = CreateEventW(nullptr, TRUE, FALSE, L"OwnedEvent");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(OwnerOf(again), AdministratorsSid());

  // A user's own object, and an administrator's under User Account Control, are the user's.
  HANDLE users = CreateSemaphoreW(nullptr, 1, 1, L"UsersSemaphore");
  EXPECT_EQ(OwnerOf(users), TokenUserSid());
  sim::system::SetAccount(Account::Administrator);
  HANDLE filtered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(OwnerOf(filtered), TokenUserSid());
  EXPECT_NE(OwnerOf(filtered), AdministratorsSid());

  for (HANDLE h : {event, mutex, opened, again, users, filtered}) EXPECT_TRUE(CloseHandle(h));
}

TEST(ObjectOwner, IsReadOnlyThroughAHandleWithReadControlAndAPlaceForTheDescriptor) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, L"GuardedEvent");
  HANDLE syncOnly = OpenEventW(SYNCHRONIZE, FALSE, L"GuardedEvent");
  DWORD error = 0;
  EXPECT_TRUE(OwnerOf(syncOnly, &error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));

  PSID owner = nullptr;
  EXPECT_EQ(GetSecurityInfo(event, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                            nullptr),
            static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  EXPECT_EQ(GetSecurityInfo(event, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                            &descriptor),
            static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(CloseHandle(syncOnly));
  EXPECT_TRUE(CloseHandle(event));
  EXPECT_EQ(GetSecurityInfo(event, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                            &descriptor),
            static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
