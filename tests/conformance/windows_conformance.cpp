// Windows and messages as the system relies on them: the order of the messages of
// creation and destruction, sent against posted messages on one thread and across two,
// SendMessageTimeoutW and hung windows, the z-order, FindWindowW, dialogs from a
// template with nested modal loops, timers, keyboard hooks, subclassing and focus.
#include <conformance.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The fixture registers this class, and the thread of the hung window creates its window from it
// too, as classes belong to the process.
constexpr WCHAR kClass[] = L"QorConformanceWindow";

// wParam is kept because the focus messages carry the other window's handle in it.
struct Entry {
  HWND hWnd;
  UINT uMsg;
  WPARAM wParam;
};

// Every message of the cases' windows, in order.
std::vector<Entry>& Log() {
  // The one log is shared by all windows of the class, so cases clear it just before the step they
  // measure. No lock guards it: HungOwner's thread writes to it only while the test's thread
  // waits.
  static std::vector<Entry> log;
  return log;
}

// The cases compare whole lists of messages, so only a fixed set is recorded. Anything else a
// window receives, such as WM_SHOWWINDOW or WM_CHAR, would otherwise break the exact comparisons.
bool Interesting(UINT uMsg) {
  switch (uMsg) {
    case WM_NCCREATE:
    case WM_NCCALCSIZE:
    case WM_CREATE:
    case WM_SIZE:
    case WM_MOVE:
    case WM_DESTROY:
    case WM_NCDESTROY:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_TIMER:
    case WM_KEYDOWN:
    case WM_KEYUP:
      return true;
    default:
      return uMsg >= WM_APP;
  }
}

// WM_APP + 9 answers how many messages this window got before, as a check of order.
LRESULT CALLBACK RecordingProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The entry is added before the answer is worked out, so WM_APP + 9 counts itself: sent right
  // after a clear it answers 1. The count covers the whole log, whichever windows the entries
  // belong to.
  if (Interesting(uMsg)) Log().push_back({hWnd, uMsg, wParam});
  if (uMsg == WM_APP + 9) return static_cast<LRESULT>(Log().size());
  return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// Keeps one window's entries in the order they came, for cases about the sequence within a window.
std::vector<UINT> MessagesOf(HWND hWnd) {
  std::vector<UINT> messages;
  for (const Entry& entry : Log())
    if (entry.hWnd == hWnd) messages.push_back(entry.uMsg);
  return messages;
}

// The counterpart of MessagesOf: it fixes the message and lists the windows, which shows how one
// message travels through a window tree.
std::vector<HWND> WindowsGetting(UINT uMsg) {
  std::vector<HWND> windows;
  for (const Entry& entry : Log())
    if (entry.uMsg == uMsg) windows.push_back(entry.hWnd);
  return windows;
}

void Pump() {
  MSG msg;
  // PeekMessageW also delivers messages sent from other threads, even when it finds nothing
  // posted. The case that waits for EarlySender depends on this.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The cases' window class, registered for each case and gone after it.
class Windows : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassExW(&wc), 0);
    // Entries left by an earlier case would spoil the counts and lists of this one.
    Log().clear();
  }
  void TearDown() override {
    for (HWND hWnd : m_windows)
      if (IsWindow(hWnd)) DestroyWindow(hWnd);
    Pump();
    // A class cannot be unregistered while a window of it exists, so this check comes after the
    // windows are gone and also shows that no case left one behind.
    EXPECT_TRUE(UnregisterClassW(kClass, GetModuleHandleW(nullptr)));
  }

  HWND Make(DWORD dwStyle, HWND hParent = nullptr, const WCHAR* pszTitle = L"", int nId = 0) {
    // For a child window the menu parameter carries the control's id instead of a menu. For the
    // others nId stays 0, which means no menu.
    HWND hWnd = CreateWindowExW(0, kClass, pszTitle, dwStyle, 10, 10, 200, 150, hParent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(nId)), GetModuleHandleW(nullptr),
                                nullptr);
    EXPECT_NE(hWnd, nullptr);
    // Children are destroyed together with their parent, so only the other windows are kept for
    // TearDown.
    if (!hParent || !(dwStyle & WS_CHILD)) m_windows.push_back(hWnd);
    return hWnd;
  }

  std::vector<HWND> m_windows;
};

