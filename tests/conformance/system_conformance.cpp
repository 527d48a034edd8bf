// What the system asks of the machine: its version through ntdll, its processor,
// names and languages, the process token and privileges, the service manager and the
// process heap.
#include <conformance.h>

#include <aclapi.h>

#include <ntstatus.h>
#include <winternl.h>

#include <string>
#include <vector>

namespace {

using RtlGetVersionFunction = NTSTATUS(WINAPI*)(PRTL_OSVERSIONINFOW);

// RtlGetVersion is looked up by name at run time. ntdll is mapped into each Windows process, so
// GetModuleHandleW is enough and there is no module reference to release.
TEST(Machine, TheVersionComesFromNtdll) {
  auto pfnRtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  ASSERT_NE(pfnRtlGetVersion, nullptr);
  OSVERSIONINFOEXW cVersion{};
  // The size tells the function which structure it got. With the size of the shorter
  // OSVERSIONINFOW, wProductType would keep its zero and fall below VER_NT_WORKSTATION, which is
  // 1.
  cVersion.dwOSVersionInfoSize = sizeof(cVersion);
  EXPECT_EQ(pfnRtlGetVersion(reinterpret_cast<PRTL_OSVERSIONINFOW>(&cVersion)), STATUS_SUCCESS);
  EXPECT_GE(cVersion.dwMajorVersion, 6u);
  EXPECT_EQ(cVersion.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_TRUE(cVersion.wProductType >= VER_NT_WORKSTATION && cVersion.wProductType <= VER_NT_SERVER);

  SYSTEM_INFO cInfo{};
  // The native variant describes the machine itself, where GetSystemInfo would describe the
  // emulated x86 processor to a 32-bit process.
  GetNativeSystemInfo(&cInfo);
  EXPECT_EQ(cInfo.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
  EXPECT_GE(cInfo.dwNumberOfProcessors, 1u);
  EXPECT_NE(GetUserDefaultUILanguage(), 0);
}

TEST(Machine, TheComputerNameSaysTheRoomItNeeds) {
  // One character has room for the terminator alone, so no real name fits and the call must take
  // its failure path.
  WCHAR szTiny[1] = L"";
  DWORD cchName = 1;
  // Clearing the last error first makes sure that the code checked below comes from this call and
  // not from an earlier one.
  SetLastError(0);
  EXPECT_FALSE(GetComputerNameW(szTiny, &cchName));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  // The count changes its meaning with the outcome: a failed call leaves the room needed with the
  // terminator, a successful one the length without it. A name of 7 characters gives 8 here and 7
  // after the second call.
  DWORD cchNeeded = cchName;
  EXPECT_GT(cchNeeded, 1u) << "the size with the terminator";

  std::vector<WCHAR> name(cchNeeded);
  cchName = cchNeeded;
  EXPECT_TRUE(GetComputerNameW(name.data(), &cchName));
  EXPECT_EQ(cchName, cchNeeded - 1) << "the length without it";
  EXPECT_EQ(std::wstring(name.data()).size(), cchName);
}

// An object a process creates without a security descriptor gets its token's default
// owner.
TEST(Security, AnObjectBelongsToTheTokensDefaultOwner) {
  SKIP_ON_WINE("Wine gives an object created without a security descriptor no owner");
  HANDLE hToken = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken));
  DWORD cbOwner = 0;
  // The first call has no buffer and fails by design. It only fills cbOwner, which sizes the
  // vector for the real call.
  EXPECT_FALSE(GetTokenInformation(hToken, TokenOwner, nullptr, 0, &cbOwner));
  std::vector<BYTE> owner(cbOwner);
  ASSERT_TRUE(GetTokenInformation(hToken, TokenOwner, owner.data(), cbOwner, &cbOwner));
  CloseHandle(hToken);
  // The SID lies inside the vector's bytes, so the vector must outlive the comparison below. The
  // token handle is no longer needed by then.
  PSID pTokenOwner = reinterpret_cast<TOKEN_OWNER*>(owner.data())->Owner;

  HANDLE hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(hEvent, nullptr);
  PSID pOwner = nullptr;
  PSECURITY_DESCRIPTOR pDescriptor = nullptr;
  // pOwner points into the descriptor that the call allocates, so LocalFree may come only after
  // EqualSid has read it.
  ASSERT_EQ(GetSecurityInfo(hEvent, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &pOwner, nullptr, nullptr, nullptr,
                            &pDescriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_NE(pOwner, nullptr);
  EXPECT_TRUE(EqualSid(pOwner, pTokenOwner));
  LocalFree(pDescriptor);
  CloseHandle(hEvent);
}

// A handle tells the object's owner only when it was opened with READ_CONTROL.
TEST(Security, AnOwnerIsReadOnlyThroughAHandleWithReadControl) {
  // The process id keeps runs at the same time from opening each other's event.
  const std::wstring name = L"QorConformance.Owner." + std::to_wstring(GetCurrentProcessId());
  // The creating handle has full access, so the case opens the event twice more by name, each
  // handle with just the rights it asks for. This one must stay open meanwhile, because the name
  // goes away with the last handle.
  HANDLE hEvent = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(hEvent, nullptr);
  HANDLE hReadControl = OpenEventW(SYNCHRONIZE | READ_CONTROL, FALSE, name.c_str());
  HANDLE hSynchronize = OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
  ASSERT_NE(hReadControl, nullptr);
  ASSERT_NE(hSynchronize, nullptr);
  PSID pOwner = nullptr;
  PSECURITY_DESCRIPTOR pDescriptor = nullptr;
  EXPECT_EQ(GetSecurityInfo(hReadControl, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &pOwner, nullptr, nullptr,
                            nullptr, &pDescriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  LocalFree(pDescriptor);
  // The pointer is reset after the free, so that the null check at the end shows that the refused
  // call returned no descriptor, and does not see the old address.
  pDescriptor = nullptr;
  EXPECT_EQ(GetSecurityInfo(hSynchronize, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &pOwner, nullptr, nullptr,
                            nullptr, &pDescriptor),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(pDescriptor, nullptr);
  CloseHandle(hSynchronize);
  CloseHandle(hReadControl);
  CloseHandle(hEvent);
}

TEST(Security, TokensAnswerSizeQueriesAndPrivilegesAreLookedUp) {
  HANDLE hToken = nullptr;
  // TOKEN_QUERY serves the size query and TOKEN_ADJUST_PRIVILEGES the later AdjustTokenPrivileges.
  // Without the second right that call would fail outright.
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_ADJUST_PRIVILEGES, &hToken));
  DWORD cbUser = 0;
  SetLastError(0);
  EXPECT_FALSE(GetTokenInformation(hToken, TokenUser, nullptr, 0, &cbUser));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_GT(cbUser, 0u);

  LUID luidShutdown{};
  EXPECT_TRUE(LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &luidShutdown));
  LUID luidMissing{};
  SetLastError(0);
  EXPECT_FALSE(LookupPrivilegeValueW(nullptr, L"SeQorConformancePrivilege", &luidMissing));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SUCH_PRIVILEGE));

  TOKEN_PRIVILEGES cPrivileges{};
  cPrivileges.PrivilegeCount = 1;
  cPrivileges.Privileges[0].Luid = luidShutdown;
  cPrivileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  // AdjustTokenPrivileges returns TRUE even when the token lacks the privilege, and only the last
  // error tells the two results apart. Starting from an unrelated error proves that the call also
  // writes ERROR_SUCCESS.
  SetLastError(ERROR_INVALID_DATA);
  EXPECT_TRUE(AdjustTokenPrivileges(hToken, FALSE, &cPrivileges, 0, nullptr, nullptr));
  // The value is saved at once, before another call can overwrite it.
  DWORD dwAdjusted = GetLastError();
  EXPECT_TRUE(dwAdjusted == ERROR_SUCCESS || dwAdjusted == ERROR_NOT_ALL_ASSIGNED) << dwAdjusted;
  CloseHandle(hToken);

  // Both SIDs are built from the same parts, S-1-5-32-544, in separate allocations. EqualSid must
  // therefore compare their contents and not their addresses, and each needs its own FreeSid.
  SID_IDENTIFIER_AUTHORITY cAuthority = SECURITY_NT_AUTHORITY;
  PSID pAdmins = nullptr;
  PSID pSame = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&cAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                                       0, 0, 0, &pAdmins));
  ASSERT_TRUE(AllocateAndInitializeSid(&cAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                                       0, 0, 0, &pSame));
  EXPECT_TRUE(EqualSid(pAdmins, pSame));
  FreeSid(pSame);
  FreeSid(pAdmins);
}

