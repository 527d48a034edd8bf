#include <sim/clock.h>
#include <sim/debug.h>
#include <sim/environment.h>
#include <sim/faults.h>
#include <sim/sim.h>

#include "base/clock.h"
#include "base/debug_output.h"
#include "base/environment.h"
#include "base/faults.h"
#include "base/world.h"

namespace sim {

void Reset() { winplat::ResetWorld(); }

namespace clock {

void Freeze(const SYSTEMTIME& utc) {
  FILETIME ft{};
  if (!SystemTimeToFileTime(&utc, &ft)) return;
  winplat::clock::Freeze(static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime));
}

void Unfreeze() { winplat::clock::Unfreeze(); }
void Advance(DWORD milliseconds) { winplat::clock::Advance(milliseconds); }
void SetLocalBias(int minutes) { winplat::clock::SetLocalBiasMinutes(minutes); }

}  // namespace clock

namespace debug {

std::vector<std::wstring> Output() { return winplat::debug::Captured(); }
void ClearOutput() { winplat::debug::ClearCaptured(); }
void SetDebuggerPresent(bool present) { winplat::debug::SetDebuggerPresent(present); }

}  // namespace debug

namespace faults {

void Fail(const std::string& api, long long result, int skip, int times) {
  winplat::faults::Arm(api, result, skip, times);
}
void Clear() { winplat::faults::Clear(); }
int Calls(const std::string& api) { return winplat::faults::Calls(api); }

}  // namespace faults

namespace environment {

void Set(const std::wstring& name, std::optional<std::wstring> value) {
  winplat::environment::Set(name, std::move(value));
}

}  // namespace environment

}  // namespace sim

#include "base/handles.h"

namespace sim {

std::vector<std::pair<std::string, size_t>> LiveObjects() { return winplat::NonZeroLiveCounts(); }
size_t OpenHandles() { return winplat::OpenHandleCount(); }

}  // namespace sim