TEST_F(Windows, CreationSendsNcCreateThenCreateAndDestructionGoesThroughTheTree) {
  HWND hTop = Make(WS_POPUP);
  HWND hChild = Make(WS_CHILD, hTop, L"", 1);
  HWND hGrandchild = Make(WS_CHILD, hChild, L"", 2);
  EXPECT_EQ(MessagesOf(hChild), (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
  // This separates the creation messages from those of the destruction below, which is started on
  // the top window alone.
  Log().clear();
  ASSERT_TRUE(DestroyWindow(hTop));
  EXPECT_EQ(WindowsGetting(WM_DESTROY), (std::vector<HWND>{hTop, hChild, hGrandchild})) << "the parent first";
  EXPECT_EQ(WindowsGetting(WM_NCDESTROY), (std::vector<HWND>{hGrandchild, hChild, hTop})) << "the children first";
  EXPECT_FALSE(IsWindow(hChild));
  EXPECT_FALSE(DestroyWindow(hTop)) << "a window that is gone";
}

TEST_F(Windows, OnOneThreadASentMessageIsHandledAtOnceAndPostedOnesInOrderLater) {
  HWND hWnd = Make(WS_POPUP);
  Pump();
  Log().clear();
  ASSERT_TRUE(PostMessageW(hWnd, WM_APP + 1, 0, 0));
  ASSERT_TRUE(PostMessageW(hWnd, WM_APP + 2, 0, 0));
  // A send within one thread calls the procedure directly and passes the queue by. The log is
  // empty at this point, so the answer is 1, where it would be 3 had the two posted messages run
  // first.
  EXPECT_EQ(SendMessageW(hWnd, WM_APP + 9, 0, 0), 1) << "the posted ones have not run";
  Pump();
  EXPECT_EQ(MessagesOf(hWnd), (std::vector<UINT>{WM_APP + 9, WM_APP + 1, WM_APP + 2}));
}

TEST_F(Windows, WmQuitComesOnceThePostedMessagesAreTaken) {
  // The quit request is a mark on the thread and not a place in its queue, so the message posted
  // after it still comes out first.
  PostQuitMessage(3);
  PostThreadMessageW(GetCurrentThreadId(), WM_APP + 1, 0, 0);
  MSG msg;
  EXPECT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 1));
  // GetMessageW returns 0 for WM_QUIT, with the exit code in wParam. Taking it here also uses it
  // up, so that it does not end the message loop of a later case.
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(Windows, TheTextIsCutToTheBufferAndTerminated) {
  HWND hWnd = Make(WS_POPUP, nullptr, L"Advanced settings");
  WCHAR szText[9] = L"";
  // The buffer size counts the terminator: 9 leaves room for the 8 letters of "Advanced". The
  // length asked for next is that of the whole title, 8 + 1 + 8 = 17.
  EXPECT_EQ(GetWindowTextW(hWnd, szText, 9), 8);
  EXPECT_STREQ(szText, L"Advanced");
  EXPECT_EQ(GetWindowTextLengthW(hWnd), 17);
  // The call returns the previous value, which is 0 for a new window.
  EXPECT_EQ(SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0x1234), 0);
  EXPECT_EQ(GetWindowLongPtrW(hWnd, GWLP_USERDATA), 0x1234);
}

// Lives on the stack of the test. The sender thread fills lResult, and the test reads it after
// waiting for that thread.
struct SenderData {
  HWND hTarget;
  LRESULT lResult;
};

DWORD WINAPI Sender(LPVOID pParameter) {
  auto* pData = static_cast<SenderData*>(pParameter);
  // Blocks this thread until the thread that owns the window has handled the message or replied to
  // it.
  pData->lResult = SendMessageW(pData->hTarget, WM_APP + 9, 0, 0);
  return 0;
}

// Holds two readings of InSendMessageEx: the flags before the reply in the low byte, those after
// it in the byte above.
DWORD g_dwInSend = 99;

