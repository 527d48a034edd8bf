#pragma once
// Focus, activation, the foreground window and mouse capture. Each thread has its own
// focus and active window; the foreground window is the machine's, and keyboard input
// goes to its thread.
#include <windows.h>

namespace winplat::user32 {

// Makes a top-level window of the calling thread its active window (null: none), with
// the platform's messages; returns the previous one.
HWND Activate(HWND window);

// A window of the calling thread was hidden or is going: the focus leaves it for its
// parent, and when it was the active window another window of the thread (its owner
// first) becomes active.
void Leave(HWND window);

// Under Lock(): a destroyed window is no longer focus, active window, capture or
// foreground.
void ForgetLocked(HWND window);

// Under Lock(): the thread that keyboard input goes to; 0 when no window is foreground.
DWORD ForegroundThreadLocked();

}  // namespace winplat::user32
