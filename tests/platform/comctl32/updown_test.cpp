// The up-down control: its ranges and positions of 16 and 32 bits, its buddy's text
// written and read back with its error flag, the press of an arrow with UDN_DELTAPOS
// before the move, wrapping, bases and the keys.
#include <string>
#include <vector>

#include "control_fixture.h"
#include "control_ids.h"

namespace {

using wintest::ControlTest;
using wintest::TextOf;

// Tests an up-down control together with the edit that is its buddy. MakePair creates both and
// joins them, Send talks to the up-down control, and PressUp and PressDown click its arrows.
// Results are read from three places: the position, the buddy's text and the parent's log. Since
// the position is read back from the buddy's text, changing that text changes what UDM_GETPOS
// answers. Tests set a range first, because the default one runs downwards from 100 to 0.
class UpDownTest : public ControlTest {
 protected:
  static constexpr int kEdit = 10;
  static constexpr int kSpin = 11;

  // The edit must exist before it can be made the buddy. The log is cleared last, so that messages
  // from creating the pair are not counted.
  void MakePair(DWORD style = UDS_SETBUDDYINT | UDS_ARROWKEYS) {
    edit_ = Make(L"Edit", ES_NUMBER, L"", kEdit, RECT{10, 10, 70, 30});
    spin_ = Make(UPDOWN_CLASSW, style, L"", kSpin, RECT{70, 10, 86, 30});
    SendMessageW(spin_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit_), 0);
    ClearLog();
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(spin_, message, wParam, lParam);
  }
  // The control is 20 high, so 2 falls on the upper arrow and 18 on the lower one.
  void PressUp() { PressAt(2); }
  void PressDown() { PressAt(18); }
  void PressAt(int y) {
    SendMessageW(spin_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, y));
    SendMessageW(spin_, WM_LBUTTONUP, 0, MAKELPARAM(4, y));
  }
  // Counts how often the buddy's text changed since the log was last cleared, which shows whether
  // the control wrote it again.
  int Changes() const {
    std::vector<WORD> codes = Commands(edit_);
    return static_cast<int>(std::count(codes.begin(), codes.end(), EN_CHANGE));
  }

  HWND edit_ = nullptr;
  HWND spin_ = nullptr;
};

TEST_F(UpDownTest, TheBuddyShowsThePositionAndChangesOnlyForANewText) {
  MakePair();
  EXPECT_EQ(TextOf(edit_), L"") << "taking the buddy writes nothing yet";
  EXPECT_EQ(Send(UDM_GETBUDDY), reinterpret_cast<LRESULT>(edit_));
  Send(UDM_SETRANGE32, 0, 100000);
  EXPECT_EQ(Send(UDM_SETPOS32, 0, 5), 0) << "the previous position";
  EXPECT_EQ(TextOf(edit_), L"5");
  EXPECT_EQ(Changes(), 1) << "the buddy's EN_CHANGE reaches its parent";
  // Setting 5 again must not touch the buddy, or a program listening for EN_CHANGE would hear of a
  // change that did not happen.
  Send(UDM_SETPOS32, 0, 5);
  EXPECT_EQ(Changes(), 1) << "the same text is not written again";
  Send(UDM_SETPOS32, 0, 12345);
  EXPECT_EQ(TextOf(edit_), L"12,345");
  // The low word is the position, read back through the thousands separator, and a high word of 0
  // means no error.
  EXPECT_EQ(Send(UDM_GETPOS), MAKELONG(12345, 0));
}

