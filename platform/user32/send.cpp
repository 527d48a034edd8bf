// SendMessageW, SendMessageTimeoutW, InSendMessage(Ex), ReplyMessage and CallWindowProcW.
#include "user32/send.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "base/last_error.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

using SteadyClock = std::chrono::steady_clock;

// A message to another process carries its text in a block of the message's own, as
// the platform copies it across: the receiver never writes into the sender's buffer,
// which may be gone once the sender stopped waiting.
void Marshal(SentMessage& sent) {
  // The two text messages run in opposite directions: WM_GETTEXT gets a zeroed block of wParam
  // characters to fill, while WM_SETTEXT gets a copy of the text with its terminator.
  if (sent.message == WM_GETTEXT && sent.lParam) {
    sent.marshalled.assign(sent.wParam, L'\0');
  } else if (sent.message == WM_SETTEXT && sent.lParam) {
    LPCWSTR source = reinterpret_cast<LPCWSTR>(sent.lParam);
    sent.marshalled.assign(source, source + wcslen(source) + 1);
  } else {
    return;
  }
  // The message now points into its own vector, which must not be resized from here on.
  sent.lParam = reinterpret_cast<LPARAM>(sent.marshalled.data());
}

void Unmarshal(const SentMessage& sent, LPARAM original) {
  if (sent.message != WM_GETTEXT || !original || sent.wParam == 0) return;
  LPWSTR buffer = reinterpret_cast<LPWSTR>(original);
  // Copies the reported length plus the terminator, but never more than the caller's buffer holds.
  // With room for 20, a result of 5 copies 6 characters and a result of 50 copies 20, the last
  // being overwritten by the terminator. A negative result leaves an empty string.
  size_t count = std::min<size_t>(static_cast<size_t>(std::max<LRESULT>(sent.result, 0)) + 1, sent.wParam);
  std::copy_n(sent.marshalled.begin(), count, buffer);
  buffer[count - 1] = L'\0';
}

// The message stays on the receiving stack while its procedure runs, which is how InSendMessageEx
// and ReplyMessage find it. Procedures can send and answer in turn, so the stack nests and the
// lock is not held during the call.
void Answer(const std::shared_ptr<SentMessage>& message) {
  QueueRef self = CurrentQueue();
  {
    std::lock_guard guard(Lock());
    self->receiving.push_back(message);
  }
  LRESULT result = CallProcedure(message->hwnd, message->message, message->wParam, message->lParam);
  std::lock_guard guard(Lock());
  self->receiving.pop_back();
  ReplyLocked(*message, result);
}

// Waits for the reply under `lock`, answering sent messages unless told not to.
bool WaitForReply(std::unique_lock<std::mutex>& lock, const std::shared_ptr<SentMessage>& message,
                  ThreadQueue& self, ThreadQueue& target, UINT flags, DWORD timeoutMs) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  while (!message->replied) {
    // Two threads sending to each other would both wait for ever if neither answered here.
    // SMTO_BLOCK turns this off. The message is taken off the queue before unlocking, so a nested
    // wait cannot answer it again.
    if (!(flags & SMTO_BLOCK) && !self.sent.empty()) {
      std::shared_ptr<SentMessage> incoming = self.sent.front();
      self.sent.pop_front();
      lock.unlock();
      Answer(incoming);
      lock.lock();
      continue;
    }
    if (timeoutMs == INFINITE) {
      // Woken by the reply or by a new sent message; the loop then checks both again, which also
      // covers spurious wake-ups.
      self.wake.wait(lock);
      continue;
    }
    if (SteadyClock::now() >= deadline) {
      // Without time limit while the receiver keeps answering, when asked to.
      if ((flags & SMTO_NOTIMEOUTIFNOTHUNG) && !IsHungLocked(target)) {
        // A receiver that becomes hung does so by the passing of time and wakes nobody, so its
        // state is polled every 10 ms.
        self.wake.wait_for(lock, std::chrono::milliseconds(10));
        continue;
      }
      return false;
    }
    self.wake.wait_until(lock, deadline);
  }
  return true;
}