// Tells whether the message came from another thread, answers early, and goes on.
LRESULT CALLBACK EarlyReplyProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_APP + 3) {
    g_dwInSend = InSendMessageEx(nullptr);
    // This releases the waiting sender with 33. The 0 returned below comes too late to change its
    // result.
    ReplyMessage(33);
    g_dwInSend |= InSendMessageEx(nullptr) << 8;
    return 0;
  }
  return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

DWORD WINAPI EarlySender(LPVOID pParameter) {
  auto* pData = static_cast<SenderData*>(pParameter);
  pData->lResult = SendMessageW(pData->hTarget, WM_APP + 3, 0, 0);
  return 0;
}

TEST_F(Windows, AMessageFromAnotherThreadKnowsItAndCanBeAnsweredEarly) {
  HWND hWnd = Make(WS_POPUP);
  // From here on the window's messages go to EarlyReplyProc and no longer reach the log.
  SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EarlyReplyProc));
  SenderData data{hWnd, 0};
  HANDLE hThread = CreateThread(nullptr, 0, EarlySender, &data, 0, nullptr);
  ASSERT_NE(hThread, nullptr);
  // The sent message is delivered only when this thread looks at its queue. An infinite wait here
  // would leave both threads waiting for each other, so the loop polls the thread and pumps in
  // between.
  while (WaitForSingleObject(hThread, 0) == WAIT_TIMEOUT) {
    Pump();
    Sleep(1);
  }
  CloseHandle(hThread);
  EXPECT_EQ(data.lResult, 33);
  // ISMEX_SEND is 1 and ISMEX_REPLIED is 8, so the low byte is 1, the next one 1 | 8 = 9, and the
  // whole 0x0901.
  EXPECT_EQ(g_dwInSend, static_cast<DWORD>(ISMEX_SEND | ((ISMEX_SEND | ISMEX_REPLIED) << 8)));
  EXPECT_EQ(InSendMessageEx(nullptr), static_cast<DWORD>(ISMEX_NOSEND));
}

TEST_F(Windows, AcrossThreadsASentMessageWaitsForTheReceiverAndComesBeforeItsPostedOnes) {
  HWND hWnd = Make(WS_POPUP);
  Pump();
  Log().clear();
  // Posted before the sender thread even starts, so a receiver that went by age would take this
  // one first.
  ASSERT_TRUE(PostMessageW(hWnd, WM_APP + 1, 0, 0));
  SenderData data{hWnd, 0};
  HANDLE hThread = CreateThread(nullptr, 0, Sender, &data, 0, nullptr);
  ASSERT_NE(hThread, nullptr);
  while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) Sleep(1);
  MSG msg;
  // Before it returns the posted message, GetMessageW calls the window procedure for the waiting
  // sent one. At that moment the log holds WM_APP + 9 alone, which is why the sender's answer is
  // 1.
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 1));
  EXPECT_EQ(MessagesOf(hWnd), (std::vector<UINT>{WM_APP + 9})) << "answered while the posted one was taken";
  DispatchMessageW(&msg);
  EXPECT_EQ(WaitForSingleObject(hThread, 10000), WAIT_OBJECT_0);
  CloseHandle(hThread);
  EXPECT_EQ(data.lResult, 1) << "the sender got the receiver's answer";
}

// hWnd is written by the thread before it sets hMade, so the test may read it only after waiting
// for that event. hRelease goes the other way and lets the thread finish.
struct HungData {
  HWND hWnd;
  HANDLE hMade;
  HANDLE hRelease;
};

