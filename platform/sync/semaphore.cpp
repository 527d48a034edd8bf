#include "sync/semaphore.h"

#include "base/last_error.h"
#include "sync/object_names.h"

namespace winplat::sync {

bool Semaphore::Release(LONG count, LONG* previous) {
  if (count > maximum_ - count_) return false;
  *previous = count_;
  count_ += count;
  WakeWaiters();
  return true;
}

}  // namespace winplat::sync

using namespace winplat;
using namespace winplat::sync;

HANDLE WINAPI CreateSemaphoreW(LPSECURITY_ATTRIBUTES /*lpSemaphoreAttributes*/, LONG lInitialCount,
                               LONG lMaximumCount, LPCWSTR lpName) {
  if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateObjectHandle("CreateSemaphoreW", lpName, "Semaphore", SEMAPHORE_ALL_ACCESS,
                            [&] { return std::make_shared<Semaphore>(lInitialCount, lMaximumCount); });
}

HANDLE WINAPI OpenSemaphoreW(DWORD dwDesiredAccess, BOOL /*bInheritHandle*/, LPCWSTR lpName) {
  return OpenObjectHandle("OpenSemaphoreW", lpName, "Semaphore", dwDesiredAccess);
}

BOOL WINAPI ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
  std::shared_ptr<Semaphore> semaphore = ReferenceWithRights<Semaphore>(hSemaphore, SEMAPHORE_MODIFY_STATE);
  if (!semaphore) return FALSE;
  if (lReleaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (FailedByTest("ReleaseSemaphore")) return FALSE;
  LONG previous = 0;
  {
    std::lock_guard guard(Lock());
    if (!semaphore->Release(lReleaseCount, &previous)) {
      SetLastError(ERROR_TOO_MANY_POSTS);
      return FALSE;
    }
  }
  if (lpPreviousCount) *lpPreviousCount = previous;
  return TRUE;
}
