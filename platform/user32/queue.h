#pragma once
// The message queue of a thread: messages sent to it from other threads, posted
// messages, keyboard input, the quit flag, and what the thread's windows state is
// (focus, active window, capture, key state). A thread gets its queue on its first
// call that needs one and loses it when it ends.
#include <windows.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace winplat::user32 {

struct ThreadQueue;

// A message sent to a window of another thread, answered by that thread.
struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::shared_ptr<ThreadQueue> sender;
  // Text carried to another process: the receiver works on this copy (see send.cpp).
  std::vector<wchar_t> marshalled;
  bool replied = false;
  LRESULT result = 0;
};

struct ThreadQueue {
  DWORD threadId = 0;
  DWORD processId = 0;
  std::condition_variable wake;  // waits under Lock()
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::deque<MSG> posted;
  std::deque<MSG> input;  // keyboard messages; their window is the focus when taken
  uint64_t inputSerial = 0;  // counts the input that arrived
  bool quit = false;
  int quitCode = 0;
  // Sent messages this thread is answering, the innermost last.
  std::vector<std::shared_ptr<SentMessage>> receiving;
  // Work handed to the thread, run when it next waits for messages: actions of a
  // test (sim::user32::WhenIdle) and the requests of a played process.
  std::deque<std::function<void()>> tasks;
  UINT arrived = 0;  // QS_ kinds that came since the thread last looked
  uint64_t lastLookTicks = 0;  // when the thread last looked at its queue (virtual clock)
  bool waitingForMessages = false;
  bool ended = false;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  BYTE keys[256] = {};  // the key state as the thread's messages have shown it
  std::deque<wchar_t> packets;  // characters of VK_PACKET keys taken, for TranslateMessage
  DWORD messageTime = 0;
};

using QueueRef = std::shared_ptr<ThreadQueue>;

// The window and message range that GetMessageW and PeekMessageW take messages for.
struct MessageFilter {
  HWND window = nullptr;  // null: any; (HWND)-1: messages without a window
  UINT first = 0;
  UINT last = 0;

  // Under Lock().
  bool AcceptsLocked(HWND hwnd, UINT message) const;
};

// The calling thread's queue, made on first use.
QueueRef CurrentQueue();
// Under Lock(): a thread's queue; null when the thread has none.
ThreadQueue* QueueOfLocked(DWORD threadId);
QueueRef QueueRefOfLocked(DWORD threadId);

// Under Lock(): whether the thread has not looked at its queue for five seconds and is
// not waiting for a message, as the platform judges a window hung.
bool IsHungLocked(const ThreadQueue& queue);

// Under Lock(): wakes a thread waiting in its queue.
void WakeLocked(ThreadQueue& queue);

// Hands work to another thread's queue (see ThreadQueue::tasks); false when the
// thread has no queue.
bool PostTask(DWORD threadId, std::function<void()> task);

// Under Lock(): stores a reply and wakes the sender.
void ReplyLocked(SentMessage& message, LRESULT result);

// What else a thread's end takes with it (its windows, timers and hooks): each unit
// registers its part, from a namespace-scope object's constructor. The cleanups run on
// the ending thread, outside Lock().
void OnThreadEnd(std::function<void(DWORD threadId)> cleanup);

}  // namespace winplat::user32
