// Reading, writing, deleting and enumerating values.
#include <windows.h>

#include <cstring>

#include "base/environment.h"
#include "registry/api_support.h"
#include "registry/key_handles.h"
#include "registry/key_tree.h"

namespace reg = winplat::registry;

namespace {

// Data out to a caller's buffer with the platform's size protocol: no buffer asks
// for the size, a short buffer gets ERROR_MORE_DATA and the size it needs.
LSTATUS DeliverData(const std::vector<BYTE>& data, LPBYTE buffer, LPDWORD size) {
  if (!size) return ERROR_SUCCESS;
  DWORD offered = *size;
  *size = static_cast<DWORD>(data.size());
  if (!buffer) return ERROR_SUCCESS;
  if (offered < data.size()) return ERROR_MORE_DATA;
  if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
  return ERROR_SUCCESS;
}

DWORD TypeFlag(DWORD type) {
  switch (type) {
    case REG_NONE: return RRF_RT_REG_NONE;
    case REG_SZ: return RRF_RT_REG_SZ;
    case REG_EXPAND_SZ: return RRF_RT_REG_EXPAND_SZ;
    case REG_BINARY: return RRF_RT_REG_BINARY;
    case REG_DWORD: return RRF_RT_REG_DWORD;
    case REG_MULTI_SZ: return RRF_RT_REG_MULTI_SZ;
    case REG_QWORD: return RRF_RT_REG_QWORD;
    default: return 0;
  }
}

// Whether RegGetValue's type restriction lets a value through.
LSTATUS CheckRestriction(DWORD flags, DWORD type, size_t size) {
  DWORD allowed = flags & RRF_RT_ANY;
  if (allowed == RRF_RT_ANY) return ERROR_SUCCESS;
  if (!(TypeFlag(type) & allowed)) return ERROR_UNSUPPORTED_TYPE;
  // With a number flag beside REG_BINARY only binary data of the number's size passes.
  if (type == REG_BINARY && (allowed & (RRF_RT_REG_DWORD | RRF_RT_REG_QWORD))) {
    bool fits = ((allowed & RRF_RT_REG_DWORD) && size == sizeof(DWORD)) ||
                ((allowed & RRF_RT_REG_QWORD) && size == sizeof(ULONGLONG));
    if (!fits) return ERROR_DATATYPE_MISMATCH;
  }
  return ERROR_SUCCESS;
}

// RegGetValue's promise: text comes back terminated, a multi-string with the
// final empty entry, even when it was stored without.
std::vector<BYTE> Terminated(DWORD type, const std::vector<BYTE>& data) {
  std::wstring text = reg::BytesText(data);
  if (text.empty() || text.back() != L'\0') text.push_back(L'\0');
  if (type == REG_MULTI_SZ && text.size() > 1 && text[text.size() - 2] != L'\0') text.push_back(L'\0');
  return reg::TextBytes(text);
}

std::vector<BYTE> Expanded(const std::vector<BYTE>& data) {
  std::wstring text = reg::BytesText(data);
  text.resize(std::wcslen(text.c_str()));
  return reg::TextBytes(winplat::environment::Expand(text) + L'\0');
}

LSTATUS GetValue(HKEY hkey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD dwFlags, LPDWORD pdwType, PVOID pvData,
                 LPDWORD pcbData) {
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef key;
  // A sub-key is opened for querying; the handle itself needs no right for that.
  if (LSTATUS status = reg::ResolveKey(hkey, lpSubKey ? 0 : KEY_QUERY_VALUE, &key)) return status;
  if (lpSubKey) {
    auto components = reg::SplitKeyPath(lpSubKey);
    if (!components) return ERROR_BAD_PATHNAME;
    key = reg::FindKey(key, *components);
    if (!key) return ERROR_FILE_NOT_FOUND;
  }
  const reg::Value* value = key->FindValue(lpValue ? lpValue : L"");
  if (!value) return ERROR_FILE_NOT_FOUND;

  DWORD type = value->type;
  std::vector<BYTE> data = value->data;
  if (type == REG_EXPAND_SZ && !(dwFlags & RRF_NOEXPAND)) {
    data = Expanded(data);
    type = REG_SZ;
  }
  if (LSTATUS status = CheckRestriction(dwFlags, type, data.size())) return status;
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) data = Terminated(type, data);
  if (pdwType) *pdwType = type;
  return DeliverData(data, static_cast<LPBYTE>(pvData), pcbData);
}

}  // namespace

LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData) {
  if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  if (auto failure = reg::InjectedFailure("RegQueryValueExW")) return *failure;
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef key;
  if (LSTATUS status = reg::ResolveKey(hKey, KEY_QUERY_VALUE, &key)) return status;
  const reg::Value* value = key->FindValue(lpValueName ? lpValueName : L"");
  if (!value) return ERROR_FILE_NOT_FOUND;
  if (lpType) *lpType = value->type;
  return DeliverData(value->data, lpData, lpcbData);
}

LSTATUS WINAPI RegGetValueW(HKEY hkey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD dwFlags, LPDWORD pdwType,
                            PVOID pvData, LPDWORD pcbData) {
  if (pvData && !pcbData) return ERROR_INVALID_PARAMETER;
  DWORD allowed = dwFlags & RRF_RT_ANY;
  if (!allowed || (dwFlags & RRF_WOW64_MASK) == RRF_WOW64_MASK) return ERROR_INVALID_PARAMETER;
  // Asking for REG_EXPAND_SZ as such only makes sense without expansion.
  if ((allowed & RRF_RT_REG_EXPAND_SZ) && allowed != RRF_RT_ANY && !(dwFlags & RRF_NOEXPAND))
    return ERROR_INVALID_PARAMETER;
  DWORD offered = pcbData ? *pcbData : 0;
  LSTATUS status = reg::InjectedFailure("RegGetValueW").value_or(ERROR_SUCCESS);
  if (status == ERROR_SUCCESS) status = GetValue(hkey, lpSubKey, lpValue, dwFlags, pdwType, pvData, pcbData);
  if (status != ERROR_SUCCESS && pvData && (dwFlags & RRF_ZEROONFAILURE)) std::memset(pvData, 0, offered);
  return status;
}

LSTATUS WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                              DWORD cbData) {
  if (!lpData && cbData) return ERROR_NOACCESS;
  if (auto failure = reg::InjectedFailure("RegSetValueExW")) return *failure;
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef key;
  if (LSTATUS status = reg::ResolveKey(hKey, KEY_SET_VALUE, &key)) return status;
  key->SetValue(lpValueName ? lpValueName : L"", dwType, std::vector<BYTE>(lpData, lpData + cbData));
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  if (auto failure = reg::InjectedFailure("RegDeleteValueW")) return *failure;
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef key;
  if (LSTATUS status = reg::ResolveKey(hKey, KEY_SET_VALUE, &key)) return status;
  return key->RemoveValue(lpValueName ? lpValueName : L"") ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LSTATUS WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                             LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  if (auto failure = reg::InjectedFailure("RegEnumValueW")) return *failure;
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef key;
  if (LSTATUS status = reg::ResolveKey(hKey, KEY_QUERY_VALUE, &key)) return status;
  if (dwIndex >= key->values.size()) return ERROR_NO_MORE_ITEMS;
  const reg::Value& value = key->values[dwIndex];
  if (LSTATUS status = reg::CopyName(value.name, lpValueName, lpcchValueName)) return status;
  if (lpType) *lpType = value.type;
  return DeliverData(value.data, lpData, lpcbData);
}
