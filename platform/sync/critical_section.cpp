// Critical sections keep their host lock inside the caller's record, so a section
// that is never deleted (as many global ones are not) leaks nothing. The host lock is
// held for as long as a thread owns the section: entering again is a count, and only
// the first entry and the last leave touch the lock, as the log's every line does.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <new>

namespace {

static_assert(sizeof(std::mutex) <= sizeof(CRITICAL_SECTION::HostLock), "the record has room for the host lock");
static_assert(alignof(std::mutex) <= alignof(ULONG_PTR), "the record aligns the host lock");

std::mutex& Host(LPCRITICAL_SECTION section) { return *std::launder(reinterpret_cast<std::mutex*>(section->HostLock)); }

// Other threads read the owner while it changes; only the owner writes the count.
std::atomic_ref<DWORD> Owner(LPCRITICAL_SECTION section) { return std::atomic_ref<DWORD>(section->OwningThreadId); }

bool EnterAgain(LPCRITICAL_SECTION section, DWORD self) {
  if (Owner(section).load(std::memory_order_relaxed) != self) return false;
  ++section->RecursionCount;
  return true;
}

void TakeOwnership(LPCRITICAL_SECTION section, DWORD self) {
  Owner(section).store(self, std::memory_order_relaxed);
  section->RecursionCount = 1;
}

}  // namespace

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  lpCriticalSection->RecursionCount = 0;
  lpCriticalSection->OwningThreadId = 0;
  lpCriticalSection->SpinCount = 0;
  new (lpCriticalSection->HostLock) std::mutex;
}

BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount) {
  InitializeCriticalSection(lpCriticalSection);
  lpCriticalSection->SpinCount = dwSpinCount;
  return TRUE;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  DWORD self = GetCurrentThreadId();
  if (EnterAgain(lpCriticalSection, self)) return;
  Host(lpCriticalSection).lock();
  TakeOwnership(lpCriticalSection, self);
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  DWORD self = GetCurrentThreadId();
  if (EnterAgain(lpCriticalSection, self)) return TRUE;
  if (!Host(lpCriticalSection).try_lock()) return FALSE;
  TakeOwnership(lpCriticalSection, self);
  return TRUE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  // Leaving a section one does not own is a caller's fault the platform does not
  // report; here it changes nothing.
  if (Owner(lpCriticalSection).load(std::memory_order_relaxed) != GetCurrentThreadId()) return;
  if (--lpCriticalSection->RecursionCount > 0) return;
  Owner(lpCriticalSection).store(0, std::memory_order_relaxed);
  Host(lpCriticalSection).unlock();
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  Host(lpCriticalSection).~mutex();
  lpCriticalSection->RecursionCount = 0;
  lpCriticalSection->OwningThreadId = 0;
}
