// ATL's window objects: CWindowImpl made windows and subclassed windows, the message
// map's entries and handled flag, chained and alternate maps, reflection, and the end
// of a window object with its final message. Plain Win32 and the templates only: the
// Windows build runs these cases over the platform's own window manager too.
#include <atlapp.h>
#include <atlbase.h>
#include <atlwin.h>

#include <string>
#include <vector>

#include "recording_windows.h"

namespace {

using wintest::OwnedWindow;

// A member map the window chains to: it handles WM_USER + 3.
class CHelper {
 public:
  // No window is needed here: the map is just a ProcessWindowMessage function, and that is what
  // chaining calls.
  BEGIN_MSG_MAP(CHelper)
    MESSAGE_HANDLER(WM_USER + 3, OnThree)
  END_MSG_MAP()
  LRESULT OnThree(UINT, WPARAM, LPARAM, BOOL&) { return 3; }
};

// Not a window class either; CTestWindow inherits it beside CWindowImpl and chains to its map by
// class name.
class CBaseWindow {
 public:
  BEGIN_MSG_MAP(CBaseWindow)
    MESSAGE_HANDLER(WM_USER + 4, OnFour)
  END_MSG_MAP()
  LRESULT OnFour(UINT, WPARAM, LPARAM, BOOL&) { return 4; }
};

// The map's entries are tried from top to bottom until one handles the message, then the member's
// map and the base's are asked, and whatever is left goes to the default procedure. The handlers
// return distinct values or add to commands, so a test can tell which entry was taken.
class CTestWindow : public CWindowImpl<CTestWindow, CWindow, CFrameWinTraits>, public CBaseWindow {
 public:
  // The class is registered under this name when the first window is created, not when the object
  // is made.
  DECLARE_WND_CLASS(L"AtlTestWindow")

  BEGIN_MSG_MAP(CTestWindow)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_USER, OnUser)
    MESSAGE_RANGE_HANDLER(WM_USER + 10, WM_USER + 19, OnRange)
    COMMAND_ID_HANDLER(IDOK, OnOk)
    COMMAND_HANDLER(1001, 7, OnCodeSeven)
    COMMAND_CODE_HANDLER(9, OnCodeNine)
    NOTIFY_HANDLER(1002, 42, OnNotify)
    NOTIFY_CODE_HANDLER(43, OnAnyNotify)
    CHAIN_MSG_MAP_MEMBER(m_helper)
    CHAIN_MSG_MAP(CBaseWindow)
  ALT_MSG_MAP(1)
    MESSAGE_HANDLER(WM_USER, OnUserInAlternate)
  END_MSG_MAP()

  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    created = true;
    // 0 lets the creation go on; -1 would make Create fail.
    return 0;
  }
  // Declines odd values, which then reach the default processing.
  LRESULT OnUser(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    // 2 keeps the flag set and the sender gets 100; 1 clears it, so the 100 is dropped and
    // DefWindowProc answers 0.
    bHandled = wParam % 2 == 0;
    return 100;
  }
  LRESULT OnRange(UINT uMsg, WPARAM, LPARAM, BOOL&) { return uMsg - WM_USER; }
  LRESULT OnOk(WORD, WORD id, HWND, BOOL&) {
    // Stores the control's id, while the two handlers below store the notification code; IDOK, 7
    // and 9 in commands thus name the entry that matched.
    commands.push_back(id);
    return 0;
  }
  LRESULT OnCodeSeven(WORD code, WORD, HWND, BOOL&) {
    commands.push_back(code);
    return 0;
  }
  LRESULT OnCodeNine(WORD code, WORD, HWND, BOOL&) {
    commands.push_back(code);
    return 0;
  }
  LRESULT OnNotify(int, LPNMHDR, BOOL&) { return 42; }
  // Returns the control's id, so the answer shows which control sent the notification as well as
  // which entry matched.
  LRESULT OnAnyNotify(int id, LPNMHDR, BOOL&) { return id; }
  // Reached only when the caller asks for map 1; a message sent to the window itself uses map 0
  // and gets to OnUser.
  LRESULT OnUserInAlternate(UINT, WPARAM, LPARAM, BOOL&) { return 7; }

  void OnFinalMessage(HWND hWnd) override { finalWindow = hWnd; }

  bool created = false;
  std::vector<WORD> commands;
  HWND finalWindow = nullptr;
  CHelper m_helper;
};

class AtlWindowTest : public testing::Test {
 protected:
  // Unregisters the window classes the test left behind, so the next one starts without them.
  void TearDown() override { _AtlWinModule.Term(); }
};

