#pragma once
// The non-client frame of a window: how far its client area lies inside its window
// rectangle, from its styles and the system metrics.
#include <windows.h>

namespace winplat::user32 {

// Thickness of the frame on each side (borders, caption, edges, and the scroll bars
// when `withScrollBars`), as a rectangle of insets.
RECT FrameInsets(DWORD style, DWORD exStyle, bool withScrollBars);

// The client rectangle inside a window rectangle (the default WM_NCCALCSIZE).
RECT ClientInside(const RECT& window, DWORD style, DWORD exStyle);

}  // namespace winplat::user32
