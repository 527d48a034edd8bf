#include "sync/mutex.h"

#include <unordered_map>

#include "base/last_error.h"
#include "base/world.h"
#include "sync/object_names.h"

namespace winplat::sync {
namespace {

// The mutexes each thread owns, so that its end can abandon them. Under Lock().
using Ownership = std::unordered_map<DWORD, std::vector<std::weak_ptr<Mutex>>>;

Ownership& OwnershipLocked() {
  static Ownership* owned = new Ownership;
  return *owned;
}

void Forget(DWORD threadId, const Mutex* mutex) {
  auto it = OwnershipLocked().find(threadId);
  if (it == OwnershipLocked().end()) return;
  std::erase_if(it->second, [&](const std::weak_ptr<Mutex>& m) {
    auto locked = m.lock();
    return !locked || locked.get() == mutex;
  });
  if (it->second.empty()) OwnershipLocked().erase(it);
}

struct ExitWatch {
  DWORD threadId;
  ~ExitWatch() { AbandonMutexesOf(threadId); }
};

const ResetHook resetOwnership(ResetRank::Sync, PruneOwnership);

}  // namespace

bool Mutex::IsSignaledFor(DWORD threadId) const { return owner_ == 0 || owner_ == threadId; }

bool Mutex::Acquire(DWORD threadId) {
  if (owner_ == threadId) {
    ++depth_;
    return false;
  }
  owner_ = threadId;
  depth_ = 1;
  OwnershipLocked()[threadId].push_back(weak_from_this());
  bool wasAbandoned = abandoned_;
  abandoned_ = false;
  return wasAbandoned;
}

bool Mutex::Release(DWORD threadId) {
  if (owner_ != threadId || depth_ == 0) return false;
  if (--depth_ > 0) return true;
  owner_ = 0;
  Forget(threadId, this);
  WakeWaiters();
  return true;
}

void Mutex::Abandon() {
  if (owner_ == 0) return;
  Forget(owner_, this);
  owner_ = 0;
  depth_ = 0;
  abandoned_ = true;
  WakeWaiters();
}

void WatchThreadExit() {
  thread_local ExitWatch watch{GetCurrentThreadId()};
  (void)watch;
}

void AbandonMutexesOf(DWORD threadId) {
  std::lock_guard guard(Lock());
  auto it = OwnershipLocked().find(threadId);
  if (it == OwnershipLocked().end()) return;
  std::vector<std::weak_ptr<Mutex>> owned = std::move(it->second);
  OwnershipLocked().erase(it);
  for (const std::weak_ptr<Mutex>& weak : owned)
    if (std::shared_ptr<Mutex> mutex = weak.lock(); mutex && mutex->OwnerLocked() == threadId) mutex->Abandon();
}

void PruneOwnership() {
  std::lock_guard guard(Lock());
  Ownership& owned = OwnershipLocked();
  for (auto it = owned.begin(); it != owned.end();) {
    std::erase_if(it->second, [](const std::weak_ptr<Mutex>& m) { return m.expired(); });
    it = it->second.empty() ? owned.erase(it) : std::next(it);
  }
}

}  // namespace winplat::sync

using namespace winplat;
using namespace winplat::sync;

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES /*lpMutexAttributes*/, BOOL bInitialOwner, LPCWSTR lpName) {
  WatchThreadExit();
  DWORD self = GetCurrentThreadId();
  return CreateObjectHandle("CreateMutexW", lpName, "Mutex", MUTEX_ALL_ACCESS, [&] {
    auto mutex = std::make_shared<Mutex>();
    if (bInitialOwner) mutex->Acquire(self);
    return mutex;
  });
}

HANDLE WINAPI OpenMutexW(DWORD dwDesiredAccess, BOOL /*bInheritHandle*/, LPCWSTR lpName) {
  return OpenObjectHandle("OpenMutexW", lpName, "Mutex", dwDesiredAccess);
}

BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
  // Releasing needs no right of its own: ownership is what counts.
  std::shared_ptr<Mutex> mutex = ReferenceWithRights<Mutex>(hMutex, 0);
  if (!mutex) return FALSE;
  if (FailedByTest("ReleaseMutex")) return FALSE;
  std::lock_guard guard(Lock());
  if (!mutex->Release(GetCurrentThreadId())) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}
