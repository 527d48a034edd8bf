#include "ostype.h"

#include <ntstatus.h>
#include <winternl.h>

#include <string.h>

#include <iterator>
#include <vector>

#include "helper.h"
#include "qordebug.h"
#include "qorregkey.h"

namespace {

const wchar_t kModuleKeyWithSlash[] = L"SOFTWARE\\BRAMOX\\Network_Services\\TAVO\\";
constexpr DWORD kFirstTLXBuild = 14393;
constexpr UINT kPathChars = 260;

// Looks a function up in a system library that every process has mapped.
template <class Function>
Function MappedProc(const wchar_t* pszModule, const char* pszName) {
  HMODULE hModule = GetModuleHandleW(pszModule);
  if (!hModule) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(hModule, pszName)));
}

// From 6.2 on a version numbers its types in a row: any processor but x64, then x64
// workstation, then x64 server.
int TypeInRow(int nFirst, bool bAMD64, bool bWorkstation) {
  if (!bAMD64) return nFirst;
  return bWorkstation ? nFirst + 1 : nFirst + 2;
}

}  // namespace

COSType::COSType(bool bReadOverride) : m_osVersionInfo{}, m_pfnGetNativeSystemInfo(nullptr), m_SystemInfo{},
                                       m_bVersionValid(false) {
  static_cast<void>(bReadOverride);
  InitVersionInfo();
}

void COSType::InitVersionInfo() {
  m_pfnGetNativeSystemInfo = MappedProc<void (*)(LPSYSTEM_INFO)>(L"kernel32.dll", "GetNativeSystemInfo");
  if (m_pfnGetNativeSystemInfo) m_pfnGetNativeSystemInfo(&m_SystemInfo);

  memset(&m_osVersionInfo, 0, sizeof(m_osVersionInfo));
  m_osVersionInfo.dwOSVersionInfoSize = sizeof(m_osVersionInfo);
  auto pfnRtlGetVersion = MappedProc<NTSTATUS (*)(PRTL_OSVERSIONINFOW)>(L"ntdll.dll", "RtlGetVersion");
  m_bVersionValid =
      pfnRtlGetVersion && pfnRtlGetVersion(reinterpret_cast<PRTL_OSVERSIONINFOW>(&m_osVersionInfo)) == STATUS_SUCCESS;
}

bool COSType::IsServerProduct() {
  return m_osVersionInfo.wProductType == VER_NT_DOMAIN_CONTROLLER || m_osVersionInfo.wProductType == VER_NT_SERVER;
}

int COSType::GetOSType() {
  if (!m_bVersionValid) return 0;
  const DWORD dwMajor = m_osVersionInfo.dwMajorVersion;
  const DWORD dwMinor = m_osVersionInfo.dwMinorVersion;
  const bool bNT = m_osVersionInfo.dwPlatformId == VER_PLATFORM_WIN32_NT;
  const bool bWorkstation = IsWorkstation();
  const bool bServer = IsServerProduct();
  const bool bAMD64 = IsAMD64();
  const bool bIA64 = IsIA64();

  if (dwMajor == 5 && dwMinor == 1) return bNT ? 7 : 0;
  if (dwMajor == 5 && dwMinor == 2 && bNT) {
    if (bWorkstation) return bAMD64 ? 9 : bIA64 ? 8 : 0;
    if (bServer) return bAMD64 ? 12 : bIA64 ? 11 : 10;
    return 0;
  }
  if (dwMajor == 6 && dwMinor == 0) {
    if (bWorkstation) return bAMD64 ? 14 : 13;
    if (bServer) return bAMD64 ? 16 : bIA64 ? 17 : 15;
    return 0;
  }
  if (dwMajor == 6 && dwMinor == 1) {
    if (bWorkstation) return bAMD64 ? 19 : 18;
    return bAMD64 ? 20 : bIA64 ? 21 : 0;
  }
  if (dwMajor == 6 && dwMinor == 2) return TypeInRow(22, bAMD64, bWorkstation);
  if (dwMajor == 6 && dwMinor == 3) return TypeInRow(25, bAMD64, bWorkstation);
  if (dwMajor == 10 && dwMinor == 0) return TypeInRow(28, bAMD64, bWorkstation);
  return 0;
}

bool COSType::IsOSType(int nFirst, int nLast) {
  int nType = GetOSType();
  return nType >= nFirst && nType <= nLast;
}

bool COSType::IsVistaOrLater() {
  return m_osVersionInfo.dwPlatformId == VER_PLATFORM_WIN32_NT && m_osVersionInfo.dwMajorVersion >= 6;
}

bool COSType::IsWin7OrLater() {
  const DWORD dwMajor = m_osVersionInfo.dwMajorVersion;
  return m_osVersionInfo.dwPlatformId == VER_PLATFORM_WIN32_NT &&
         (dwMajor > 6 || (dwMajor == 6 && m_osVersionInfo.dwMinorVersion >= 1));
}

bool COSType::IsWin8OrLater() {
  const DWORD dwMajor = m_osVersionInfo.dwMajorVersion;
  return IsWin8OrServer2012() || dwMajor > 6 || (dwMajor == 6 && m_osVersionInfo.dwMinorVersion >= 2);
}

bool COSType::IsServer2012OrLater() { return IsWin8OrLater() && !IsWorkstation(); }

bool COSType::IsWorkstation() { return m_osVersionInfo.wProductType == VER_NT_WORKSTATION; }

bool COSType::IsAMD64() {
  return m_pfnGetNativeSystemInfo && m_SystemInfo.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
}

bool COSType::IsIA64() {
  return m_pfnGetNativeSystemInfo && m_SystemInfo.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}

bool COSType::IsServer2008() { return IsOSType(15, 17); }

bool COSType::IsServer2008R2() { return IsOSType(20, 21); }

bool COSType::IsWin8OrServer2012() { return IsOSType(22, 24); }

bool COSType::IsServer2012x64() { return GetOSType() == 24; }

bool COSType::IsWin10() { return IsOSType(28, 30); }

bool COSType::IsWin10WithTLXBlock() {
  if (!IsWin10()) return false;
  CQorRegKey cKey;
  if (!cKey.Open(HKEY_LOCAL_MACHINE, kModuleKeyWithSlash, false)) {
    gTAVODebug.Print(L"IsWin10WithTLXBlock() - Unable to open the TAVO registry key");
  } else {
    CQorString wsAllow;
    if (!cKey.GetValue(L"AllowTLXWin10", wsAllow)) {
      gTAVODebug.Print(L"IsWin10WithTLXBlock() - Unable to open the Win10 TLX registry value");
    } else if (wsAllow == L"1") {
      gTAVODebug.Print(L"found debuggable setting - override windowns 10 block this");
      return false;
    }
  }
  if (m_osVersionInfo.dwBuildNumber < kFirstTLXBuild) return true;

  // A missing file gives no numbers, and no numbers do not block.
  wchar_t szSystem[kPathChars] = L"";
  GetSystemDirectoryW(szSystem, kPathChars);
  CQorString wsPath;
  wsPath.FormatString(L"%s\\%s", szSystem, L"NetSetupShim.dll");
  CHelper cHelper;
  CQorString wsVersion;
  std::vector<int> vNumbers;
  cHelper.GetFileVersion(wsPath, wsVersion, vNumbers);
  for (size_t nAt = 0; nAt < vNumbers.size() && nAt < std::size(MinWin10TLXVersion); ++nAt) {
    if (vNumbers[nAt] < MinWin10TLXVersion[nAt]) return true;
    if (vNumbers[nAt] > MinWin10TLXVersion[nAt]) return false;
  }
  return false;
}
