// The Service Control Manager over the profile's list of services.
#include "system/scm.h"

#include <windows.h>

#include <map>
#include <mutex>
#include <optional>

#include "base/last_error.h"
#include "base/text.h"
#include "base/world.h"
#include "system/access.h"
#include "system/profile.h"

namespace winplat::system {
namespace {

struct ScObject {
  bool isManager;
  ACCESS_MASK access;
  std::wstring service;
};

struct ScTable {
  std::mutex lock;
  std::map<UINT_PTR, ScObject> objects;
  UINT_PTR next = 0x5C000;
};

ScTable& Table() {
  static ScTable* table = new ScTable;
  return *table;
}

const ResetHook resetScm(ResetRank::System, [] {
  ScTable& table = Table();
  std::lock_guard guard(table.lock);
  table.objects.clear();
});

SC_HANDLE Insert(ScObject object) {
  ScTable& table = Table();
  std::lock_guard guard(table.lock);
  UINT_PTR value = table.next;
  table.next += 8;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<SC_HANDLE>(value);
}

std::optional<ScObject> Find(SC_HANDLE handle) {
  ScTable& table = Table();
  std::lock_guard guard(table.lock);
  auto it = table.objects.find(reinterpret_cast<UINT_PTR>(handle));
  if (it == table.objects.end()) return std::nullopt;
  return it->second;
}

constexpr GenericMapping kManagerMapping = {
    STANDARD_RIGHTS_READ | SC_MANAGER_ENUMERATE_SERVICE | SC_MANAGER_QUERY_LOCK_STATUS,
    STANDARD_RIGHTS_WRITE | SC_MANAGER_CREATE_SERVICE | SC_MANAGER_MODIFY_BOOT_CONFIG,
    STANDARD_RIGHTS_EXECUTE | SC_MANAGER_CONNECT | SC_MANAGER_LOCK,
    SC_MANAGER_ALL_ACCESS,
};
constexpr GenericMapping kServiceMapping = {
    STANDARD_RIGHTS_READ | SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_INTERROGATE |
        SERVICE_ENUMERATE_DEPENDENTS,
    STANDARD_RIGHTS_WRITE | SERVICE_CHANGE_CONFIG,
    STANDARD_RIGHTS_EXECUTE | SERVICE_START | SERVICE_STOP | SERVICE_PAUSE_CONTINUE | SERVICE_USER_DEFINED_CONTROL,
    SERVICE_ALL_ACCESS,
};
// What the default security of the manager and of a service grants an account that
// is not an elevated administrator: looking, never changing.
constexpr ACCESS_MASK kManagerForUsers = SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE |
                                         SC_MANAGER_QUERY_LOCK_STATUS | READ_CONTROL;
constexpr ACCESS_MASK kServiceForUsers = kServiceMapping.read | SERVICE_USER_DEFINED_CONTROL;

// The rights a handle gets, or nothing when the caller may not have them all.
std::optional<ACCESS_MASK> Grant(ACCESS_MASK desired, const GenericMapping& mapping, ACCESS_MASK forUsers,
                                 ACCESS_MASK always) {
  bool elevated = IsElevated(*LockedProfile()->processToken);
  ACCESS_MASK permitted = elevated ? mapping.all : forUsers;
  if (desired & MAXIMUM_ALLOWED) return permitted | always;
  ACCESS_MASK mapped = MapGenericAccess(desired, mapping);
  if (mapped & ~permitted) return std::nullopt;
  return mapped | always;
}

bool IsValidServiceName(std::wstring_view name) {
  return !name.empty() && name.size() <= 256 && name.find_first_of(L"\\/") == std::wstring_view::npos;
}

}  // namespace

size_t OpenServiceHandleCount() {
  ScTable& table = Table();
  std::lock_guard guard(table.lock);
  return table.objects.size();
}

}  // namespace winplat::system

using namespace winplat;
using namespace winplat::system;

SC_HANDLE WINAPI OpenSCManagerW(LPCWSTR lpMachineName, LPCWSTR lpDatabaseName, DWORD dwDesiredAccess) {
  if (FailedByTest("OpenSCManagerW")) return nullptr;
  if (!IsLocalMachine(*LockedProfile(), lpMachineName)) return Fail(RPC_S_SERVER_UNAVAILABLE, nullptr);
  if (lpDatabaseName && !text::EqualsNoCase(lpDatabaseName, SERVICES_ACTIVE_DATABASEW))
    return Fail(ERROR_DATABASE_DOES_NOT_EXIST, nullptr);
  auto access = Grant(dwDesiredAccess, kManagerMapping, kManagerForUsers, SC_MANAGER_CONNECT);
  if (!access) return Fail(ERROR_ACCESS_DENIED, nullptr);
  return Insert({true, *access, {}});
}

SC_HANDLE WINAPI OpenServiceW(SC_HANDLE hSCManager, LPCWSTR lpServiceName, DWORD dwDesiredAccess) {
  if (FailedByTest("OpenServiceW")) return nullptr;
  std::optional<ScObject> manager = Find(hSCManager);
  if (!manager || !manager->isManager) return Fail(ERROR_INVALID_HANDLE, nullptr);
  if (!lpServiceName || !IsValidServiceName(lpServiceName)) return Fail(ERROR_INVALID_NAME, nullptr);
  std::optional<std::wstring> name;
  {
    LockedProfile profile;
    for (const Service& service : profile->services)
      if (text::EqualsNoCase(service.name, lpServiceName)) name = service.name;
  }
  if (!name) return Fail(ERROR_SERVICE_DOES_NOT_EXIST, nullptr);
  auto access = Grant(dwDesiredAccess, kServiceMapping, kServiceForUsers, 0);
  if (!access) return Fail(ERROR_ACCESS_DENIED, nullptr);
  return Insert({false, *access, *name});
}

BOOL WINAPI QueryServiceStatus(SC_HANDLE hService, LPSERVICE_STATUS lpServiceStatus) {
  if (FailedByTest("QueryServiceStatus")) return FALSE;
  std::optional<ScObject> object = Find(hService);
  if (!object || object->isManager) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (!(object->access & SERVICE_QUERY_STATUS)) return Fail(ERROR_ACCESS_DENIED, FALSE);
  if (!lpServiceStatus) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  *lpServiceStatus = SERVICE_STATUS{};
  lpServiceStatus->dwCurrentState = SERVICE_STOPPED;  // a service deleted since it was opened
  LockedProfile profile;
  for (const Service& service : profile->services) {
    if (!text::EqualsNoCase(service.name, object->service)) continue;
    lpServiceStatus->dwServiceType = service.type;
    lpServiceStatus->dwCurrentState = service.state;
    // A stopped service takes no controls, nor does one moving between states.
    bool settled = service.state == SERVICE_RUNNING || service.state == SERVICE_PAUSED;
    lpServiceStatus->dwControlsAccepted = settled ? service.controlsAccepted : 0;
  }
  return TRUE;
}

BOOL WINAPI CloseServiceHandle(SC_HANDLE hSCObject) {
  ScTable& table = Table();
  std::lock_guard guard(table.lock);
  if (table.objects.erase(reinterpret_cast<UINT_PTR>(hSCObject)) == 0) return Fail(ERROR_INVALID_HANDLE, FALSE);
  return TRUE;
}
