#pragma once
// Where windows are: the z-order among siblings (top-level windows in one band and the
// topmost ones above them, owned windows above their owner), the window and client
// rectangles, visibility, and SetWindowPos with its messages.
#include <windows.h>

#include "user32/state.h"

namespace winplat::user32 {

// Under Lock(): puts a window into its parent's children after `insertAfter`, which is
// a sibling or HWND_TOP, HWND_BOTTOM, HWND_TOPMOST or HWND_NOTOPMOST.
void LinkLocked(Window& window, HWND insertAfter);
void UnlinkLocked(Window& window);

// Under Lock(): screen coordinates.
POINT ClientOriginLocked(const Window& window);
RECT ScreenRectLocked(const Window& window);
// Under Lock(): visible with every ancestor.
bool IsVisibleLocked(const Window& window);

// SetWindowPos for a window of any thread; its messages go to the window's thread.
bool SetPosition(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

}  // namespace winplat::user32
