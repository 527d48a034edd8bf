#pragma once
// Thread hooks of WH_KEYBOARD: each thread's chain, the latest installed first.
#include <windows.h>

namespace winplat::user32 {

// Runs the calling thread's keyboard hooks for one key (outside Lock()); a nonzero
// result means a hook swallowed the key.
LRESULT RunKeyboardHooks(int code, WPARAM virtualKey, LPARAM keyData);

// Hooks installed and not removed since the last reset.
size_t LiveHooks();

}  // namespace winplat::user32
