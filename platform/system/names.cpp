// The names of the machine and of the user.
#include <windows.h>

#include <optional>

#include "base/last_error.h"
#include "system/profile.h"

namespace winplat::system {
namespace {

std::optional<std::wstring> ComputerName(const Profile& profile, COMPUTER_NAME_FORMAT format) {
  switch (format) {
    case ComputerNameNetBIOS:
    case ComputerNamePhysicalNetBIOS: return profile.netbiosName;
    case ComputerNameDnsHostname:
    case ComputerNamePhysicalDnsHostname: return profile.dnsHostName;
    case ComputerNameDnsDomain:
    case ComputerNamePhysicalDnsDomain: return profile.dnsDomain;
    case ComputerNameDnsFullyQualified:
    case ComputerNamePhysicalDnsFullyQualified:
      return profile.dnsDomain.empty() ? profile.dnsHostName : profile.dnsHostName + L"." + profile.dnsDomain;
    default: return std::nullopt;
  }
}

enum class SizeOnSuccess { WithoutTerminator, WithTerminator };

// The platform's sized-buffer contract: a buffer that cannot hold the name and its
// terminator fails with `tooSmall` and receives the size it would need.
BOOL CopyName(const std::wstring& name, LPWSTR buffer, LPDWORD size, DWORD tooSmall, SizeOnSuccess reported) {
  if (!size) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  DWORD length = static_cast<DWORD>(name.size());
  if (!buffer || *size <= length) {
    *size = length + 1;
    return Fail(tooSmall, FALSE);
  }
  name.copy(buffer, length);
  buffer[length] = L'\0';
  *size = reported == SizeOnSuccess::WithTerminator ? length + 1 : length;
  return TRUE;
}

}  // namespace
}  // namespace winplat::system

using namespace winplat;
using namespace winplat::system;

BOOL WINAPI GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize) {
  if (FailedByTest("GetComputerNameW")) return FALSE;
  std::wstring name = LockedProfile()->netbiosName;
  return CopyName(name, lpBuffer, nSize, ERROR_BUFFER_OVERFLOW, SizeOnSuccess::WithoutTerminator);
}

BOOL WINAPI GetComputerNameExW(COMPUTER_NAME_FORMAT NameType, LPWSTR lpBuffer, LPDWORD nSize) {
  if (FailedByTest("GetComputerNameExW")) return FALSE;
  std::optional<std::wstring> name = ComputerName(*LockedProfile(), NameType);
  if (!name) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  return CopyName(*name, lpBuffer, nSize, ERROR_MORE_DATA, SizeOnSuccess::WithoutTerminator);
}

BOOL WINAPI GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer) {
  if (FailedByTest("GetUserNameW")) return FALSE;
  std::wstring name = LockedProfile()->userName;
  return CopyName(name, lpBuffer, pcbBuffer, ERROR_INSUFFICIENT_BUFFER, SizeOnSuccess::WithTerminator);
}
