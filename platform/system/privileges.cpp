#include "system/privileges.h"

#include <array>

#include "base/last_error.h"
#include "base/text.h"
#include "system/profile.h"

namespace winplat::system {
namespace {

// Indexed by the low part of the privilege's LUID minus 2, as the platform numbers them.
constexpr std::array<const wchar_t*, 35> kNames = {
    SE_CREATE_TOKEN_NAME,          SE_ASSIGNPRIMARYTOKEN_NAME,
    SE_LOCK_MEMORY_NAME,           SE_INCREASE_QUOTA_NAME,
    SE_MACHINE_ACCOUNT_NAME,       SE_TCB_NAME,
    SE_SECURITY_NAME,              SE_TAKE_OWNERSHIP_NAME,
    SE_LOAD_DRIVER_NAME,           SE_SYSTEM_PROFILE_NAME,
    SE_SYSTEMTIME_NAME,            SE_PROF_SINGLE_PROCESS_NAME,
    SE_INC_BASE_PRIORITY_NAME,     SE_CREATE_PAGEFILE_NAME,
    SE_CREATE_PERMANENT_NAME,      SE_BACKUP_NAME,
    SE_RESTORE_NAME,               SE_SHUTDOWN_NAME,
    SE_DEBUG_NAME,                 SE_AUDIT_NAME,
    SE_SYSTEM_ENVIRONMENT_NAME,    SE_CHANGE_NOTIFY_NAME,
    SE_REMOTE_SHUTDOWN_NAME,       SE_UNDOCK_NAME,
    SE_SYNC_AGENT_NAME,            SE_ENABLE_DELEGATION_NAME,
    SE_MANAGE_VOLUME_NAME,         SE_IMPERSONATE_NAME,
    SE_CREATE_GLOBAL_NAME,         SE_TRUSTED_CREDMAN_ACCESS_NAME,
    SE_RELABEL_NAME,               SE_INC_WORKING_SET_NAME,
    SE_TIME_ZONE_NAME,             SE_CREATE_SYMBOLIC_LINK_NAME,
    SE_DELEGATE_SESSION_USER_IMPERSONATE_NAME,
};
constexpr DWORD kFirstLuid = 2;

}  // namespace

std::optional<LUID> PrivilegeLuid(std::wstring_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (text::EqualsNoCase(name, kNames[i])) return LUID{static_cast<DWORD>(i + kFirstLuid), 0};
  return std::nullopt;
}

bool SameLuid(const LUID& a, const LUID& b) { return a.LowPart == b.LowPart && a.HighPart == b.HighPart; }

}  // namespace winplat::system

using namespace winplat;
using namespace winplat::system;

BOOL WINAPI LookupPrivilegeValueW(LPCWSTR lpSystemName, LPCWSTR lpName, PLUID lpLuid) {
  if (FailedByTest("LookupPrivilegeValueW")) return FALSE;
  if (!IsLocalMachine(*LockedProfile(), lpSystemName)) return Fail(RPC_S_SERVER_UNAVAILABLE, FALSE);
  if (!lpName || !lpLuid) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  auto luid = PrivilegeLuid(lpName);
  if (!luid) return Fail(ERROR_NO_SUCH_PRIVILEGE, FALSE);
  *lpLuid = *luid;
  return TRUE;
}
