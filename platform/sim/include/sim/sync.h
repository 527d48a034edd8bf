#pragma once
#include <windows.h>

#include <memory>
#include <string>

namespace sim::sync {

// Plays another process of the machine that shares named mutexes, events and
// semaphores with this one. Its objects are held by a thread of its own, through
// handles that are not in this process's handle table. Each call returns once that
// thread has done it. When the object goes, the process ends: mutexes it still owns
// are abandoned, as when a process ends without releasing them, and its handles close.
class OtherProcess {
 public:
  OtherProcess();
  ~OtherProcess();
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  // Creates or opens the named mutex and waits for it: WAIT_OBJECT_0 or WAIT_ABANDONED
  // when it is now held (once more, when it already was), WAIT_TIMEOUT, or WAIT_FAILED
  // when the name belongs to an object of another kind.
  DWORD HoldMutex(const std::wstring& name, DWORD milliseconds = INFINITE);
  // Its owning thread ends without releasing it: the next wait gets WAIT_ABANDONED.
  void AbandonMutex(const std::wstring& name);

  // Creates or opens the named event and keeps it open; false for another kind's name.
  bool HoldEvent(const std::wstring& name, bool manualReset = true, bool initialState = false);
  // Sets the named event, held or merely existing; false when there is none.
  bool SetEvent(const std::wstring& name);

  // Creates or opens the named semaphore and keeps it open; false for another kind's name.
  bool HoldSemaphore(const std::wstring& name, LONG initialCount, LONG maximumCount);

  // Releases a mutex as often as it was taken, then closes what is held under the name.
  void Release(const std::wstring& name);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Named mutexes, events and semaphores that exist in the process.
size_t NamedObjects();

// Threads blocked in a wait on the object behind the handle, so that a test can
// act once its waiters are in place.
size_t Waiters(HANDLE object);

// Threads started by CreateThread that have not ended.
size_t RunningThreads();

// Waits for every thread started by CreateThread to end; false when some are still
// running after `milliseconds`.
bool JoinThreads(DWORD milliseconds = INFINITE);

}  // namespace sim::sync