TEST_F(AtlWindowTest, ACreatedWindowRunsItsMapFromItsFirstMessage) {
  CTestWindow window;
  HWND hwnd = window.Create(nullptr, nullptr, L"Settings");
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(window.m_hWnd, hwnd);
  // WM_CREATE is sent while Create is still running, so the object must be tied to its window
  // before Create returns.
  EXPECT_TRUE(window.created) << "WM_CREATE reached the map";
  // Create was given no style, so the one from CFrameWinTraits is used.
  EXPECT_EQ(window.GetStyle() & WS_OVERLAPPEDWINDOW, static_cast<DWORD>(WS_OVERLAPPEDWINDOW)) << "the traits' style";
  wchar_t name[64];
  GetClassNameW(hwnd, name, 64);
  EXPECT_STREQ(name, L"AtlTestWindow");
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 0) << "the object is not kept in the user's slot";

  EXPECT_EQ(window.SendMessage(WM_USER, 2), 100);
  window.SetWindowText(L"Title");
  EXPECT_EQ(window.SendMessage(WM_USER, 1), 0) << "declined: DefWindowProc's answer";
  EXPECT_EQ(window.SendMessage(WM_USER + 12), 12);
  EXPECT_EQ(window.SendMessage(WM_USER + 3), 3) << "the member map";
  EXPECT_EQ(window.SendMessage(WM_USER + 4), 4) << "the base class map";
  window.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
  window.SendMessage(WM_COMMAND, MAKEWPARAM(1001, 7));
  // Matches no entry: 1001 is listed with code 7 only, and 8 is not the code listed for every id.
  // Nothing is added to commands.
  window.SendMessage(WM_COMMAND, MAKEWPARAM(1001, 8));
  // 1003 is listed nowhere; the entry for code 9 takes it whatever the id.
  window.SendMessage(WM_COMMAND, MAKEWPARAM(1003, 9));
  EXPECT_EQ(window.commands, (std::vector<WORD>{IDOK, 7, 9}));
  NMHDR header{nullptr, 1002, 42};
  EXPECT_EQ(window.SendMessage(WM_NOTIFY, 1002, reinterpret_cast<LPARAM>(&header)), 42);
  // The same control with another code passes by the entry for 1002 and 42 and is taken by the one
  // for code 43, which returns the id.
  header.code = 43;
  EXPECT_EQ(window.SendMessage(WM_NOTIFY, 1002, reinterpret_cast<LPARAM>(&header)), 1002);

  LRESULT result = 0;
  // The last argument picks the map, so the same WM_USER that gave 100 above now gives 7.
  EXPECT_TRUE(window.ProcessWindowMessage(hwnd, WM_USER, 0, 0, result, 1));
  EXPECT_EQ(result, 7) << "the alternate map";
  // The range entry belongs to map 0 and is not looked at from map 1, so the message stays
  // unhandled.
  EXPECT_FALSE(window.ProcessWindowMessage(hwnd, WM_USER + 12, 0, 0, result, 1));

  EXPECT_TRUE(window.DestroyWindow());
  EXPECT_EQ(window.finalWindow, hwnd);
  EXPECT_EQ(window.m_hWnd, nullptr);
  EXPECT_EQ(GetPropW(hwnd, L"ATL window object"), nullptr);
}

// An edit-like window subclassed by an object that filters its characters.
class CFilter : public CWindowImpl<CFilter, CWindow, CWinTraits<0x56000000, 0>> {
 public:
  BEGIN_MSG_MAP(CFilter)
    MESSAGE_HANDLER(WM_CHAR, OnChar)
  END_MSG_MAP()
  LRESULT OnChar(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    // A refused character stays here; an accepted one reaches the control.
    bHandled = wParam < L'0' || wParam > L'9';
    return 0;
  }
};

TEST_F(AtlWindowTest, SubclassingPutsTheObjectBeforeTheControlsOwnProcedure) {
  wintest::RecordingClass recorder;
  OwnedWindow control(recorder.Create(WS_POPUP));
  // A mark set before subclassing, to show later that the object did not use this slot.
  SetWindowLongPtrW(control, GWLP_USERDATA, 0x77);
  auto original = GetWindowLongPtrW(control, GWLP_WNDPROC);
  CFilter filter;
  ASSERT_TRUE(filter.SubclassWindow(control));
  EXPECT_NE(GetWindowLongPtrW(control, GWLP_WNDPROC), original);
  CFilter second;
  EXPECT_FALSE(second.SubclassWindow(control)) << "one window object per window";
  EXPECT_FALSE(filter.SubclassWindow(control)) << "the object has its window";
  // Drops what was logged during creation and subclassing, so that only the two characters sent
  // below matter.
  recorder.ClearLog();
  SendMessageW(control, WM_CHAR, L'5', 0);
  SendMessageW(control, WM_CHAR, L'x', 0);
  // Holds the characters that got past the filter: '5' is a digit and goes on to the control, 'x'
  // is kept back.
  std::vector<WPARAM> reached;
  for (const auto& r : recorder.Log())
    if (r.message == WM_CHAR) reached.push_back(r.wParam);
  EXPECT_EQ(reached, (std::vector<WPARAM>{L'5'}));
  EXPECT_EQ(GetWindowLongPtrW(control, GWLP_USERDATA), 0x77) << "the user's slot is left alone";
  EXPECT_EQ(filter.UnsubclassWindow(), control.get());
  EXPECT_EQ(GetWindowLongPtrW(control, GWLP_WNDPROC), original);
  EXPECT_EQ(filter.m_hWnd, nullptr);
  EXPECT_TRUE(second.SubclassWindow(control)) << "free again";
  // control was declared first and so is destroyed after second; without this call the window
  // would still point to an object that is gone.
  second.UnsubclassWindow();
}

