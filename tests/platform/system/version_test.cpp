// RtlGetVersion, GetVersionExW and the processor information, from the profile.
#include <gtest/gtest.h>
#include <sim/faults.h>
#include <sim/system.h>
#include <windows.h>
#include <ntstatus.h>
#include <winternl.h>

#include <string>

namespace {

OSVERSIONINFOEXW Extended() {
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof(v);
  return v;
}

TEST(RtlGetVersion, ReportsTheDefaultMachineAsWindows10Workstation) {
  OSVERSIONINFOEXW v = Extended();
  ASSERT_EQ(RtlGetVersion(reinterpret_cast<PRTL_OSVERSIONINFOW>(&v)), STATUS_SUCCESS);
  EXPECT_EQ(v.dwOSVersionInfoSize, sizeof(OSVERSIONINFOEXW));
  EXPECT_EQ(v.dwMajorVersion, 10u);
  EXPECT_EQ(v.dwMinorVersion, 0u);
  EXPECT_EQ(v.dwBuildNumber, 19045u);
  EXPECT_EQ(v.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_EQ(v.wProductType, VER_NT_WORKSTATION);
}

TEST(RtlGetVersion, FillsOnlyWhatTheSizeFieldAsksFor) {
  OSVERSIONINFOEXW full{};
  full.dwMajorVersion = 6;
  full.dwMinorVersion = 1;
  full.dwBuildNumber = 7601;
  full.dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::wstring(L"Service Pack 1").copy(full.szCSDVersion, 14);
  full.wServicePackMajor = 1;
  full.wProductType = VER_NT_SERVER;
  sim::system::SetVersion(full);

  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  v.wProductType = 0x7E;  // beyond the plain record: must stay untouched
  ASSERT_EQ(RtlGetVersion(reinterpret_cast<PRTL_OSVERSIONINFOW>(&v)), STATUS_SUCCESS);
  EXPECT_EQ(v.dwOSVersionInfoSize, sizeof(OSVERSIONINFOW));
  EXPECT_EQ(v.dwBuildNumber, 7601u);
  EXPECT_EQ(std::wstring(v.szCSDVersion), L"Service Pack 1");
  EXPECT_EQ(v.wProductType, 0x7E);

  v = Extended();
  ASSERT_EQ(RtlGetVersion(reinterpret_cast<PRTL_OSVERSIONINFOW>(&v)), STATUS_SUCCESS);
  EXPECT_EQ(v.wServicePackMajor, 1);
  EXPECT_EQ(v.wProductType, VER_NT_SERVER);
}

TEST(RtlGetVersion, RejectsOtherSizesAndHonoursAnArmedFailure) {
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW) - 1;
  EXPECT_EQ(RtlGetVersion(reinterpret_cast<PRTL_OSVERSIONINFOW>(&v)), STATUS_INVALID_PARAMETER);
  EXPECT_EQ(RtlGetVersion(nullptr), STATUS_INVALID_PARAMETER);

  sim::faults::Fail("RtlGetVersion", static_cast<NTSTATUS>(0xC0000001));
  v = Extended();
  EXPECT_EQ(RtlGetVersion(reinterpret_cast<PRTL_OSVERSIONINFOW>(&v)), static_cast<NTSTATUS>(0xC0000001));
  EXPECT_EQ(v.dwMajorVersion, 0u);
}

TEST(GetVersionExW, ShowsWindows8ToAnUnmanifestedApplicationOnLaterSystems) {
  struct Case {
    const char* name;
    DWORD major, minor, build;
    DWORD seenMajor, seenMinor, seenBuild;
  } cases[] = {
      {"Windows 10", 10, 0, 19045, 6, 2, 9200},
      {"Windows 8.1", 6, 3, 9600, 6, 2, 9200},
      {"Windows 8", 6, 2, 9200, 6, 2, 9200},
      {"Windows 7", 6, 1, 7601, 6, 1, 7601},
  };
  for (const Case& c : cases) {
    sim::system::SetVersion(c.major, c.minor, c.build);
    OSVERSIONINFOEXW v = Extended();
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&v))) << c.name;
    EXPECT_EQ(v.dwMajorVersion, c.seenMajor) << c.name;
    EXPECT_EQ(v.dwMinorVersion, c.seenMinor) << c.name;
    EXPECT_EQ(v.dwBuildNumber, c.seenBuild) << c.name;
  }
  OSVERSIONINFOW bad{};
  bad.dwOSVersionInfoSize = 12;
  SetLastError(0);
  EXPECT_FALSE(GetVersionExW(&bad));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(GetNativeSystemInfo, DescribesTheProfilesProcessor) {
  struct Case {
    const char* name;
    WORD architecture;
    DWORD processorType;
  } cases[] = {
      {"x64", PROCESSOR_ARCHITECTURE_AMD64, PROCESSOR_AMD_X8664},
      {"x86", PROCESSOR_ARCHITECTURE_INTEL, PROCESSOR_INTEL_PENTIUM},
      {"Itanium", PROCESSOR_ARCHITECTURE_IA64, PROCESSOR_INTEL_IA64},
  };
  for (const Case& c : cases) {
    sim::system::SetProcessorArchitecture(c.architecture);
    SYSTEM_INFO native{}, plain{};
    GetNativeSystemInfo(&native);
    GetSystemInfo(&plain);
    EXPECT_EQ(native.wProcessorArchitecture, c.architecture) << c.name;
    EXPECT_EQ(native.dwProcessorType, c.processorType) << c.name;
    EXPECT_EQ(native.dwPageSize, 4096u) << c.name;
    EXPECT_EQ(native.dwAllocationGranularity, 65536u) << c.name;
    EXPECT_GT(native.dwNumberOfProcessors, 0u) << c.name;
    EXPECT_EQ(plain.wProcessorArchitecture, native.wProcessorArchitecture) << c.name;
  }
}

TEST(IsWow64Process, TheProcessRunsNatively) {
  BOOL wow64 = TRUE;
  ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
  EXPECT_FALSE(wow64);
  SetLastError(0);
  EXPECT_FALSE(IsWow64Process(reinterpret_cast<HANDLE>(0x1234), &wow64));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
