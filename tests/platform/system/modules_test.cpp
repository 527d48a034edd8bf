// The version and processor functions are found the way the system looks them up:
// by name in ntdll and kernel32, which every process has mapped.
#include <gtest/gtest.h>
#include <sim/system.h>
#include <windows.h>
#include <ntstatus.h>
#include <winternl.h>

namespace {

using RtlGetVersionFunction = NTSTATUS(NTAPI*)(PRTL_OSVERSIONINFOW);
using GetNativeSystemInfoFunction = void(WINAPI*)(LPSYSTEM_INFO);

TEST(SystemLibraries, RtlGetVersionIsFoundInNtdll) {
  sim::system::SetVersion(6, 3, 9600, VER_NT_SERVER);
  for (const wchar_t* name : {L"ntdll", L"ntdll.dll", L"NTDLL.DLL"}) {
    HMODULE ntdll = GetModuleHandleW(name);
    ASSERT_NE(ntdll, nullptr) << name;
    auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    ASSERT_NE(rtlGetVersion, nullptr) << name;
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    ASSERT_EQ(rtlGetVersion(reinterpret_cast<PRTL_OSVERSIONINFOW>(&version)), STATUS_SUCCESS) << name;
    EXPECT_EQ(version.dwMajorVersion, 6u) << name;
    EXPECT_EQ(version.dwMinorVersion, 3u) << name;
    EXPECT_EQ(version.wProductType, VER_NT_SERVER) << name;
  }
  HMODULE loaded = LoadLibraryW(L"ntdll.dll");
  EXPECT_EQ(loaded, GetModuleHandleW(L"ntdll"));
  EXPECT_TRUE(FreeLibrary(loaded));
  EXPECT_NE(GetModuleHandleW(L"ntdll"), nullptr) << "a library of every process stays mapped";
}

TEST(SystemLibraries, GetNativeSystemInfoIsFoundInKernel32) {
  sim::system::SetProcessorArchitecture(PROCESSOR_ARCHITECTURE_IA64);
  HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  ASSERT_NE(kernel32, nullptr);
  auto getNativeSystemInfo = reinterpret_cast<GetNativeSystemInfoFunction>(
      reinterpret_cast<void*>(GetProcAddress(kernel32, "GetNativeSystemInfo")));
  ASSERT_NE(getNativeSystemInfo, nullptr);
  SYSTEM_INFO info{};
  getNativeSystemInfo(&info);
  EXPECT_EQ(info.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_IA64);
}

}  // namespace
