/*
 * Keeps one message queue for each thread that asked for one, in a map by thread id. CurrentQueue
 * creates the queue, and a thread-local holder shares ownership with the map until its destructor
 * ends the queue with the thread. Other threads find a queue through the map, add work and notify
 * its condition variable. The map, the cleanup list and the queues' contents are guarded by
 * Lock(), which functions ending in Locked expect to be held already.
 */
#include "user32/queue.h"

#include <unordered_map>

#include "base/clock.h"
#include "base/world.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

constexpr uint64_t kHungAfterMs = 5000;

struct Queues {
  std::unordered_map<DWORD, QueueRef> byThread;
  std::vector<std::function<void(DWORD)>> cleanups;
};

Queues& QueuesLocked() {
  static Queues* queues = new Queues;  // threads may end after every static is gone
  return *queues;
}

// Answers waiting senders with 0, since a sender without a time limit would otherwise wait for
// ever.
void ReleaseSendersLocked(ThreadQueue& queue) {
  for (const auto& message : queue.sent) ReplyLocked(*message, 0);
  queue.sent.clear();
}

void End(const QueueRef& queue) {
  std::vector<std::function<void(DWORD)>> cleanups;
  {
    std::lock_guard guard(Lock());
    cleanups = QueuesLocked().cleanups;
  }
  // Run from a copy and without the lock, so that a cleanup can take it. The queue leaves the map
  // only afterwards, so cleanups can still find it.
  for (const auto& cleanup : cleanups) cleanup(queue->threadId);
  std::lock_guard guard(Lock());
  queue->ended = true;
  ReleaseSendersLocked(*queue);
  queue->tasks.clear();
  QueuesLocked().byThread.erase(queue->threadId);
}

// Ends the queue with its thread.
struct QueueHolder {
  QueueRef queue;
  ~QueueHolder() {
    if (queue) End(queue);
  }
};

thread_local QueueHolder threadQueue;

const ResetHook resetQueues(ResetRank::Ui, [] {
  // Declared before the guard and so destroyed after it: whatever the dropped tasks captured is
  // released outside Lock().
  std::vector<std::function<void()>> droppedTasks;
  std::lock_guard guard(Lock());
  for (auto& [thread, queue] : QueuesLocked().byThread) {
    ReleaseSendersLocked(*queue);
    queue->posted.clear();
    queue->input.clear();
    queue->quit = false;
    queue->quitCode = 0;
    for (auto& task : queue->tasks) droppedTasks.push_back(std::move(task));
    queue->tasks.clear();
    queue->focus = queue->active = queue->capture = nullptr;
    std::fill(std::begin(queue->keys), std::end(queue->keys), BYTE{0});
    queue->packets.clear();
    queue->lastLookTicks = clock::TicksMs();
  }
});

}  // namespace

QueueRef CurrentQueue() {
  if (threadQueue.queue) return threadQueue.queue;
  auto queue = std::make_shared<ThreadQueue>();
  queue->threadId = GetCurrentThreadId();
  queue->processId = CurrentProcess();
  queue->lastLookTicks = clock::TicksMs();
  {
    std::lock_guard guard(Lock());
    QueuesLocked().byThread[queue->threadId] = queue;
  }
  threadQueue.queue = queue;
  return queue;
}

// The plain pointer is good only while the lock is held; QueueRefOfLocked gives one that outlives
// it.
ThreadQueue* QueueOfLocked(DWORD threadId) {
  auto& byThread = QueuesLocked().byThread;
  auto it = byThread.find(threadId);
  return it == byThread.end() ? nullptr : it->second.get();
}

QueueRef QueueRefOfLocked(DWORD threadId) {
  auto& byThread = QueuesLocked().byThread;
  auto it = byThread.find(threadId);
  return it == byThread.end() ? nullptr : it->second;
}

bool MessageFilter::AcceptsLocked(HWND hwnd, UINT message) const {
  // Two zeros mean no range. Otherwise both ends are included.
  if ((first || last) && (message < first || message > last)) return false;
  if (!window) return true;
  if (window == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
  return hwnd == window || IsDescendantLocked(window, hwnd);
}

bool IsHungLocked(const ThreadQueue& queue) {
  return !queue.waitingForMessages && clock::TicksMs() - queue.lastLookTicks >= kHungAfterMs;
}

void WakeLocked(ThreadQueue& queue) { queue.wake.notify_all(); }

bool PostTask(DWORD threadId, std::function<void()> task) {
  std::lock_guard guard(Lock());
  ThreadQueue* queue = QueueOfLocked(threadId);
  if (!queue) return false;
  queue->tasks.push_back(std::move(task));
  WakeLocked(*queue);
  return true;
}

// The first reply counts. After ReplyMessage, the procedure's own return value comes here too and
// is ignored.
void ReplyLocked(SentMessage& message, LRESULT result) {
  if (message.replied) return;
  message.replied = true;
  message.result = result;
  if (message.sender) WakeLocked(*message.sender);
}

void OnThreadEnd(std::function<void(DWORD threadId)> cleanup) {
  std::lock_guard guard(Lock());
  QueuesLocked().cleanups.push_back(std::move(cleanup));
}

}  // namespace winplat::user32
