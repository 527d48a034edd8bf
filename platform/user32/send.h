#pragma once
// Sending messages: a window of the calling thread gets them from its procedure at once;
// a window of another thread gets them when that thread looks at its queue, while the
// sender waits and (unless SMTO_BLOCK) answers what is sent to it meanwhile.
#include <windows.h>

#include <memory>

#include "user32/queue.h"

namespace winplat::user32 {

// Calls the window's procedure on the calling thread; 0 when the window is gone.
LRESULT CallProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Delivers a message as SendMessageTimeoutW does (INFINITE: as SendMessageW does).
// False, with the last error set, when it was not answered.
bool Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs, LRESULT* result);

// Answers the messages other threads sent to the calling thread, without waiting;
// true when there were any.
bool AnswerSentMessages();

}  // namespace winplat::user32
