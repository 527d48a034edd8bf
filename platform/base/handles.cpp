#include "base/handles.h"

#include <map>
#include <mutex>

#include "base/world.h"

namespace winplat {
namespace {

struct Entry {
  ObjectRef object;
  ACCESS_MASK access;
};

struct HandleTable {
  std::mutex lock;
  std::map<UINT_PTR, Entry> entries;
  UINT_PTR next = 0x100;  // handle values are multiples of four, as the platform's
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;
  return *table;
}

UINT_PTR Key(HANDLE handle) { return reinterpret_cast<UINT_PTR>(handle); }

const ResetHook resetHandles(ResetRank::Base, [] {
  std::map<UINT_PTR, Entry> dropped;
  {
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    dropped.swap(table.entries);
  }
  // The objects are released outside the lock: their destructors may close handles.
});

}  // namespace

HANDLE InsertHandle(ObjectRef object, ACCESS_MASK access) {
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  UINT_PTR value = table.next;
  table.next += 4;
  table.entries.emplace(value, Entry{std::move(object), access});
  return reinterpret_cast<HANDLE>(value);
}

ObjectRef ReferenceHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  auto it = table.entries.find(Key(handle));
  return it == table.entries.end() ? nullptr : it->second.object;
}

ACCESS_MASK HandleAccess(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  auto it = table.entries.find(Key(handle));
  return it == table.entries.end() ? 0 : it->second.access;
}

bool RemoveHandle(HANDLE handle) {
  ObjectRef object;
  {
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    auto it = table.entries.find(Key(handle));
    if (it == table.entries.end()) return false;
    object = std::move(it->second.object);
    table.entries.erase(it);
  }
  object->OnHandleClosed();
  return true;
}

size_t OpenHandleCount() {
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  return table.entries.size();
}

}  // namespace winplat

using namespace winplat;

BOOL WINAPI CloseHandle(HANDLE hObject) {
  if (hObject == CurrentProcessPseudoHandle() || hObject == CurrentThreadPseudoHandle()) return TRUE;
  if (!RemoveHandle(hObject)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle, HANDLE hTargetProcessHandle,
                            LPHANDLE lpTargetHandle, DWORD dwDesiredAccess, BOOL /*bInheritHandle*/,
                            DWORD dwOptions) {
  if (hSourceProcessHandle != CurrentProcessPseudoHandle() || hTargetProcessHandle != CurrentProcessPseudoHandle()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  ObjectRef object = ReferenceHandle(hSourceHandle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  ACCESS_MASK access = (dwOptions & DUPLICATE_SAME_ACCESS) ? HandleAccess(hSourceHandle) : dwDesiredAccess;
  HANDLE duplicate = InsertHandle(object, access);
  if (dwOptions & DUPLICATE_CLOSE_SOURCE) RemoveHandle(hSourceHandle);
  if (lpTargetHandle)
    *lpTargetHandle = duplicate;
  else
    RemoveHandle(duplicate);
  return TRUE;
}
