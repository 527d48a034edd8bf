#pragma once
// Identity of the process and of its threads as the stand-in numbers them.
#include <windows.h>

namespace winplat {

// Thread ids are multiples of four and never reused within a process.
DWORD AllocateThreadId();
// Gives the calling thread an id chosen before it started (by CreateThread).
void AdoptThreadId(DWORD id);

}  // namespace winplat
