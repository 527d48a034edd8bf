#include "sync/thread.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <system_error>
#include <thread>

#include "base/last_error.h"
#include "base/process.h"
#include "base/world.h"
#include "sync/mutex.h"

namespace winplat::sync {
namespace {

struct HostThread {
  std::shared_ptr<Thread> record;
  std::thread host;
};

struct Registry {
  std::list<HostThread> threads;
  std::condition_variable threadEnded;
};

Registry& RegistryLocked() {
  static Registry* registry = new Registry;  // running threads may outlive every static
  return *registry;
}

bool AllEndedLocked() {
  const auto& threads = RegistryLocked().threads;
  return std::all_of(threads.begin(), threads.end(), [](const HostThread& t) { return t.record->EndedLocked(); });
}

// Joins the host threads of the threads that have ended. An ending thread still
// takes Lock() while it winds down, so the joins happen outside it.
void JoinEnded() {
  std::list<HostThread> ended;
  {
    std::lock_guard guard(Lock());
    auto& threads = RegistryLocked().threads;
    for (auto it = threads.begin(); it != threads.end();) {
      auto next = std::next(it);
      if (it->record->EndedLocked() && it->host.get_id() != std::this_thread::get_id())
        ended.splice(ended.end(), threads, it);
      it = next;
    }
  }
  for (HostThread& thread : ended) thread.host.join();
}

const ResetHook resetThreads(ResetRank::Sync, JoinEnded);
const LiveCount liveThreads("running threads", RunningThreads);

thread_local Thread* currentRecord = nullptr;

void End(Thread& record) {
  // A waiter woken by the thread's end finds its mutexes already abandoned.
  AbandonMutexesOf(record.Id());
  std::lock_guard guard(Lock());
  record.EndLocked();
  RegistryLocked().threadEnded.notify_all();
}

void Run(const std::shared_ptr<Thread>& record, LPTHREAD_START_ROUTINE routine, LPVOID parameter) {
  AdoptThreadId(record->Id());
  currentRecord = record.get();
  {
    std::unique_lock lock(Lock());
    record->WaitUntilResumed(lock);
  }
  // Also runs when ExitThread unwinds the thread.
  struct EndGuard {
    Thread& record;
    ~EndGuard() { End(record); }
  } endGuard{*record};
  DWORD code = routine(parameter);
  std::lock_guard guard(Lock());
  record->SetExitCodeLocked(code);
}

}  // namespace

DWORD Thread::ResumeLocked() {
  DWORD previous = suspendCount_;
  if (previous > 0 && --suspendCount_ == 0) resumed_.notify_all();
  return previous;
}

void Thread::WaitUntilResumed(std::unique_lock<std::mutex>& lock) {
  resumed_.wait(lock, [&] { return suspendCount_ == 0; });
}

void Thread::EndLocked() {
  ended_ = true;
  WakeWaiters();
}

size_t RunningThreads() {
  std::lock_guard guard(Lock());
  const auto& threads = RegistryLocked().threads;
  return std::count_if(threads.begin(), threads.end(), [](const HostThread& t) { return !t.record->EndedLocked(); });
}

bool JoinThreads(DWORD milliseconds) {
  bool allEnded = true;
  {
    std::unique_lock lock(Lock());
    std::condition_variable& threadEnded = RegistryLocked().threadEnded;
    if (milliseconds == INFINITE)
      threadEnded.wait(lock, AllEndedLocked);
    else
      allEnded = threadEnded.wait_for(lock, std::chrono::milliseconds(milliseconds), AllEndedLocked);
  }
  JoinEnded();
  return allEnded;
}

}  // namespace winplat::sync

using namespace winplat;
using namespace winplat::sync;

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES /*lpThreadAttributes*/, SIZE_T /*dwStackSize*/,
                           LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                           LPDWORD lpThreadId) {
  if (!lpStartAddress) return Fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  if (FailedByTest("CreateThread")) return nullptr;
  JoinEnded();
  auto record = std::make_shared<Thread>(AllocateThreadId(), (dwCreationFlags & CREATE_SUSPENDED) != 0);
  HANDLE handle = InsertHandle(record, THREAD_ALL_ACCESS);
  try {
    std::lock_guard guard(Lock());
    RegistryLocked().threads.push_back({record, std::thread(Run, record, lpStartAddress, lpParameter)});
  } catch (const std::system_error&) {
    RemoveHandle(handle);
    return Fail<HANDLE>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  }
  if (lpThreadId) *lpThreadId = record->Id();
  return handle;
}

void WINAPI ExitThread(DWORD dwExitCode) {
  if (currentRecord) {
    std::lock_guard guard(Lock());
    currentRecord->SetExitCodeLocked(dwExitCode);
  }
  // Unwinds the thread's stack; its end is then recorded as for a return.
  pthread_exit(nullptr);
}

BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  if (hThread == CurrentThreadPseudoHandle()) {
    *lpExitCode = STILL_ACTIVE;
    return TRUE;
  }
  std::shared_ptr<Thread> thread = ReferenceWithRights<Thread>(hThread, 0);
  if (!thread) return FALSE;
  std::lock_guard guard(Lock());
  *lpExitCode = thread->ExitCodeLocked();
  return TRUE;
}

DWORD WINAPI ResumeThread(HANDLE hThread) {
  if (hThread == CurrentThreadPseudoHandle()) return 0;
  std::shared_ptr<Thread> thread = ReferenceWithRights<Thread>(hThread, THREAD_SUSPEND_RESUME);
  if (!thread) return static_cast<DWORD>(-1);
  std::lock_guard guard(Lock());
  return thread->ResumeLocked();
}

DWORD WINAPI GetThreadId(HANDLE Thread) {
  if (Thread == CurrentThreadPseudoHandle()) return GetCurrentThreadId();
  auto thread = ReferenceWithRights<winplat::sync::Thread>(Thread, 0);
  if (!thread) return 0;
  return thread->Id();
}

BOOL WINAPI SwitchToThread(void) {
  sched_yield();
  return TRUE;
}
