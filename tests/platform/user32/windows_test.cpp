// Classes and windows: registration, creation and destruction with their messages in
// the platform's order, window longs, properties and text.
#include <sim/sim.h>
#include <sim/user32.h>

#include <string>

#include "recording_windows.h"

namespace {

using wintest::OwnedWindow;
using wintest::RecordingClass;

TEST(WindowClasses, RegistrationFollowsThePlatformsRules) {
  RecordingClass recorder(L"TestRecorder");
  ASSERT_NE(recorder.atom(), 0);
  WNDCLASSEXW again{};
  again.cbSize = sizeof again;
  again.lpfnWndProc = DefWindowProcW;
  again.lpszClassName = L"testRECORDER";
  SetLastError(0);
  EXPECT_EQ(RegisterClassExW(&again), 0) << "names ignore case";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

  again.cbSize = sizeof again - 1;
  EXPECT_EQ(RegisterClassExW(&again), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  EXPECT_EQ(GetClassInfoExW(GetModuleHandleW(nullptr), L"TESTRECORDER", &info), recorder.atom());
  EXPECT_EQ(GetClassInfoExW(nullptr, L"#32770", &info), 0x8002) << "the dialog class is the system's";
  EXPECT_EQ(info.cbWndExtra, DLGWINDOWEXTRA);
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), L"NoSuchClass", &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));

  HWND window = recorder.Create();
  EXPECT_FALSE(UnregisterClassW(L"TestRecorder", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  wchar_t name[64];
  EXPECT_EQ(GetClassNameW(window, name, 64), 12);
  EXPECT_STREQ(name, L"TestRecorder");
  EXPECT_EQ(GetClassNameW(window, name, 5), 4) << "cut to the buffer";
  EXPECT_STREQ(name, L"Test");
  DestroyWindow(window);
}

TEST(WindowClasses, AClassLeftRegisteredIsALiveObject) {
  {
    RecordingClass recorder;
    EXPECT_EQ(sim::user32::LiveClasses(), 1u);
  }
  EXPECT_EQ(sim::user32::LiveClasses(), 0u);
}

TEST(WindowCreation, MessagesComeInThePlatformsOrder) {
  RecordingClass recorder;
  OwnedWindow top(recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  ASSERT_NE(top.get(), nullptr);
  std::vector<UINT> created = recorder.MessagesOf(
      top, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATE,
            WM_SETFOCUS});
  EXPECT_EQ(created, (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                                        WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS}));

  recorder.ClearLog();
  HWND child = recorder.Create(WS_CHILD | WS_VISIBLE, top, 7);
  EXPECT_EQ(recorder.MessagesOf(child), (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                                                           WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}))
      << "a child is not activated";
  std::vector<UINT> parent = recorder.MessagesOf(top);
  ASSERT_EQ(parent.size(), 1u);
  EXPECT_EQ(parent[0], static_cast<UINT>(WM_PARENTNOTIFY));
  EXPECT_EQ(recorder.Log().back().hwnd, child) << "WM_PARENTNOTIFY comes before the child is shown";
}

TEST(WindowCreation, TheCreationParametersReachNcCreateAndCreate) {
  RecordingClass recorder;
  CREATESTRUCTW seen{};
  std::wstring textSeen;
  recorder.Answer(WM_CREATE, [&](HWND hwnd, WPARAM, LPARAM lParam) {
    seen = *reinterpret_cast<CREATESTRUCTW*>(lParam);
    wchar_t text[32];
    GetWindowTextW(hwnd, text, 32);
    textSeen = text;
    return LRESULT{0};
  });
  int param = 42;
  OwnedWindow window(CreateWindowExW(WS_EX_TOOLWINDOW, L"testrecorder", L"Title", WS_POPUP, 5, 6, 70, 80, nullptr,
                                     nullptr, nullptr, &param));
  ASSERT_NE(window.get(), nullptr);
  EXPECT_EQ(seen.lpCreateParams, &param);
  EXPECT_EQ(std::wstring(seen.lpszName), L"Title");
  EXPECT_EQ(textSeen, L"Title") << "WM_NCCREATE stored the text before WM_CREATE";
  EXPECT_EQ((std::vector<int>{seen.x, seen.y, seen.cx, seen.cy}), (std::vector<int>{5, 6, 70, 80}));
  EXPECT_EQ(seen.dwExStyle, static_cast<DWORD>(WS_EX_TOOLWINDOW));
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<LONG>{5, 6, 75, 86}));
}

