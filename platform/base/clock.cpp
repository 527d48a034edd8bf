#include "base/clock.h"

#include <windows.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "base/world.h"

namespace winplat::clock {
namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochDelta100ns = 116444736000000000LL;
// The machine has been up for a while when a world starts.
constexpr uint64_t kBootUptimeMs = 3600 * 1000;

struct ClockState {
  std::mutex lock;
  bool frozen = false;
  int64_t frozenUtc = 0;
  int64_t frozenCounter = 0;
  int64_t offset100ns = 0;  // added to real time by Advance
  int biasMinutes = 0;
  std::chrono::steady_clock::time_point boot = std::chrono::steady_clock::now();
};

ClockState& State() {
  static ClockState* state = new ClockState;
  return *state;
}

int64_t RealUtc() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100 + kEpochDelta100ns;
}

int64_t RealCounter(const ClockState& s) {
  auto up = std::chrono::steady_clock::now() - s.boot;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(up).count() / 100 +
         static_cast<int64_t>(kBootUptimeMs) * 10000;
}

int64_t UtcLocked(const ClockState& s) { return s.frozen ? s.frozenUtc : RealUtc() + s.offset100ns; }

const ResetHook resetClock(ResetRank::Base, [] {
  ClockState& s = State();
  std::lock_guard guard(s.lock);
  s.frozen = false;
  s.frozenUtc = 0;
  s.frozenCounter = 0;
  s.offset100ns = 0;
  s.biasMinutes = 0;
  s.boot = std::chrono::steady_clock::now();
});

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days from 1601-01-01 to the given civil date.
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t daysSince1970 = era * 146097 + doe - 719468;
  return daysSince1970 + 134774;  // 1601-01-01 .. 1970-01-01
}

}  // namespace

int64_t UtcNow() {
  ClockState& s = State();
  std::lock_guard guard(s.lock);
  return UtcLocked(s);
}

int LocalBiasMinutes() {
  ClockState& s = State();
  std::lock_guard guard(s.lock);
  return s.biasMinutes;
}

// Local time under one lock: the log reads it for every line.
static int64_t LocalNow() {
  ClockState& s = State();
  std::lock_guard guard(s.lock);
  return UtcLocked(s) + static_cast<int64_t>(s.biasMinutes) * 600000000LL;
}

int64_t Counter100ns() {
  ClockState& s = State();
  std::lock_guard guard(s.lock);
  return s.frozen ? s.frozenCounter : RealCounter(s) + s.offset100ns;
}

uint64_t TicksMs() { return static_cast<uint64_t>(Counter100ns() / 10000); }

bool IsFrozen() {
  ClockState& s = State();
  std::lock_guard guard(s.lock);
  return s.frozen;
}

