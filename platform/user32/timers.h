#pragma once
// Timers on the virtual clock. A timer is due once the clock has passed its time; its
// thread then gets one WM_TIMER for it (never several piled up), after its posted
// messages, and taking that message sets the next time one period later.
#include <windows.h>

#include <optional>

#include "user32/queue.h"

namespace winplat::user32 {

// Under Lock(): the WM_TIMER of a due timer of the thread that the filter accepts.
bool NextTimerLocked(DWORD threadId, const MessageFilter& filter, bool remove, MSG* out);
// Under Lock(): the virtual time of the thread's next due timer; none without timers.
std::optional<uint64_t> NextTimerTicksLocked(DWORD threadId);
// Under Lock(): whether a WM_TIMER's procedure is the one SetTimer was given.
bool IsTimerProcLocked(HWND hwnd, UINT_PTR id, TIMERPROC proc);
// Under Lock(): the timers of a window that is being destroyed.
void KillWindowTimersLocked(HWND hwnd);

// Timers set and not killed since the last reset.
size_t LiveTimers();

}  // namespace winplat::user32
