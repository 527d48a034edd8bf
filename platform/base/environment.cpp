#include "base/environment.h"

#include <windows.h>

#include <map>
#include <mutex>

#include "base/text.h"
#include "base/world.h"

namespace winplat::environment {
namespace {

struct EnvState {
  std::mutex lock;
  std::map<std::wstring, std::wstring, text::LessNoCase> vars;
};

EnvState& State() {
  static EnvState* state = new EnvState;
  return *state;
}

void LoadDefaults(EnvState& s) {
  s.vars = {
      {L"ALLUSERSPROFILE", L"C:\\ProgramData"},
      {L"APPDATA", L"C:\\Users\\Administrator\\AppData\\Roaming"},
      {L"CommonProgramFiles", L"C:\\Program Files\\Common Files"},
      {L"COMPUTERNAME", L"WIN-HOST"},
      {L"LOCALAPPDATA", L"C:\\Users\\Administrator\\AppData\\Local"},
      {L"OS", L"Windows_NT"},
      {L"PROCESSOR_ARCHITECTURE", L"AMD64"},
      {L"ProgramData", L"C:\\ProgramData"},
      {L"ProgramFiles", L"C:\\Program Files"},
      {L"ProgramFiles(x86)", L"C:\\Program Files (x86)"},
      {L"SystemDrive", L"C:"},
      {L"SystemRoot", L"C:\\Windows"},
      {L"TEMP", L"C:\\Users\\Administrator\\AppData\\Local\\Temp"},
      {L"TMP", L"C:\\Users\\Administrator\\AppData\\Local\\Temp"},
      {L"USERNAME", L"Administrator"},
      {L"USERPROFILE", L"C:\\Users\\Administrator"},
      {L"windir", L"C:\\Windows"},
  };
}

struct Defaults {
  Defaults() { LoadDefaults(State()); }
} defaults;

const ResetHook resetEnvironment(ResetRank::Base, [] {
  EnvState& s = State();
  std::lock_guard guard(s.lock);
  LoadDefaults(s);
});

}  // namespace

std::optional<std::wstring> Get(std::wstring_view name) {
  EnvState& s = State();
  std::lock_guard guard(s.lock);
  auto it = s.vars.find(name);
  if (it == s.vars.end()) return std::nullopt;
  return it->second;
}

void Set(std::wstring_view name, std::optional<std::wstring> value) {
  EnvState& s = State();
  std::lock_guard guard(s.lock);
  if (value)
    s.vars.insert_or_assign(std::wstring(name), *value);
  else if (auto it = s.vars.find(name); it != s.vars.end())
    s.vars.erase(it);
}

std::wstring Expand(std::wstring_view text) {
  std::wstring result;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find(L'%', i);
    if (open == std::wstring_view::npos) break;
    size_t close = text.find(L'%', open + 1);
    if (close == std::wstring_view::npos) break;
    result.append(text.substr(i, open - i));
    std::wstring_view name = text.substr(open + 1, close - open - 1);
    if (auto value = name.empty() ? std::nullopt : Get(name)) {
      result.append(*value);
      i = close + 1;
    } else {
      // An unknown name stays; its closing % may open the next reference.
      result.append(text.substr(open, close - open));
      i = close;
    }
  }
  result.append(text.substr(i));
  return result;
}

}  // namespace winplat::environment

using namespace winplat;

DWORD WINAPI GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize) {
  if (!lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto value = environment::Get(lpName);
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  DWORD length = static_cast<DWORD>(value->size());
  if (!lpBuffer || nSize <= length) return length + 1;
  value->copy(lpBuffer, length);
  lpBuffer[length] = L'\0';
  return length;
}

BOOL WINAPI SetEnvironmentVariableW(LPCWSTR lpName, LPCWSTR lpValue) {
  if (!lpName || !*lpName || std::wstring_view(lpName).find(L'=') != std::wstring_view::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  environment::Set(lpName, lpValue ? std::optional<std::wstring>(lpValue) : std::nullopt);
  return TRUE;
}

DWORD WINAPI ExpandEnvironmentStringsW(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize) {
  if (!lpSrc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::wstring expanded = environment::Expand(lpSrc);
  DWORD needed = static_cast<DWORD>(expanded.size() + 1);
  if (lpDst && nSize >= needed) {
    expanded.copy(lpDst, expanded.size());
    lpDst[expanded.size()] = L'\0';
  }
  return needed;
}

LPWSTR WINAPI GetCommandLineW(void) {
  static wchar_t commandLine[] = L"C:\\Windows\\System32\\mmc.exe C:\\Windows\\System32\\devmgmt.msc";
  return commandLine;
}
