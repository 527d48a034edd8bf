// Walking and finding windows: z-order and every GW_ code, BringWindowToTop, owned
// windows above their owner, FindWindow(Ex)W, the enumerations, parents and ancestors.
#include <sim/user32.h>

#include "recording_windows.h"

namespace {

using wintest::OwnedWindow;
using wintest::RecordingClass;

std::vector<HWND> TopLevelOrder() {
  std::vector<HWND> order;
  for (HWND hwnd = GetWindow(GetDesktopWindow(), GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT))
    order.push_back(hwnd);
  return order;
}

TEST(ZOrder, ChildrenFollowCreationAndTopLevelWindowsComeOnTop) {
  RecordingClass recorder;
  OwnedWindow parent(recorder.Create());
  HWND a = recorder.Create(WS_CHILD, parent, 1);
  HWND b = recorder.Create(WS_CHILD, parent, 2);
  HWND c = recorder.Create(WS_CHILD, parent, 3);
  struct Case {
    const char* what;
    HWND from;
    UINT command;
    HWND expected;
  } cases[] = {
      {"GW_CHILD", parent, GW_CHILD, a},         {"GW_HWNDNEXT", a, GW_HWNDNEXT, b},
      {"GW_HWNDNEXT at the end", c, GW_HWNDNEXT, nullptr}, {"GW_HWNDPREV", c, GW_HWNDPREV, b},
      {"GW_HWNDPREV at the top", a, GW_HWNDPREV, nullptr}, {"GW_HWNDFIRST", c, GW_HWNDFIRST, a},
      {"GW_HWNDLAST", a, GW_HWNDLAST, c},        {"GW_OWNER of a child", b, GW_OWNER, nullptr},
  };
  for (const Case& k : cases) EXPECT_EQ(GetWindow(k.from, k.command), k.expected) << k.what;
  EXPECT_EQ(GetTopWindow(parent), a);
  EXPECT_EQ(GetWindow(a, 99), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_GW_COMMAND));

  OwnedWindow first(recorder.Create(WS_POPUP));
  OwnedWindow second(recorder.Create(WS_POPUP));
  std::vector<HWND> tops = TopLevelOrder();
  ASSERT_GE(tops.size(), 3u);
  EXPECT_EQ(tops[0], second.get()) << "the newest top-level window is on top";
  EXPECT_EQ(tops[1], first.get());
  EXPECT_EQ(GetTopWindow(nullptr), second.get());
}

TEST(ZOrder, BringWindowToTopAndSetWindowPosMoveWindowsAmongTheirSiblings) {
  RecordingClass recorder;
  OwnedWindow one(recorder.Create(WS_POPUP | WS_VISIBLE));
  OwnedWindow two(recorder.Create(WS_POPUP | WS_VISIBLE));
  OwnedWindow three(recorder.Create(WS_POPUP | WS_VISIBLE));
  EXPECT_EQ(GetActiveWindow(), three.get());
  EXPECT_TRUE(BringWindowToTop(one));
  EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{one, three, two}));
  EXPECT_EQ(GetActiveWindow(), one.get()) << "a top-level window brought to the top is activated";
  SetWindowPos(one, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{three, two, one}));
  SetWindowPos(three, two, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{two, three, one}));
  SetWindowPos(one, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  BringWindowToTop(two);
  EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{one, two, three})) << "topmost windows stay above the others";
}

TEST(ZOrder, OwnedWindowsStayAboveTheirOwner) {
  RecordingClass recorder;
  OwnedWindow owner(recorder.Create(WS_POPUP));
  OwnedWindow owned(recorder.Create(WS_POPUP, owner));
  OwnedWindow other(recorder.Create(WS_POPUP));
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner.get());
  BringWindowToTop(owner);
  EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{owned, owner, other}));
}

TEST(FindWindow, ClassAndTitleMatchWithoutRegardToCase) {
  RecordingClass recorder;
  OwnedWindow a(recorder.Create(WS_POPUP, nullptr, 0, L"Device Properties"));
  OwnedWindow b(recorder.Create(WS_POPUP, nullptr, 0, L"Other"));
  sim::user32::OtherProcess process;
  HWND foreign = process.AddWindow(L"ConnectionStatus", L"Ethernet Status");
  EXPECT_EQ(FindWindowW(nullptr, L"device PROPERTIES"), a.get());
  EXPECT_EQ(FindWindowW(L"testrecorder", L"other"), b.get());
  EXPECT_EQ(FindWindowW(MAKEINTATOM(recorder.atom()), L"Other"), b.get()) << "by atom";
  EXPECT_EQ(FindWindowW(nullptr, L"Ethernet Status"), foreign) << "another process's window";
  EXPECT_EQ(FindWindowW(L"ConnectionStatus", nullptr), foreign);
  EXPECT_EQ(FindWindowW(nullptr, L"Device"), nullptr) << "the whole title";
  EXPECT_EQ(FindWindowExW(nullptr, b, L"TestRecorder", nullptr), a.get()) << "after a window, in z-order";
  DWORD process_id = 0;
  EXPECT_EQ(GetWindowThreadProcessId(foreign, &process_id), process.ThreadId());
  EXPECT_EQ(process_id, process.ProcessId());
}