TEST(WindowCreation, RefusalsAndFailuresGiveNoWindow) {
  RecordingClass recorder;
  struct Case {
    const char* what;
    std::function<HWND()> create;
    DWORD error;
  } cases[] = {
      {"no such class", [] { return CreateWindowExW(0, L"Nope", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr); },
       ERROR_CANNOT_FIND_WND_CLASS},
      {"a child without a parent", [&] { return recorder.Create(WS_CHILD, nullptr); }, ERROR_TLW_WITH_WSCHILD},
      {"a child of no window",
       [&] { return recorder.Create(WS_CHILD, reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x1234))); },
       ERROR_INVALID_WINDOW_HANDLE},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(c.create(), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }

  recorder.Answer(WM_NCCREATE, [](HWND, WPARAM, LPARAM) { return LRESULT{FALSE}; });
  recorder.ClearLog();
  EXPECT_EQ(recorder.Create(), nullptr);
  HWND refused = recorder.Log().front().hwnd;
  EXPECT_EQ(recorder.MessagesOf(refused, {WM_NCCREATE, WM_CREATE, WM_NCDESTROY}),
            (std::vector<UINT>{WM_NCCREATE, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(refused));

  recorder.Answer(WM_NCCREATE, [](HWND hwnd, WPARAM w, LPARAM l) { return DefWindowProcW(hwnd, WM_NCCREATE, w, l); });
  recorder.Answer(WM_CREATE, [](HWND, WPARAM, LPARAM) { return LRESULT{-1}; });
  recorder.ClearLog();
  EXPECT_EQ(recorder.Create(), nullptr);
  HWND failed = recorder.Log().front().hwnd;
  EXPECT_EQ(recorder.MessagesOf(failed, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(failed));
}

TEST(DestroyWindow, ATreeGoesParentFirstForWmDestroyAndChildrenFirstForWmNcDestroy) {
  RecordingClass recorder;
  HWND top = recorder.Create();
  HWND child = recorder.Create(WS_CHILD, top, 1);
  HWND grandchild = recorder.Create(WS_CHILD, child, 2);
  HWND second = recorder.Create(WS_CHILD, top, 3);
  HWND owned = recorder.Create(WS_POPUP, top);
  bool childAliveDuringParentsDestroy = false;
  recorder.Answer(WM_DESTROY, [&](HWND hwnd, WPARAM, LPARAM) {
    if (hwnd == top) childAliveDuringParentsDestroy = IsWindow(child) && IsWindow(grandchild);
    return LRESULT{0};
  });
  recorder.ClearLog();
  EXPECT_TRUE(DestroyWindow(top));
  EXPECT_EQ(recorder.WindowsGetting(WM_DESTROY), (std::vector<HWND>{owned, top, child, grandchild, second}))
      << "the owned window goes first, then the tree from the top";
  EXPECT_EQ(recorder.WindowsGetting(WM_NCDESTROY), (std::vector<HWND>{owned, grandchild, child, second, top}));
  EXPECT_TRUE(childAliveDuringParentsDestroy);
  for (HWND hwnd : {top, child, grandchild, second, owned}) EXPECT_FALSE(IsWindow(hwnd));
  SetLastError(0);
  EXPECT_FALSE(DestroyWindow(top));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(DestroyWindow, AnotherThreadsWindowIsNotOurs) {
  RecordingClass recorder;
  OwnedWindow window(recorder.Create());
  BOOL destroyed = TRUE;
  DWORD error = 0;
  std::thread other([&] {
    destroyed = DestroyWindow(window);
    error = GetLastError();
  });
  other.join();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(WindowLongs, EachIndexReadsAndWritesItsSlot) {
  RecordingClass recorder(L"TestRecorder", 16);
  OwnedWindow window(recorder.Create(WS_POPUP, nullptr, 0));
  SetLastError(0);
  EXPECT_EQ(SetWindowLongPtrW(window, GWLP_USERDATA, 0x1234), 0);
  EXPECT_EQ(GetLastError(), 0u) << "a previous value of 0 is no failure";
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0x1234);
  EXPECT_EQ(SetWindowLongPtrW(window, 8, 0x7FFF00001111), 0);
  EXPECT_EQ(GetWindowLongPtrW(window, 8), 0x7FFF00001111);
  EXPECT_EQ(GetWindowLongW(window, 8), 0x00001111) << "the low half";
  EXPECT_EQ(GetWindowLongPtrW(window, 9), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX)) << "past the extra bytes";
  EXPECT_EQ(GetWindowLongW(window, GWLP_WNDPROC), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX)) << "a pointer does not fit a LONG";

  LONG style = GetWindowLongW(window, GWL_STYLE);
  recorder.ClearLog();
  SetWindowLongW(window, GWL_STYLE, style | WS_BORDER);
  EXPECT_EQ(recorder.MessagesOf(window), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_BORDER);
}

TEST(WindowLongs, SubclassingReplacesTheProcedureAndCallsTheOldOne) {
  RecordingClass recorder;
  OwnedWindow window(recorder.Create());
  static WNDPROC previous = nullptr;
  static int seen = 0;
  seen = 0;
  WNDPROC filter = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_USER) return 99;
    ++seen;
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
  };
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(filter)));
  ASSERT_NE(previous, nullptr);
  recorder.ClearLog();
  EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 99);
  SendMessageW(window, WM_USER + 1, 0, 0);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(recorder.MessagesOf(window), (std::vector<UINT>{WM_USER + 1})) << "the class procedure got the rest";
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
}

