#pragma once
// Keyboard input: keys that SendInput puts into the foreground thread's queue, the
// WH_KEYBOARD hooks that see them as the thread takes them, the key state, and the
// characters TranslateMessage makes of them with a US English layout.
#include <windows.h>

#include "user32/queue.h"

namespace winplat::user32 {

// Takes (or, without `remove`, looks at) the next key message of the calling thread
// that the filter accepts; its window is the thread's focus (or active) window. Runs
// the thread's keyboard hooks, outside Lock(); a key a hook swallows is dropped.
bool TakeInput(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG* out);

}  // namespace winplat::user32
