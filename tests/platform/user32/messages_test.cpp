// Queues and messages: posting and sending on one thread and across threads, the order
// in which a thread takes its messages, time-outs and hung windows, WM_QUIT, timers.
#include <sim/clock.h>
#include <sim/sim.h>
#include <sim/user32.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "recording_windows.h"

namespace {

using wintest::OwnedWindow;
using wintest::RecordingClass;

// A thread with a window of its own, running its message loop until it gets WM_QUIT.
class WindowThread {
 public:
  // The constructor blocks until the new thread has made its window, so window() gives a usable
  // handle as soon as the object exists. The recorder is held by reference on that thread and must
  // outlive this object.
  explicit WindowThread(RecordingClass& recorder) {
    std::promise<HWND> made;
    thread_ = std::thread([&recorder, &made, this] {
      // Stored before the promise is fulfilled, so the id is set by the time the constructor
      // returns and the destructor can post to it.
      threadId_ = GetCurrentThreadId();
      // A window belongs to the thread that creates it, so creating it here makes its messages run
      // on this thread.
      HWND window = recorder.Create(WS_POPUP);
      made.set_value(window);
      // GetMessageW returns 0 for WM_QUIT and -1 for an error; testing for more than 0 ends the
      // loop on both.
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      // Only the thread that created a window can destroy it, so this cannot move to the
      // destructor.
      DestroyWindow(window);
    });
    window_ = made.get_future().get();
  }
  ~WindowThread() {
    // The quit message ends the loop, then the join waits for the window to be destroyed. Without
    // the join, destroying a running std::thread would terminate the program.
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND window() const { return window_; }

 private:
  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  HWND window_ = nullptr;
};

TEST(PostAndSend, OnOneThreadSentMessagesRunAtOncePostedOnesWhenTaken) {
  RecordingClass recorder;
  OwnedWindow window(recorder.Create(WS_POPUP));
  // The answer doubles wParam, so sending 21 must give 42, which shows that the handler's result
  // comes back to the sender.
  recorder.Answer(WM_USER, [](HWND, WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam * 2); });
  recorder.ClearLog();
  EXPECT_TRUE(PostMessageW(window, WM_USER + 1, 1, 0));
  // Sending to a window of the same thread calls its procedure directly and passes by the queue,
  // so it overtakes the message posted a line earlier.
  EXPECT_EQ(SendMessageW(window, WM_USER, 21, 0), 42);
  EXPECT_EQ(recorder.MessagesOf(window), (std::vector<UINT>{WM_USER})) << "the posted one waits in the queue";
  wintest::Pump();
  EXPECT_EQ(recorder.MessagesOf(window), (std::vector<UINT>{WM_USER, WM_USER + 1}));
}

TEST(PostAndSend, PostedMessagesKeepTheirOrderAndFiltersPickAmongThem) {
  RecordingClass recorder;
  OwnedWindow one(recorder.Create(WS_POPUP));
  OwnedWindow two(recorder.Create(WS_POPUP));
  // Emptying the queue first leaves only the four messages below for the filters to choose from.
  wintest::Pump();
  PostMessageW(one, WM_USER + 1, 0, 0);
  PostMessageW(two, WM_USER + 2, 0, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 0, 0);
  PostMessageW(one, WM_USER + 4, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, two, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2)) << "a window filter";
  ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 3)) << "(HWND)-1 takes thread messages";
  // PM_NOREMOVE leaves message 4 in the queue. That is why it turns up again after message 1 when
  // the unfiltered calls take the rest.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 4, WM_USER + 4, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 4)) << "a range";
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1)) << "the rest in order";
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 4));
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(PostAndSend, WmQuitComesOnceThePostedMessagesAreTaken) {
  // PostQuitMessage marks the thread as quitting and does not queue an ordinary message, so the
  // WM_USER posted after it is still taken first.
  PostQuitMessage(3);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
  MSG msg;
  EXPECT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  // A false result is how GetMessageW reports WM_QUIT. The exit code 3 arrives in wParam.
  EXPECT_FALSE(GetMessageW(&msg, nullptr, WM_USER, WM_USER)) << "WM_QUIT whatever the filter";
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST(PostAndSend, PostingFailsForWhatHasNoQueue) {
  SetLastError(0);
  // The thread id here and the window handle below are made-up values meant to match nothing, so
  // each call must fail with its own error.
  EXPECT_FALSE(PostThreadMessageW(0x0FFFFFF0, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
  EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x2222)), WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(CrossThread, SendMessageWaitsForTheOtherThreadAndAnswersWhatItIsSentMeanwhile) {
  RecordingClass recorder;
  OwnedWindow mine(recorder.Create(WS_POPUP));
  recorder.Answer(WM_USER + 5, [](HWND, WPARAM, LPARAM) { return LRESULT{5}; });
  // The other thread's window asks this thread's window before it answers.
  recorder.Answer(WM_USER, [&](HWND hwnd, WPARAM, LPARAM) {
    // Both windows share the recorder, so the handler tells them apart by handle. The 100 added
    // marks a result that went through the other thread.
    return hwnd == mine.get() ? LRESULT{0} : SendMessageW(mine, WM_USER + 5, 0, 0) + 100;
  });
  WindowThread other(recorder);
  // While this thread waits for WM_USER, the other sends WM_USER + 5 back. This thread must answer
  // 5 from inside its wait, which makes 5 + 100 = 105; if it did not, both threads would wait for
  // each other.
  EXPECT_EQ(SendMessageW(other.window(), WM_USER, 0, 0), 105);
  EXPECT_EQ(recorder.MessagesOf(mine, {WM_USER + 5}), (std::vector<UINT>{WM_USER + 5}));
}

TEST(CrossThread, InSendMessageTellsWhereAMessageCameFrom) {
  RecordingClass recorder;
  // The value 99 matches none of the expected results, so a handler that did not run is noticed.
  // The variables are atomic because the other thread writes the first two.
  std::atomic<DWORD> seenSent{99}, seenAfterReply{99}, seenSame{99};
  recorder.Answer(WM_USER, [&](HWND, WPARAM, LPARAM) {
    seenSent = InSendMessageEx(nullptr);
    // The reply frees the sender with 7 while the handler goes on, so the later return value of 1
    // reaches nobody.
    ReplyMessage(7);
    seenAfterReply = InSendMessageEx(nullptr);
    return LRESULT{1};
  });
  recorder.Answer(WM_USER + 1, [&](HWND, WPARAM, LPARAM) {
    seenSame = InSendMessage();
    return LRESULT{0};
  });
  WindowThread other(recorder);
  EXPECT_EQ(SendMessageW(other.window(), WM_USER, 0, 0), 7) << "the early reply is the result";
  // After the early reply, seenAfterReply may not be written yet. The other thread can answer this
  // second message only when it is done with the first, so the reads below come after the write.
  SendMessageW(other.window(), WM_NULL, 0, 0);  // answered once the handler has finished
  EXPECT_EQ(seenSent, static_cast<DWORD>(ISMEX_SEND));
  EXPECT_EQ(seenAfterReply, static_cast<DWORD>(ISMEX_SEND | ISMEX_REPLIED));
  OwnedWindow mine(recorder.Create(WS_POPUP));
  // On the same thread the send is a direct call, which InSendMessage does not count as a sent
  // message.
  SendMessageW(mine, WM_USER + 1, 0, 0);
  EXPECT_EQ(seenSame, static_cast<DWORD>(FALSE)) << "a message from the same thread";
}

TEST(CrossThread, SentMessagesComeBeforePostedOnes) {
  RecordingClass recorder;
  OwnedWindow mine(recorder.Create(WS_POPUP));
  wintest::Pump();
  recorder.ClearLog();
  PostMessageW(mine, WM_USER + 1, 0, 0);
  // The send needs a thread of its own because it blocks until this thread answers. The loop below
  // reads the high word of the status, which tells what is in the queue now, and does not take
  // anything from it.
  std::thread sender([&] { SendMessageW(mine, WM_USER + 2, 0, 0); });
  // Wait for the sent message to arrive, then look at the queue once.
  while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) std::this_thread::yield();
  MSG msg;
  // GetMessageW runs the waiting sent message inside the call and returns only with the posted
  // one, although that one was queued first.
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  EXPECT_EQ(recorder.MessagesOf(mine), (std::vector<UINT>{WM_USER + 2})) << "answered before the posted one was taken";
  DispatchMessageW(&msg);
  sender.join();
}

TEST(CrossThread, ATimeOutGivesUpAndAHungWindowIsNotWaitedFor) {
  sim::user32::OtherProcess other;
  HWND window = other.AddWindow(L"OtherApp", L"Status");
  DWORD_PTR result = 0;
  EXPECT_TRUE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result)) << "a pumping window answers";

  other.Hang();
  // The wait takes real time, so it is measured with steady_clock and not with the simulated
  // clock.
  auto start = std::chrono::steady_clock::now();
  SetLastError(0);
  EXPECT_FALSE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 100, &result));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100)) << "it waited its time";

  // Five seconds later the window counts as hung: no more waiting at all.
  EXPECT_FALSE(IsHungAppWindow(window));
  // Moving the simulated clock makes the window count as hung without the test sleeping for five
  // seconds.
  sim::clock::Advance(5000);
  EXPECT_TRUE(IsHungAppWindow(window));
  start = std::chrono::steady_clock::now();
  // The time-out is a full minute, so returning in under five seconds shows that the call gave up
  // because of SMTO_ABORTIFHUNG and not because its time ran out.
  EXPECT_FALSE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 60000, &result));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  other.Resume();
}

