// Keyboard input: keys SendInput gives reach the foreground thread's WH_KEYBOARD hooks
// and its focus window as the thread takes them; TranslateMessage makes characters.
#include <sim/user32.h>

#include "recording_windows.h"

namespace {

using wintest::OwnedWindow;
using wintest::RecordingClass;

// A hook procedure is a plain function with no context argument, so what it records and how it
// should behave are kept here and reached through the two global pointers.
struct HookLog {
  std::vector<std::pair<WPARAM, LPARAM>> calls;
  // When set, FirstHook returns 1 without calling the next hook, which keeps the key from the
  // window.
  bool swallow = false;
  // Null means not installed; TearDown relies on that to decide what to remove.
  HHOOK handle = nullptr;
};
// Both pointers lead into the fixture of the running test and are set by SetUp, so the hook
// procedures may run only while that fixture exists.
HookLog* hookLog = nullptr;
HookLog* secondLog = nullptr;

LRESULT CALLBACK FirstHook(int code, WPARAM wParam, LPARAM lParam) {
  // The call is recorded before the swallow test, so a swallowed key still appears in the log.
  hookLog->calls.emplace_back(wParam, lParam);
  if (hookLog->swallow) return 1;
  return CallNextHookEx(hookLog->handle, code, wParam, lParam);
}

LRESULT CALLBACK SecondHook(int code, WPARAM wParam, LPARAM lParam) {
  secondLog->calls.emplace_back(wParam, lParam);
  // Returning the next hook's answer matters: this hook runs first when installed last, and a 1
  // from FirstHook must pass through it to count.
  return CallNextHookEx(secondLog->handle, code, wParam, lParam);
}

class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    window_ = recorder_.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Taking the messages left from creation and then clearing the log lets each test start with
    // an empty queue and only its own messages.
    wintest::Pump();
    recorder_.ClearLog();
    hookLog = &first_;
    secondLog = &second_;
  }
  void TearDown() override {
    // Hooks belong to the thread and not to the window, so destroying the window would not remove
    // them.
    if (first_.handle) UnhookWindowsHookEx(first_.handle);
    if (second_.handle) UnhookWindowsHookEx(second_.handle);
    DestroyWindow(window_);
  }
  RecordingClass recorder_;
  HWND window_ = nullptr;
  HookLog first_, second_;
};

TEST_F(InputTest, KeysReachTheFocusWindowAndBecomeCharacters) {
  ASSERT_EQ(GetFocus(), window_);
  // All six key events are queued before the pump takes the first. The capital A therefore shows
  // that characters follow the key state at each message and not the state at pumping time, when
  // Shift is already up.
  sim::user32::KeyDown(VK_SHIFT);
  sim::user32::PressKey('A');
  sim::user32::KeyUp(VK_SHIFT);
  sim::user32::PressKey('B');
  wintest::Pump();
  std::vector<wintest::Recorded> chars;
  for (const auto& r : recorder_.Log())
    if (r.message == WM_CHAR) chars.push_back(r);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>(L'A')) << "with Shift";
  EXPECT_EQ(chars[1].wParam, static_cast<WPARAM>(L'b'));
  // Shift gives a key-down but no character, so the list starts with two WM_KEYDOWN, for Shift and
  // A. Each WM_CHAR comes before its key's WM_KEYUP.
  EXPECT_EQ(recorder_.MessagesOf(window_, {WM_KEYDOWN, WM_KEYUP, WM_CHAR}),
            (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
}

TEST_F(InputTest, TheKeyStateFollowsTheMessagesTaken) {
  // GetAsyncKeyState follows the input itself, while GetKeyState changes only as the thread takes
  // key messages. The pump between the checks separates the two.
  sim::user32::KeyDown(VK_CONTROL);
  EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000) << "at once";
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000) << "not before the thread took the key";
  wintest::Pump();
  EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
  sim::user32::PressKey('V');
  sim::user32::KeyUp(VK_CONTROL);
  wintest::Pump();
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
  std::vector<WPARAM> chars;
  for (const auto& r : recorder_.Log())
    if (r.message == WM_CHAR) chars.push_back(r.wParam);
  // The letter V is 0x56, and Control keeps its low five bits: 0x56 & 0x1F = 0x16.
  EXPECT_EQ(chars, (std::vector<WPARAM>{0x16})) << "Ctrl+V is the character 0x16";
}

