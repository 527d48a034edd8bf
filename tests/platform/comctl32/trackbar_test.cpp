// The trackbar: its range, position, ticks and sizes, and what the keys and the mouse
// move and tell the parent.
#include <vector>

#include "control_fixture.h"

namespace {

using wintest::ControlTest;

// Sends keys, mouse messages and TBM_ messages to a trackbar and compares its position with the
// scroll messages its parent logged. MakeBar creates the bar that Send and Scrolls work on, with a
// range of 0 to 100. Tests set a starting position and then clear the log, so that Scrolls holds
// only what the keys or the mouse caused.
class TrackbarTest : public ControlTest {
 protected:
  // Replaces bar_, so a test that needs a second bar destroys the first one before calling this
  // again. MAKELONG carries the minimum in the low word and the maximum in the high word.
  HWND MakeBar(DWORD style = TBS_AUTOTICKS) {
    bar_ = Make(TRACKBAR_CLASSW, style, L"", kId, RECT{10, 10, 216, 40});
    Send(TBM_SETRANGE, TRUE, MAKELONG(0, 100));
    return bar_;
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(bar_, message, wParam, lParam);
  }
  // The TB_ codes of the scroll messages the parent got.
  std::vector<WORD> Scrolls(UINT message = WM_HSCROLL) const {
    std::vector<WORD> codes;
    // The lParam of a scroll message is the control that sent it, which keeps other controls'
    // messages out.
    for (const wintest::Recorded& r : ParentLog())
      if (r.message == message && reinterpret_cast<HWND>(r.lParam) == bar_) codes.push_back(LOWORD(r.wParam));
    return codes;
  }

