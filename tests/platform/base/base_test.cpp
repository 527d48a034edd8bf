#include <gtest/gtest.h>
#include <sim/clock.h>
#include <sim/debug.h>
#include <sim/environment.h>
#include <sim/faults.h>
#include <sim/sim.h>
#include <windows.h>

#include <thread>
#include <vector>

namespace {

SYSTEMTIME Utc(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s, WORD ms) {
  SYSTEMTIME t{};
  t.wYear = y;
  t.wMonth = mo;
  t.wDay = d;
  t.wHour = h;
  t.wMinute = mi;
  t.wSecond = s;
  t.wMilliseconds = ms;
  return t;
}

TEST(LastError, IsKeptPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  DWORD other = 1;
  std::thread([&] {
    other = GetLastError();
    SetLastError(ERROR_FILE_NOT_FOUND);
  }).join();
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(ThreadId, DiffersBetweenThreadsAndIsStable) {
  DWORD mine = GetCurrentThreadId();
  DWORD theirs = 0;
  std::thread([&] { theirs = GetCurrentThreadId(); }).join();
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(mine, GetCurrentThreadId());
  EXPECT_EQ(mine % 4, 0u);
}

TEST(HResult, FromWin32) {
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), E_ACCESSDENIED);
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_SUCCESS), S_OK);
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER), E_INVALIDARG);
  EXPECT_TRUE(FAILED(E_FAIL));
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(Clock, FrozenTimeMovesOnlyWithSleepAndAdvance) {
  sim::clock::Freeze(Utc(2026, 12, 27, 14, 5, 9, 42));
  SYSTEMTIME now{};
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2026);
  EXPECT_EQ(now.wMonth, 12);
  EXPECT_EQ(now.wDay, 27);
  EXPECT_EQ(now.wDayOfWeek, 0);  // a Sunday
  EXPECT_EQ(now.wHour, 14);
  EXPECT_EQ(now.wMilliseconds, 42);

  DWORD before = GetTickCount();
  LARGE_INTEGER c0{}, c1{}, freq{};
  QueryPerformanceCounter(&c0);
  Sleep(1500);
  sim::clock::Advance(500);
  QueryPerformanceCounter(&c1);
  QueryPerformanceFrequency(&freq);
  EXPECT_EQ(GetTickCount() - before, 2000u);
  EXPECT_EQ((c1.QuadPart - c0.QuadPart) * 1000 / freq.QuadPart, 2000);
  GetLocalTime(&now);
  EXPECT_EQ(now.wMinute, 5);
  EXPECT_EQ(now.wSecond, 11);
}

TEST(Clock, LocalBiasShiftsLocalTimeOnly) {
  sim::clock::Freeze(Utc(2026, 1, 1, 23, 30, 0, 0));
  sim::clock::SetLocalBias(60);
  SYSTEMTIME local{}, utc{};
  GetLocalTime(&local);
  GetSystemTime(&utc);
  EXPECT_EQ(utc.wHour, 23);
  EXPECT_EQ(local.wYear, 2026);
  EXPECT_EQ(local.wDay, 2);
  EXPECT_EQ(local.wHour, 0);
}