DWORD WINAPI HungOwner(LPVOID pParameter) {
  auto* pData = static_cast<HungData*>(pParameter);
  pData->hWnd = CreateWindowExW(0, kClass, L"Hung", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  MSG msg;
  // The thread's last look at its queue, from which the time until it counts as hung runs.
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  SetEvent(pData->hMade);
  // The thread stops looking at its queue.
  WaitForSingleObject(pData->hRelease, INFINITE);
  // A window can be destroyed only by the thread that created it, so the test has to signal
  // hRelease instead of doing it itself.
  DestroyWindow(pData->hWnd);
  return 0;
}

TEST_F(Windows, SendMessageTimeoutGivesUpOnAWindowThatDoesNotAnswerAndAtOnceOnAHungOne) {
  HungData data{nullptr, CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  HANDLE hThread = CreateThread(nullptr, 0, HungOwner, &data, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(data.hMade, 10000), WAIT_OBJECT_0);
  DWORD_PTR dwResult = 0;
  auto start = std::chrono::steady_clock::now();
  SetLastError(0);
  // The window does not count as hung yet, so the call waits out its whole 200 ms and then reports
  // a timeout.
  EXPECT_EQ(SendMessageTimeoutW(data.hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 200, &dwResult), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  // The bound is 190 and not 200, which leaves room for the coarse steps of the system's timers.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
  // Five seconds without a look at its queue make a thread hung.
  Sleep(5500);
  EXPECT_TRUE(IsHungAppWindow(data.hWnd));
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(SendMessageTimeoutW(data.hWnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &dwResult), 0);
  // The call was allowed 5000 ms. Returning in less than 2000 shows that it gave up because the
  // window was hung and not because the time ran out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000)) << "not waited for";
  SetEvent(data.hRelease);
  EXPECT_EQ(WaitForSingleObject(hThread, 10000), WAIT_OBJECT_0);
  for (HANDLE h : {hThread, data.hMade, data.hRelease}) CloseHandle(h);
}

// The top-level windows of the list, in z-order.
std::vector<HWND> ZOrderOf(const std::vector<HWND>& windows) {
  std::vector<HWND> order;
  // The desktop's first child is the topmost window, and GW_HWNDNEXT steps down from there.
  // Windows of other programs lie in between, so only those of the list are kept.
  for (HWND hWnd = GetWindow(GetDesktopWindow(), GW_CHILD); hWnd; hWnd = GetWindow(hWnd, GW_HWNDNEXT))
    if (std::find(windows.begin(), windows.end(), hWnd) != windows.end()) order.push_back(hWnd);
  return order;
}

TEST_F(Windows, BringWindowToTopPutsAWindowFirstInTheZOrder) {
  HWND hOne = Make(WS_POPUP | WS_VISIBLE);
  HWND hTwo = Make(WS_POPUP | WS_VISIBLE);
  HWND hThree = Make(WS_POPUP | WS_VISIBLE);
  std::vector<HWND> all{hOne, hTwo, hThree};
  EXPECT_EQ(ZOrderOf(all), (std::vector<HWND>{hThree, hTwo, hOne})) << "the newest on top";
  // Only the raised window moves, the others keep their relative order: three, two, one becomes
  // one, three, two.
  ASSERT_TRUE(BringWindowToTop(hOne));
  EXPECT_EQ(ZOrderOf(all), (std::vector<HWND>{hOne, hThree, hTwo}));
  EXPECT_EQ(GetWindow(hThree, GW_HWNDPREV), hOne);

  // Children are stacked the other way round from top-level windows: a new one goes below its
  // siblings, so the first one made stays first.
  HWND hParent = Make(WS_POPUP);
  HWND hA = Make(WS_CHILD, hParent, L"", 1);
  HWND hB = Make(WS_CHILD, hParent, L"", 2);
  EXPECT_EQ(GetWindow(hParent, GW_CHILD), hA) << "children in the order they were made";
  EXPECT_EQ(GetWindow(hA, GW_HWNDNEXT), hB);
  EXPECT_EQ(GetWindow(hB, GW_HWNDFIRST), hA);
  EXPECT_EQ(GetWindow(hA, GW_HWNDLAST), hB);
}

TEST_F(Windows, FindWindowMatchesClassAndTitleWithoutRegardToCase) {
  HWND hWnd = Make(WS_POPUP, nullptr, L"Qor Conformance Title");
  EXPECT_EQ(FindWindowW(kClass, L"qor conformance TITLE"), hWnd);
  // A null class or title matches any, so each of the two criteria is also tried alone.
  EXPECT_EQ(FindWindowW(nullptr, L"Qor Conformance Title"), hWnd);
  EXPECT_EQ(FindWindowW(L"QORCONFORMANCEWINDOW", nullptr), hWnd);
  EXPECT_EQ(FindWindowW(kClass, L"Qor Conformance"), nullptr) << "the whole title";
}

TEST_F(Windows, ATimerComesAsWmTimerUntilKilled) {
  HWND hWnd = Make(WS_POPUP);
  Pump();
  Log().clear();
  // For a timer with a window the given id is used as it is, and it comes back in the wParam of
  // WM_TIMER.
  ASSERT_EQ(SetTimer(hWnd, 7, 50, nullptr), 7u);
  MSG msg;
  // GetMessageW sleeps until something arrives. Other messages are dispatched and passed over, and
  // the loop ends with the first WM_TIMER left in msg for the checks.
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    DispatchMessageW(&msg);
    if (msg.message == WM_TIMER) break;
  }
  EXPECT_EQ(msg.hwnd, hWnd);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_TRUE(KillTimer(hWnd, 7));
  // The second call finds no timer with this id any more.
  EXPECT_FALSE(KillTimer(hWnd, 7));
}

// Must be set before a message reaches Subclass, which hands on through it whatever it does not
// answer itself.
WNDPROC g_pfnPrevious = nullptr;

LRESULT CALLBACK Subclass(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_APP + 5) return 55;
  // CallWindowProcW is needed because the value from SetWindowLongPtrW may be a special handle and
  // not an address that can be called.
  return CallWindowProcW(g_pfnPrevious, hWnd, uMsg, wParam, lParam);
}

TEST_F(Windows, SubclassingPutsANewProcedureBeforeTheOldOne) {
  HWND hWnd = Make(WS_POPUP);
  g_pfnPrevious = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  ASSERT_NE(g_pfnPrevious, nullptr);
  Log().clear();
  EXPECT_EQ(SendMessageW(hWnd, WM_APP + 5, 0, 0), 55);
  // Subclass answered WM_APP + 5 without passing it on, so RecordingProc never logged it and
  // WM_APP + 9 is the first entry.
  EXPECT_EQ(SendMessageW(hWnd, WM_APP + 9, 0, 0), 1) << "the rest reach the class procedure";
  // Puts the class procedure back and, through the returned value, checks that Subclass was the
  // one in place.
  EXPECT_EQ(reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pfnPrevious))),
            Subclass);
}

