#pragma once
// The one world of the process: each area registers how to restore its empty state,
// and sim::Reset() runs those hooks in the order of their ranks.
#include <functional>

namespace winplat {

// Ranks keep the areas independent of static-initialisation order: lower ranks
// reset first. Areas that hold handles to others' objects reset before them.
enum class ResetRank : int {
  Ui = 100,
  // Device installation: device information sets hold co-installers the loader mapped.
  Setup = 150,
  Provider = 200,
  Wbem = 300,
  Com = 400,
  Loader = 500,
  Sync = 600,
  Registry = 700,
  Files = 800,
  System = 900,
  Base = 1000,
};

// Registers a hook; meant for a namespace-scope object's constructor.
void RegisterReset(ResetRank rank, std::function<void()> hook);

// Runs every hook in rank order.
void ResetWorld();

struct ResetHook {
  ResetHook(ResetRank rank, std::function<void()> hook) { RegisterReset(rank, std::move(hook)); }
};

}  // namespace winplat

#include <string>
#include <utility>
#include <vector>

namespace winplat {

// A count of live objects of one kind (COM objects, BSTRs, ...) that must be zero
// when a test ends; sim::LiveObjects() reports the ones that are not.
void RegisterLiveCount(std::string what, std::function<size_t()> count);
std::vector<std::pair<std::string, size_t>> NonZeroLiveCounts();

struct LiveCount {
  LiveCount(std::string what, std::function<size_t()> count) { RegisterLiveCount(std::move(what), std::move(count)); }
};

}  // namespace winplat
