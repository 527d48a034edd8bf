// Critical sections keep their host lock inside the caller's record, so a section
// that is never deleted (as many global ones are not) leaks nothing.
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <new>

namespace {

struct SectionLock {
  std::mutex lock;
  std::condition_variable released;
};

static_assert(sizeof(SectionLock) <= sizeof(CRITICAL_SECTION::HostLock), "the record has room for the host lock");
static_assert(alignof(SectionLock) <= alignof(ULONG_PTR), "the record aligns the host lock");

SectionLock& Host(LPCRITICAL_SECTION section) { return *std::launder(reinterpret_cast<SectionLock*>(section->HostLock)); }

}  // namespace

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  lpCriticalSection->RecursionCount = 0;
  lpCriticalSection->OwningThreadId = 0;
  lpCriticalSection->SpinCount = 0;
  new (lpCriticalSection->HostLock) SectionLock;
}

BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount) {
  InitializeCriticalSection(lpCriticalSection);
  lpCriticalSection->SpinCount = dwSpinCount;
  return TRUE;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  DWORD self = GetCurrentThreadId();
  SectionLock& host = Host(lpCriticalSection);
  std::unique_lock guard(host.lock);
  if (lpCriticalSection->OwningThreadId != self)
    host.released.wait(guard, [&] { return lpCriticalSection->OwningThreadId == 0; });
  lpCriticalSection->OwningThreadId = self;
  ++lpCriticalSection->RecursionCount;
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  DWORD self = GetCurrentThreadId();
  std::lock_guard guard(Host(lpCriticalSection).lock);
  DWORD owner = lpCriticalSection->OwningThreadId;
  if (owner != 0 && owner != self) return FALSE;
  lpCriticalSection->OwningThreadId = self;
  ++lpCriticalSection->RecursionCount;
  return TRUE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  SectionLock& host = Host(lpCriticalSection);
  std::lock_guard guard(host.lock);
  // Leaving a section one does not own is a caller's fault the platform does not
  // report; here it changes nothing.
  if (lpCriticalSection->OwningThreadId != GetCurrentThreadId()) return;
  if (--lpCriticalSection->RecursionCount > 0) return;
  lpCriticalSection->OwningThreadId = 0;
  host.released.notify_one();
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  Host(lpCriticalSection).~SectionLock();
  lpCriticalSection->RecursionCount = 0;
  lpCriticalSection->OwningThreadId = 0;
}
