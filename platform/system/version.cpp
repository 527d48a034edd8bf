// The version of the machine: the true one through ntdll, and the one an
// application without a compatibility manifest is shown.
#include <windows.h>
#include <ntstatus.h>
#include <winternl.h>

#include <cstring>

#include "base/faults.h"
#include "system/profile.h"

namespace winplat::system {
namespace {

bool IsVersionRecordSize(DWORD size) { return size == sizeof(OSVERSIONINFOW) || size == sizeof(OSVERSIONINFOEXW); }

// Fills as much of the record as its size field asks for, keeping that field.
void CopyVersion(const OSVERSIONINFOEXW& version, OSVERSIONINFOW* out) {
  DWORD size = out->dwOSVersionInfoSize;
  std::memcpy(out, &version, size);
  out->dwOSVersionInfoSize = size;
}

// Since Windows 8.1 an application that does not declare itself compatible is told
// it runs on Windows 8 (6.2.9200), whatever the machine really is.
OSVERSIONINFOEXW AsUnmanifestedApplicationSeesIt(OSVERSIONINFOEXW version) {
  bool after8 = version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion > 2);
  if (version.dwPlatformId == VER_PLATFORM_WIN32_NT && after8) {
    version.dwMajorVersion = 6;
    version.dwMinorVersion = 2;
    version.dwBuildNumber = 9200;
    version.szCSDVersion[0] = L'\0';
    version.wServicePackMajor = version.wServicePackMinor = 0;
  }
  return version;
}

}  // namespace
}  // namespace winplat::system

using namespace winplat::system;

NTSTATUS NTAPI RtlGetVersion(PRTL_OSVERSIONINFOW lpVersionInformation) {
  if (auto status = winplat::faults::Take("RtlGetVersion")) return static_cast<NTSTATUS>(*status);
  if (!lpVersionInformation || !IsVersionRecordSize(lpVersionInformation->dwOSVersionInfoSize))
    return STATUS_INVALID_PARAMETER;
  CopyVersion(LockedProfile()->version, lpVersionInformation);
  return STATUS_SUCCESS;
}

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation) {
  if (!lpVersionInformation || !IsVersionRecordSize(lpVersionInformation->dwOSVersionInfoSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  CopyVersion(AsUnmanifestedApplicationSeesIt(LockedProfile()->version), lpVersionInformation);
  return TRUE;
}