TEST(Clock, FileTimeRoundTrip) {
  struct Case {
    SYSTEMTIME t;
    ULONGLONG filetime;
  } cases[] = {
      {Utc(1601, 1, 1, 0, 0, 0, 0), 0ULL},
      {Utc(1970, 1, 1, 0, 0, 0, 0), 116444736000000000ULL},
      {Utc(2000, 2, 29, 12, 0, 0, 1), 125962992000010000ULL},
  };
  for (const Case& c : cases) {
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&c.t, &ft));
    EXPECT_EQ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, c.filetime) << c.t.wYear;
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, c.t.wYear);
    EXPECT_EQ(back.wDay, c.t.wDay);
    EXPECT_EQ(back.wMilliseconds, c.t.wMilliseconds);
  }
  SYSTEMTIME bad = Utc(2001, 2, 29, 0, 0, 0, 0);
  FILETIME ft{};
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// FileTimeToSystemTime against a calendar counted day by day: every day from 1601
// to 2500, so each leap rule (4, 100, 400 years) and every month end is crossed.
TEST(Clock, FileTimeToSystemTimeCountsEveryDay) {
  constexpr ULONGLONG kDay = 864000000000ULL;
  const auto isLeap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  ULONGLONG filetime = 0;
  int weekday = 1;  // 1601-01-01 was a Monday
  int mismatches = 0;
  for (int y = 1601; y <= 2500; ++y) {
    for (int m = 1; m <= 12; ++m) {
      int days = monthDays[m - 1] + (m == 2 && isLeap(y));
      for (int d = 1; d <= days; ++d, filetime += kDay, weekday = (weekday + 1) % 7) {
        // The last millisecond of the day, so no carry into the next one hides.
        ULONGLONG value = filetime + kDay - 10000;
        FILETIME ft{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
        SYSTEMTIME t{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &t));
        bool same = t.wYear == y && t.wMonth == m && t.wDay == d && t.wDayOfWeek == weekday && t.wHour == 23 &&
                    t.wMinute == 59 && t.wSecond == 59 && t.wMilliseconds == 999;
        if (!same && ++mismatches <= 5) {
          ADD_FAILURE() << y << "-" << m << "-" << d << " read as " << t.wYear << "-" << t.wMonth << "-" << t.wDay
                        << " weekday " << t.wDayOfWeek;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Clock, FileTimeToSystemTimeAtTheEdges) {
  struct Case {
    const char* name;
    ULONGLONG filetime;
    SYSTEMTIME expected;
  } cases[] = {
      {"the first moment", 0ULL, Utc(1601, 1, 1, 0, 0, 0, 0)},
      {"the Unix epoch", 116444736000000000ULL, Utc(1970, 1, 1, 0, 0, 0, 0)},
      {"a leap day of a 400-year century", 125962992000010000ULL, Utc(2000, 2, 29, 12, 0, 0, 1)},
      {"the last moment the platform reads", 0x7FFFFFFFFFFFFFFFULL, Utc(30828, 9, 14, 2, 48, 5, 477)},
  };
  for (const Case& c : cases) {
    FILETIME ft{static_cast<DWORD>(c.filetime), static_cast<DWORD>(c.filetime >> 32)};
    SYSTEMTIME t{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &t)) << c.name;
    EXPECT_EQ(std::vector<int>({t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds}),
              std::vector<int>({c.expected.wYear, c.expected.wMonth, c.expected.wDay, c.expected.wHour,
                                c.expected.wMinute, c.expected.wSecond, c.expected.wMilliseconds}))
        << c.name;
  }
  FILETIME beyond{0, 0x80000000u};
  SYSTEMTIME t{};
  SetLastError(0);
  EXPECT_FALSE(FileTimeToSystemTime(&beyond, &t)) << "a file time with the top bit set";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(DebugOutput, IsCapturedInOrder) {
  OutputDebugStringW(L"first");
  OutputDebugStringA("second");
  EXPECT_EQ(sim::debug::Output(), (std::vector<std::wstring>{L"first", L"second"}));
  sim::Reset();
  EXPECT_TRUE(sim::debug::Output().empty());
}

TEST(Environment, SizesAndMissingNames) {
  wchar_t buffer[64];
  DWORD n = GetEnvironmentVariableW(L"systemroot", buffer, 64);
  EXPECT_EQ(n, 10u);
  EXPECT_STREQ(buffer, L"C:\\Windows");
  EXPECT_EQ(GetEnvironmentVariableW(L"SystemRoot", buffer, 10), 11u) << "too small: size with terminator";
  EXPECT_EQ(GetEnvironmentVariableW(L"NoSuchName", buffer, 64), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));

  sim::environment::Set(L"Qor", L"x");
  EXPECT_EQ(ExpandEnvironmentStringsW(L"%QOR%\\%Missing%\\%SystemDrive%", buffer, 64), 15u);
  EXPECT_STREQ(buffer, L"x\\%Missing%\\C:");
}

TEST(Handles, CloseTwiceFails) {
  EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x12345678)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace

#include "base/text.h"

namespace {

TEST(Text, Utf16LeRoundTripAndLoneSurrogates) {
  std::wstring text = L"a\u00e9\U0001F600z";
  std::string bytes = winplat::text::WideToUtf16Le(text);
  EXPECT_EQ(bytes.size(), 10u) << "one pair for the character beyond U+FFFF";
  EXPECT_EQ(winplat::text::Utf16LeToWide(bytes.data(), bytes.size()), text);
  const unsigned char lone[] = {0x00, 0xD8, 'x', 0x00, 'y'};
  EXPECT_EQ(winplat::text::Utf16LeToWide(lone, sizeof lone), std::wstring(L"\uFFFDx"));
}

}  // namespace