TEST(CrossThread, AnotherProcesssTextIsReadWithoutAskingIt) {
  sim::user32::OtherProcess other;
  HWND window = other.AddWindow(L"OtherApp", L"Network Connection Status");
  // A window that is hung cannot answer a message, so a title read now must come from somewhere
  // other than its procedure.
  other.Hang();
  wchar_t title[260];
  EXPECT_EQ(GetWindowTextW(window, title, 260), 25) << "a hung window's title is still read";
  EXPECT_STREQ(title, L"Network Connection Status");
  other.Resume();
  // WM_GETTEXT sent to it works on a copy that comes back with the answer.
  DWORD_PTR length = 0;
  // The size of 8 includes the ending null, so seven characters fit: the title is cut to "Network"
  // and the answer is 7.
  wchar_t copy[8] = L"";
  ASSERT_TRUE(SendMessageTimeoutW(window, WM_GETTEXT, 8, reinterpret_cast<LPARAM>(copy), SMTO_ABORTIFHUNG, 1000, &length));
  EXPECT_EQ(length, 7u);
  EXPECT_STREQ(copy, L"Network");
}

TEST(CrossThread, SmtoBlockAnswersNothingWhileWaiting) {
  RecordingClass recorder;
  OwnedWindow mine(recorder.Create(WS_POPUP));
  std::atomic<bool> askedBack{false};
  recorder.Answer(WM_USER, [&](HWND hwnd, WPARAM, LPARAM) {
    if (hwnd == mine.get()) return LRESULT{0};
    DWORD_PTR ignored;
    // This send waits 200 ms for a thread that is itself blocked, so it times out and stores
    // false. The outer time-out of 5000 ms leaves ample room for that, so the outer call still
    // succeeds.
    askedBack = SendMessageTimeoutW(mine, WM_USER + 1, 0, 0, SMTO_NORMAL, 200, &ignored) != 0;
    return LRESULT{1};
  });
  WindowThread other(recorder);
  DWORD_PTR result = 0;
  EXPECT_TRUE(SendMessageTimeoutW(other.window(), WM_USER, 0, 0, SMTO_BLOCK, 5000, &result));
  EXPECT_FALSE(askedBack) << "the blocked sender did not answer the message sent back";
  // The sender has given up, yet its message stays with the receiving thread and runs when that
  // thread next looks at its queue.
  wintest::Pump();  // the late message is still delivered
  EXPECT_EQ(recorder.MessagesOf(mine, {WM_USER + 1}), (std::vector<UINT>{WM_USER + 1}));
}

