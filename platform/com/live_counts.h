#pragma once
// Counts of what every test must release: COM objects, BSTRs and SAFEARRAYs.
#include <atomic>
#include <cstddef>

namespace winplat::com {

// A leak is reported once, in the test that left it: the area's reset first turns what is
// still alive into the reported figure (Report), then, once the world is empty again,
// counts only what is created afterwards (Rebase).
class LiveCounter {
 public:
  void Add() { live_.fetch_add(1, std::memory_order_relaxed); }
  void Remove() { live_.fetch_sub(1, std::memory_order_relaxed); }

  // Alive since the last reset, plus what that reset reported.
  size_t Count() const;
  void Report();
  void Rebase();

 private:
  long long SinceRebase() const;

  std::atomic<long long> live_{0};
  std::atomic<long long> baseline_{0};
  std::atomic<long long> reported_{0};
};

LiveCounter& Objects();
LiveCounter& Strings();
LiveCounter& Arrays();

}  // namespace winplat::com
