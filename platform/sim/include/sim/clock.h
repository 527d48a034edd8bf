#pragma once
#include <windows.h>

namespace sim::clock {

// Stops every clock of the machine at the given UTC time; Sleep then moves it on.
void Freeze(const SYSTEMTIME& utc);
// Back to real time, continuing from the virtual time reached.
void Unfreeze();
// Moves every clock forward (tick count, system time, performance counter).
void Advance(DWORD milliseconds);
// Local time is UTC plus this many minutes.
void SetLocalBias(int minutes);

}  // namespace sim::clock
