/*
 * Provides the process's clock and answers the Win32 time, tick, counter and sleep calls from it.
 * One ClockState holds the settings, and readers take a consistent copy from which UTC, local time
 * and the counter are computed in units of 100 ns. While running, the values come from the host's
 * clocks plus an offset; while frozen, they are stored numbers that stand still until Advance or
 * another setter moves them. A world reset replaces all the settings and starts the uptime anew.
 * The calendar conversions are plain arithmetic on file times, which count from 1601-01-01.
 */
#include "base/clock.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <time.h>

#include "base/world.h"

namespace winplat::clock {
namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochDelta100ns = 116444736000000000LL;
// The machine has been up for a while when a world starts.
constexpr uint64_t kBootUptimeMs = 3600 * 1000;

// What tests set on the clock. Every log line reads the time twice, so readers take
// no lock: they copy the settings under a sequence count that a writer makes odd while
// it changes them, and copy again if it moved.
struct Settings {
  // Selects which fields count: the frozen values when true, the host's clocks with offset100ns
  // when false.
  bool frozen = false;
  int64_t frozenUtc = 0;
  int64_t frozenCounter = 0;
  int64_t offset100ns = 0;  // added to real time by Advance
  int biasMinutes = 0;
  int64_t bootNs = 0;  // the steady clock when the machine started
};

int64_t HostNs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t SteadyNs() { return HostNs(CLOCK_MONOTONIC); }

class ClockState {
 public:
  Settings Read() const {
    for (;;) {
      uint32_t before = sequence_.load(std::memory_order_acquire);
      // An odd count means a writer is halfway through, so the copy would be useless.
      if (before & 1) continue;
      Settings copy = Load();
      // Keeps the field loads ahead of the second look at the count. Without it a mix of old and
      // new fields could pass as unchanged.
      std::atomic_thread_fence(std::memory_order_acquire);
      if (sequence_.load(std::memory_order_relaxed) == before) return copy;
    }
  }

  // Writers are few (tests) and take turns; `change` edits a copy of the settings.
  template <typename Change>
  void Write(Change change) {
    // `change` runs under this lock, so it must not call Write again. It runs before the count
    // turns odd, so readers don't wait for it.
    std::lock_guard guard(writers_);
    Settings settings = Load();
    change(settings);
    uint32_t before = sequence_.load(std::memory_order_relaxed);
    // With a count of 4, readers see 5 during the change and 6 after it. A reader that started at
    // 4 finds a different number and copies again.
    sequence_.store(before + 1, std::memory_order_relaxed);
    // Keeps the odd count ahead of the field stores, so a reader that picks up a new field also
    // sees that the count has moved.
    std::atomic_thread_fence(std::memory_order_release);
    Store(settings);
    sequence_.store(before + 2, std::memory_order_release);
  }

 private:
  Settings Load() const {
    // The values are matched by position and must follow the field order of Settings. Alone, this
    // can mix two writes; Read's recheck or Write's lock prevents that.
    return {frozen_.load(std::memory_order_relaxed),      frozenUtc_.load(std::memory_order_relaxed),
            frozenCounter_.load(std::memory_order_relaxed), offset100ns_.load(std::memory_order_relaxed),
            biasMinutes_.load(std::memory_order_relaxed),   bootNs_.load(std::memory_order_relaxed)};
  }
  void Store(const Settings& s) {
    frozen_.store(s.frozen, std::memory_order_relaxed);
    frozenUtc_.store(s.frozenUtc, std::memory_order_relaxed);
    frozenCounter_.store(s.frozenCounter, std::memory_order_relaxed);
    offset100ns_.store(s.offset100ns, std::memory_order_relaxed);
    biasMinutes_.store(s.biasMinutes, std::memory_order_relaxed);
    bootNs_.store(s.bootNs, std::memory_order_relaxed);
  }