// The range is 0 to 100. A text that is not a number, or lies outside the range like 150 or -3,
// sets the error flag and leaves the position at 7. In 1,0 the separator is skipped, giving 10.
TEST_F(UpDownTest, ReadingTheBuddyFlagsATextThatIsNoPositionInTheRange) {
  struct Case {
    const wchar_t* text;
    bool error;
    int position;
  };
  const Case cases[] = {
      {L"42", false, 42}, {L"abc", true, 7},  {L"", true, 7},       {L"150", true, 7},
      {L"1,0", false, 10}, {L"-3", true, 7}, {L"12x", true, 7},
  };
  MakePair();
  Send(UDM_SETRANGE, 0, MAKELONG(100, 0));
  for (const Case& c : cases) {
    // Sets 7 again for each row, since a readable text such as 42 changes the position the next
    // row would fall back on.
    Send(UDM_SETPOS, 0, 7);
    SetWindowTextW(edit_, c.text);
    LRESULT got = Send(UDM_GETPOS);
    EXPECT_EQ(HIWORD(got) != 0, c.error) << testing::PrintToString(c.text);
    EXPECT_EQ(LOWORD(got), c.position) << testing::PrintToString(c.text);
    // Starting from -1 means a row without an error passes only if the control really writes
    // FALSE.
    BOOL error = -1;
    EXPECT_EQ(Send(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), c.position);
    EXPECT_EQ(error != FALSE, c.error) << testing::PrintToString(c.text);
  }
  Send(UDM_SETBUDDY, 0);
  EXPECT_NE(HIWORD(Send(UDM_GETPOS)), 0) << "no buddy, no position to read";
}

TEST_F(UpDownTest, APressAsksTheParentBeforeItMovesAndWritesTheBuddy) {
  MakePair();
  Send(UDM_SETRANGE32, 0, 10);
  Send(UDM_SETPOS32, 0, 3);
  ClearLog();
  std::vector<std::pair<int, int>> asked;
  std::wstring shownWhenAsked;
  // Keeps the position and step the parent is offered, and reads the edit at that moment to prove
  // it still shows the old value. From 3, a press up offers 3 and 1.
  OnNotify([&](NMHDR* header) -> LRESULT {
    if (header->code != UDN_DELTAPOS) return 0;
    auto* notice = reinterpret_cast<NMUPDOWN*>(header);
    asked.emplace_back(notice->iPos, notice->iDelta);
    shownWhenAsked = TextOf(edit_);
    return 0;
  });
  PressUp();
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{3, 1}}));
  EXPECT_EQ(shownWhenAsked, L"3") << "asked before the move";
  EXPECT_EQ(TextOf(edit_), L"4");

  std::vector<UINT> order;
  std::vector<WPARAM> scrolls;
  // Keeps the order in which the parent heard things: the question, the buddy's EN_CHANGE, then
  // two scroll messages. Both scroll messages carry the new position 4 in the high word, the
  // second being SB_ENDSCROLL.
  for (const wintest::Recorded& r : ParentLog()) {
    if (r.message == WM_NOTIFY || r.message == WM_VSCROLL) order.push_back(r.message);
    if (r.message == WM_COMMAND && HIWORD(r.wParam) == EN_CHANGE) order.push_back(WM_COMMAND);
    if (r.message == WM_VSCROLL) scrolls.push_back(r.wParam);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_NOTIFY, WM_COMMAND, WM_VSCROLL, WM_VSCROLL}));
  EXPECT_EQ(scrolls, (std::vector<WPARAM>{MAKEWPARAM(SB_THUMBPOSITION, 4), MAKEWPARAM(SB_ENDSCROLL, 4)}));
  EXPECT_EQ(GetFocus(), edit_) << "a press gives the buddy the focus";

  // A nonzero answer to UDN_DELTAPOS refuses the step. The position stays 4, and the question is
  // the only notification.
  OnNotify([](NMHDR* header) -> LRESULT { return header->code == UDN_DELTAPOS; });
  ClearLog();
  PressDown();
  EXPECT_EQ(TextOf(edit_), L"4") << "a refused move";
  EXPECT_EQ(Send(UDM_GETPOS32), 4);
  EXPECT_EQ(Notices(spin_), std::vector<UINT>{UDN_DELTAPOS});
}

