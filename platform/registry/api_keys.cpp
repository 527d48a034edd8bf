// Opening, creating, deleting and enumerating keys.
#include <windows.h>

#include <algorithm>

#include "registry/api_support.h"
#include "registry/key_handles.h"
#include "registry/key_tree.h"

namespace reg = winplat::registry;

namespace {

void FileTimeOf(const reg::Key& key, PFILETIME time) {
  if (!time) return;
  time->dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(key.lastWrite));
  time->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(key.lastWrite) >> 32);
}

}  // namespace

LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (auto failure = reg::InjectedFailure("RegOpenKeyExW")) return *failure;
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef base;
  if (LSTATUS status = reg::ResolveKey(hKey, 0, &base)) return status;
  auto components = reg::SplitKeyPath(lpSubKey ? lpSubKey : L"");
  if (!components) return ERROR_BAD_PATHNAME;
  reg::KeyRef key = reg::FindKey(base, *components);
  if (!key) return ERROR_FILE_NOT_FOUND;
  *phkResult = reg::InsertKeyHandle(std::move(key), reg::GrantedAccess(samDesired));
  return ERROR_SUCCESS;
}

namespace {

// The old calls hand back the caller's own handle when there is no sub-key.
bool SameHandleForNoSubKey(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult, LSTATUS* status) {
  if (!phkResult || (lpSubKey && *lpSubKey)) return false;
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef key;
  *status = reg::ResolveKey(hKey, 0, &key);
  *phkResult = *status == ERROR_SUCCESS ? hKey : nullptr;
  return true;
}

}  // namespace

LSTATUS WINAPI RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
  LSTATUS status = ERROR_SUCCESS;
  if (SameHandleForNoSubKey(hKey, lpSubKey, phkResult, &status)) return status;
  return RegOpenKeyExW(hKey, lpSubKey, 0, MAXIMUM_ALLOWED, phkResult);
}

LSTATUS WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD dwOptions, REGSAM samDesired,
                               const LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  if (auto failure = reg::InjectedFailure("RegCreateKeyExW")) return *failure;
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef base;
  // Creation is checked against the key's security, not the handle's rights, so
  // a read-only handle may create sub-keys; the stand-in's keys allow everything.
  if (LSTATUS status = reg::ResolveKey(hKey, 0, &base)) return status;
  auto components = reg::SplitKeyPath(lpSubKey);
  if (!components) return ERROR_BAD_PATHNAME;
  if (!reg::WithinKeyLimits(*base, *components)) return ERROR_INVALID_PARAMETER;

  size_t found = 0;
  reg::KeyRef key = reg::DeepestExisting(base, *components, &found);
  bool created = found < components->size();
  if (created) {
    bool makeVolatile = (dwOptions & REG_OPTION_VOLATILE) != 0;
    // Nothing permanent may live below a volatile key.
    if (key->isVolatile && !makeVolatile) return ERROR_CHILD_MUST_BE_VOLATILE;
    key = reg::CreateKey(key, {components->begin() + found, components->end()}, makeVolatile, &created);
  }
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = reg::InsertKeyHandle(std::move(key), reg::GrantedAccess(samDesired));
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
  LSTATUS status = ERROR_SUCCESS;
  if (SameHandleForNoSubKey(hKey, lpSubKey, phkResult, &status)) return status;
  return RegCreateKeyExW(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED, nullptr, phkResult,
                         nullptr);
}

LSTATUS WINAPI RegCloseKey(HKEY hKey) {
  std::lock_guard guard(reg::TreeLock());
  return reg::CloseKeyHandle(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS WINAPI RegFlushKey(HKEY hKey) {
  if (auto failure = reg::InjectedFailure("RegFlushKey")) return *failure;
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef key;
  return reg::ResolveKey(hKey, 0, &key);
}

LSTATUS WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  if (auto failure = reg::InjectedFailure("RegDeleteKeyW")) return *failure;
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef base;
  if (LSTATUS status = reg::ResolveKey(hKey, 0, &base)) return status;
  auto components = reg::SplitKeyPath(lpSubKey);
  if (!components) return ERROR_BAD_PATHNAME;
  reg::KeyRef key = reg::FindKey(base, *components);
  if (!key) return ERROR_FILE_NOT_FOUND;
  // The platform refuses a key that still has sub-keys, and the roots.
  if (!key->parent || !key->subKeys.empty()) return ERROR_ACCESS_DENIED;
  reg::DeleteSubtree(std::move(key));
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) {
  if (auto failure = reg::InjectedFailure("RegDeleteTreeW")) return *failure;
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef base;
  REGSAM granted = 0;
  if (LSTATUS status = reg::ResolveKey(hKey, DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, &base, &granted))
    return status;
  if (!lpSubKey) {
    if (!base->values.empty() && !(granted & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    while (!base->subKeys.empty()) reg::DeleteSubtree(base->subKeys.begin()->second);
    base->values.clear();
    base->Touch();
    return ERROR_SUCCESS;
  }
  auto components = reg::SplitKeyPath(lpSubKey);
  if (!components) return ERROR_BAD_PATHNAME;
  reg::KeyRef key = reg::FindKey(base, *components);
  if (!key) return ERROR_FILE_NOT_FOUND;
  if (!key->parent) return ERROR_ACCESS_DENIED;
  reg::DeleteSubtree(std::move(key));
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                             LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcchName || lpReserved) return ERROR_INVALID_PARAMETER;
  if (auto failure = reg::InjectedFailure("RegEnumKeyExW")) return *failure;
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef key;
  if (LSTATUS status = reg::ResolveKey(hKey, KEY_ENUMERATE_SUB_KEYS, &key)) return status;
  if (dwIndex >= key->subKeys.size()) return ERROR_NO_MORE_ITEMS;
  const reg::KeyRef& child = std::next(key->subKeys.begin(), dwIndex)->second;
  if (LSTATUS status = reg::CopyName(child->name, lpName, lpcchName)) return status;
  // Keys carry no class here: an empty one.
  if (lpClass && lpcchClass) {
    if (LSTATUS status = reg::CopyName(L"", lpClass, lpcchClass)) return status;
  }
  FileTimeOf(*child, lpftLastWriteTime);
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                                LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
  if (lpReserved) return ERROR_INVALID_PARAMETER;
  if (auto failure = reg::InjectedFailure("RegQueryInfoKeyW")) return *failure;
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef key;
  if (LSTATUS status = reg::ResolveKey(hKey, KEY_QUERY_VALUE, &key)) return status;
  if (lpClass && lpcchClass) {
    if (LSTATUS status = reg::CopyName(L"", lpClass, lpcchClass)) return status;
  } else if (lpcchClass) {
    *lpcchClass = 0;
  }
  size_t longestSubKey = 0, longestValueName = 0, longestData = 0;
  for (const auto& [name, child] : key->subKeys) longestSubKey = std::max(longestSubKey, name.size());
  for (const reg::Value& value : key->values) {
    longestValueName = std::max(longestValueName, value.name.size());
    longestData = std::max(longestData, value.data.size());
  }
  // The "cb" maxima of names are counted in characters without the terminator.
  if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(key->subKeys.size());
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = static_cast<DWORD>(longestSubKey);
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = static_cast<DWORD>(key->values.size());
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = static_cast<DWORD>(longestValueName);
  if (lpcbMaxValueLen) *lpcbMaxValueLen = static_cast<DWORD>(longestData);
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  FileTimeOf(*key, lpftLastWriteTime);
  return ERROR_SUCCESS;
}
