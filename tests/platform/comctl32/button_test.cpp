// The "Button" class: what a click does to each kind of button and what its parent
// hears, check states, radio groups, the dialog codes and owner drawing.
#include <vector>

#include "control_fixture.h"

namespace {

using wintest::ControlTest;

// Sends messages to buttons of each style and compares the check, push and focus state they report
// with the BN_ codes their parent logs. A test makes its buttons with Make, acts on them through
// SendMessageW or SetFocus, then reads them back with messages or with Commands. The log is shared
// by the controls of one test and grows until ClearLog, so setup that might notify has to be
// cleared away before the act being measured. Rows of a table each get a new button that is
// destroyed at the end of the row, so no check state or focus leaks into the next.
class ButtonTest : public ControlTest {};

TEST_F(ButtonTest, ClickChangesTheCheckOfAutomaticButtonsOnlyAndAlwaysNotifies) {
  struct Case {
    const char* name;
    DWORD style;
    WPARAM before;
    LRESULT after;
  };
  // The three BS_AUTO3STATE rows walk the whole cycle: clear to ticked, ticked to grey, grey to
  // clear. BS_3STATE starts ticked, so staying ticked shows that the click itself changed nothing.
  const Case cases[] = {
      {"push button", BS_PUSHBUTTON, BST_UNCHECKED, BST_UNCHECKED},
      {"check box", BS_CHECKBOX, BST_UNCHECKED, BST_UNCHECKED},
      {"automatic check box, clear", BS_AUTOCHECKBOX, BST_UNCHECKED, BST_CHECKED},
      {"automatic check box, ticked", BS_AUTOCHECKBOX, BST_CHECKED, BST_UNCHECKED},
      {"three states", BS_3STATE, BST_CHECKED, BST_CHECKED},
      {"automatic three states, clear", BS_AUTO3STATE, BST_UNCHECKED, BST_CHECKED},
      {"automatic three states, ticked", BS_AUTO3STATE, BST_CHECKED, BST_INDETERMINATE},
      {"automatic three states, grey", BS_AUTO3STATE, BST_INDETERMINATE, BST_UNCHECKED},
      {"radio button", BS_RADIOBUTTON, BST_UNCHECKED, BST_UNCHECKED},
      {"automatic radio button", BS_AUTORADIOBUTTON, BST_UNCHECKED, BST_CHECKED},
  };
  for (const Case& c : cases) {
    HWND button = Make(L"Button", c.style, L"Go");
    SendMessageW(button, BM_SETCHECK, c.before, 0);
    // Cleared after the starting state is set, so that whatever is logged below comes from the
    // click alone.
    ClearLog();
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), c.after) << c.name;
    // Comparing the whole vector demands exactly one BN_CLICKED: a second one fails the row just
    // as none would.
    EXPECT_EQ(Commands(button), std::vector<WORD>{BN_CLICKED}) << c.name;
    // BM_CLICK plays the press and the release within one send, so the pushed bit has to be gone
    // when it returns.
    EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << c.name;
    DestroyWindow(button);
  }
}

TEST_F(ButtonTest, SetCheckKeepsToTheStatesOfTheKindAndSendsNothing) {
  struct Case {
    const char* name;
    DWORD style;
    WPARAM set;
    LRESULT got;
  };
  const Case cases[] = {
      {"push button has no check", BS_PUSHBUTTON, BST_CHECKED, BST_UNCHECKED},
      {"check box", BS_AUTOCHECKBOX, BST_CHECKED, BST_CHECKED},
      {"grey on a two-state box ticks it", BS_CHECKBOX, BST_INDETERMINATE, BST_CHECKED},
      {"three states keep grey", BS_AUTO3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
      {"radio button", BS_RADIOBUTTON, BST_CHECKED, BST_CHECKED},
  };
  for (const Case& c : cases) {
    HWND button = Make(L"Button", c.style);
    ClearLog();
    EXPECT_EQ(SendMessageW(button, BM_SETCHECK, c.set, 0), 0) << c.name;
    EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), c.got) << c.name;
    // The low two bits of BM_GETSTATE are the check state (1 ticked, 2 grey); the mask drops the
    // pushed and focus bits so that the rest can be compared with BM_GETCHECK.
    EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & 3, c.got) << c.name;
    EXPECT_TRUE(Commands(button).empty()) << c.name;
    DestroyWindow(button);
  }
}

TEST_F(ButtonTest, AnAutomaticRadioButtonClearsTheOthersOfItsGroupOnly) {
  // WS_GROUP opens a group that runs, in creation order, to the next control with that style. Here
  // the groups are ids 1 to 3 and id 4 alone, so the order of these four lines is part of the
  // test.
  HWND first = Make(L"Button", BS_AUTORADIOBUTTON | WS_GROUP, L"A", 1);
  HWND second = Make(L"Button", BS_AUTORADIOBUTTON, L"B", 2);
  HWND plain = Make(L"Button", BS_RADIOBUTTON, L"C", 3);
  HWND nextGroup = Make(L"Button", BS_AUTORADIOBUTTON | WS_GROUP, L"D", 4);
  SendMessageW(first, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(plain, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(nextGroup, BM_SETCHECK, BST_CHECKED, 0);

  SendMessageW(second, BM_CLICK, 0, 0);

  // IsDlgButtonChecked looks a child up by its id, which is why these buttons have ids of their
  // own instead of sharing kId.
  EXPECT_EQ(IsDlgButtonChecked(parent(), 1), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(parent(), 2), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(parent(), 3), BST_CHECKED) << "a plain radio button is the program's to clear";
  EXPECT_EQ(IsDlgButtonChecked(parent(), 4), BST_CHECKED) << "another group";
}

TEST_F(ButtonTest, AReleaseAwayFromTheButtonIsNoClick) {
  HWND button = Make(L"Button", BS_AUTOCHECKBOX, L"Box");
  SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  EXPECT_EQ(GetFocus(), button) << "a press takes the focus";
  // The default place is 100 wide and 30 high, so the press at (5, 5) was inside and x = 500 is
  // well past the right edge.
  SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(500, 5));

  // The whole state is compared, not one bit: the push and the check must both be clear, and only
  // the focus gained by the press remains.
  EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0), 0 | BST_FOCUS);
  EXPECT_TRUE(Commands(button).empty());
}

