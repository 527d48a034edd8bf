#include "ostype.h"

#include <gtest/gtest.h>
#include <sim/faults.h>
#include <sim/loader.h>
#include <sim/registry.h>
#include <sim/sim.h>
#include <sim/system.h>
#include <winternl.h>

#include <string>
#include <vector>

#include "helper_fixture.h"

namespace {

using qortest::kModuleKeyPath;

constexpr WORD kX86 = PROCESSOR_ARCHITECTURE_INTEL;
constexpr WORD kX64 = PROCESSOR_ARCHITECTURE_AMD64;
constexpr WORD kIA64 = PROCESSOR_ARCHITECTURE_IA64;
constexpr BYTE kWorkstation = VER_NT_WORKSTATION;
constexpr BYTE kServer = VER_NT_SERVER;
constexpr BYTE kController = VER_NT_DOMAIN_CONTROLLER;

void SetMachine(DWORD dwMajor, DWORD dwMinor, BYTE bProductType, WORD wArchitecture,
                DWORD dwPlatform = VER_PLATFORM_WIN32_NT, DWORD dwBuild = 1000) {
  OSVERSIONINFOEXW osVersion{};
  osVersion.dwMajorVersion = dwMajor;
  osVersion.dwMinorVersion = dwMinor;
  osVersion.dwBuildNumber = dwBuild;
  osVersion.dwPlatformId = dwPlatform;
  osVersion.wProductType = bProductType;
  sim::system::SetVersion(osVersion);
  sim::system::SetProcessorArchitecture(wArchitecture);
}

TEST(OSTypeTest, EachVersionEditionAndProcessorHasItsNumber) {
  struct Case {
    DWORD dwMajor;
    DWORD dwMinor;
    BYTE bProductType;
    WORD wArchitecture;
    DWORD dwPlatform;
    int nType;
  } cases[] = {
      {5, 1, kWorkstation, kX86, VER_PLATFORM_WIN32_NT, 7},
      {5, 1, kWorkstation, kX86, VER_PLATFORM_WIN32_WINDOWS, 0},
      {5, 2, kWorkstation, kX64, VER_PLATFORM_WIN32_NT, 9},
      {5, 2, kWorkstation, kIA64, VER_PLATFORM_WIN32_NT, 8},
      {5, 2, kWorkstation, kX86, VER_PLATFORM_WIN32_NT, 0},
      {5, 2, kServer, kX64, VER_PLATFORM_WIN32_NT, 12},
      {5, 2, kController, kIA64, VER_PLATFORM_WIN32_NT, 11},
      {5, 2, kServer, kX86, VER_PLATFORM_WIN32_NT, 10},
      {5, 2, kServer, kX64, VER_PLATFORM_WIN32_WINDOWS, 0},
      {5, 2, 0, kX64, VER_PLATFORM_WIN32_NT, 0},
      {6, 0, kWorkstation, kX64, VER_PLATFORM_WIN32_NT, 14},
      {6, 0, kWorkstation, kIA64, VER_PLATFORM_WIN32_NT, 13},
      {6, 0, kServer, kX64, VER_PLATFORM_WIN32_NT, 16},
      {6, 0, kServer, kIA64, VER_PLATFORM_WIN32_NT, 17},
      {6, 0, kController, kX86, VER_PLATFORM_WIN32_NT, 15},
      {6, 0, 0, kX86, VER_PLATFORM_WIN32_NT, 0},
      {6, 1, kWorkstation, kX64, VER_PLATFORM_WIN32_NT, 19},
      {6, 1, kWorkstation, kX86, VER_PLATFORM_WIN32_NT, 18},
      {6, 1, kServer, kX64, VER_PLATFORM_WIN32_NT, 20},
      {6, 1, kServer, kIA64, VER_PLATFORM_WIN32_NT, 21},
      {6, 1, kServer, kX86, VER_PLATFORM_WIN32_NT, 0},
      {6, 2, kWorkstation, kX86, VER_PLATFORM_WIN32_NT, 22},
      {6, 2, kServer, kIA64, VER_PLATFORM_WIN32_NT, 22},
      {6, 2, kWorkstation, kX64, VER_PLATFORM_WIN32_NT, 23},
      {6, 2, kServer, kX64, VER_PLATFORM_WIN32_NT, 24},
      {6, 3, kServer, kX86, VER_PLATFORM_WIN32_NT, 25},
      {6, 3, kWorkstation, kX64, VER_PLATFORM_WIN32_NT, 26},
      {6, 3, kController, kX64, VER_PLATFORM_WIN32_NT, 27},
      {10, 0, kWorkstation, kX86, VER_PLATFORM_WIN32_NT, 28},
      {10, 0, kWorkstation, kX64, VER_PLATFORM_WIN32_NT, 29},
      {10, 0, kServer, kX64, VER_PLATFORM_WIN32_NT, 30},
      {10, 1, kWorkstation, kX64, VER_PLATFORM_WIN32_NT, 0},
      {6, 4, kWorkstation, kX64, VER_PLATFORM_WIN32_NT, 0},
      {4, 0, kWorkstation, kX86, VER_PLATFORM_WIN32_NT, 0},
  };
  for (const Case& c : cases) {
    SetMachine(c.dwMajor, c.dwMinor, c.bProductType, c.wArchitecture, c.dwPlatform);
    COSType cOS;
    COSType& rVirtual = cOS;
    EXPECT_EQ(rVirtual.GetOSType(), c.nType) << c.dwMajor << "." << c.dwMinor << " product type "
                                             << int(c.bProductType) << " architecture " << c.wArchitecture
                                             << " platform " << c.dwPlatform;
  }
}

TEST(OSTypeTest, AVersionThatCannotBeReadIsType0) {
  sim::faults::Fail("RtlGetVersion", static_cast<long long>(STATUS_INVALID_PARAMETER));
  COSType cOS;
  EXPECT_EQ(cOS.GetOSType(), 0);
  EXPECT_FALSE(cOS.IsVistaOrLater());
  EXPECT_FALSE(cOS.IsWin10());
  EXPECT_TRUE(cOS.IsAMD64()) << "the processor is read apart from the version";
}

TEST(OSTypeTest, NamedTestsOfVersionsAndEditions) {
  struct Case {
    const char* pszWhat;
    DWORD dwMajor;
    DWORD dwMinor;
    BYTE bProductType;
    WORD wArchitecture;
    bool bVista, bWin7, bWin8, bServer2012OrLater, bServer2008, bServer2008R2, bWin8OrServer2012, bServer2012x64,
        bWin10;
  } cases[] = {
      {"Vista x86", 6, 0, kWorkstation, kX86, true, false, false, false, false, false, false, false, false},
      {"Server 2008 IA-64", 6, 0, kServer, kIA64, true, false, false, false, true, false, false, false, false},
      {"Windows 7 x64", 6, 1, kWorkstation, kX64, true, true, false, false, false, false, false, false, false},
      {"Server 2008 R2 x64", 6, 1, kServer, kX64, true, true, false, false, false, true, false, false, false},
      {"Server 2008 R2 x86", 6, 1, kServer, kX86, true, true, false, false, false, false, false, false, false},
      {"Windows 8 x64", 6, 2, kWorkstation, kX64, true, true, true, false, false, false, true, false, false},
      {"Server 2012 x64", 6, 2, kServer, kX64, true, true, true, true, false, false, true, true, false},
      {"Server 2012 R2 x64", 6, 3, kServer, kX64, true, true, true, true, false, false, false, false, false},
      {"Windows 10 x64", 10, 0, kWorkstation, kX64, true, true, true, false, false, false, false, false, true},
      {"Server 2016 x86", 10, 0, kServer, kX86, true, true, true, true, false, false, false, false, true},
      {"XP x64", 5, 2, kWorkstation, kX64, false, false, false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SetMachine(c.dwMajor, c.dwMinor, c.bProductType, c.wArchitecture);
    COSType cOS(false);
    EXPECT_EQ(cOS.IsVistaOrLater(), c.bVista) << c.pszWhat;
    EXPECT_EQ(cOS.IsWin7OrLater(), c.bWin7) << c.pszWhat;
    EXPECT_EQ(cOS.IsWin8OrLater(), c.bWin8) << c.pszWhat;
    EXPECT_EQ(cOS.IsServer2012OrLater(), c.bServer2012OrLater) << c.pszWhat;
    EXPECT_EQ(cOS.IsServer2008(), c.bServer2008) << c.pszWhat;
    EXPECT_EQ(cOS.IsServer2008R2(), c.bServer2008R2) << c.pszWhat;
    EXPECT_EQ(cOS.IsWin8OrServer2012(), c.bWin8OrServer2012) << c.pszWhat;
    EXPECT_EQ(cOS.IsServer2012x64(), c.bServer2012x64) << c.pszWhat;
    EXPECT_EQ(cOS.IsWin10(), c.bWin10) << c.pszWhat;
    EXPECT_EQ(cOS.IsWorkstation(), c.bProductType == kWorkstation) << c.pszWhat;
    EXPECT_EQ(cOS.IsAMD64(), c.wArchitecture == kX64) << c.pszWhat;
    EXPECT_EQ(cOS.IsIA64(), c.wArchitecture == kIA64) << c.pszWhat;
  }
}

TEST(OSTypeTest, TheOldPlatformIsNoVistaWhateverItsNumber) {
  SetMachine(6, 1, kWorkstation, kX64, VER_PLATFORM_WIN32_WINDOWS);
  COSType cOS;
  EXPECT_FALSE(cOS.IsVistaOrLater());
  EXPECT_FALSE(cOS.IsWin7OrLater());
  SetMachine(6, 2, kWorkstation, kX64, VER_PLATFORM_WIN32_WINDOWS);
  EXPECT_TRUE(COSType().IsWin8OrLater()) << "the platform is not looked at";
}

TEST(OSTypeTest, TeamsOnWindows10DependOnBuildOverrideAndNetSetupShim) {
  struct Case {
    const char* pszWhat;
    DWORD dwMajor;
    DWORD dwMinor;
    DWORD dwBuild;
    const char* pszShim;  // the version of NetSetupShim.dll, or null when missing
    bool bKey;
    DWORD dwAllowType;  // REG_NONE: no AllowTLXWin10
    const wchar_t* pszAllow;
    bool bBlocked;
  } cases[] = {
      {"oldest allowed file", 10, 0, 14393, "10_0_14393_479", true, REG_NONE, nullptr, false},
      {"one revision older", 10, 0, 14393, "10_0_14393_478", true, REG_NONE, nullptr, true},
      {"later revision", 10, 0, 14393, "10_0_14393_1000", true, REG_NONE, nullptr, false},
      {"later build of the file", 10, 0, 15063, "10_0_15063_0", true, REG_NONE, nullptr, false},
      {"no file on a new build", 10, 0, 19045, nullptr, true, REG_NONE, nullptr, false},
      {"no module key", 10, 0, 14393, "10_0_14393_478", false, REG_NONE, nullptr, true},
      {"old build blocks whatever the file", 10, 0, 10586, "10_0_15063_0", true, REG_NONE, nullptr, true},
      {"override on an old build", 10, 0, 10586, nullptr, true, REG_SZ, L"1", false},
      {"override over an old file", 10, 0, 14393, "10_0_14393_478", true, REG_SZ, L"1", false},
      {"override with a space", 10, 0, 10586, nullptr, true, REG_SZ, L" 1", true},
      {"override 0", 10, 0, 10586, nullptr, true, REG_SZ, L"0", true},
      {"override as a number", 10, 0, 10586, nullptr, true, REG_DWORD, nullptr, true},
      {"Windows 8.1 never blocks", 6, 3, 9600, "10_0_14393_478", true, REG_NONE, nullptr, false},
  };
  for (const Case& c : cases) {
    sim::Reset();
    SetMachine(c.dwMajor, c.dwMinor, kWorkstation, kX64, VER_PLATFORM_WIN32_NT, c.dwBuild);
    if (c.bKey) sim::registry::CreateKey(kModuleKeyPath);
    if (c.dwAllowType == REG_SZ) sim::registry::SetString(kModuleKeyPath, L"AllowTLXWin10", c.pszAllow);
    if (c.dwAllowType == REG_DWORD) sim::registry::SetDword(kModuleKeyPath, L"AllowTLXWin10", 1);
    if (c.pszShim)
      sim::loader::InstallFile(qortest::BuiltModule(("NetSetupShim_" + std::string(c.pszShim) + ".dll").c_str()),
                               qortest::InSystemDir(L"NetSetupShim.dll"));
    COSType cOS;
    EXPECT_EQ(cOS.IsWin10WithTLXBlock(), c.bBlocked) << c.pszWhat;
    EXPECT_EQ(sim::registry::OpenKeys(), 0u) << c.pszWhat;
    EXPECT_EQ(qortest::LoadedModuleCount(), 0u) << c.pszWhat;
  }
}

}  // namespace
