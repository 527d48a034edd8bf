#include "base/process.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace winplat {
namespace {

std::atomic<DWORD> nextThreadId{0x1000};
// Read on every log line and most calls: the initial-exec model spares the lookup a
// shared library's thread-local data otherwise takes. The library is always loaded
// with the program, never later, so its static block is there.
[[gnu::tls_model("initial-exec")]] thread_local DWORD currentThreadId = 0;
[[gnu::tls_model("initial-exec")]] thread_local DWORD lastError = 0;

// A process keeps its id for life; only a forked child (a death test) is a new one.
std::atomic<DWORD> processId{0};

DWORD ReadProcessId() {
  static const bool resetInChild = pthread_atfork(nullptr, nullptr, [] { processId.store(0); }) == 0;
  DWORD id = static_cast<DWORD>(getpid());
  if (resetInChild) processId.store(id, std::memory_order_relaxed);
  return id;
}

}  // namespace

DWORD AllocateThreadId() { return nextThreadId.fetch_add(4); }

void AdoptThreadId(DWORD id) { currentThreadId = id; }

}  // namespace winplat

using namespace winplat;

DWORD WINAPI GetLastError(void) { return lastError; }

void WINAPI SetLastError(DWORD dwErrCode) { lastError = dwErrCode; }

HANDLE WINAPI GetCurrentProcess(void) { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

DWORD WINAPI GetCurrentProcessId(void) {
  DWORD id = processId.load(std::memory_order_relaxed);
  return id != 0 ? id : ReadProcessId();
}

HANDLE WINAPI GetCurrentThread(void) { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }

DWORD WINAPI GetCurrentThreadId(void) {
  if (currentThreadId == 0) currentThreadId = AllocateThreadId();
  return currentThreadId;
}
