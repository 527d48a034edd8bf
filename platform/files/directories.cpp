// The machine's folders, the current folder and the absolute form of paths.
#include <windows.h>

#include "base/environment.h"
#include "files/errors.h"
#include "files/open.h"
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

std::wstring HexDigits(UINT value) {
  std::wstring digits;
  do {
    digits.insert(digits.begin(), L"0123456789ABCDEF"[value % 16]);
    value /= 16;
  } while (value);
  return digits;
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
  if (FailedByTest("GetTempPathW")) return 0;
  return CopyOut(TempFolder(), lpBuffer, nBufferLength);
}

UINT WINAPI GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName) {
  if (!lpPathName || !lpTempFileName) return Fail(ERROR_INVALID_PARAMETER, 0u);
  std::wstring_view folder = lpPathName;
  if (folder.size() > MAX_PATH - 14) return Fail(ERROR_BUFFER_OVERFLOW, 0u);
  std::wstring stem(folder);
  if (stem.empty() || !IsSeparator(stem.back())) stem += L'\\';
  stem += std::wstring_view(lpPrefixString ? lpPrefixString : L"").substr(0, 3);

  auto nameFor = [&](UINT number) { return stem + HexDigits(number & 0xFFFF) + L".tmp"; };
  if (uUnique != 0) {
    CopyOut(nameFor(uUnique), lpTempFileName, MAX_PATH);
    return uUnique;
  }
  // The first number comes from the clock; each taken name moves on by one.
  UINT start = GetTickCount() % 0xFFFF + 1;
  for (UINT step = 0; step < 0xFFFF; ++step) {
    UINT number = (start + step - 1) % 0xFFFF + 1;
    std::wstring name = nameFor(number);
    OpenedFile created;
    DWORD error = OpenFile(name, OpenRequest{GENERIC_WRITE, 0, CREATE_NEW, 0}, &created);
    if (error == ERROR_SUCCESS) {
      CopyOut(name, lpTempFileName, MAX_PATH);
      return number;
    }
    if (error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND) return Fail(ERROR_DIRECTORY, 0u);
    if (error != ERROR_FILE_EXISTS && error != ERROR_ACCESS_DENIED) return Fail(error, 0u);
  }
  return Fail(ERROR_FILE_EXISTS, 0u);
}

DWORD WINAPI GetShortPathNameW(LPCWSTR lpszLongPath, LPWSTR lpszShortPath, DWORD cchBuffer) {
  if (FailedByTest("GetShortPathNameW")) return 0;
  if (!lpszLongPath) return Fail(ERROR_INVALID_PARAMETER, 0u);
  Location location = Locate(lpszLongPath);
  if (!location) return Fail(location.error, 0u);
  std::error_code ec;
  if (!std::filesystem::exists(location.host, ec)) return Fail(location.MissingError(), 0u);
  return CopyOut(lpszLongPath, lpszShortPath, cchBuffer);
}
