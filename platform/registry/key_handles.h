#pragma once
// The table of open key handles. Registry handles live apart from the kernel
// handle table, in a range of values no predefined root can take. Every function
// here expects the caller to hold TreeLock().
#include <windows.h>

#include "registry/key_tree.h"

namespace winplat::registry {

HKEY InsertKeyHandle(KeyRef key, REGSAM access);
// False when the handle is not an open key handle; a predefined root counts as
// closed successfully, as on the platform.
bool CloseKeyHandle(HKEY handle);
size_t OpenKeyHandleCount();

// The key behind a handle, checked as the platform checks a registry call:
// ERROR_INVALID_HANDLE, then ERROR_ACCESS_DENIED when the handle lacks any of
// `needed`, then ERROR_KEY_DELETED.
LSTATUS ResolveKey(HKEY handle, REGSAM needed, KeyRef* key, REGSAM* granted = nullptr);

// The rights a handle is given for what a caller asked: generic rights mapped to
// key rights, the 32/64-bit view flags dropped.
REGSAM GrantedAccess(REGSAM desired);

}  // namespace winplat::registry
