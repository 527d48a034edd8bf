#pragma once
// What every conformance program shares: plain Win32 and GoogleTest, nothing else, so
// the same cases run on the stand-in and on a second implementation of the platform.
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <string>

namespace conformance {

// Wine's ntdll, and only Wine's, exports wine_get_version.
inline bool RunningOnWine() {
  HMODULE hNtdll = GetModuleHandleW(L"ntdll.dll");
  return hNtdll && GetProcAddress(hNtdll, "wine_get_version");
}

// The folder of the running program, with its final backslash.
inline std::wstring ProgramFolder() {
  WCHAR szPath[MAX_PATH] = L"";
  DWORD cch = GetModuleFileNameW(nullptr, szPath, MAX_PATH);
  std::wstring wsPath(szPath, cch);
  return wsPath.substr(0, wsPath.find_last_of(L'\\') + 1);
}

// Cases that run in a single-threaded apartment of the test thread's own.
class ApartmentTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override { CoUninitialize(); }
};

}  // namespace conformance

// Where Wine departs from the platform's documentation, the documentation wins: the
// case stays and is skipped under Wine, with the reason in one line.
#define SKIP_ON_WINE(reason)                                        \
  do {                                                              \
    if (::conformance::RunningOnWine()) GTEST_SKIP() << "Wine: " reason; \
  } while (0)
