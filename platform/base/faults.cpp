#include "base/faults.h"

#include <map>
#include <mutex>
#include <vector>

#include "base/world.h"

namespace winplat::faults {
namespace {

struct Armed {
  long long result;
  int skip;
  int times;
};

struct FaultState {
  std::mutex lock;
  std::map<std::string, std::vector<Armed>, std::less<>> armed;
  std::map<std::string, int, std::less<>> calls;
};

FaultState& State() {
  static FaultState* state = new FaultState;
  return *state;
}

const ResetHook resetFaults(ResetRank::Base, [] { Clear(); });

}  // namespace

std::optional<long long> Take(std::string_view api) {
  FaultState& s = State();
  std::lock_guard guard(s.lock);
  auto counter = s.calls.find(api);
  if (counter == s.calls.end()) counter = s.calls.emplace(std::string(api), 0).first;
  ++counter->second;
  auto it = s.armed.find(api);
  if (it == s.armed.end()) return std::nullopt;
  std::optional<long long> result;
  for (Armed& entry : it->second) {
    if (entry.skip > 0) {
      --entry.skip;
      continue;
    }
    if (!result && entry.times != 0) {
      result = entry.result;
      if (entry.times > 0) --entry.times;
    }
  }
  std::erase_if(it->second, [](const Armed& entry) { return entry.times == 0; });
  return result;
}

void Arm(std::string api, long long result, int skip, int times) {
  FaultState& s = State();
  std::lock_guard guard(s.lock);
  s.armed[std::move(api)].push_back({result, skip, times});
}

void Clear() {
  FaultState& s = State();
  std::lock_guard guard(s.lock);
  s.armed.clear();
  s.calls.clear();
}

int Calls(std::string_view api) {
  FaultState& s = State();
  std::lock_guard guard(s.lock);
  auto it = s.calls.find(api);
  return it == s.calls.end() ? 0 : it->second;
}

}  // namespace winplat::faults