TEST_F(Windows, TheWindowLosingTheFocusHearsFirstAndEachNamesTheOther) {
  HWND hTop = Make(WS_POPUP | WS_VISIBLE);
  HWND hFirst = Make(WS_CHILD | WS_VISIBLE, hTop, L"", 1);
  HWND hSecond = Make(WS_CHILD | WS_VISIBLE, hTop, L"", 2);
  SetActiveWindow(hTop);
  SetFocus(hFirst);
  ASSERT_EQ(GetFocus(), hFirst);
  Log().clear();
  // SetFocus returns the window that had the focus before. Both messages are sent during the call,
  // so they are in the log without pumping.
  EXPECT_EQ(SetFocus(hSecond), hFirst);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].hWnd, hFirst);
  EXPECT_EQ(Log()[0].uMsg, static_cast<UINT>(WM_KILLFOCUS));
  EXPECT_EQ(Log()[0].wParam, reinterpret_cast<WPARAM>(hSecond));
  EXPECT_EQ(Log()[1].hWnd, hSecond);
  EXPECT_EQ(Log()[1].uMsg, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(Log()[1].wParam, reinterpret_cast<WPARAM>(hFirst));
  // EnableWindow tells whether the window was disabled before the call, so FALSE is the right
  // answer for one that was enabled.
  EXPECT_FALSE(EnableWindow(hSecond, FALSE));
  EXPECT_NE(GetFocus(), hSecond) << "a disabled window loses the focus";
}

HHOOK g_hHook = nullptr;
std::vector<WPARAM> g_hookedKeys;

LRESULT CALLBACK KeyboardHook(int nCode, WPARAM wParam, LPARAM lParam) {
  // The hook is also called with HC_NOREMOVE when a key is only peeked at and left in the queue.
  // Counting HC_ACTION alone gives each key event once.
  if (nCode == HC_ACTION) g_hookedKeys.push_back(wParam);
  return CallNextHookEx(g_hHook, nCode, wParam, lParam);
}