TEST(EnumWindows, TopLevelWindowsInZOrderAndChildrenDepthFirst) {
  RecordingClass recorder;
  OwnedWindow top(recorder.Create(WS_POPUP));
  HWND a = recorder.Create(WS_CHILD, top, 1);
  HWND a1 = recorder.Create(WS_CHILD, a, 2);
  HWND b = recorder.Create(WS_CHILD, top, 3);
  std::vector<HWND> seen;
  auto collect = [](HWND hwnd, LPARAM out) {
    reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
    return TRUE;
  };
  EXPECT_TRUE(EnumChildWindows(top, collect, reinterpret_cast<LPARAM>(&seen)));
  EXPECT_EQ(seen, (std::vector<HWND>{a, a1, b}));

  OwnedWindow later(recorder.Create(WS_POPUP));
  seen.clear();
  EXPECT_TRUE(EnumWindows(collect, reinterpret_cast<LPARAM>(&seen)));
  EXPECT_EQ(seen, (std::vector<HWND>{later, top}));
  seen.clear();
  auto first = [](HWND hwnd, LPARAM out) {
    reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
    return FALSE;
  };
  EXPECT_FALSE(EnumWindows(first, reinterpret_cast<LPARAM>(&seen))) << "the callback stopped it";
  EXPECT_EQ(seen.size(), 1u);
}

TEST(Ancestry, ParentsOwnersAndRoots) {
  RecordingClass recorder;
  OwnedWindow owner(recorder.Create(WS_OVERLAPPEDWINDOW));
  HWND child = recorder.Create(WS_CHILD, owner, 1);
  HWND grandchild = recorder.Create(WS_CHILD, child, 2);
  // A child given as owner stands for its top-level window.
  OwnedWindow popup(recorder.Create(WS_POPUP, grandchild));
  OwnedWindow overlapped(recorder.Create(WS_OVERLAPPED, owner));
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner.get());
  EXPECT_EQ(GetParent(grandchild), child);
  EXPECT_EQ(GetParent(popup), owner.get()) << "a pop-up's parent is its owner";
  EXPECT_EQ(GetParent(overlapped), nullptr) << "an overlapped window has none";
  EXPECT_EQ(GetAncestor(grandchild, GA_PARENT), child);
  EXPECT_EQ(GetAncestor(grandchild, GA_ROOT), owner.get());
  EXPECT_EQ(GetAncestor(popup, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), owner.get());
  EXPECT_TRUE(IsChild(owner, grandchild));
  EXPECT_FALSE(IsChild(owner, popup));
  EXPECT_EQ(GetParent(GetDesktopWindow()), nullptr);
}

TEST(Rectangles, WindowAndClientCoordinatesMapThroughTheParents) {
  RecordingClass recorder;
  OwnedWindow top(recorder.Create(WS_POPUP | WS_BORDER, nullptr, 0, L"", RECT{100, 50, 400, 350}));
  HWND child = recorder.Create(WS_CHILD, top, 1, L"", RECT{10, 20, 60, 50});
  RECT rect;
  ASSERT_TRUE(GetWindowRect(child, &rect));
  EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<LONG>{111, 71, 161, 101}))
      << "the top window's one-pixel border moves its client area";
  ASSERT_TRUE(GetClientRect(top, &rect));
  EXPECT_EQ((std::vector<LONG>{rect.right, rect.bottom}), (std::vector<LONG>{298, 298}));
  POINT point{5, 5};
  ClientToScreen(child, &point);
  EXPECT_EQ((std::vector<LONG>{point.x, point.y}), (std::vector<LONG>{116, 76}));
  ScreenToClient(top, &point);
  EXPECT_EQ((std::vector<LONG>{point.x, point.y}), (std::vector<LONG>{15, 25}));
  POINT corners[2] = {{0, 0}, {50, 30}};
  MapWindowPoints(child, top, corners, 2);
  EXPECT_EQ((std::vector<LONG>{corners[0].x, corners[0].y, corners[1].x, corners[1].y}),
            (std::vector<LONG>{10, 20, 60, 50}));
  MoveWindow(child, 0, 0, 30, 40, FALSE);
  GetClientRect(child, &rect);
  EXPECT_EQ((std::vector<LONG>{rect.right, rect.bottom}), (std::vector<LONG>{30, 40}));
  RECT frame{0, 0, 100, 100};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ((std::vector<LONG>{frame.left, frame.top, frame.right, frame.bottom}),
            (std::vector<LONG>{-8, -31, 108, 108}));
}

TEST(Rectangles, TheHelpersFollowTheirDocumentation) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, out{};
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  EXPECT_TRUE(EqualRect(&out, std::data({RECT{5, 5, 10, 10}})));
  RECT far{30, 30, 40, 40};
  EXPECT_FALSE(IntersectRect(&out, &a, &far));
  EXPECT_TRUE(IsRectEmpty(&out));
  EXPECT_TRUE(UnionRect(&out, &a, &b));
  EXPECT_TRUE(EqualRect(&out, std::data({RECT{0, 0, 20, 20}})));
  InflateRect(&out, 2, 3);
  EXPECT_TRUE(EqualRect(&out, std::data({RECT{-2, -3, 22, 23}})));
  OffsetRect(&out, 2, 3);
  EXPECT_TRUE(EqualRect(&out, std::data({RECT{0, 0, 24, 26}})));
  EXPECT_TRUE(PtInRect(&a, POINT{0, 9}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5})) << "the right edge is outside";
  RECT top{0, 0, 10, 4};
  EXPECT_TRUE(SubtractRect(&out, &a, &top));
  EXPECT_TRUE(EqualRect(&out, std::data({RECT{0, 4, 10, 10}})));
}

}  // namespace