TEST_F(AtlWindowTest, ASubclassedWindowsEndPutsItsProcedureBack) {
  wintest::RecordingClass recorder;
  // A plain handle, because the test destroys the window itself.
  HWND control = recorder.Create(WS_POPUP);
  CFilter filter;
  ASSERT_TRUE(filter.SubclassWindow(control));
  DestroyWindow(control);
  EXPECT_EQ(filter.m_hWnd, nullptr) << "the final message let the window go";
  // The filter passes WM_NCDESTROY on to the old procedure before it lets go of the window, so the
  // recorder still logs it.
  EXPECT_EQ(recorder.MessagesOf(control, {WM_NCDESTROY}), (std::vector<UINT>{WM_NCDESTROY}))
      << "the control's own procedure got the last message too";
}

// A parent that reflects its children's notifications, and a child that answers them.
class CReflectingParent : public CWindowImpl<CReflectingParent, CWindow, CFrameWinTraits> {
 public:
  // Reflection sends a control's notification back to that control with its number moved into the
  // OCM_ range, so the child can tell it from a message of its own children.
  BEGIN_MSG_MAP(CReflectingParent)
    REFLECT_NOTIFICATIONS()
  END_MSG_MAP()
};

// Commands are answered by the handler; other reflected messages are turned back into their
// original form and given to DefWindowProc.
class CReflectedChild : public CWindowImpl<CReflectedChild> {
 public:
  BEGIN_MSG_MAP(CReflectedChild)
    MESSAGE_HANDLER(OCM_COMMAND, OnReflectedCommand)
    DEFAULT_REFLECTION_HANDLER()
  END_MSG_MAP()
  LRESULT OnReflectedCommand(UINT, WPARAM wParam, LPARAM, BOOL&) {
    // The high word is the notification code, so the 3 sent by the test is what ends up in
    // reflected.
    reflected.push_back(HIWORD(wParam));
    return 0;
  }
  std::vector<WORD> reflected;
};

TEST_F(AtlWindowTest, ReflectedNotificationsReachTheChildThatSentThem) {
  CReflectingParent parent;
  ASSERT_NE(parent.Create(nullptr), nullptr);
  CReflectedChild child;
  RECT place{0, 0, 50, 20};
  ASSERT_NE(child.Create(parent, place, nullptr, 0, 0, 5U), nullptr);
  // The lParam names the child to reflect to; the id in wParam plays no part in finding it.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(5, 3), reinterpret_cast<LPARAM>(child.m_hWnd));
  EXPECT_EQ(child.reflected, (std::vector<WORD>{3}));
  HDC dc = GetDC(child);
  LRESULT brush = parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child.m_hWnd));
  EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE)))
      << "a colour message the child does not handle gets the default answer";
  ReleaseDC(child, dc);
  // With a null lParam, as menus send it, there is no child to send the command to, so it falls to
  // the default answer.
  EXPECT_EQ(parent.SendMessage(WM_COMMAND, MAKEWPARAM(5, 3), 0), 0) << "a command of no control is not reflected";
  // The child window goes along with its parent, so both objects are without windows before they
  // end.
  parent.DestroyWindow();
}

TEST_F(AtlWindowTest, TheModuleTakesItsWindowClassesAlongWhenItEnds) {
  {
    // The window and its object end inside this block, which shows that the class stays registered
    // without them until Term.
    CTestWindow window;
    window.Create(nullptr);
    window.DestroyWindow();
  }
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  EXPECT_TRUE(GetClassInfoExW(_AtlBaseModule.GetModuleInstance(), L"AtlTestWindow", &info));
  _AtlWinModule.Term();
  EXPECT_FALSE(GetClassInfoExW(_AtlBaseModule.GetModuleInstance(), L"AtlTestWindow", &info));
  CTestWindow again;
  EXPECT_NE(again.Create(nullptr), nullptr) << "registered again when needed";
  // Must come before TearDown, whose Term could not unregister the class while this window exists.
  again.DestroyWindow();
}

}  // namespace
