// Focus, activation and the foreground window: the messages of a focus change, what
// disabling and hiding do to the focus, and activation among a thread's windows.
#include <sim/faults.h>

#include "recording_windows.h"

namespace {

using wintest::OwnedWindow;
using wintest::RecordingClass;

// The child windows are numbered 1 and 2, and both hang from one top window, so the focus moves
// inside a single active window and no activation messages mix into the log.
TEST(Focus, KillFocusGoesToTheOldWindowThenSetFocusToTheNew) {
  RecordingClass recorder;
  OwnedWindow top(recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  HWND first = recorder.Create(WS_CHILD | WS_VISIBLE, top, 1);
  HWND second = recorder.Create(WS_CHILD | WS_VISIBLE, top, 2);
  EXPECT_EQ(GetFocus(), top.get()) << "the activated window took the focus";
  SetFocus(first);
  HWND focusDuringKill = nullptr;
  recorder.Answer(WM_KILLFOCUS, [&](HWND, WPARAM, LPARAM) {
    focusDuringKill = GetFocus();
    return LRESULT{0};
  });
  // Dropping the messages of creation and of the first SetFocus leaves just the move from first to
  // second, so that entries 0 and 1 can be checked by position.
  recorder.ClearLog();
  EXPECT_EQ(SetFocus(second), first) << "the previous focus";
  auto log = recorder.Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].hwnd, first);
  EXPECT_EQ(log[0].message, static_cast<UINT>(WM_KILLFOCUS));
  EXPECT_EQ(log[0].wParam, reinterpret_cast<WPARAM>(second)) << "WM_KILLFOCUS names the new focus";
  EXPECT_EQ(log[1].hwnd, second);
  EXPECT_EQ(log[1].message, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(log[1].wParam, reinterpret_cast<WPARAM>(first)) << "WM_SETFOCUS names the old one";
  EXPECT_EQ(focusDuringKill, second) << "the focus has already moved when the old window hears of it";
  recorder.ClearLog();
  // The return value is still the previous focus, which here is the same window.
  EXPECT_EQ(SetFocus(second), second);
  EXPECT_TRUE(recorder.Log().empty()) << "no change, no message";
}

TEST(Focus, ADisabledOrHiddenWindowLosesTheFocus) {
  RecordingClass recorder;
  OwnedWindow top(recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  HWND child = recorder.Create(WS_CHILD | WS_VISIBLE, top, 1);
  SetFocus(child);
  EXPECT_FALSE(EnableWindow(child, FALSE)) << "it was enabled";
  EXPECT_EQ(GetFocus(), nullptr) << "a window that is disabled loses the focus";
  // A null result could also mean that no window had the focus before, so the GetFocus check after
  // it is what shows the refusal.
  EXPECT_EQ(SetFocus(child), nullptr);
  EXPECT_EQ(GetFocus(), nullptr) << "a disabled window cannot take it";
  EXPECT_TRUE(EnableWindow(child, TRUE)) << "it was disabled";
  // The focus is set again so that the child holds it when it is hidden; otherwise the last check
  // would say nothing about hiding.
  SetFocus(child);
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ(GetFocus(), top.get()) << "a hidden child gives the focus to its parent";
}

TEST(Activation, HidingTheActiveWindowActivatesItsOwner) {
  RecordingClass recorder;
  OwnedWindow owner(recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  // The second argument makes the first window the owner. Being declared later, the popup is also
  // destroyed before its owner.
  OwnedWindow popup(recorder.Create(WS_POPUP | WS_VISIBLE, owner));
  EXPECT_EQ(GetActiveWindow(), popup.get());
  EXPECT_EQ(GetForegroundWindow(), popup.get());
  // Creating the two windows has already activated them, and those messages must not count as part
  // of the hide.
  recorder.ClearLog();
  ShowWindow(popup, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), owner.get());
  EXPECT_EQ(GetFocus(), owner.get());
  // The filter keeps only the listed kinds, so other messages of hiding do not matter. Each window
  // is checked by itself, which leaves the order between the two windows untested.
  std::vector<UINT> seen = recorder.MessagesOf(popup, {WM_NCACTIVATE, WM_ACTIVATE});
  EXPECT_EQ(seen, (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE}));
  EXPECT_EQ(recorder.MessagesOf(owner, {WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}),
            (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
}

TEST(Activation, SetForegroundWindowCanBeMadeToFail) {
  RecordingClass recorder;
  OwnedWindow a(recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  OwnedWindow b(recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  EXPECT_TRUE(SetForegroundWindow(a));
  EXPECT_EQ(GetForegroundWindow(), a.get());
  EXPECT_EQ(GetActiveWindow(), a.get());
  // The fault is set by function name and only after the call for a has succeeded, so it strikes
  // the call for b and a must stay in front.
  sim::faults::Fail("SetForegroundWindow", ERROR_ACCESS_DENIED);
  EXPECT_FALSE(SetForegroundWindow(b));
  EXPECT_EQ(GetForegroundWindow(), a.get());
}

TEST(Capture, TheWindowLosingTheCaptureHearsOfIt) {
  RecordingClass recorder;
  OwnedWindow a(recorder.Create(WS_POPUP | WS_VISIBLE));
  OwnedWindow b(recorder.Create(WS_POPUP | WS_VISIBLE));
  EXPECT_EQ(SetCapture(a), nullptr);
  recorder.ClearLog();
  EXPECT_EQ(SetCapture(b), a.get());
  // No filter is given here, so any further message to a would fail the comparison.
  EXPECT_EQ(recorder.MessagesOf(a), (std::vector<UINT>{WM_CAPTURECHANGED}));
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
