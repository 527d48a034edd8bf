#pragma once
// Threads started by CreateThread: each runs on a host thread of its own, and its
// record is a waitable object, signalled once the thread has ended.
//
// Rule for threads still running: they belong to the process, not to one world.
// sim::Reset() never stops a thread (nothing on the platform can stop one safely);
// it joins the threads that have ended, and a thread still running counts as a live
// object, so the test that left it fails. Tests wait for such threads with
// sim::sync::JoinThreads. At process exit running threads are not waited for: they
// end with the process, as the platform ends them.
#include <windows.h>

#include "sync/waitable.h"

namespace winplat::sync {

class Thread : public Waitable {
 public:
  Thread(DWORD id, bool suspended) : id_(id), suspendCount_(suspended ? 1 : 0) {}
  std::string_view Kind() const override { return "Thread"; }
  bool IsSignaledFor(DWORD) const override { return ended_; }
  bool Acquire(DWORD) override { return false; }

  DWORD Id() const { return id_; }
  // Under Lock().
  DWORD ExitCodeLocked() const { return exitCode_; }
  bool EndedLocked() const { return ended_; }
  void SetExitCodeLocked(DWORD code) { exitCode_ = code; }
  DWORD ResumeLocked();
  // Blocks the new thread until it is no longer suspended.
  void WaitUntilResumed(std::unique_lock<std::mutex>& lock);
  void EndLocked();

 private:
  const DWORD id_;
  DWORD exitCode_ = STILL_ACTIVE;
  DWORD suspendCount_;
  bool ended_ = false;
  std::condition_variable resumed_;
};

// Threads started by CreateThread that have not ended.
size_t RunningThreads();
// Waits up to `milliseconds` for every thread started by CreateThread to end, and
// joins them; false when some are still running.
bool JoinThreads(DWORD milliseconds);

}  // namespace winplat::sync
