// The "ComboBox" class: its list and edit, the list box's search rules through the CB_
// messages, the drop-down list, and which changes its parent hears of.
#include <sim/faults.h>

#include <string>
#include <vector>

#include "control_fixture.h"

namespace {

using wintest::ControlTest;
using wintest::Str;
using wintest::TextOf;

// Checks combo boxes through CB_ messages, keystrokes and clicks, and compares the results with
// the CBN_ codes that reach the parent. MakeCombo builds a filled combo box with an empty log,
// Send shortens the message calls, and InfoOf gives the handles of the inner edit and list so that
// tests can act on those windows directly. Codes are looked up by window handle, so combo boxes
// that share kId are still told apart. Several tests run their steps on one combo box, where a
// step relies on the selection, text or width left by the one before.
class ComboBoxTest : public ControlTest {
 protected:
  HWND MakeCombo(DWORD style, std::vector<const wchar_t*> items = {}) {
    // The place is 100 by 100. For the dropping styles that height includes the dropped list, not
    // only the field.
    HWND combo = Make(L"ComboBox", style, L"", kId, RECT{10, 10, 110, 110});
    for (const wchar_t* item : items) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // Creating and filling are setup, so their traces are removed before the caller acts.
    ClearLog();
    return combo;
  }
  static COMBOBOXINFO InfoOf(HWND combo) {
    COMBOBOXINFO info{};
    // GetComboBoxInfo needs the structure's size filled in before the call and fails without it.
    info.cbSize = sizeof info;
    // EXPECT rather than ASSERT, since an ASSERT returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(GetComboBoxInfo(combo, &info));
    return info;
  }
  static LRESULT Send(HWND combo, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(combo, message, wParam, lParam);
  }
};

TEST_F(ComboBoxTest, OnlyTheUsersChangesAreTold) {
  struct Case {
    const char* name;
    DWORD style;
    std::function<void(HWND)> act;
    std::vector<WORD> told;
  };
  const Case cases[] = {
      {"CB_SETCURSEL", CBS_DROPDOWNLIST, [](HWND c) { Send(c, CB_SETCURSEL, 1); }, {}},
      {"CB_SELECTSTRING", CBS_DROPDOWNLIST, [](HWND c) { Send(c, CB_SELECTSTRING, -1, Str(L"b")); }, {}},
      {"CB_ADDSTRING and CB_RESETCONTENT", CBS_DROPDOWN,
       [](HWND c) {
         Send(c, CB_ADDSTRING, 0, Str(L"x"));
         Send(c, CB_RESETCONTENT);
       },
       {}},
      {"WM_SETTEXT of a drop-down", CBS_DROPDOWN, [](HWND c) { SetWindowTextW(c, L"typed"); }, {}},
      {"CB_SETCURSEL of a drop-down", CBS_DROPDOWN, [](HWND c) { Send(c, CB_SETCURSEL, 0); }, {}},
      {"the down key", CBS_DROPDOWNLIST, [](HWND c) { SendMessageW(c, WM_KEYDOWN, VK_DOWN, 0); }, {CBN_SELCHANGE}},
      {"the down key at the end", CBS_DROPDOWNLIST,
       [](HWND c) {
         // Item 2 is the last of a, b and c, so the key has nowhere to go and no CBN_SELCHANGE is
         // due.
         Send(c, CB_SETCURSEL, 2);
         SendMessageW(c, WM_KEYDOWN, VK_DOWN, 0);
       },
       {}},
      {"showing and hiding the list", CBS_DROPDOWNLIST,
       [](HWND c) {
         Send(c, CB_SHOWDROPDOWN, TRUE);
         // The list is already down, so this second call must not add another CBN_DROPDOWN. Hiding
         // it by message then ends in CBN_SELENDCANCEL, whereas closing it with F4 ends in
         // CBN_SELENDOK.
         Send(c, CB_SHOWDROPDOWN, TRUE);
         Send(c, CB_SHOWDROPDOWN, FALSE);
       },
       {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {"F4 drops and closes the list", CBS_DROPDOWNLIST,
       [](HWND c) {
         SendMessageW(c, WM_KEYDOWN, VK_F4, 0);
         SendMessageW(c, WM_KEYDOWN, VK_F4, 0);
       },
       {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}},
      {"a simple combo box has no list to drop", CBS_SIMPLE, [](HWND c) { Send(c, CB_SHOWDROPDOWN, TRUE); }, {}},
  };
  for (const Case& c : cases) {
    // A new combo box for each row starts with three items and none selected, so the down key has
    // a first item to move to.
    HWND combo = MakeCombo(c.style, {L"a", L"b", L"c"});
    c.act(combo);
    EXPECT_EQ(Commands(combo), c.told) << c.name;
    DestroyWindow(combo);
  }
}

TEST_F(ComboBoxTest, SelectStringTakesTheFirstItemThatBeginsWithTheTextIgnoringCase) {
  struct Case {
    WPARAM start;
    const wchar_t* text;
    LRESULT found;
    const wchar_t* shown;
  };
  // The search begins after the start item, so -1 begins at item 0, while 0 skips "Auto
  // Negotiation" and finds item 2. The rows share one combo box and their order counts: "Full"
  // stands inside item 1 but does not begin it, so the last row still shows the text chosen by the
  // third.
  const Case cases[] = {
      {static_cast<WPARAM>(-1), L"AUTO", 0, L"Auto Negotiation"},
      {0, L"auto", 2, L"auto detect"},
      {static_cast<WPARAM>(-1), L"10 mbps", 1, L"10 Mbps Full"},
      {static_cast<WPARAM>(-1), L"Full", CB_ERR, L"10 Mbps Full"},
  };
  HWND combo = MakeCombo(CBS_DROPDOWNLIST, {L"Auto Negotiation", L"10 Mbps Full", L"auto detect"});
  for (const Case& c : cases) {
    EXPECT_EQ(Send(combo, CB_SELECTSTRING, c.start, Str(c.text)), c.found) << testing::PrintToString(c.text);
    EXPECT_EQ(TextOf(combo), c.shown) << "a failed search keeps the selection";
  }
  // From item 0 the search tries 1 and 2, neither of which begins with "auto n", then wraps and
  // tries the start item last.
  EXPECT_EQ(Send(combo, CB_FINDSTRING, 0, Str(L"auto n")), 0) << "the search goes round";
  EXPECT_EQ(Send(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Str(L"AUTO DETECT")), 2);
  // An exact search ignores case but needs the whole item: "auto" begins two items and equals
  // neither.
  EXPECT_EQ(Send(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Str(L"auto")), CB_ERR);
}

TEST_F(ComboBoxTest, ErrorResults) {
  struct Case {
    const char* name;
    DWORD style;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
  };
  wchar_t buffer[32];
  const Case cases[] = {
      {"text of no item", CBS_DROPDOWNLIST, CB_GETLBTEXT, 7, reinterpret_cast<LPARAM>(buffer), CB_ERR},
      {"length of no item", CBS_DROPDOWNLIST, CB_GETLBTEXTLEN, 7, 0, CB_ERR},
      {"data of no item", CBS_DROPDOWNLIST, CB_SETITEMDATA, 7, 1, CB_ERR},
      {"selecting no item", CBS_DROPDOWNLIST, CB_SETCURSEL, 7, 0, CB_ERR},
      {"a drop-down list has no text to limit", CBS_DROPDOWNLIST, CB_LIMITTEXT, 5, 0, CB_ERR},
      {"nor an edit selection", CBS_DROPDOWNLIST, CB_GETEDITSEL, 0, 0, CB_ERR},
      {"a drop-down list takes only an item's text", CBS_DROPDOWNLIST, WM_SETTEXT, 0, Str(L"none"), CB_ERR},
  };
  for (const Case& c : cases) {
    HWND combo = MakeCombo(c.style, {L"one", L"two"});
    EXPECT_EQ(Send(combo, c.message, c.wParam, c.lParam), c.result) << c.name;
    DestroyWindow(combo);
  }
  HWND combo = MakeCombo(CBS_DROPDOWNLIST, {L"one", L"two"});
  EXPECT_EQ(Send(combo, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(Send(combo, CB_SETITEMDATA, 1, 42), TRUE);
  EXPECT_EQ(Send(combo, CB_GETITEMDATA, 1), 42);
  // Clearing the selection returns CB_ERR even when it works, so the result cannot be used to tell
  // success from failure here.
  EXPECT_EQ(Send(combo, CB_SETCURSEL, static_cast<WPARAM>(-1)), CB_ERR) << "none selected, as asked";
  sim::faults::Fail("CB_ADDSTRING", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(Send(combo, CB_ADDSTRING, 0, Str(L"three")), CB_ERRSPACE);
  // The code travels in the high word of wParam, so the negative CBN_ERRSPACE has to be cut to a
  // WORD before it can match.
  EXPECT_EQ(Commands(combo), std::vector<WORD>{static_cast<WORD>(CBN_ERRSPACE)});
  EXPECT_EQ(Send(combo, CB_GETCOUNT), 2);
}

TEST_F(ComboBoxTest, ADropDownHasAnEditWhoseTextIsItsAndWhoseTypingIsTold) {
  HWND combo = MakeCombo(CBS_DROPDOWN, {L"Auto", L"Manual"});
  COMBOBOXINFO info = InfoOf(combo);
  wchar_t className[32] = {};
  GetClassNameW(info.hwndItem, className, 32);
  EXPECT_STREQ(className, L"Edit");
  EXPECT_EQ(GetParent(info.hwndItem), combo);

  Send(combo, CB_SETCURSEL, 1);
  EXPECT_EQ(TextOf(info.hwndItem), L"Manual");
  EXPECT_EQ(TextOf(combo), L"Manual");
  EXPECT_TRUE(Commands(combo).empty()) << "the combo box's own writing of its edit is not told";

  SetFocus(combo);
  EXPECT_EQ(GetFocus(), info.hwndItem) << "the focus goes on to the edit";
  SetWindowTextW(info.hwndItem, L"");
  // Moving the focus logs CBN_SETFOCUS, so the log is cleared to leave only what typing causes.
  ClearLog();
  SendMessageW(info.hwndItem, WM_CHAR, L'a', 0);
  EXPECT_EQ(Commands(combo), (std::vector<WORD>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
  EXPECT_EQ(Send(combo, CB_GETCURSEL), 0) << "the typed text selects the item it begins";
  // The edit now holds "ax", which begins neither item, so the selection made by "a" is dropped.
  SendMessageW(info.hwndItem, WM_CHAR, L'x', 0);
  EXPECT_EQ(Send(combo, CB_GETCURSEL), CB_ERR);
  Send(combo, CB_LIMITTEXT, 2);
  // "ax" already fills the limit of 2, so this character is refused.
  SendMessageW(info.hwndItem, WM_CHAR, L'y', 0);
  EXPECT_EQ(TextOf(combo), L"ax");
}

TEST_F(ComboBoxTest, TheListIsAComboListBoxShownBelowWhileDropped) {
  HWND combo = MakeCombo(CBS_DROPDOWNLIST, {L"one", L"two", L"three"});
  COMBOBOXINFO info = InfoOf(combo);
  wchar_t className[32] = {};
  GetClassNameW(info.hwndList, className, 32);
  EXPECT_STREQ(className, L"ComboLBox");
  EXPECT_EQ(info.hwndCombo, combo);
  // A drop-down list has no edit: the combo box shows the chosen text itself.
  EXPECT_EQ(info.hwndItem, nullptr);
  EXPECT_FALSE(IsWindowVisible(info.hwndList));
  EXPECT_EQ(SendMessageW(info.hwndList, LB_GETCOUNT, 0, 0), 3) << "the items are the list's";

  EXPECT_EQ(GetParent(info.hwndList), GetDesktopWindow()) << "a child of the desktop";
  RECT field;
  GetWindowRect(combo, &field);
  EXPECT_EQ(Send(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)), 20) << "the field's item, a line and a margin";
  EXPECT_EQ(field.bottom - field.top, 24) << "a drop-down is as high as its field with its frame";
  EXPECT_EQ(Send(combo, CB_GETITEMHEIGHT, 0), 16);
  EXPECT_EQ(Send(combo, CB_SETDROPPEDWIDTH, 300), 300);
  EXPECT_EQ(Send(combo, CB_SETDROPPEDWIDTH, 20), 100) << "never narrower than the combo box";
  // Set again because the call above left the width at 100, the combo box's own.
  Send(combo, CB_SETDROPPEDWIDTH, 300);

  Send(combo, CB_SHOWDROPDOWN, TRUE);
  EXPECT_TRUE(Send(combo, CB_GETDROPPEDSTATE));
  EXPECT_TRUE(IsWindowVisible(info.hwndList));
  RECT list;
  GetWindowRect(info.hwndList, &list);
  EXPECT_EQ(list.left, field.left);
  EXPECT_EQ(list.top, field.bottom);
  EXPECT_EQ(list.right - list.left, 300);
  // Of the created height of 100 the field takes 24, leaving 76. Less 2 for the border, 74 holds
  // four whole items of 16, so the list is 66 high although it has only three items.
  EXPECT_EQ(list.bottom - list.top, 4 * 16 + 2) << "the rest of its height, in whole items";
  EXPECT_EQ(InfoOf(combo).stateButton, static_cast<DWORD>(STATE_SYSTEM_PRESSED));

  // A click on the list's second item chooses it and closes the list.
  ClearLog();
  // Items are 16 high, so y = 20 falls in the second one, which covers 16 to 31.
  SendMessageW(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 20));
  SendMessageW(info.hwndList, WM_LBUTTONUP, 0, MAKELPARAM(5, 20));
  EXPECT_EQ(Commands(combo), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(TextOf(combo), L"two");
  EXPECT_FALSE(IsWindowVisible(info.hwndList));
  EXPECT_TRUE(Commands(info.hwndList).empty()) << "the list tells its combo box, not the parent";

  DestroyWindow(combo);
  // The list is a child of the desktop, so it does not go with the combo box's own children; the
  // combo box has to destroy it.
  EXPECT_FALSE(IsWindow(info.hwndList));
}

TEST_F(ComboBoxTest, FocusIsToldForBothKinds) {
  HWND list = MakeCombo(CBS_DROPDOWNLIST);
  HWND edit = MakeCombo(CBS_DROPDOWN);
  SetFocus(list);
  SetFocus(edit);
  SetFocus(parent());
  EXPECT_EQ(Commands(list), (std::vector<WORD>{CBN_SETFOCUS, CBN_KILLFOCUS}));
  // The focus given to this one passes on to its inner edit, yet the parent hears one gain and one
  // loss, as for the kind without an edit.
  EXPECT_EQ(Commands(edit), (std::vector<WORD>{CBN_SETFOCUS, CBN_KILLFOCUS}));
}

}  // namespace
