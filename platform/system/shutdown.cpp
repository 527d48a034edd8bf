// Requests to end the session or restart the machine are recorded, never carried out.
#include <windows.h>

#include "base/last_error.h"
#include "system/privileges.h"
#include "system/profile.h"

namespace winplat::system {
namespace {

constexpr DWORD kMaxShutdownTimeoutSeconds = 10 * 365 * 24 * 60 * 60;

// Turning the machine off or restarting it takes SeShutdownPrivilege, held and enabled.
bool MayShutDown(Profile& profile) {
  const TokenPrivilege* privilege = FindPrivilege(*profile.processToken, *PrivilegeLuid(SE_SHUTDOWN_NAME));
  return privilege && (privilege->attributes & SE_PRIVILEGE_ENABLED);
}

}  // namespace
}  // namespace winplat::system

using namespace winplat;
using namespace winplat::system;

BOOL WINAPI ExitWindowsEx(UINT uFlags, DWORD dwReason) {
  if (FailedByTest("ExitWindowsEx")) return FALSE;
  LockedProfile profile;
  bool endsMachine = uFlags & (EWX_SHUTDOWN | EWX_REBOOT | EWX_POWEROFF | EWX_RESTARTAPPS);
  if (endsMachine && !MayShutDown(*profile)) return Fail(ERROR_PRIVILEGE_NOT_HELD, FALSE);
  profile->shutdowns.push_back({ShutdownKind::ExitWindows, uFlags, dwReason, {}, 0,
                                (uFlags & EWX_FORCE) != 0, (uFlags & (EWX_REBOOT | EWX_RESTARTAPPS)) != 0});
  return TRUE;
}

BOOL WINAPI InitiateSystemShutdownExW(LPWSTR lpMachineName, LPWSTR lpMessage, DWORD dwTimeout,
                                      BOOL bForceAppsClosed, BOOL bRebootAfterShutdown, DWORD dwReason) {
  if (FailedByTest("InitiateSystemShutdownExW")) return FALSE;
  LockedProfile profile;
  if (!IsLocalMachine(*profile, lpMachineName)) return Fail(RPC_S_SERVER_UNAVAILABLE, FALSE);
  if (dwTimeout > kMaxShutdownTimeoutSeconds) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (!MayShutDown(*profile)) return Fail(ERROR_PRIVILEGE_NOT_HELD, FALSE);
  profile->shutdowns.push_back({ShutdownKind::InitiateSystemShutdown, 0, dwReason, lpMessage ? lpMessage : L"",
                                dwTimeout, bForceAppsClosed != FALSE, bRebootAfterShutdown != FALSE});
  return TRUE;
}