TEST(Services, AMissingServiceDoesNotExist) {
  // The right to connect is enough to open a service by name and needs no administrator.
  SC_HANDLE hManager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  ASSERT_NE(hManager, nullptr);
  SetLastError(0);
  SC_HANDLE hService = OpenServiceW(hManager, L"QorConformanceMissing", SERVICE_QUERY_STATUS);
  EXPECT_EQ(hService, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
  EXPECT_TRUE(CloseServiceHandle(hManager));
}

TEST(Heap, BlocksAreZeroedSizedAndGrown) {
  HANDLE hHeap = GetProcessHeap();
  ASSERT_NE(hHeap, nullptr);
  auto* pBlock = static_cast<BYTE*>(HeapAlloc(hHeap, HEAP_ZERO_MEMORY, 16));
  ASSERT_NE(pBlock, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pBlock[i], 0) << i;
  // HeapSize gives the size that was asked for, not the rounded size of the block behind it.
  EXPECT_EQ(HeapSize(hHeap, 0, pBlock), 16u);
  pBlock[0] = 7;
  // With HEAP_ZERO_MEMORY only the bytes beyond the old size are cleared: byte 0 keeps its 7 while
  // byte 63 reads 0. The block may move, so pBlock must not be used after a successful call.
  auto* pGrown = static_cast<BYTE*>(HeapReAlloc(hHeap, HEAP_ZERO_MEMORY, pBlock, 64));
  ASSERT_NE(pGrown, nullptr);
  EXPECT_EQ(pGrown[0], 7);
  EXPECT_EQ(pGrown[63], 0);
  EXPECT_TRUE(HeapFree(hHeap, 0, pGrown));

  // LMEM_FIXED makes the handle the address of the memory itself. LocalFree returns the handle
  // when it fails, hence the check for null.
  HLOCAL hLocal = LocalAlloc(LMEM_FIXED, 8);
  ASSERT_NE(hLocal, nullptr);
  EXPECT_EQ(LocalFree(hLocal), nullptr) << "a freed block returns null";
}

}  // namespace
