#include "base/process.h"

#include <unistd.h>

#include <atomic>

namespace winplat {
namespace {

std::atomic<DWORD> nextThreadId{0x1000};
thread_local DWORD currentThreadId = 0;
thread_local DWORD lastError = 0;

}  // namespace

DWORD AllocateThreadId() { return nextThreadId.fetch_add(4); }

void AdoptThreadId(DWORD id) { currentThreadId = id; }

}  // namespace winplat

using namespace winplat;

DWORD WINAPI GetLastError(void) { return lastError; }

void WINAPI SetLastError(DWORD dwErrCode) { lastError = dwErrCode; }

HANDLE WINAPI GetCurrentProcess(void) { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

HANDLE WINAPI GetCurrentThread(void) { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }

DWORD WINAPI GetCurrentThreadId(void) {
  if (currentThreadId == 0) currentThreadId = AllocateThreadId();
  return currentThreadId;
}
