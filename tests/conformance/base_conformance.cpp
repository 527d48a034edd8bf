// The base services every part relies on: the last error of each thread, handles and
// their errors, the clocks, and environment variables.
#include <conformance.h>

#include <string>

namespace {

DWORD WINAPI SetOwnError(LPVOID) {
  SetLastError(ERROR_INVALID_DATA);
  return GetLastError();
}

TEST(LastError, EachThreadHasItsOwn) {
  SetLastError(ERROR_ACCESS_DENIED);
  HANDLE hThread = CreateThread(nullptr, 0, SetOwnError, nullptr, 0, nullptr);
  ASSERT_NE(hThread, nullptr);
  WaitForSingleObject(hThread, INFINITE);
  DWORD dwThreadError = 0;
  GetExitCodeThread(hThread, &dwThreadError);
  CloseHandle(hThread);
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(dwThreadError, static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(Handles, ADuplicateLivesOnAndBadHandlesAreRefused) {
  HANDLE hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  ASSERT_NE(hEvent, nullptr);
  HANDLE hCopy = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), hEvent, GetCurrentProcess(), &hCopy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  EXPECT_NE(hCopy, hEvent);
  EXPECT_TRUE(CloseHandle(hEvent));
  EXPECT_EQ(WaitForSingleObject(hCopy, 0), WAIT_OBJECT_0) << "the object lives while a handle does";
  EXPECT_TRUE(CloseHandle(hCopy));

  SetLastError(0);
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Clocks, TicksAndCountersMoveOnWithTime) {
  DWORD dwStart = GetTickCount();
  ULONGLONG ullStart = GetTickCount64();
  LARGE_INTEGER liFrequency{};
  LARGE_INTEGER liStart{};
  ASSERT_TRUE(QueryPerformanceFrequency(&liFrequency));
  EXPECT_GT(liFrequency.QuadPart, 0);
  ASSERT_TRUE(QueryPerformanceCounter(&liStart));
  Sleep(50);
  LARGE_INTEGER liEnd{};
  ASSERT_TRUE(QueryPerformanceCounter(&liEnd));
  EXPECT_GE(GetTickCount() - dwStart, 30u) << "ticks are milliseconds, at the clock's resolution";
  EXPECT_GE(GetTickCount64() - ullStart, 30u);
  EXPECT_GE((liEnd.QuadPart - liStart.QuadPart) * 1000 / liFrequency.QuadPart, 40);

  SYSTEMTIME stLocal{};
  GetLocalTime(&stLocal);
  EXPECT_GE(stLocal.wYear, 2000);
  EXPECT_TRUE(stLocal.wMonth >= 1 && stLocal.wMonth <= 12);
  EXPECT_TRUE(stLocal.wDay >= 1 && stLocal.wDay <= 31);
  EXPECT_LE(stLocal.wHour, 23);
  EXPECT_LE(stLocal.wMilliseconds, 999);
}

TEST(Environment, VariablesAreSetQueriedAndExpanded) {
  const WCHAR* pszName = L"QOR_CONFORMANCE_VALUE";
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableW(pszName, nullptr, 0), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
  ASSERT_TRUE(SetEnvironmentVariableW(pszName, L"value"));
  EXPECT_EQ(GetEnvironmentVariableW(pszName, nullptr, 0), 6u) << "the size it needs, with the terminator";
  WCHAR szValue[16] = L"";
  EXPECT_EQ(GetEnvironmentVariableW(L"qor_conformance_value", szValue, 16), 5u) << "names without regard to case";
  EXPECT_EQ(std::wstring(szValue), L"value");

  WCHAR szExpanded[64] = L"";
  EXPECT_EQ(ExpandEnvironmentStringsW(L"%QOR_CONFORMANCE_VALUE%\\x %QOR_CONFORMANCE_NONE%", szExpanded, 64), 31u);
  EXPECT_EQ(std::wstring(szExpanded), L"value\\x %QOR_CONFORMANCE_NONE%") << "an unknown name stays as it is";

  ASSERT_TRUE(SetEnvironmentVariableW(pszName, nullptr));
  EXPECT_EQ(GetEnvironmentVariableW(pszName, szValue, 16), 0u);
}

}  // namespace