void SleepMs(uint32_t ms) {
  if (IsFrozen()) {
    Advance(ms);
    std::this_thread::yield();
    return;
  }
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Freeze(int64_t utc100ns) {
  ClockState& s = State();
  std::lock_guard guard(s.lock);
  if (!s.frozen) s.frozenCounter = RealCounter(s) + s.offset100ns;
  s.frozen = true;
  s.frozenUtc = utc100ns;
}

void Unfreeze() {
  ClockState& s = State();
  std::lock_guard guard(s.lock);
  if (!s.frozen) return;
  s.frozen = false;
  s.offset100ns = s.frozenUtc - RealUtc();
}

void Advance(uint64_t ms) {
  ClockState& s = State();
  std::lock_guard guard(s.lock);
  int64_t delta = static_cast<int64_t>(ms) * 10000;
  if (s.frozen) {
    s.frozenUtc += delta;
    s.frozenCounter += delta;
  } else {
    s.offset100ns += delta;
  }
}

void SetLocalBiasMinutes(int minutes) {
  ClockState& s = State();
  std::lock_guard guard(s.lock);
  s.biasMinutes = minutes;
}

// Every time the platform converts is a positive file time, of fewer than 2^32 days:
// unsigned arithmetic, 32 bits wide once the day is known, keeps the divisions cheap.
Calendar ToCalendar(int64_t time100ns) {
  uint64_t totalMs = static_cast<uint64_t>(time100ns) / 10000;
  auto days = static_cast<uint32_t>(totalMs / 86400000);
  auto msOfDay = static_cast<uint32_t>(totalMs % 86400000);
  Calendar cal{};
  cal.dayOfWeek = static_cast<int>((days + 1) % 7);  // 1601-01-01 was a Monday
  // Counted in 400-year eras from 0000-03-01, so that the leap day ends each year.
  const uint32_t z = days + 584694;  // 0000-03-01 .. 1601-01-01
  const uint32_t era = z / 146097;
  const uint32_t doe = z - era * 146097;
  const uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const uint32_t mp = (5 * doy + 2) / 153;
  cal.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  cal.year = static_cast<int>(yoe + era * 400 + (cal.month <= 2));
  cal.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  cal.hour = static_cast<int>(msOfDay / 3600000);
  cal.minute = static_cast<int>(msOfDay / 60000 % 60);
  cal.second = static_cast<int>(msOfDay / 1000 % 60);
  cal.milliseconds = static_cast<int>(msOfDay % 1000);
  return cal;
}

bool FromCalendar(const Calendar& cal, int64_t* time100ns) {
  if (cal.year < 1601 || cal.year > 30827 || cal.month < 1 || cal.month > 12 || cal.day < 1 ||
      cal.day > DaysInMonth(cal.year, cal.month) || cal.hour < 0 || cal.hour > 23 || cal.minute < 0 ||
      cal.minute > 59 || cal.second < 0 || cal.second > 59 || cal.milliseconds < 0 || cal.milliseconds > 999)
    return false;
  int64_t days = DaysFromCivil(cal.year, cal.month, cal.day);
  int64_t ms = ((days * 24 + cal.hour) * 60 + cal.minute) * 60000LL + cal.second * 1000LL + cal.milliseconds;
  *time100ns = ms * 10000;
  return true;
}

}  // namespace winplat::clock

using namespace winplat;

namespace {

void ToSystemTime(int64_t time100ns, LPSYSTEMTIME out) {
  clock::Calendar cal = clock::ToCalendar(time100ns);
  out->wYear = static_cast<WORD>(cal.year);
  out->wMonth = static_cast<WORD>(cal.month);
  out->wDayOfWeek = static_cast<WORD>(cal.dayOfWeek);
  out->wDay = static_cast<WORD>(cal.day);
  out->wHour = static_cast<WORD>(cal.hour);
  out->wMinute = static_cast<WORD>(cal.minute);
  out->wSecond = static_cast<WORD>(cal.second);
  out->wMilliseconds = static_cast<WORD>(cal.milliseconds);
}

}  // namespace

DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(clock::TicksMs()); }

ULONGLONG WINAPI GetTickCount64(void) { return clock::TicksMs(); }

void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime) { ToSystemTime(clock::UtcNow(), lpSystemTime); }

void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) { ToSystemTime(clock::LocalNow(), lpSystemTime); }

void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
  uint64_t now = static_cast<uint64_t>(clock::UtcNow());
  lpSystemTimeAsFileTime->dwLowDateTime = static_cast<DWORD>(now);
  lpSystemTimeAsFileTime->dwHighDateTime = static_cast<DWORD>(now >> 32);
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  uint64_t value = (static_cast<uint64_t>(lpFileTime->dwHighDateTime) << 32) | lpFileTime->dwLowDateTime;
  if (value > 0x7FFFFFFFFFFFFFFFULL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ToSystemTime(static_cast<int64_t>(value), lpSystemTime);
  return TRUE;
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  clock::Calendar cal{lpSystemTime->wYear,   lpSystemTime->wMonth,  lpSystemTime->wDayOfWeek,
                      lpSystemTime->wDay,    lpSystemTime->wHour,   lpSystemTime->wMinute,
                      lpSystemTime->wSecond, lpSystemTime->wMilliseconds};
  int64_t value = 0;
  if (!clock::FromCalendar(cal, &value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  lpFileTime->dwLowDateTime = static_cast<DWORD>(value);
  lpFileTime->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(value) >> 32);
  return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
  lpFrequency->QuadPart = 10000000;
  return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
  lpPerformanceCount->QuadPart = clock::Counter100ns();
  return TRUE;
}

void WINAPI Sleep(DWORD dwMilliseconds) { clock::SleepMs(dwMilliseconds); }