  std::mutex writers_;
  std::atomic<uint32_t> sequence_{0};
  // Atomic because readers may load these while a writer stores them; the sequence count, not the
  // memory order here, makes the set consistent.
  std::atomic<bool> frozen_{false};
  std::atomic<int64_t> frozenUtc_{0};
  std::atomic<int64_t> frozenCounter_{0};
  std::atomic<int64_t> offset100ns_{0};
  std::atomic<int> biasMinutes_{0};
  std::atomic<int64_t> bootNs_{SteadyNs()};
};

ClockState& State() {
  static ClockState* state = new ClockState;
  return *state;
}

// The system time moves on at each tick of the host's timer, as the platform's own
// moves on at its clock interrupt; only the performance counter is precise.
int64_t RealUtc() { return HostNs(CLOCK_REALTIME_COARSE) / 100 + kEpochDelta100ns; }

int64_t RealCounter(const Settings& s) {
  // At the boot moment this is 3,600,000 ms times 10,000, or 36,000,000,000 units, so the tick
  // count starts at one hour.
  return (SteadyNs() - s.bootNs) / 100 + static_cast<int64_t>(kBootUptimeMs) * 10000;
}

int64_t Utc(const Settings& s) { return s.frozen ? s.frozenUtc : RealUtc() + s.offset100ns; }

const ResetHook resetClock(ResetRank::Base, [] {
  // Fields not named here return to their defaults, which unfreezes the clock and clears the
  // offset and bias.
  State().Write([](Settings& s) { s = Settings{.bootNs = SteadyNs()}; });
});

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, as it indexes the table; FromCalendar tests it before calling.
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days from 1601-01-01 to the given civil date.
int64_t DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the end.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days before the month, with March as 0: April gives (153 + 2) / 5 = 31 and May gives (306 + 2)
  // / 5 = 61.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1601-01-01 the year is 1600, the era 4 and doe 306, so 584388 + 306 - 719468 = -134774,
  // which the next line brings to day 0.
  const int64_t daysSince1970 = era * 146097 + doe - 719468;
  return daysSince1970 + 134774;  // 1601-01-01 .. 1970-01-01
}

}  // namespace

int64_t UtcNow() { return Utc(State().Read()); }

int LocalBiasMinutes() { return State().Read().biasMinutes; }

int64_t LocalNow() {
  // One copy supplies both the time and the bias, so a change between two reads can't mix them.
  Settings s = State().Read();
  // A positive bias puts local time ahead of UTC: 60 minutes add 36,000,000,000 units, or one
  // hour.
  return Utc(s) + static_cast<int64_t>(s.biasMinutes) * 600000000LL;
}

int64_t Counter100ns() {
  Settings s = State().Read();
  return s.frozen ? s.frozenCounter : RealCounter(s) + s.offset100ns;
}

uint64_t TicksMs() { return static_cast<uint64_t>(Counter100ns() / 10000); }

bool IsFrozen() { return State().Read().frozen; }

void SleepMs(uint32_t ms) {
  // On a frozen clock a sleep moves the time on and returns without waiting. The yield gives other
  // threads a chance to run, for instance when the caller polls in a loop.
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
  State().Write([&](Settings& s) {
    // Must run before the flag is set. The counter is captured only when the clock was running;
    // freezing again changes UTC and leaves the counter where it stood.
    if (!s.frozen) s.frozenCounter = RealCounter(s) + s.offset100ns;
    s.frozen = true;
    s.frozenUtc = utc100ns;
  });
}

void Unfreeze() {
  State().Write([](Settings& s) {
    if (!s.frozen) return;
    s.frozen = false;
    // Makes UTC carry on from the frozen value: frozen at 1000 with real time at 400, the offset
    // is 600 and the next reading starts at 1000.
    s.offset100ns = s.frozenUtc - RealUtc();
  });
}

void Advance(uint64_t ms) {
  State().Write([&](Settings& s) {
    int64_t delta = static_cast<int64_t>(ms) * 10000;
    // UTC and the counter move by the same amount, frozen or not, so time differences agree on
    // both.
    if (s.frozen) {
      s.frozenUtc += delta;
      s.frozenCounter += delta;
    } else {
      s.offset100ns += delta;
    }
  });
}

void SetLocalBiasMinutes(int minutes) {
  State().Write([&](Settings& s) { s.biasMinutes = minutes; });
}

