#include "com/live_counts.h"

#include "base/world.h"

namespace winplat::com {

size_t LiveCounter::Count() const { return static_cast<size_t>(reported_.load() + SinceRebase()); }

void LiveCounter::Report() { reported_.store(SinceRebase()); }

void LiveCounter::Rebase() { baseline_.store(live_.load()); }

long long LiveCounter::SinceRebase() const {
  long long n = live_.load() - baseline_.load();
  return n > 0 ? n : 0;
}

LiveCounter& Objects() {
  static LiveCounter* counter = new LiveCounter;  // lives for the whole process
  return *counter;
}

LiveCounter& Strings() {
  static LiveCounter* counter = new LiveCounter;
  return *counter;
}

LiveCounter& Arrays() {
  static LiveCounter* counter = new LiveCounter;
  return *counter;
}

namespace {

const LiveCount liveObjects("COM objects", [] { return Objects().Count(); });
const LiveCount liveStrings("BSTRs", [] { return Strings().Count(); });
const LiveCount liveArrays("SAFEARRAYs", [] { return Arrays().Count(); });

}  // namespace

}  // namespace winplat::com