TEST_F(ButtonTest, TheSpaceBarClicksOnItsRelease) {
  HWND button = Make(L"Button", BS_AUTOCHECKBOX, L"Box");
  SendMessageW(button, WM_KEYDOWN, VK_SPACE, 0);
  // The key going down must not notify yet. The log is not cleared afterwards, so the single
  // BN_CLICKED below covers both halves of the keystroke.
  EXPECT_TRUE(Commands(button).empty());
  SendMessageW(button, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(Commands(button), std::vector<WORD>{BN_CLICKED});
}

TEST_F(ButtonTest, TellsTheDialogManagerWhatItIs) {
  struct Case {
    DWORD style;
    LRESULT code;
  };
  const Case cases[] = {
      {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON}, {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {BS_AUTOCHECKBOX, DLGC_BUTTON},   {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_GROUPBOX, DLGC_STATIC},       {BS_OWNERDRAW, DLGC_BUTTON},
  };
  for (const Case& c : cases) {
    HWND button = Make(L"Button", c.style);
    EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), c.code) << "style " << c.style;
    DestroyWindow(button);
  }
  HWND button = Make(L"Button", BS_PUSHBUTTON | WS_TABSTOP);
  // BM_SETSTYLE replaces the button's type, while WS_TABSTOP lies outside BS_TYPEMASK and must
  // survive the change.
  SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & (BS_TYPEMASK | WS_TABSTOP), BS_DEFPUSHBUTTON | WS_TABSTOP);
}

TEST_F(ButtonTest, FocusIsToldOnlyWithTheNotifyStyle) {
  HWND quiet = Make(L"Button", BS_PUSHBUTTON, L"Quiet", 1);
  HWND telling = Make(L"Button", BS_PUSHBUTTON | BS_NOTIFY, L"Telling", 2);
  SetFocus(quiet);
  SetFocus(telling);
  // By now the telling button has gained and lost the focus once, which gives its two codes. The
  // quiet one has gained it twice and lost it once, with nothing logged.
  SetFocus(quiet);
  EXPECT_TRUE(Commands(quiet).empty());
  EXPECT_EQ(Commands(telling), (std::vector<WORD>{BN_SETFOCUS, BN_KILLFOCUS}));
}

TEST_F(ButtonTest, AnOwnerDrawnButtonIsDrawnByItsParentWithItsState) {
  struct Drawn {
    UINT type, id, action, state;
    HWND item;
    RECT rect;
    bool hasDc;
  };
  std::vector<Drawn> drawn;
  // The DRAWITEMSTRUCT is good only while the message is being sent, so its fields are copied out
  // here and compared later. The device context is kept just as a flag for the same reason.
  Answer(WM_DRAWITEM, [&](HWND, WPARAM, LPARAM lParam) -> LRESULT {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    drawn.push_back(Drawn{item->CtlType, item->CtlID, item->itemAction, item->itemState, item->hwndItem,
                          item->rcItem, item->hDC != nullptr});
    return TRUE;
  });
  HWND button = Make(L"Button", BS_OWNERDRAW, L"", 7, RECT{0, 0, 64, 42});
  // Paints at once instead of waiting for a message loop, which yields the first entry;
  // BM_SETSTATE then yields the second, for the selection alone.
  UpdateWindow(button);
  SendMessageW(button, BM_SETSTATE, TRUE, 0);

  // An ASSERT, because the lines below index both entries and would read past the end if one were
  // absent.
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].type, static_cast<UINT>(ODT_BUTTON));
  EXPECT_EQ(drawn[0].id, 7u);
  EXPECT_EQ(drawn[0].action, static_cast<UINT>(ODA_DRAWENTIRE));
  EXPECT_EQ(drawn[0].state & ODS_SELECTED, 0u);
  EXPECT_EQ(drawn[0].item, button);
  EXPECT_TRUE(drawn[0].hasDc);
  EXPECT_EQ(drawn[0].rect.right, 64);
  EXPECT_EQ(drawn[0].rect.bottom, 42);
  EXPECT_EQ(drawn[1].action, static_cast<UINT>(ODA_SELECT));
  EXPECT_EQ(drawn[1].state & ODS_SELECTED, static_cast<UINT>(ODS_SELECTED));
}

TEST_F(ButtonTest, KeepsTheImageItIsGivenAndGivesBackThePreviousOne) {
  HWND button = Make(L"Button", BS_PUSHBUTTON | BS_BITMAP);
  HBITMAP first = CreateBitmap(4, 4, 1, 32, nullptr);
  HBITMAP second = CreateBitmap(4, 4, 1, 32, nullptr);
  // No image was set before, so the previous one is null.
  EXPECT_EQ(SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(first)), 0);
  EXPECT_EQ(SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(second)),
            reinterpret_cast<LRESULT>(first));
  EXPECT_EQ(SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(second));
  // The button goes first, so that it never holds a bitmap already deleted. The test made both
  // bitmaps and deletes both itself.
  DestroyWindow(button);
  DeleteObject(first);
  DeleteObject(second);
}

}  // namespace
