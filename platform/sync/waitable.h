#pragma once
// What every object a thread can wait on shares: its signalled state, the waiters
// queued on it, and the one lock under which all of that changes. A single lock
// keeps a wait for all of several objects atomic, as the platform's dispatcher does.
#include <windows.h>

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/handles.h"

namespace winplat::sync {

// Guards the state of every sync object, the namespace and the thread records.
// Destructors of sync objects never take it, so a reference may drop anywhere.
std::mutex& Lock();

class Waitable;

// One pending wait of one thread on one or more objects.
struct WaitBlock {
  DWORD threadId = 0;
  bool waitAll = false;
  std::vector<Waitable*> objects;
  std::optional<DWORD> result;
  std::condition_variable wake;
};

class Waitable : public KernelObject {
 public:
  // Under Lock(): whether a wait by this thread would be satisfied now.
  virtual bool IsSignaledFor(DWORD threadId) const = 0;
  // Under Lock(): the side effect of a satisfied wait (an auto-reset event resets, a
  // semaphore counts down, a mutex gets its owner); true when the thread took over an
  // abandoned mutex.
  virtual bool Acquire(DWORD threadId) = 0;
  size_t WaiterCountLocked() const { return waiters_.size(); }

  // The SID of the creator's token owner, set once when the object is made.
  std::vector<BYTE> owner;

 protected:
  // Under Lock(), after the state became signalled: satisfies the queued waits in
  // the order they came, as long as the state allows.
  void WakeWaiters();

 private:
  friend class WaitQueue;
  std::list<WaitBlock*> waiters_;
};

using WaitableRef = std::shared_ptr<Waitable>;

// Waits as WaitForMultipleObjects does on objects already referenced, for the thread
// given (the caller's own). Returns WAIT_OBJECT_0 + i, WAIT_ABANDONED_0 + i or WAIT_TIMEOUT.
// Time-outs run in real time, also on a frozen virtual clock, which a wait never
// moves: whether another thread signals within a time-out is a matter of real time,
// and moving a frozen clock at once would give up on waits that are about to succeed.
DWORD WaitForObjects(const std::vector<WaitableRef>& objects, bool waitAll, DWORD milliseconds, DWORD threadId);

// Threads waiting on the object behind a handle at this moment.
size_t WaitersOn(HANDLE handle);

// Whether the handle was opened with every right in `needed`; generic rights count
// as the object's full access.
bool HandleGrants(HANDLE handle, ACCESS_MASK needed);

// The object of kind T behind a handle opened with the rights `needed`; otherwise
// null, with the last error the platform reports.
template <class T>
std::shared_ptr<T> ReferenceWithRights(HANDLE handle, ACCESS_MASK needed) {
  std::shared_ptr<T> object = ReferenceHandleAs<T>(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
  } else if (!HandleGrants(handle, needed)) {
    SetLastError(ERROR_ACCESS_DENIED);
    object = nullptr;
  }
  return object;
}

}  // namespace winplat::sync