// The offered step is the same whether the move then stays, wraps or succeeds: at 10 in a range of
// 0 to 10, up still offers 1. From 100 down to 0, up heads for the upper end 0, so it offers -1
// and 50 becomes 49.
TEST_F(UpDownTest, TheEndsOfTheRange) {
  struct Case {
    const char* name;
    DWORD style;
    int lower, upper, from;
    bool up;
    int to, delta;
  };
  const Case cases[] = {
      {"up at the maximum stays", 0, 0, 10, 10, true, 10, 1},
      {"up at the maximum wraps", UDS_WRAP, 0, 10, 10, true, 0, 1},
      {"down at the minimum wraps", UDS_WRAP, 0, 10, 0, false, 10, -1},
      {"down at the minimum stays", 0, 0, 10, 0, false, 0, -1},
      {"a reversed range goes up towards its maximum", 0, 100, 0, 50, true, 49, -1},
  };
  for (const Case& c : cases) {
    MakePair(UDS_SETBUDDYINT | c.style);
    Send(UDM_SETRANGE32, c.lower, c.upper);
    Send(UDM_SETPOS32, 0, c.from);
    int delta = 0;
    OnNotify([&](NMHDR* header) -> LRESULT {
      if (header->code == UDN_DELTAPOS) delta = reinterpret_cast<NMUPDOWN*>(header)->iDelta;
      return 0;
    });
    if (c.up) {
      PressUp();
    } else {
      PressDown();
    }
    EXPECT_EQ(Send(UDM_GETPOS32), c.to) << c.name;
    EXPECT_EQ(delta, c.delta) << c.name;
    // The pair is destroyed so that the next row can create its own with the same ids and another
    // style.
    DestroyWindow(spin_);
    DestroyWindow(edit_);
  }
  // The last handler refers to a delta that ended with its pass of the loop, so it is removed
  // before anything else can call it.
  OnNotify(nullptr);
}

