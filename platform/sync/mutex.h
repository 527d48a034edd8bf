#pragma once
// A mutex: owned by one thread at a time, recursively; when its owner ends without
// releasing it, the next thread to take it is told that it was abandoned.
#include "sync/waitable.h"

namespace winplat::sync {

class Mutex : public Waitable, public std::enable_shared_from_this<Mutex> {
 public:
  std::string_view Kind() const override { return "Mutex"; }
  bool IsSignaledFor(DWORD threadId) const override;
  bool Acquire(DWORD threadId) override;

  // Under Lock(): gives up one level of ownership; false when the thread is not the owner.
  bool Release(DWORD threadId);
  // Under Lock(): ends the ownership as the owner's end does.
  void Abandon();
  DWORD OwnerLocked() const { return owner_; }

 private:
  DWORD owner_ = 0;
  LONG depth_ = 0;
  bool abandoned_ = false;
};

// Makes sure that the calling thread, when it ends, abandons the mutexes it still
// owns. Every path by which a thread can become an owner calls it first.
void WatchThreadExit();

// Abandons every mutex the thread still owns (its end, or ExitThread).
void AbandonMutexesOf(DWORD threadId);

// Forgets ownership records of mutexes that no longer exist.
void PruneOwnership();

}  // namespace winplat::sync
