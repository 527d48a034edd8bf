#include "system/heap.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/faults.h"
#include "base/last_error.h"


namespace winplat::system {
namespace {

// Every block the heap hands out starts with this header, which tells its kind, so a
// pointer into other memory is refused. A block freed already is no memory to read:
// freeing it again is the caller's fault, which the sanitizer build reports.
constexpr uint32_t kFixedBlock = 0x50414548;     // the payload is the caller's memory
constexpr uint32_t kMoveableBlock = 0x564F4D48;  // the payload is a handle: a pointer to a fixed block

struct alignas(16) Header {
  uint32_t magic;
  uint32_t locks;
  size_t size;
};

std::atomic<size_t> outstanding{0};
std::mutex lockCounts;
char processHeap;

Header* HeaderOf(const void* memory) { return static_cast<Header*>(const_cast<void*>(memory)) - 1; }

bool IsBlock(const void* memory, uint32_t magic) { return memory && HeaderOf(memory)->magic == magic; }

void* NewBlock(size_t bytes, bool zero, uint32_t magic) {
  auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
  if (!header) return nullptr;
  header->magic = magic;
  header->locks = 0;
  header->size = bytes;
  if (zero) std::memset(header + 1, 0, bytes);
  return header + 1;
}

void DeleteBlock(void* memory) {
  Header* header = HeaderOf(memory);
  header->magic = 0;
  std::free(header);
}

void*& MoveableData(HANDLE handle) { return *static_cast<void**>(handle); }

// The local and global allocators are one and the same here, as in Win32.
HANDLE AllocateMemory(UINT flags, SIZE_T bytes) {
  bool zero = flags & LMEM_ZEROINIT;
  void* data = NewBlock(bytes, zero, kFixedBlock);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (flags & LMEM_MOVEABLE) {
    void* handle = NewBlock(sizeof(void*), false, kMoveableBlock);
    if (!handle) {
      DeleteBlock(data);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    MoveableData(handle) = data;
    data = handle;
  }
  ++outstanding;
  return data;
}

// Null when freed, the handle back when it is not one of this heap's.
HANDLE FreeMemory(HANDLE memory) {
  if (!memory) return nullptr;
  if (IsBlock(memory, kMoveableBlock)) {
    DeleteBlock(MoveableData(memory));
  } else if (!IsBlock(memory, kFixedBlock)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return memory;
  }
  DeleteBlock(memory);
  --outstanding;
  return nullptr;
}

bool IsProcessHeap(HANDLE heap) {
  if (heap == &processHeap) return true;
  SetLastError(ERROR_INVALID_HANDLE);
  return false;
}

}  // namespace

size_t OutstandingHeapBlocks() { return outstanding; }

}  // namespace winplat::system

using namespace winplat;
using namespace winplat::system;

HANDLE WINAPI GetProcessHeap(void) { return &processHeap; }

LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) {
  // HeapAlloc reports failure by its result alone; the armed code is not used.
  if (winplat::faults::Take("HeapAlloc") || !IsProcessHeap(hHeap)) return nullptr;
  void* block = NewBlock(dwBytes, dwFlags & HEAP_ZERO_MEMORY, kFixedBlock);
  if (block) ++outstanding;
  return block;
}

LPVOID WINAPI HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes) {
  if (!IsProcessHeap(hHeap)) return nullptr;
  if (!IsBlock(lpMem, kFixedBlock)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Header* old = HeaderOf(lpMem);
  if (dwFlags & HEAP_REALLOC_IN_PLACE_ONLY) {
    if (dwBytes > old->size) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    old->size = dwBytes;
    return lpMem;
  }
  void* block = NewBlock(dwBytes, false, kFixedBlock);
  if (!block) return nullptr;
  size_t kept = std::min(old->size, dwBytes);
  std::memcpy(block, lpMem, kept);
  if (dwFlags & HEAP_ZERO_MEMORY) std::memset(static_cast<BYTE*>(block) + kept, 0, dwBytes - kept);
  DeleteBlock(lpMem);
  return block;
}

BOOL WINAPI HeapFree(HANDLE hHeap, DWORD /*dwFlags*/, LPVOID lpMem) {
  if (!IsProcessHeap(hHeap)) return FALSE;
  if (lpMem && !IsBlock(lpMem, kFixedBlock)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FreeMemory(lpMem);
  return TRUE;
}

SIZE_T WINAPI HeapSize(HANDLE hHeap, DWORD /*dwFlags*/, LPCVOID lpMem) {
  if (!IsProcessHeap(hHeap) || !IsBlock(lpMem, kFixedBlock)) return static_cast<SIZE_T>(-1);
  return HeaderOf(lpMem)->size;
}

HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) {
  if (FailedByTest("LocalAlloc")) return nullptr;
  return AllocateMemory(uFlags, uBytes);
}

HLOCAL WINAPI LocalFree(HLOCAL hMem) { return FreeMemory(hMem); }

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  if (FailedByTest("GlobalAlloc")) return nullptr;
  return AllocateMemory(uFlags, dwBytes);
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) { return FreeMemory(hMem); }

LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
  if (IsBlock(hMem, kFixedBlock)) return hMem;
  if (!IsBlock(hMem, kMoveableBlock)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::lock_guard guard(lockCounts);
  ++HeaderOf(hMem)->locks;
  return MoveableData(hMem);
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
  // Fixed memory has no lock count to lower.
  if (IsBlock(hMem, kFixedBlock)) return TRUE;
  if (!IsBlock(hMem, kMoveableBlock)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard guard(lockCounts);
  Header* header = HeaderOf(hMem);
  if (header->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--header->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}
