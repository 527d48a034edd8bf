#include "sync/waitable.h"

#include <algorithm>
#include <chrono>

#include "sync/mutex.h"

namespace winplat::sync {

std::mutex& Lock() {
  static std::mutex* lock = new std::mutex;  // threads may still wait while the process ends
  return *lock;
}

class WaitQueue {
 public:
  // Satisfies the block if its objects allow it now, taking them for its thread.
  static bool TrySatisfy(WaitBlock& block) {
    const std::vector<Waitable*>& objects = block.objects;
    if (block.waitAll) {
      if (!std::all_of(objects.begin(), objects.end(),
                       [&](const Waitable* o) { return o->IsSignaledFor(block.threadId); }))
        return false;
      std::optional<DWORD> abandoned;
      for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->Acquire(block.threadId) && !abandoned) abandoned = static_cast<DWORD>(i);
      block.result = abandoned ? WAIT_ABANDONED_0 + *abandoned : WAIT_OBJECT_0;
      return true;
    }
    for (size_t i = 0; i < objects.size(); ++i) {
      if (!objects[i]->IsSignaledFor(block.threadId)) continue;
      bool abandoned = objects[i]->Acquire(block.threadId);
      block.result = (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + static_cast<DWORD>(i);
      return true;
    }
    return false;
  }

  static void Enqueue(WaitBlock& block) {
    for (Waitable* object : block.objects) object->waiters_.push_back(&block);
  }

  static void Dequeue(WaitBlock& block) {
    for (Waitable* object : block.objects) object->waiters_.remove(&block);
  }

  static void WakeWaiters(Waitable& signalled) {
    std::list<WaitBlock*>& waiters = signalled.waiters_;
    for (auto it = waiters.begin(); it != waiters.end();) {
      WaitBlock* block = *it;
      if (!TrySatisfy(*block)) {
        ++it;
        continue;
      }
      it = waiters.erase(it);
      for (Waitable* object : block->objects)
        if (object != &signalled) object->waiters_.remove(block);
      block->wake.notify_one();
    }
  }
};

void Waitable::WakeWaiters() { WaitQueue::WakeWaiters(*this); }

DWORD WaitForObjects(const std::vector<WaitableRef>& objects, bool waitAll, DWORD milliseconds, DWORD threadId) {
  // A waiter may become a mutex's owner, so its end must be noticed.
  WatchThreadExit();
  WaitBlock block;
  block.threadId = threadId;
  block.waitAll = waitAll;
  for (const WaitableRef& object : objects) block.objects.push_back(object.get());

  std::unique_lock lock(Lock());
  if (WaitQueue::TrySatisfy(block)) return *block.result;
  if (milliseconds == 0) return WAIT_TIMEOUT;
  WaitQueue::Enqueue(block);
  auto satisfied = [&] { return block.result.has_value(); };
  if (milliseconds == INFINITE) {
    block.wake.wait(lock, satisfied);
  } else if (!block.wake.wait_for(lock, std::chrono::milliseconds(milliseconds), satisfied)) {
    WaitQueue::Dequeue(block);
    return WAIT_TIMEOUT;
  }
  return *block.result;
}

size_t WaitersOn(HANDLE handle) {
  WaitableRef object = ReferenceHandleAs<Waitable>(handle);
  if (!object) return 0;
  std::lock_guard guard(Lock());
  return object->WaiterCountLocked();
}

bool HandleGrants(HANDLE handle, ACCESS_MASK needed) {
  // Mutexes, events and semaphores share the values of their query and modify rights.
  constexpr ACCESS_MASK kQueryState = EVENT_QUERY_STATE;
  constexpr ACCESS_MASK kModifyState = EVENT_MODIFY_STATE;
  ACCESS_MASK access = HandleAccess(handle);
  if (access & (GENERIC_ALL | MAXIMUM_ALLOWED)) return true;
  if (access & GENERIC_READ) access |= READ_CONTROL | kQueryState;
  if (access & GENERIC_WRITE) access |= kModifyState;
  if (access & GENERIC_EXECUTE) access |= SYNCHRONIZE;
  return (access & needed) == needed;
}

}  // namespace winplat::sync

using namespace winplat;
using namespace winplat::sync;

namespace {

DWORD WaitFailed(DWORD error) {
  SetLastError(error);
  return WAIT_FAILED;
}

}  // namespace

DWORD WINAPI WaitForMultipleObjectsEx(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds,
                                      BOOL /*bAlertable: no APCs are ever queued here*/) {
  if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) return WaitFailed(ERROR_INVALID_PARAMETER);
  std::vector<WaitableRef> objects;
  for (DWORD i = 0; i < nCount; ++i) {
    WaitableRef object = ReferenceWithRights<Waitable>(lpHandles[i], SYNCHRONIZE);
    if (!object) return WAIT_FAILED;
    // Taking one object twice in one atomic step has no meaning.
    if (bWaitAll && std::find(objects.begin(), objects.end(), object) != objects.end())
      return WaitFailed(ERROR_INVALID_PARAMETER);
    objects.push_back(std::move(object));
  }
  return WaitForObjects(objects, bWaitAll != FALSE, dwMilliseconds, GetCurrentThreadId());
}

DWORD WINAPI WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
  return WaitForMultipleObjectsEx(nCount, lpHandles, bWaitAll, dwMilliseconds, FALSE);
}

DWORD WINAPI WaitForSingleObjectEx(HANDLE hHandle, DWORD dwMilliseconds, BOOL bAlertable) {
  return WaitForMultipleObjectsEx(1, &hHandle, FALSE, dwMilliseconds, bAlertable);
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  return WaitForMultipleObjectsEx(1, &hHandle, FALSE, dwMilliseconds, FALSE);
}