namespace {

// CachedDateOfDay fills this by position, so the order of the fields matters. dayOfWeek runs from
// 0 for Sunday.
struct Date {
  int year, month, dayOfWeek, day;
};

// Every time the platform converts is a positive file time, of fewer than 2^32 days:
// unsigned arithmetic, 32 bits wide, keeps the divisions cheap.
Date DateOfDay(uint32_t days) {
  Date date{};
  date.dayOfWeek = static_cast<int>((days + 1) % 7);  // 1601-01-01 was a Monday
  // Counted in 400-year eras from 0000-03-01, so that the leap day ends each year.
  const uint32_t z = days + 584694;  // 0000-03-01 .. 1601-01-01
  // For day 0, z is 584694, which gives era 4 and doe 306, the day within that era.
  const uint32_t era = z / 146097;
  const uint32_t doe = z - era * 146097;
  // Takes out the leap days passed so far, so that dividing by 365 gives the year within the era,
  // 0 to 399.
  const uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Continuing with day 0: doy 306 gives mp 10, so the month is 1, the year 1600 + 1 = 1601 and
  // the day 306 - 306 + 1 = 1.
  const uint32_t mp = (5 * doy + 2) / 153;
  date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  date.year = static_cast<int>(yoe + era * 400 + (date.month <= 2));
  date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  return date;
}

// The log converts the current time for every line, and the day seldom changes: the
// last day converted is kept, packed with its date into one word that threads share.
Date CachedDateOfDay(uint32_t days) {
  static std::atomic<uint64_t> last{0};
  uint64_t packed = last.load(std::memory_order_relaxed);
  // Zero means that nothing is kept yet; a stored word is never zero because its year is at least
  // 1601.
  if (packed != 0 && static_cast<uint32_t>(packed) == days) {
    return {static_cast<int>(packed >> 48), static_cast<int>((packed >> 44) & 0xF),
            static_cast<int>((packed >> 41) & 0x7), static_cast<int>((packed >> 36) & 0x1F)};
  }
  Date date = DateOfDay(days);
  // The day number fills the low 32 bits, then from bit 36 come day, weekday, month and year. Key
  // and date travel in one word, so relaxed order is enough and a race costs only a repeated
  // conversion.
  last.store(static_cast<uint64_t>(date.year) << 48 | static_cast<uint64_t>(date.month) << 44 |
                 static_cast<uint64_t>(date.dayOfWeek) << 41 | static_cast<uint64_t>(date.day) << 36 | days,
             std::memory_order_relaxed);
  return date;
}

}  // namespace

Calendar ToCalendar(int64_t time100ns) {
  // The time must not be negative, as the cast would turn it into a huge day count. Fractions of a
  // millisecond are dropped: 19,999 units give 1 ms.
  uint64_t totalMs = static_cast<uint64_t>(time100ns) / 10000;
  auto days = static_cast<uint32_t>(totalMs / 86400000);
  auto msOfDay = static_cast<uint32_t>(totalMs % 86400000);
  Date date = CachedDateOfDay(days);
  Calendar cal{};
  cal.year = date.year;
  cal.month = date.month;
  cal.dayOfWeek = date.dayOfWeek;
  cal.day = date.day;
  // For 3,723,004 ms into the day, these steps give 1 hour, 2 minutes, 3 seconds and 4
  // milliseconds.
  cal.hour = static_cast<int>(msOfDay / 3600000);
  cal.minute = static_cast<int>(msOfDay / 60000 % 60);
  cal.second = static_cast<int>(msOfDay / 1000 % 60);
  cal.milliseconds = static_cast<int>(msOfDay % 1000);
  return cal;
}

bool FromCalendar(const Calendar& cal, int64_t* time100ns) {
  // The order matters: the month is checked before DaysInMonth uses it. The weekday is ignored,
  // and a rejected date leaves the output untouched.
  if (cal.year < 1601 || cal.year > 30827 || cal.month < 1 || cal.month > 12 || cal.day < 1 ||
      cal.day > DaysInMonth(cal.year, cal.month) || cal.hour < 0 || cal.hour > 23 || cal.minute < 0 ||
      cal.minute > 59 || cal.second < 0 || cal.second > 59 || cal.milliseconds < 0 || cal.milliseconds > 999)
    return false;
  int64_t days = DaysFromCivil(cal.year, cal.month, cal.day);
  // The 64-bit day count keeps the whole sum in 64 bits. 1601-01-02 at midnight is day 1, so
  // 86,400,000 ms or 864,000,000,000 units.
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

// Keeps the low 32 bits, so the value wraps to zero after about 49.7 days of uptime.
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
  // A value with the top bit set would be negative as a signed time, so it is refused before the
  // conversion.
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
  // On failure the caller's FILETIME keeps its old contents.
  if (!clock::FromCalendar(cal, &value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  lpFileTime->dwLowDateTime = static_cast<DWORD>(value);
  lpFileTime->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(value) >> 32);
  return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
  // Matches the counter's 100 ns unit: a difference of 25,000,000 divided by this is 2.5 seconds.
  lpFrequency->QuadPart = 10000000;
  return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
  lpPerformanceCount->QuadPart = clock::Counter100ns();
  return TRUE;
}

void WINAPI Sleep(DWORD dwMilliseconds) { clock::SleepMs(dwMilliseconds); }
