#pragma once
// The virtual clock behind every time function of the stand-in. By default it
// follows real time; tests may freeze it and move it forward themselves.
#include <cstdint>

namespace winplat::clock {

// UTC as 100-nanosecond intervals since 1601-01-01 (FILETIME units).
int64_t UtcNow();
// Minutes to add to UTC for local time.
int LocalBiasMinutes();
// Local time in the same units, from one reading of the settings.
int64_t LocalNow();
// Milliseconds since the machine started.
uint64_t TicksMs();
// 100-nanosecond units since the machine started (the performance counter).
int64_t Counter100ns();
// Waits the given time on the virtual clock: a real wait unless the clock is frozen,
// in which case the clock moves forward by that much at once.
void SleepMs(uint32_t ms);
bool IsFrozen();

void Freeze(int64_t utc100ns);
void Unfreeze();
void Advance(uint64_t ms);
void SetLocalBiasMinutes(int minutes);

// Calendar conversions in FILETIME units.
struct Calendar {
  int year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
Calendar ToCalendar(int64_t time100ns);
bool FromCalendar(const Calendar& cal, int64_t* time100ns);

}  // namespace winplat::clock
