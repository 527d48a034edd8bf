#pragma once
// An event: manual-reset events stay signalled until reset; auto-reset events let
// one waiter through and reset themselves.
#include "sync/waitable.h"

namespace winplat::sync {

class Event : public Waitable {
 public:
  Event(bool manualReset, bool signaled) : manualReset_(manualReset), signaled_(signaled) {}
  std::string_view Kind() const override { return "Event"; }
  bool IsSignaledFor(DWORD) const override { return signaled_; }
  bool Acquire(DWORD) override;

  // Under Lock().
  void Set();
  void Reset() { signaled_ = false; }
  // Lets through the threads waiting at this moment (one, for an auto-reset event)
  // and leaves the event reset.
  void Pulse();

 private:
  const bool manualReset_;
  bool signaled_;
};

}  // namespace winplat::sync
