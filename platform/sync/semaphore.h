#pragma once
// A semaphore: each satisfied wait takes one from the count; releases give back up
// to the maximum fixed at creation.
#include "sync/waitable.h"

namespace winplat::sync {

class Semaphore : public Waitable {
 public:
  Semaphore(LONG count, LONG maximum) : count_(count), maximum_(maximum) {}
  std::string_view Kind() const override { return "Semaphore"; }
  bool IsSignaledFor(DWORD) const override { return count_ > 0; }
  bool Acquire(DWORD) override {
    --count_;
    return false;
  }

  // Under Lock(): false, and nothing changed, when the count would pass the maximum.
  bool Release(LONG count, LONG* previous);

 private:
  LONG count_;
  const LONG maximum_;
};

}  // namespace winplat::sync
