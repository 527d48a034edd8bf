#include "registry/key_handles.h"

#include <map>

#include "base/world.h"

namespace winplat::registry {
namespace {

struct OpenKey {
  KeyRef key;
  REGSAM access;
};

struct HandleTable {
  std::map<UINT_PTR, OpenKey> open;
  // Values are never reused, not even across resets, so a stale handle fails.
  UINT_PTR next = 0x40000000;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // lives for the whole process
  return *table;
}

UINT_PTR HandleValue(HKEY handle) { return reinterpret_cast<UINT_PTR>(handle); }

std::optional<Root> PredefinedRoot(HKEY handle) {
  if (handle == HKEY_CLASSES_ROOT) return Root::ClassesRoot;
  if (handle == HKEY_CURRENT_USER) return Root::CurrentUser;
  if (handle == HKEY_LOCAL_MACHINE) return Root::LocalMachine;
  if (handle == HKEY_USERS) return Root::Users;
  if (handle == HKEY_CURRENT_CONFIG) return Root::CurrentConfig;
  return std::nullopt;
}

const ResetHook resetHandles(ResetRank::Registry, [] {
  std::map<UINT_PTR, OpenKey> dropped;
  std::lock_guard guard(TreeLock());
  dropped.swap(Table().open);
});

}  // namespace

HKEY InsertKeyHandle(KeyRef key, REGSAM access) {
  HandleTable& table = Table();
  UINT_PTR value = table.next;
  table.next += 4;
  table.open.emplace(value, OpenKey{std::move(key), access});
  return reinterpret_cast<HKEY>(value);
}

bool CloseKeyHandle(HKEY handle) {
  if (PredefinedRoot(handle)) return true;
  return Table().open.erase(HandleValue(handle)) != 0;
}

size_t OpenKeyHandleCount() { return Table().open.size(); }

LSTATUS ResolveKey(HKEY handle, REGSAM needed, KeyRef* key, REGSAM* granted) {
  REGSAM access = KEY_ALL_ACCESS;
  if (std::optional<Root> root = PredefinedRoot(handle)) {
    *key = RootKey(*root);
  } else {
    auto it = Table().open.find(HandleValue(handle));
    if (it == Table().open.end()) return ERROR_INVALID_HANDLE;
    *key = it->second.key;
    access = it->second.access;
  }
  if ((access & needed) != needed) return ERROR_ACCESS_DENIED;
  if ((*key)->deleted) return ERROR_KEY_DELETED;
  if (granted) *granted = access;
  return ERROR_SUCCESS;
}

REGSAM GrantedAccess(REGSAM desired) {
  REGSAM access = desired & ~static_cast<REGSAM>(KEY_WOW64_RES);
  if (access & (GENERIC_ALL | MAXIMUM_ALLOWED)) access |= KEY_ALL_ACCESS;
  if (access & GENERIC_READ) access |= KEY_READ;
  if (access & GENERIC_WRITE) access |= KEY_WRITE;
  if (access & GENERIC_EXECUTE) access |= KEY_EXECUTE;
  return access & ~static_cast<REGSAM>(GENERIC_ALL | GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | MAXIMUM_ALLOWED);
}

}  // namespace winplat::registry
