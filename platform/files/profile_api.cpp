// GetPrivateProfileStringW, GetPrivateProfileIntW, GetPrivateProfileSectionW and
// WritePrivateProfileStringW over .ini files of the sandbox, read and written
// through the share table like any other open.
#include <windows.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "files/encoding.h"
#include "files/errors.h"
#include "files/open.h"
#include "files/profile.h"
#include "files/sandbox.h"

using namespace winplat;
using namespace winplat::files;

namespace {

// A bare file name stands for a file of the Windows folder.
std::wstring ProfilePath(std::wstring_view name) {
  if (name.find_first_of(L"\\/:") != std::wstring_view::npos) return std::wstring(name);
  return std::wstring(kWindowsDirectory) + L"\\" + std::wstring(name);
}

bool ReadAll(int fd, std::string* bytes) {
  char buffer[16 * 1024];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes->append(buffer, static_cast<size_t>(n));
  }
}

// The file's text, or nullopt (with the reason as the last error) when it cannot be read.
std::optional<IniText> Load(LPCWSTR fileName) {
  if (!fileName) return Fail(ERROR_INVALID_PARAMETER, std::nullopt);
  OpenedFile opened;
  OpenRequest request{GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0};
  std::string bytes;
  if (DWORD error = OpenFile(ProfilePath(fileName), request, &opened)) return Fail(error, std::nullopt);
  if (!ReadAll(opened.fd.get(), &bytes)) return Fail(ERROR_READ_FAULT, std::nullopt);
  return IniText::Parse(DecodeText(bytes));
}

// One string, cut to the buffer: the count copied, nSize - 1 when cut.
DWORD CopyString(std::wstring_view text, LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  size_t count = std::min<size_t>(text.size(), size - 1);
  text.copy(buffer, count);
  buffer[count] = L'\0';
  return static_cast<DWORD>(count);
}

// Strings each followed by a null and the list by one more; a list that does not fit
// is cut, ends in two nulls and counts nSize - 2.
DWORD CopyList(const std::vector<std::wstring>& items, LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (size == 1) {
    buffer[0] = L'\0';
    return 0;
  }
  std::wstring joined;
  for (const std::wstring& item : items) {
    joined += item;
    joined += L'\0';
  }
  if (joined.size() + 1 <= size) {
    joined.copy(buffer, joined.size());
    buffer[joined.size()] = L'\0';
    if (joined.empty()) buffer[1] = L'\0';
    return static_cast<DWORD>(joined.size());
  }
  joined.copy(buffer, size - 2);
  buffer[size - 2] = L'\0';
  buffer[size - 1] = L'\0';
  return size - 2;
}

// A value in matching single or double quotes is given without them.
std::wstring Unquoted(std::wstring value) {
  if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::optional<std::wstring> LookUp(LPCWSTR section, LPCWSTR key, LPCWSTR fileName) {
  std::optional<IniText> ini = Load(fileName);
  std::optional<std::wstring> value = ini ? ini->Value(section, key) : std::nullopt;
  if (!value) return Fail(ERROR_FILE_NOT_FOUND, std::nullopt);
  return Unquoted(*value);
}

// The number a profile value stands for: blanks, a sign, a 0x, 0o or 0b base, then
// digits up to the first that does not belong; anything else is 0.
UINT ParseNumber(std::wstring_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] <= L' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  unsigned base = 10;
  if (i + 1 < text.size() && text[i] == L'0') {
    wchar_t marker = static_cast<wchar_t>(text[i + 1] | 0x20);
    base = marker == L'x' ? 16 : marker == L'o' ? 8 : marker == L'b' ? 2 : 10;
    if (base != 10) i += 2;
  }
  UINT value = 0;
  for (; i < text.size(); ++i) {
    wchar_t c = text[i];
    unsigned digit = c >= L'0' && c <= L'9' ? unsigned(c - L'0')
                     : (c | 0x20) >= L'a' && (c | 0x20) <= L'f' ? unsigned((c | 0x20) - L'a' + 10)
                                                              : 99;
    if (digit >= base) break;
    value = value * base + digit;
  }
  return negative ? 0u - value : value;
}

DWORD Store(const IniText& ini, Encoding encoding, const OpenedFile& opened) {
  std::string bytes = EncodeText(ini.Serialize(), encoding);
  if (ftruncate(opened.fd.get(), 0) != 0) return ERROR_WRITE_FAULT;
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = pwrite(opened.fd.get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
    done += static_cast<size_t>(n);
  }
  return ERROR_SUCCESS;
}

}  // namespace

DWORD WINAPI GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                      LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
  if (FailedByTest("GetPrivateProfileStringW")) return 0;
  if (!lpAppName || !lpKeyName) {
    std::optional<IniText> ini = Load(lpFileName);
    std::vector<std::wstring> names;
    if (ini && !lpAppName) names = ini->SectionNames();
    if (ini && lpAppName)
      for (auto& [key, value] : ini->Entries(lpAppName)) names.push_back(key);
    return CopyList(names, lpReturnedString, nSize);
  }
  if (auto value = LookUp(lpAppName, lpKeyName, lpFileName)) return CopyString(*value, lpReturnedString, nSize);
  std::wstring_view fallback = lpDefault ? lpDefault : L"";
  while (!fallback.empty() && (fallback.back() == L' ' || fallback.back() == L'\t')) fallback.remove_suffix(1);
  return CopyString(fallback, lpReturnedString, nSize);
}

UINT WINAPI GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName) {
  if (FailedByTest("GetPrivateProfileIntW")) return static_cast<UINT>(nDefault);
  if (!lpAppName || !lpKeyName) return static_cast<UINT>(nDefault);
  std::optional<std::wstring> value = LookUp(lpAppName, lpKeyName, lpFileName);
  if (!value || value->empty()) return static_cast<UINT>(nDefault);
  return ParseNumber(*value);
}

DWORD WINAPI GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
  if (!lpAppName) return Fail(ERROR_INVALID_PARAMETER, 0u);
  std::optional<IniText> ini = Load(lpFileName);
  std::vector<std::wstring> lines;
  if (ini)
    for (auto& [key, value] : ini->Entries(lpAppName)) lines.push_back(key + L"=" + value);
  return CopyList(lines, lpReturnedString, nSize);
}

BOOL WINAPI WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName) {
  if (FailedByTest("WritePrivateProfileStringW")) return FALSE;
  // All null asks to flush a cache this stand-in does not keep.
  if (!lpAppName && !lpKeyName && !lpString) return TRUE;
  if (!lpAppName || !lpFileName) return Fail(ERROR_INVALID_PARAMETER, FALSE);

  OpenedFile opened;
  OpenRequest request{GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS, 0};
  if (DWORD error = OpenFile(ProfilePath(lpFileName), request, &opened)) return Fail(error, FALSE);
  std::string bytes;
  if (!ReadAll(opened.fd.get(), &bytes)) return Fail(ERROR_READ_FAULT, FALSE);
  // A new file is 8-bit text, as the platform writes one; an existing one keeps its encoding.
  Encoding encoding = Encoding::Ansi;
  IniText ini = IniText::Parse(opened.existed ? DecodeText(bytes, &encoding) : std::wstring());
  if (!lpKeyName)
    ini.EraseSection(lpAppName);
  else if (!lpString)
    ini.EraseKey(lpAppName, lpKeyName);
  else
    ini.Set(lpAppName, lpKeyName, lpString);
  if (DWORD error = Store(ini, encoding, opened)) return Fail(error, FALSE);
  return TRUE;
}