TEST_F(Windows, AThreadsKeyboardHookSeesTheKeysItsWindowsTake) {
  HWND hWnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Injected keys go to whichever window has the keyboard focus in the foreground, so the window
  // is brought there and its messages are drained before the hook is set.
  SetForegroundWindow(hWnd);
  SetFocus(hWnd);
  Pump();
  g_hookedKeys.clear();
  // No module handle is needed, as the hook covers a thread of this process and its procedure lies
  // in the program itself.
  g_hHook = SetWindowsHookExW(WH_KEYBOARD, KeyboardHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_hHook, nullptr);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = inputs[1].ki.wVk = 'Q';
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  Log().clear();
  EXPECT_EQ(SendInput(2, inputs, sizeof(INPUT)), 2u);
  // Injected input arrives some time after SendInput returns. The loop gives it up to 100 rounds
  // of 10 ms, about a second, and stops as soon as both messages are logged.
  for (int i = 0; i < 100 && MessagesOf(hWnd).size() < 2; ++i) {
    Pump();
    Sleep(10);
  }
  EXPECT_TRUE(UnhookWindowsHookEx(g_hHook));
  EXPECT_EQ(g_hookedKeys, (std::vector<WPARAM>{'Q', 'Q'})) << "the key down and up, each once";
  EXPECT_EQ(MessagesOf(hWnd), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
}

// The dialog cases' control: a push button that tells the dialog manager it is one and
// takes the default look it is given.
LRESULT CALLBACK ButtonProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_GETDLGCODE) {
    // The low four bits of a button's style hold its type, the bits above them independent flags.
    // BM_SETSTYLE below therefore replaces only these four.
    bool bDefault = (GetWindowLongW(hWnd, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
    return DLGC_BUTTON | (bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
  }
  if (uMsg == BM_SETSTYLE) {
    LONG lStyle = GetWindowLongW(hWnd, GWL_STYLE);
    SetWindowLongW(hWnd, GWL_STYLE, (lStyle & ~0x0F) | static_cast<LONG>(wParam & 0x0F));
    return 0;
  }
  return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

class Dialogs : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    // The dialogs are created for the resource module and not for this program. A global class is
    // found from there too, a plain one only under the instance that registered it.
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = ButtonProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ConformanceButton";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    std::wstring wsPath = conformance::ProgramFolder() + L"conformance_windows_dialogs.dll";
    // Mapped as data, the library serves as a store of dialog templates and none of its code runs.
    m_hModule = LoadLibraryExW(wsPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m_hModule, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, so the module may be null here.
    if (m_hModule) FreeLibrary(m_hModule);
    UnregisterClassW(L"ConformanceButton", GetModuleHandleW(nullptr));
  }
  HMODULE m_hModule = nullptr;
};

// What OuterProc sees during one run, kept outside the dialog so that the test can check it after
// the window is gone.
struct DialogRun {
  HMODULE hModule;
  std::vector<UINT> outer;
  HWND hFocusOffered;
  HWND hFirstButton;
  INT_PTR nNested;
};
// OuterProc uses it without a check, so it must point to a live DialogRun for as long as the outer
// dialog runs.
DialogRun* g_run = nullptr;

// The nested dialog ends itself as soon as its loop runs, with 7.
INT_PTR CALLBACK NestedProc(HWND hDlg, UINT uMsg, WPARAM, LPARAM) {
  if (uMsg == WM_INITDIALOG) {
    PostMessageW(hDlg, WM_APP + 1, 0, 0);
    return TRUE;
  }
  if (uMsg == WM_APP + 1) {
    EndDialog(hDlg, 7);
    return TRUE;
  }
  return FALSE;
}

// The outer dialog opens the nested one from its loop, then ends with 100 + its result.
INT_PTR CALLBACK OuterProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  if (uMsg == WM_INITDIALOG || uMsg == WM_APP + 1 || uMsg == WM_COMMAND) g_run->outer.push_back(uMsg);
  switch (uMsg) {
    case WM_INITDIALOG:
      g_run->hFocusOffered = reinterpret_cast<HWND>(wParam);
      g_run->hFirstButton = GetDlgItem(hDlg, IDOK);
      // Posted and not sent, so that the nested dialog opens from the running loop and not from
      // within the initialisation.
      PostMessageW(hDlg, WM_APP + 1, 0, 0);
      return TRUE;
    case WM_APP + 1:
      // Returns only after the nested dialog has ended, having run a message loop of its own
      // inside this handler. Its result is thus known before the WM_COMMAND below is even posted.
      g_run->nNested = DialogBoxParamW(g_run->hModule, MAKEINTRESOURCEW(102), hDlg, NestedProc, 0);
      PostMessageW(hDlg, WM_COMMAND, IDOK, 0);
      return TRUE;
    case WM_COMMAND:
      // The nested result is 7, so the outer dialog ends with 107, the value the test expects from
      // DialogBoxParamW.
      if (LOWORD(wParam) == IDOK) EndDialog(hDlg, 100 + g_run->nNested);
      return TRUE;
    default:
      return FALSE;
  }
}

TEST_F(Dialogs, ATemplatesDialogRunsFromWmInitDialogToEndDialogWithANestedOneInside) {
  DialogRun run{m_hModule, {}, nullptr, nullptr, 0};
  g_run = &run;
  EXPECT_EQ(DialogBoxParamW(m_hModule, MAKEINTRESOURCEW(101), nullptr, OuterProc, 0), 107);
  g_run = nullptr;
  EXPECT_EQ(run.outer, (std::vector<UINT>{WM_INITDIALOG, WM_APP + 1, WM_COMMAND}));
  EXPECT_EQ(run.nNested, 7);
  EXPECT_EQ(run.hFocusOffered, run.hFirstButton) << "WM_INITDIALOG offers the first tab stop";
}

std::vector<WORD> g_commands;

INT_PTR CALLBACK ModelessProc(HWND, UINT uMsg, WPARAM wParam, LPARAM) {
  if (uMsg == WM_COMMAND) g_commands.push_back(LOWORD(wParam));
  return uMsg == WM_INITDIALOG || uMsg == WM_COMMAND;
}

TEST_F(Dialogs, AModelessDialogTakesEnterAndEscapeAsItsButtons) {
  HWND hDlg = CreateDialogParamW(m_hModule, MAKEINTRESOURCEW(101), nullptr, ModelessProc, 0);
  ASSERT_NE(hDlg, nullptr);
  g_commands.clear();
  HWND hMore = GetDlgItem(hDlg, 1000);
  // With TRUE as lParam, wParam is the handle of the control to focus; with FALSE it would only
  // choose the next or previous one.
  SendMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, IDCANCEL)), TRUE);
  // The key messages are built by hand and given straight to IsDialogMessageW, so no real input or
  // foreground window is needed.
  MSG escape = {GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
  EXPECT_TRUE(IsDialogMessageW(hDlg, &escape));
  SendMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hMore), TRUE);
  MSG enter = {hMore, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
  // IsDialogMessageW turns Escape into IDCANCEL, but Enter into the id of the focused push button:
  // 1000 here, although the dialog's default is IDOK. It knows the button by its answer to
  // WM_GETDLGCODE.
  EXPECT_TRUE(IsDialogMessageW(hDlg, &enter));
  EXPECT_EQ(g_commands, (std::vector<WORD>{IDCANCEL, 1000})) << "Enter presses the push button with the focus";
  WCHAR szClass[16] = L"";
  GetClassNameW(hDlg, szClass, 16);
  EXPECT_STREQ(szClass, L"#32770");
  EXPECT_EQ(SendMessageW(hDlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  // Dialog units are quarters of the average character width and eighths of its height, so this
  // rectangle maps to one character in pixels. The result depends on the font, so only its sign is
  // checked.
  RECT rc = {0, 0, 4, 8};
  ASSERT_TRUE(MapDialogRect(hDlg, &rc));
  EXPECT_GT(rc.right, 0);
  EXPECT_GT(rc.bottom, 0);
  // A modeless dialog is ended with DestroyWindow, as EndDialog is meant for modal ones.
  EXPECT_TRUE(DestroyWindow(hDlg));
}

}  // namespace