TEST(WindowProperties, NamesIgnoreCaseAndAtomsWork) {
  RecordingClass recorder;
  OwnedWindow window(recorder.Create());
  int a = 0, b = 0;
  EXPECT_TRUE(SetPropW(window, L"Object", &a));
  EXPECT_EQ(GetPropW(window, L"OBJECT"), &a);
  EXPECT_TRUE(SetPropW(window, L"object", &b));
  EXPECT_EQ(GetPropW(window, L"Object"), &b) << "replaced";
  EXPECT_TRUE(SetPropW(window, MAKEINTATOM(0xC123), &a));
  EXPECT_EQ(GetPropW(window, MAKEINTATOM(0xC123)), &a);
  EXPECT_EQ(RemovePropW(window, L"Object"), &b);
  EXPECT_EQ(GetPropW(window, L"Object"), nullptr);
  RemovePropW(window, MAKEINTATOM(0xC123));
}

TEST(WindowText, TextGoesThroughTheWindowsMessages) {
  RecordingClass recorder;
  OwnedWindow window(recorder.Create(WS_OVERLAPPEDWINDOW, nullptr, 0, L"Start"));
  recorder.ClearLog();
  EXPECT_TRUE(SetWindowTextW(window, L"Advanced settings"));
  EXPECT_EQ(GetWindowTextLengthW(window), 17);
  wchar_t text[9];
  EXPECT_EQ(GetWindowTextW(window, text, 9), 8) << "cut to the buffer, with its terminator";
  EXPECT_STREQ(text, L"Advanced");
  EXPECT_EQ(recorder.MessagesOf(window), (std::vector<UINT>{WM_SETTEXT, WM_GETTEXTLENGTH, WM_GETTEXT}));
  text[0] = L'x';
  EXPECT_EQ(GetWindowTextW(window, text, 0), 0);
  EXPECT_EQ(text[0], L'x') << "no room, nothing written";
}

TEST(WindowIdentity, ThreadProcessAndUnicode) {
  RecordingClass recorder;
  OwnedWindow window(recorder.Create());
  DWORD process = 0;
  EXPECT_EQ(GetWindowThreadProcessId(window, &process), GetCurrentThreadId());
  EXPECT_EQ(process, GetCurrentProcessId());
  EXPECT_TRUE(IsWindowUnicode(window));
  EXPECT_EQ(GetWindowThreadProcessId(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x4444)), &process), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(WindowLeaks, AWindowLeftAliveIsCounted) {
  RecordingClass recorder;
  HWND window = recorder.Create();
  EXPECT_EQ(sim::user32::LiveWindows(), 1u);
  DestroyWindow(window);
  EXPECT_EQ(sim::user32::LiveWindows(), 0u);
}

}  // namespace