TEST_F(UpDownTest, RangesAndPositionsOfSixteenAndThirtyTwoBits) {
  MakePair();
  int lower = 0, upper = 0;
  Send(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  EXPECT_EQ(lower, 100) << "the default range runs from 100";
  EXPECT_EQ(upper, 0) << "down to 0";
  // The low word is the upper end and the high word the lower one. The cast keeps the sign bits of
  // -5 within its 16 bits, and UDM_GETRANGE32 must give -5 back.
  Send(UDM_SETRANGE, 0, MAKELONG(10, static_cast<WORD>(-5)));
  EXPECT_EQ(Send(UDM_GETRANGE), MAKELONG(10, static_cast<WORD>(-5)));
  Send(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  EXPECT_EQ(lower, -5);
  EXPECT_EQ(upper, 10);
  Send(UDM_SETPOS, 0, MAKELONG(50, 0));
  EXPECT_EQ(Send(UDM_GETPOS32), 10) << "a position past the range is its nearest end";
  Send(UDM_SETRANGE32, 0, 100000);
  Send(UDM_SETPOS32, 0, 70000);
  EXPECT_EQ(Send(UDM_GETPOS32), 70000);
  // The 16-bit answer keeps only the low word of the position: 70000 becomes 4464.
  EXPECT_EQ(LOWORD(Send(UDM_GETPOS)), 70000 & 0xFFFF);
}

TEST_F(UpDownTest, TheBaseOfTheBuddysText) {
  MakePair();
  Send(UDM_SETRANGE32, 0, 1000);
  // Answers the previous base, 10. The refused base 8 answers 0 and leaves 16 in force.
  EXPECT_EQ(Send(UDM_SETBASE, 16), 10);
  EXPECT_EQ(Send(UDM_SETBASE, 8), 0) << "no such base";
  EXPECT_EQ(Send(UDM_GETBASE), 16);
  EXPECT_EQ(TextOf(edit_), L"0x0000") << "a new base writes the buddy again";
  Send(UDM_SETPOS32, 0, 255);
  EXPECT_EQ(TextOf(edit_), L"0x00FF");
  // The text is now read in base 16 as well, so 0x10 gives the position 16.
  SetWindowTextW(edit_, L"0x10");
  EXPECT_EQ(Send(UDM_GETPOS), MAKELONG(16, 0));
  HWND plain = Make(L"Edit", 0, L"", 12);
  // UDS_NOTHOUSANDS writes 12345 without the separator the first test expects.
  HWND bare = Make(UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_NOTHOUSANDS, L"", 13);
  SendMessageW(bare, UDM_SETRANGE32, 0, 100000);
  SendMessageW(bare, UDM_SETBUDDY, reinterpret_cast<WPARAM>(plain), 0);
  SendMessageW(bare, UDM_SETPOS32, 0, 12345);
  EXPECT_EQ(TextOf(plain), L"12345");
}

TEST_F(UpDownTest, TheArrowKeysOfTheBuddyStepWithTheArrowKeysStyle) {
  MakePair(UDS_SETBUDDYINT | UDS_ARROWKEYS);
  Send(UDM_SETRANGE32, 0, 10);
  // Two steps up through the edit and one down through the control itself end at 1, with one
  // UDN_DELTAPOS for each key.
  SendMessageW(edit_, WM_KEYDOWN, VK_UP, 0);
  SendMessageW(edit_, WM_KEYDOWN, VK_UP, 0);
  SendMessageW(spin_, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Send(UDM_GETPOS32), 1);
  EXPECT_EQ(Notices(spin_).size(), 3u);

  HWND otherEdit = Make(L"Edit", 0, L"", 20);
  // Without UDS_ARROWKEYS the same key in the buddy must leave the position at 0.
  HWND quiet = Make(UPDOWN_CLASSW, UDS_SETBUDDYINT, L"", 21);
  SendMessageW(quiet, UDM_SETRANGE32, 0, 10);
  SendMessageW(quiet, UDM_SETBUDDY, reinterpret_cast<WPARAM>(otherEdit), 0);
  SendMessageW(otherEdit, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(SendMessageW(quiet, UDM_GETPOS32, 0, 0), 0);

  // To see the buddy's keys, the control puts its own window procedure in the edit. Destroying the
  // control must take it out again, so the address has to differ afterwards.
  WNDPROC hooked = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit_, GWLP_WNDPROC));
  DestroyWindow(spin_);
  EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit_, GWLP_WNDPROC)), hooked)
      << "the buddy gets its own procedure back";
  // The edit outlives the control, so a key must still be handled when there is nothing left to
  // step.
  SendMessageW(edit_, WM_KEYDOWN, VK_UP, 0);
}

// No UDM_SETBUDDY is sent here: the buddy must come from the template alone.
TEST_F(UpDownTest, ATemplatesControlTakesThePreviousControlAsBuddyAndAlignsOnIt) {
  HMODULE module = wintest::LoadControlsModule();
  ASSERT_NE(module, nullptr);
  HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(IDD_CONTROLS), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  HWND edit = GetDlgItem(dialog, IDC_NAME);
  HWND spin = GetDlgItem(dialog, IDC_SPIN);
  EXPECT_EQ(SendMessageW(spin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(edit));
  RECT editRect, spinRect;
  GetWindowRect(edit, &editRect);
  GetWindowRect(spin, &spinRect);
  // Both rectangles are in screen coordinates, so they compare directly. The control starts 2
  // pixels inside the edit's right edge.
  EXPECT_EQ(spinRect.left, editRect.right - 2) << "aligned at the buddy's right, over its border";
  EXPECT_EQ(spinRect.top, editRect.top);
  EXPECT_EQ(spinRect.bottom, editRect.bottom);
  DestroyWindow(dialog);
  FreeLibrary(module);
}

}  // namespace
