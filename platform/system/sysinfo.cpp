// The processor and memory layout of the machine.
#include <windows.h>

#include "base/handles.h"
#include "base/last_error.h"
#include "system/profile.h"

namespace winplat::system {
namespace {

struct Processor {
  DWORD type;
  WORD level;
  WORD revision;
  UINT_PTR highestAddress;
};

Processor Describe(WORD architecture) {
  switch (architecture) {
    case PROCESSOR_ARCHITECTURE_AMD64: return {PROCESSOR_AMD_X8664, 6, 0x9E0A, 0x00007FFFFFFEFFFF};
    case PROCESSOR_ARCHITECTURE_IA64: return {PROCESSOR_INTEL_IA64, 7, 0x0000, 0x000006FBFFFEFFFF};
    case PROCESSOR_ARCHITECTURE_INTEL: return {PROCESSOR_INTEL_PENTIUM, 6, 0x9E0A, 0x7FFEFFFF};
    default: return {PROCESSOR_ARM, 0, 0, 0x00007FFFFFFEFFFF};
  }
}

void Fill(LPSYSTEM_INFO info) {
  LockedProfile profile;
  Processor processor = Describe(profile->processorArchitecture);
  *info = SYSTEM_INFO{};
  info->wProcessorArchitecture = profile->processorArchitecture;
  info->dwPageSize = 4096;
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(UINT_PTR{0x10000});
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(processor.highestAddress);
  info->dwActiveProcessorMask = (DWORD_PTR{1} << profile->processorCount) - 1;
  info->dwNumberOfProcessors = profile->processorCount;
  info->dwProcessorType = processor.type;
  info->dwAllocationGranularity = 65536;
  info->wProcessorLevel = processor.level;
  info->wProcessorRevision = processor.revision;
}

}  // namespace
}  // namespace winplat::system

using namespace winplat;

// The process is as wide as the machine (never under WOW64), so both views agree.
void WINAPI GetSystemInfo(LPSYSTEM_INFO lpSystemInfo) { system::Fill(lpSystemInfo); }

void WINAPI GetNativeSystemInfo(LPSYSTEM_INFO lpSystemInfo) { system::Fill(lpSystemInfo); }

BOOL WINAPI IsWow64Process(HANDLE hProcess, PBOOL Wow64Process) {
  if (hProcess != CurrentProcessPseudoHandle()) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (!Wow64Process) return Fail(ERROR_NOACCESS, FALSE);
  *Wow64Process = FALSE;
  return TRUE;
}
