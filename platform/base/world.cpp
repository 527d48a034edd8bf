#include "base/world.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace winplat {
namespace {

struct Hook {
  ResetRank rank;
  std::function<void()> run;
};

struct HookList {
  std::mutex lock;
  std::vector<Hook> hooks;
};

HookList& Hooks() {
  static HookList* list = new HookList;  // lives for the whole process
  return *list;
}

}  // namespace

void RegisterReset(ResetRank rank, std::function<void()> hook) {
  HookList& list = Hooks();
  std::lock_guard guard(list.lock);
  list.hooks.push_back({rank, std::move(hook)});
  std::stable_sort(list.hooks.begin(), list.hooks.end(),
                   [](const Hook& a, const Hook& b) { return a.rank < b.rank; });
}

void ResetWorld() {
  std::vector<Hook> hooks;
  {
    HookList& list = Hooks();
    std::lock_guard guard(list.lock);
    hooks = list.hooks;
  }
  for (const Hook& hook : hooks) hook.run();
}

}  // namespace winplat

namespace winplat {
namespace {

struct CountList {
  std::mutex lock;
  std::vector<std::pair<std::string, std::function<size_t()>>> counts;
};

CountList& Counts() {
  static CountList* list = new CountList;
  return *list;
}

}  // namespace

void RegisterLiveCount(std::string what, std::function<size_t()> count) {
  CountList& list = Counts();
  std::lock_guard guard(list.lock);
  list.counts.emplace_back(std::move(what), std::move(count));
}

std::vector<std::pair<std::string, size_t>> NonZeroLiveCounts() {
  std::vector<std::pair<std::string, std::function<size_t()>>> counts;
  {
    CountList& list = Counts();
    std::lock_guard guard(list.lock);
    counts = list.counts;
  }
  std::vector<std::pair<std::string, size_t>> result;
  for (auto& [what, count] : counts)
    if (size_t n = count()) result.emplace_back(what, n);
  return result;
}

}  // namespace winplat
