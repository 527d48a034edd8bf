// The machine's folders, the current folder and the absolute form of paths.
#include <windows.h>

#include "base/environment.h"
#include "files/errors.h"
#include "files/paths.h"
#include "files/sandbox.h"

using namespace winplat;
using namespace winplat::files;

namespace {

// The temporary folder as the platform picks it: the first of TMP, TEMP and
// USERPROFILE that is set, else the Windows folder; absolute, with a backslash.
std::wstring TempFolder() {
  std::wstring folder = kWindowsDirectory;
  for (const wchar_t* name : {L"TMP", L"TEMP", L"USERPROFILE"}) {
    auto value = environment::Get(name);
    if (value && !value->empty()) {
      folder = *value;
      break;
    }
  }
  std::wstring full = FullPath(folder);
  if (full.empty()) full = folder;
  if (!IsSeparator(full.back())) full += L'\\';
  return full;
}

}  // namespace

DWORD WINAPI GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart) {
  if (!lpFileName) return Fail(ERROR_INVALID_PARAMETER, 0u);
  std::wstring full = FullPath(lpFileName);
  if (full.empty()) return Fail(ERROR_INVALID_NAME, 0u);
  DWORD result = CopyOut(full, lpBuffer, nBufferLength);
  if (lpFilePart && result < nBufferLength) {
    size_t offset = LastNameOffset(full);
    *lpFilePart = offset < full.size() ? lpBuffer + offset : nullptr;
  }
  return result;
}

DWORD WINAPI GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
  return CopyOut(CurrentDirectory(), lpBuffer, nBufferLength);
}

BOOL WINAPI SetCurrentDirectoryW(LPCWSTR lpPathName) {
  if (!lpPathName) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  Location location = Locate(lpPathName);
  if (!location) return Fail(location.error, FALSE);
  std::error_code ec;
  auto status = std::filesystem::status(location.host, ec);
  if (!std::filesystem::exists(status)) return Fail(location.MissingError(), FALSE);
  if (!std::filesystem::is_directory(status)) return Fail(ERROR_DIRECTORY, FALSE);
  std::wstring full = location.full;
  if (full.size() > 3 && IsSeparator(full.back())) full.pop_back();
  ChangeCurrentDirectory(std::move(full));
  return TRUE;
}

UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) { return CopyOut(kSystemDirectory, lpBuffer, uSize); }

UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) { return CopyOut(kWindowsDirectory, lpBuffer, uSize); }

UINT WINAPI GetSystemWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  return CopyOut(kWindowsDirectory, lpBuffer, uSize);
}

DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  if (Injected("GetTempPathW")) return 0;
  return CopyOut(TempFolder(), lpBuffer, nBufferLength);
}