  HWND bar_ = nullptr;
};

// With a line of 3 and a page of 12, 50 goes to 53 or 62, and 95 plus a page stops at 100. A key
// that cannot move the thumb sends no movement code, leaving only the TB_ENDTRACK that comes with
// the key's release.
TEST_F(TrackbarTest, TheKeysMoveByTheLineAndThePageAndToTheEnds) {
  struct Case {
    WPARAM key;
    LONG from;
    LONG to;
    std::vector<WORD> told;
  };
  const Case cases[] = {
      {VK_RIGHT, 50, 53, {TB_LINEDOWN, TB_ENDTRACK}},
      {VK_DOWN, 50, 53, {TB_LINEDOWN, TB_ENDTRACK}},
      {VK_LEFT, 50, 47, {TB_LINEUP, TB_ENDTRACK}},
      {VK_UP, 50, 47, {TB_LINEUP, TB_ENDTRACK}},
      {VK_NEXT, 50, 62, {TB_PAGEDOWN, TB_ENDTRACK}},
      {VK_PRIOR, 50, 38, {TB_PAGEUP, TB_ENDTRACK}},
      {VK_HOME, 50, 0, {TB_TOP, TB_ENDTRACK}},
      {VK_END, 50, 100, {TB_BOTTOM, TB_ENDTRACK}},
      {VK_NEXT, 95, 100, {TB_PAGEDOWN, TB_ENDTRACK}},
      {VK_RIGHT, 100, 100, {TB_ENDTRACK}},
      {VK_HOME, 0, 0, {TB_ENDTRACK}},
  };
  MakeBar();
  Send(TBM_SETLINESIZE, 0, 3);
  Send(TBM_SETPAGESIZE, 0, 12);
  for (const Case& c : cases) {
    Send(TBM_SETPOS, TRUE, c.from);
    ClearLog();
    SendMessageW(bar_, WM_KEYDOWN, c.key, 0);
    SendMessageW(bar_, WM_KEYUP, c.key, 0);
    EXPECT_EQ(Send(TBM_GETPOS), c.to) << "key " << c.key << " from " << c.from;
    EXPECT_EQ(Scrolls(), c.told) << "key " << c.key << " from " << c.from;
  }
}

TEST_F(TrackbarTest, TheProgramsPositionKeepsToTheRangeAndIsNotTold) {
  MakeBar();
  ClearLog();
  // 150 is past the maximum, so the position becomes 100. Later the maximum of 30 pulls the
  // position down from 40.
  Send(TBM_SETPOS, TRUE, 150);
  EXPECT_EQ(Send(TBM_GETPOS), 100);
  Send(TBM_SETPOS, TRUE, 40);
  Send(TBM_SETRANGEMAX, TRUE, 30);
  EXPECT_EQ(Send(TBM_GETPOS), 30) << "a smaller range takes the thumb with it";
  // TBM_SETRANGE packs both ends into 16 bits each, so values like 70000 need the separate
  // messages for the minimum and maximum.
  Send(TBM_SETRANGEMIN, TRUE, -70000);
  Send(TBM_SETRANGEMAX, TRUE, 70000);
  EXPECT_EQ(Send(TBM_GETRANGEMIN), -70000) << "the range of 32 bits";
  EXPECT_EQ(Send(TBM_GETRANGEMAX), 70000);
  Send(TBM_SETRANGE, TRUE, MAKELONG(2, 9));
  EXPECT_EQ(Send(TBM_GETRANGEMIN), 2);
  EXPECT_EQ(Send(TBM_GETRANGEMAX), 9);
  EXPECT_TRUE(Scrolls().empty());
}

TEST_F(TrackbarTest, SizesAndTicks) {
  MakeBar();
  EXPECT_EQ(Send(TBM_GETLINESIZE), 1);
  EXPECT_EQ(Send(TBM_GETPAGESIZE), 20) << "a fifth of the range until set";
  // The page follows the range while it is unset: 100 gives 20 and 50 gives 10. Once 7 is set,
  // widening the range again leaves it at 7.
  Send(TBM_SETRANGEMAX, TRUE, 50);
  EXPECT_EQ(Send(TBM_GETPAGESIZE), 10);
  EXPECT_EQ(Send(TBM_SETPAGESIZE, 0, 7), 10) << "the previous size";
  Send(TBM_SETRANGEMAX, TRUE, 100);
  EXPECT_EQ(Send(TBM_GETPAGESIZE), 7) << "a page set stays";
  EXPECT_EQ(Send(TBM_SETLINESIZE, 0, 4), 1);

  Send(TBM_SETTICFREQ, 25);
  EXPECT_EQ(Send(TBM_GETNUMTICS), 5) << "the ends and 25, 50 and 75";
  // TBM_GETTIC does not count the tick at the start: index 0 is 25, 1 is 50 and 2 is 75, so 3 has
  // no tick. TBM_GETNUMTICS does count both ends.
  EXPECT_EQ(Send(TBM_GETTIC, 1), 50);
  EXPECT_EQ(Send(TBM_GETTIC, 3), -1);
  Send(TBM_SETTICFREQ, 30);
  EXPECT_EQ(Send(TBM_GETNUMTICS), 5) << "30, 60 and 90";

  HWND bare = Make(TRACKBAR_CLASSW, TBS_NOTICKS, L"", 2);
  EXPECT_EQ(SendMessageW(bare, TBM_GETNUMTICS, 0, 0), 0);
  // This bar keeps its default range, in which 40 is accepted and 140 is not. The count of 3 is
  // the two ends and the tick at 40.
  HWND manual = Make(TRACKBAR_CLASSW, 0, L"", 3);
  EXPECT_TRUE(SendMessageW(manual, TBM_SETTIC, 0, 40));
  EXPECT_FALSE(SendMessageW(manual, TBM_SETTIC, 0, 140));
  EXPECT_EQ(SendMessageW(manual, TBM_GETNUMTICS, 0, 0), 3);
}

TEST_F(TrackbarTest, AVerticalBarScrollsVerticallyAndTheMousePagesOnTheChannel) {
  MakeBar(TBS_VERT);
  Send(TBM_SETPOS, TRUE, 50);
  ClearLog();
  // The key is pressed but not released, so TB_LINEDOWN comes without TB_ENDTRACK.
  SendMessageW(bar_, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Scrolls(WM_VSCROLL), std::vector<WORD>{TB_LINEDOWN});
  EXPECT_TRUE(Scrolls(WM_HSCROLL).empty());
  DestroyWindow(bar_);

  MakeBar();
  Send(TBM_SETPOS, TRUE, 50);
  ClearLog();
  // The point lies on the channel right of the thumb, so the press moves one default page of 20,
  // from 50 to 70.
  SendMessageW(bar_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(190, 15));
  SendMessageW(bar_, WM_LBUTTONUP, 0, MAKELPARAM(190, 15));
  EXPECT_EQ(Send(TBM_GETPOS), 70);
  EXPECT_EQ(Scrolls(), (std::vector<WORD>{TB_PAGEDOWN, TB_ENDTRACK}));
  EXPECT_EQ(GetFocus(), bar_);

  // Asked for after the paging, since the press must land on the thumb where it now stands, at 70.
  RECT thumb{};
  Send(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  ClearLog();
  SendMessageW(bar_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((thumb.left + thumb.right) / 2, 15));
  // Dragging to the far left takes the position to 0. The move sends TB_THUMBTRACK; the release
  // sends TB_THUMBPOSITION and then TB_ENDTRACK.
  SendMessageW(bar_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, 15));
  SendMessageW(bar_, WM_LBUTTONUP, 0, MAKELPARAM(8, 15));
  EXPECT_EQ(Send(TBM_GETPOS), 0);
  EXPECT_EQ(Scrolls(), (std::vector<WORD>{TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));
}

}  // namespace
