// Tooltips: their tools and texts, and the tip the relayed mouse shows once the
// pointer has rested on a tool, and hides again.
#include <sim/clock.h>

#include <string>
#include <vector>

#include "control_fixture.h"

namespace {

using wintest::ControlTest;

// Exercises a tooltip by relaying made-up mouse messages to it and moving a simulated clock, so
// delays are tested without real waiting. Info builds the record that names a tool, Add registers
// it, Relay reports the pointer, and Wait lets the delays run out. A tool has to be added before
// the pointer is relayed, and the tip appears only after a following Wait.
class TooltipTest : public ControlTest {
 protected:
  void SetUp() override {
    tip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, 0, 0, 0, 0, parent(), nullptr, nullptr, nullptr);
    ASSERT_NE(tip_, nullptr);
    // The static is 32 by 32, so relayed points such as 5, 5 lie on the tool and 100, 100 lies off
    // it.
    icon_ = Make(L"Static", SS_LEFT, L"", 1763, RECT{10, 10, 42, 42});
  }
  // The text pointer serves both ways: it gives the text when adding or updating a tool, and is
  // the buffer to fill when asking for one.
  TTTOOLINFOW Info(UINT_PTR id, LPWSTR text = nullptr) {
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = icon_;
    info.uId = id;
    GetClientRect(icon_, &info.rect);
    info.lpszText = text;
    return info;
  }
  void Add(UINT_PTR id, const wchar_t* text) {
    TTTOOLINFOW info = Info(id, const_cast<LPWSTR>(text));
    ASSERT_TRUE(SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
  }
  void Relay(UINT message, int x, int y) {
    MSG msg{icon_, message, 0, MAKELPARAM(x, y), 0, {}};
    SendMessageW(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  }
  // Advancing the clock is not enough; the pump then handles the messages that have become due.
  void Wait(DWORD ms) {
    sim::clock::Advance(ms);
    wintest::Pump();
  }
  // Reads the tip's window text, which says nothing about visibility, so tests check
  // IsWindowVisible as well where that matters.
  std::wstring Shown() { return wintest::TextOf(tip_); }

  HWND tip_ = nullptr;
  HWND icon_ = nullptr;
};

TEST_F(TooltipTest, IsATopLevelPopUpOfItsClassOwnedByItsCreator) {
  wchar_t name[32] = {};
  GetClassNameW(tip_, name, 32);
  EXPECT_STREQ(name, L"tooltips_class32");
  EXPECT_EQ(GetParent(tip_), parent()) << "a pop-up's owner";
  // Creation passed only TTS_ALWAYSTIP, so the pop-up style must come from the control itself.
  EXPECT_TRUE(GetWindowLongW(tip_, GWL_STYLE) & WS_POPUP);
  EXPECT_TRUE(GetWindowLongW(tip_, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(IsWindowVisible(tip_));
}

TEST_F(TooltipTest, ToolsAndTheirTexts) {
  Add(1000, L"Show the results");
  Add(1001, L"Second");
  EXPECT_EQ(SendMessageW(tip_, TTM_GETTOOLCOUNT, 0, 0), 2);
  wchar_t text[80] = {};
  TTTOOLINFOW info = Info(1000, text);
  EXPECT_TRUE(SendMessageW(tip_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_STREQ(text, L"Show the results");
  info = Info(1000, const_cast<LPWSTR>(L"Other"));
  SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  // The record still points at the literal given for the update, so it is rebuilt around the
  // buffer before reading.
  info = Info(1000, text);
  SendMessageW(tip_, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(text, L"Other");
  info = Info(1001);
  SendMessageW(tip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(SendMessageW(tip_, TTM_GETTOOLCOUNT, 0, 0), 1);
  info = Info(1001, text);
  EXPECT_FALSE(SendMessageW(tip_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)));
  TTTOOLINFOW small = Info(7);
  // A size too small for the record must make the control refuse the tool.
  small.cbSize = 8;
  EXPECT_FALSE(SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&small))) << "no such record";
}

TEST_F(TooltipTest, TheTipShowsAfterThePointerRestsAndHidesAgain) {
  Add(1000, L"Show the results");
  Relay(WM_MOUSEMOVE, 5, 5);
  // 400 and then 100 ms bracket an initial delay of 500 ms. After the tip shows, 4900 and then 100
  // ms bracket the 5000 ms it stays up.
  Wait(400);
  EXPECT_FALSE(IsWindowVisible(tip_)) << "not before the initial delay";
  Wait(100);
  EXPECT_TRUE(IsWindowVisible(tip_));
  EXPECT_EQ(Shown(), L"Show the results");
  EXPECT_TRUE(SendMessageW(tip_, TTM_GETCURRENTTOOLW, 0, 0));
  Relay(WM_MOUSEMOVE, 6, 6);
  Wait(4900);
  EXPECT_TRUE(IsWindowVisible(tip_));
  Wait(100);
  EXPECT_FALSE(IsWindowVisible(tip_)) << "the automatic delay";

  Relay(WM_MOUSEMOVE, 7, 7);
  Wait(500);
  EXPECT_TRUE(IsWindowVisible(tip_));
  Relay(WM_LBUTTONDOWN, 7, 7);
  EXPECT_FALSE(IsWindowVisible(tip_)) << "a button hides it";
  // The point is outside the tool's rectangle, so even the full delay shows nothing.
  Relay(WM_MOUSEMOVE, 100, 100);
  Wait(500);
  EXPECT_FALSE(IsWindowVisible(tip_)) << "away from the tool";
}

TEST_F(TooltipTest, AnInactiveTooltipShowsNothingAndACallbackToolAsksItsWindow) {
  Add(1000, L"Hidden");
  SendMessageW(tip_, TTM_ACTIVATE, FALSE, 0);
  Relay(WM_MOUSEMOVE, 5, 5);
  Wait(500);
  EXPECT_FALSE(IsWindowVisible(tip_));
  SendMessageW(tip_, TTM_ACTIVATE, TRUE, 0);

  // The first tool covers the same area, so it is removed before the callback tool takes its
  // place.
  TTTOOLINFOW info = Info(1000);
  SendMessageW(tip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  info = Info(5, LPSTR_TEXTCALLBACKW);
  // With TTF_IDISHWND the id is the icon's window handle, replacing the 5 given to Info, and the
  // parent is the window asked for the text.
  info.hwnd = parent();
  info.uFlags = TTF_IDISHWND;
  info.uId = reinterpret_cast<UINT_PTR>(icon_);
  SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  OnNotify([](NMHDR* header) -> LRESULT {
    if (header->code == TTN_GETDISPINFOW) wcscpy_s(reinterpret_cast<NMTTDISPINFOW*>(header)->szText, L"Asked");
    return 0;
  });
  Relay(WM_MOUSEMOVE, 5, 5);
  Wait(500);
  EXPECT_EQ(Shown(), L"Asked");
  // The text is asked for before the tip is announced as shown.
  EXPECT_EQ(Notices(tip_), (std::vector<UINT>{TTN_GETDISPINFOW, TTN_SHOW}));
  OnNotify(nullptr);
}

}  // namespace