bool SendToOtherThread(const WindowRef& window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                       DWORD timeoutMs, LRESULT* result) {
  // The message is shared between this call and the target's queue, so it stays alive when the
  // sender gives up first.
  QueueRef self = CurrentQueue();
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = window->handle;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->sender = self;
  bool marshalled = window->processId != CurrentProcess();
  if (marshalled) Marshal(*sent);
  std::unique_lock lock(Lock());
  QueueRef target = QueueRefOfLocked(window->threadId);
  // A thread without a live queue can never answer, so the send counts as done with result 0
  // instead of waiting.
  if (!target || target->ended) {
    *result = 0;
    return true;
  }
  // Tested before queueing, so a message refused this way is never delivered.
  if ((flags & SMTO_ABORTIFHUNG) && IsHungLocked(*target)) return Fail(ERROR_TIMEOUT, false);
  target->sent.push_back(sent);
  target->arrived |= QS_SENDMESSAGE;
  WakeLocked(*target);
  // The receiver may still answer after a time-out; the reply is then dropped.
  if (!WaitForReply(lock, sent, *self, *target, flags, timeoutMs)) return Fail(ERROR_TIMEOUT, false);
  *result = sent->result;
  lock.unlock();
  if (marshalled) Unmarshal(*sent, lParam);
  return true;
}

}  // namespace

// The procedure is read under the lock and called without it, since it may call any function that
// locks. A window that is gone gives 0.
LRESULT CallProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hwnd);
    if (!window) return 0;
    proc = window->proc;
  }
  return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

bool Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs, LRESULT* result) {
  WindowRef window = FindOrFail(hwnd);
  if (!window) return false;
  // The desktop's thread is the system's, always answering.
  if (IsDesktop(hwnd)) {
    *result = DefWindowProcW(hwnd, message, wParam, lParam);
    return true;
  }
  // On the window's own thread the procedure is called directly, without queue or time limit.
  // Flags and timeout matter only across threads.
  if (window->threadId == GetCurrentThreadId()) {
    *result = CallProcedure(hwnd, message, wParam, lParam);
    return true;
  }
  return SendToOtherThread(window, message, wParam, lParam, flags, timeoutMs, result);
}

// Takes one message per lock, because answering runs code that may itself take messages from this
// queue or bring in new ones.
bool AnswerSentMessages() {
  QueueRef self = CurrentQueue();
  bool answered = false;
  for (;;) {
    std::shared_ptr<SentMessage> incoming;
    {
      std::lock_guard guard(Lock());
      if (self->sent.empty()) return answered;
      incoming = self->sent.front();
      self->sent.pop_front();
    }
    Answer(incoming);
    answered = true;
  }
}

}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  return Send(hWnd, Msg, wParam, lParam, SMTO_NORMAL, INFINITE, &result) ? result : 0;
}

// The return value tells only whether the message was delivered and answered; the answer goes to
// lpdwResult, which stays untouched on failure.
LRESULT WINAPI SendMessageTimeoutW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                                   PDWORD_PTR lpdwResult) {
  LRESULT result = 0;
  if (!Send(hWnd, Msg, wParam, lParam, fuFlags, uTimeout, &result)) return 0;
  if (lpdwResult) *lpdwResult = static_cast<DWORD_PTR>(result);
  return TRUE;
}

BOOL WINAPI InSendMessage(void) { return InSendMessageEx(nullptr) != ISMEX_NOSEND; }

DWORD WINAPI InSendMessageEx(LPVOID) {
  QueueRef self = CurrentQueue();
  std::lock_guard guard(Lock());
  if (self->receiving.empty()) return ISMEX_NOSEND;
  // The last entry is the innermost message, the one whose procedure is running now.
  return ISMEX_SEND | (self->receiving.back()->replied ? ISMEX_REPLIED : 0);
}

// Releases the sender early while the procedure goes on. A second call for the same message
// returns FALSE.
BOOL WINAPI ReplyMessage(LRESULT lResult) {
  QueueRef self = CurrentQueue();
  std::lock_guard guard(Lock());
  if (self->receiving.empty() || self->receiving.back()->replied) return FALSE;
  ReplyLocked(*self->receiving.back(), lResult);
  return TRUE;
}

LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!lpPrevWndFunc) return 0;
  return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

BOOL WINAPI IsHungAppWindow(HWND hwnd) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hwnd);
  if (!window || IsDesktop(hwnd)) return FALSE;
  ThreadQueue* queue = QueueOfLocked(window->threadId);
  // A thread that never made a queue is not reported as hung.
  return queue && IsHungLocked(*queue);
}
