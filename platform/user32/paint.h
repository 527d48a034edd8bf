#pragma once
// Painting: a window's update region (kept as one rectangle), WM_PAINT for the visible
// windows that have one once a thread's posted messages and input are taken, and the
// device contexts of a window.
#include <windows.h>

#include "user32/queue.h"
#include "user32/state.h"

namespace winplat::user32 {

// Under Lock(): the WM_PAINT of a window of the thread that needs painting.
bool NextPaintLocked(DWORD threadId, const MessageFilter& filter, MSG* out);
// Under Lock(): adds the window's client area (or part of it) to its update region.
void InvalidateLocked(Window& window, const RECT* part, bool erase);
// Under Lock(): empties the update region.
void ValidateLocked(Window& window);

}  // namespace winplat::user32