TEST(CrossThread, AThreadThatEndsReleasesItsSenders) {
  RecordingClass recorder;
  std::promise<HWND> made;
  std::atomic<bool> end{false};
  // This thread makes a window but takes no messages, so a send to it can end only when the thread
  // does.
  std::thread owner([&] {
    made.set_value(recorder.Create(WS_POPUP));
    while (!end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  HWND window = made.get_future().get();
  // The main thread is about to block in SendMessageW and cannot set the flag itself. The 50 ms
  // delay gives that call time to start waiting.
  std::thread ender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    end = true;
  });
  // A send whose receiver ends without answering returns 0.
  EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 0);
  owner.join();
  ender.join();
  EXPECT_FALSE(IsWindow(window)) << "the thread took its window along";
  // The window that thread left is counted against this test; forgive it.
  sim::Reset();
}

TEST(QueueOrder, PaintComesAfterPostedMessagesAndTimersLast) {
  // With the clock frozen, timers come due only through Advance. The fields are year, month,
  // weekday, day and hour: Monday, 1 January 2024, 12:00.
  sim::clock::Freeze(SYSTEMTIME{2024, 1, 1, 1, 12, 0, 0, 0});
  RecordingClass recorder;
  OwnedWindow window(recorder.Create(WS_POPUP | WS_VISIBLE));
  wintest::Pump();
  recorder.ClearLog();
  // The timer is set first, the paint asked for next and the message posted last, yet they must
  // arrive the other way round. The order therefore comes from their kind and not from when they
  // were made.
  ASSERT_EQ(SetTimer(window, 7, 100, nullptr), 7u);
  InvalidateRect(window, nullptr, TRUE);
  PostMessageW(window, WM_USER, 0, 0);
  sim::clock::Advance(100);
  wintest::Pump();
  EXPECT_EQ(recorder.MessagesOf(window, {WM_USER, WM_PAINT, WM_TIMER}),
            (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
  wintest::Pump();
  EXPECT_EQ(recorder.MessagesOf(window, {WM_TIMER}).size(), 1u) << "not due again before its period";
  // The 350 ms cover three whole periods of 100 ms but add a single WM_TIMER, taking the count
  // from 1 to 2.
  sim::clock::Advance(350);
  wintest::Pump();
  EXPECT_EQ(recorder.MessagesOf(window, {WM_TIMER}).size(), 2u) << "late timers do not pile up";
  EXPECT_TRUE(KillTimer(window, 7));
  EXPECT_FALSE(KillTimer(window, 7));
  sim::clock::Advance(1000);
  wintest::Pump();
  EXPECT_EQ(recorder.MessagesOf(window, {WM_TIMER}).size(), 2u);
}

TEST(QueueOrder, ATimerProcedureRunsInsteadOfTheWindowAndOnlyATimersOwn) {
  sim::clock::Freeze(SYSTEMTIME{2024, 1, 1, 1, 12, 0, 0, 0});
  // The lambdas must capture nothing to become plain function pointers, so the counter is static.
  // It is set to 0 again below because a static keeps its value when the test is repeated.
  static int calls = 0;
  calls = 0;
  TIMERPROC proc = [](HWND, UINT, UINT_PTR, DWORD) { ++calls; };
  // With no window the passed id is ignored and a new one is returned, which must be used for the
  // checks and for KillTimer.
  UINT_PTR id = SetTimer(nullptr, 0, 50, proc);
  ASSERT_NE(id, 0u);
  sim::clock::Advance(50);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.wParam, id);
  DispatchMessageW(&msg);
  EXPECT_EQ(calls, 1);
  // The forged message has the real timer's id but another procedure address. Were that procedure
  // called, calls would be 101 and not 1. The plus sign turns the lambda into a function pointer
  // that can be cast.
  MSG forged{nullptr, WM_TIMER, id, reinterpret_cast<LPARAM>(+[](HWND, UINT, UINT_PTR, DWORD) { calls += 100; }), 0, {}};
  DispatchMessageW(&forged);
  EXPECT_EQ(calls, 1) << "lParam is no way to call any address";
  KillTimer(nullptr, id);
}

TEST(QueueOrder, AModalWaitOnARealClockWakesForItsTimer) {
  RecordingClass recorder;
  OwnedWindow window(recorder.Create(WS_POPUP));
  recorder.Answer(WM_TIMER, [](HWND hwnd, WPARAM id, LPARAM) {
    // A timer repeats until it is killed, so removing it in its first message keeps the count at
    // one.
    KillTimer(hwnd, id);
    PostQuitMessage(0);
    return LRESULT{0};
  });
  // The clock is not frozen here, so nothing moves time on by hand: GetMessageW has to wake by
  // itself after about 30 ms or the loop would not end.
  SetTimer(window, 1, 30, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
  EXPECT_EQ(recorder.MessagesOf(window, {WM_TIMER}).size(), 1u);
}

TEST(QueueOrder, IdleWorkRunsWhenTheThreadWouldWait) {
  std::vector<int> order;
  // Each piece of idle work runs once, in the order given, and only when the queue is empty. The
  // first posts a message, so the second has to wait until that message is taken.
  sim::user32::WhenIdle([&] {
    order.push_back(1);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
  });
  sim::user32::WhenIdle([&] {
    order.push_back(2);
    PostQuitMessage(0);
  });
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 1, 0, 0);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) order.push_back(static_cast<int>(msg.message - WM_USER) + 10);
  // Messages are recorded as their offset from WM_USER plus 10. WM_USER + 1 gives 11, the empty
  // queue runs work 1, its WM_USER gives 10, and the next empty queue runs work 2, which quits.
  EXPECT_EQ(order, (std::vector<int>{11, 1, 10, 2}));
}

}  // namespace
