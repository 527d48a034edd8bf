#pragma once
// Cursors and icons: the system's (shared, never destroyed), a module's icons and
// cursors from its resources, and what SetCursor was given.
#include <windows.h>

#include <vector>

namespace winplat::user32 {

// Every cursor SetCursor was given since the last reset, in order.
std::vector<HCURSOR> CursorsSet();

}  // namespace winplat::user32