TEST_F(InputTest, HooksSeeEveryKeyLatestFirstAndCanSwallowIt) {
  // The order of installation matters: the newest hook is called first, so SecondHook sees a key
  // before FirstHook does.
  first_.handle = SetWindowsHookExW(WH_KEYBOARD, FirstHook, nullptr, GetCurrentThreadId());
  second_.handle = SetWindowsHookExW(WH_KEYBOARD, SecondHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(first_.handle, nullptr);
  ASSERT_NE(second_.handle, nullptr);
  sim::user32::PressKey(VK_RETURN);
  wintest::Pump();
  // One press is two calls, down then up. The assertion stops the test before calls[0] and
  // calls[1] are read if there are fewer.
  ASSERT_EQ(second_.calls.size(), 2u);
  ASSERT_EQ(first_.calls.size(), 2u) << "CallNextHookEx reached the older hook";
  EXPECT_EQ(second_.calls[0].first, static_cast<WPARAM>(VK_RETURN));
  LPARAM down = second_.calls[0].second, up = second_.calls[1].second;
  // The mask covers bit 30, the previous key state, and bit 31, the transition state.
  EXPECT_EQ(down & (LPARAM{3} << 30), 0) << "a first key-down: no transition, no previous state";
  EXPECT_EQ(up & (LPARAM{3} << 30), LPARAM{3} << 30) << "a key-up has both";
  EXPECT_EQ(recorder_.MessagesOf(window_, {WM_KEYDOWN, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));

  first_.swallow = true;
  recorder_.ClearLog();
  sim::user32::PressKey(VK_ESCAPE);
  wintest::Pump();
  EXPECT_TRUE(recorder_.MessagesOf(window_, {WM_KEYDOWN, WM_KEYUP}).empty()) << "the hook kept the key";
  EXPECT_TRUE(UnhookWindowsHookEx(first_.handle));
  EXPECT_FALSE(UnhookWindowsHookEx(first_.handle));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_HANDLE));
  // The handle is already gone, so clearing it keeps TearDown from removing it again. The second
  // hook is left for TearDown.
  first_.handle = nullptr;
}

TEST_F(InputTest, OnlyThreadKeyboardHooksAreKept) {
  SetLastError(0);
  // Thread id 0 asks for a hook on all threads, and the module argument is null.
  EXPECT_EQ(SetWindowsHookExW(WH_KEYBOARD, FirstHook, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOOK_NEEDS_HMOD)) << "a global hook needs its module";
  EXPECT_EQ(SetWindowsHookExW(WH_CBT, FirstHook, nullptr, GetCurrentThreadId()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(SetWindowsHookExW(WH_KEYBOARD, nullptr, nullptr, GetCurrentThreadId()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FILTER_PROC));
  INPUT mouse{};
  mouse.type = INPUT_MOUSE;
  EXPECT_EQ(SendInput(1, &mouse, sizeof mouse), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  // The same mouse input now fails with another error, so the structure size is checked before the
  // input type.
  EXPECT_EQ(SendInput(1, &mouse, sizeof mouse - 1), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(InputTest, AHookLeftInstalledIsALiveObject) {
  // The handle stays in a local, so TearDown has nothing to remove. The count of 1 also needs
  // earlier tests to have left no hook behind.
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD, FirstHook, nullptr, GetCurrentThreadId());
  EXPECT_EQ(sim::user32::LiveHooks(), 1u);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(sim::user32::LiveHooks(), 0u);
}

}  // namespace
