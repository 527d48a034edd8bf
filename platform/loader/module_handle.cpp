// GetModuleHandleW, GetModuleHandleExW, GetModuleFileNameW, DisableThreadLibraryCalls.
#include "files/sandbox.h"
#include "loader/module_table.h"
#include "loader/paths.h"

namespace winplat::loader {
namespace {

// A loaded image by the name a caller gives: a file name matches any loaded module
// of that name, a path only the module loaded from there.
Module* FindByName(LPCWSTR name) {
  if (!name) return FindModule(nullptr);
  std::wstring fileName = WithDefaultExtension(name);
  if (!HasFolder(fileName)) return FindImageByFileName(fileName);
  std::wstring full = files::FullPath(fileName);
  return full.empty() ? nullptr : FindImageByPath(full);
}

}  // namespace
}  // namespace winplat::loader

using namespace winplat;
using namespace winplat::loader;

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
  auto guard = LockLoader();
  Module* module = FindByName(lpModuleName);
  if (!module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return module->handle;
}

BOOL WINAPI GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule) {
  constexpr DWORD kKnown = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT |
                           GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
  if (phModule) *phModule = nullptr;
  bool pin = dwFlags & GET_MODULE_HANDLE_EX_FLAG_PIN;
  bool unchanged = dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  bool fromAddress = dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
  if (!phModule || (dwFlags & ~kKnown) || (pin && unchanged) || (fromAddress && !lpModuleName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto guard = LockLoader();
  Module* module = fromAddress ? FindImageByAddress(lpModuleName) : FindByName(lpModuleName);
  if (!module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  if (pin)
    module->pinned = true;
  else if (!unchanged && !module->pinned)
    ++module->references;
  *phModule = module->handle;
  return TRUE;
}

DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  auto guard = LockLoader();
  Module* module = FindModule(hModule);
  if (!module || !module->IsImage()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!lpFilename && nSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::wstring& path = module->path;
  if (path.size() < nSize) {
    path.copy(lpFilename, path.size());
    lpFilename[path.size()] = L'\0';
    return static_cast<DWORD>(path.size());
  }
  // Too small: as much as fits, still terminated, and the buffer's size.
  if (nSize) {
    path.copy(lpFilename, nSize - 1);
    lpFilename[nSize - 1] = L'\0';
  }
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return nSize;
}

BOOL WINAPI DisableThreadLibraryCalls(HMODULE hLibModule) {
  auto guard = LockLoader();
  Module* module = hLibModule ? FindModule(hLibModule) : nullptr;
  if (!module || !module->IsImage()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  module->threadCallsDisabled = true;
  return TRUE;
}
