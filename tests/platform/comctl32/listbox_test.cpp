// The "ListBox" class: the search rules, sorting, the error results, single and
// multiple selections, and which changes the parent hears of.
#include <sim/faults.h>

#include <string>
#include <vector>

#include "control_fixture.h"

namespace {

using wintest::ControlTest;
using wintest::Str;

// Sends list box messages and simulated input to real windows of the class, then compares results,
// item order, selection and the commands logged for the parent. MakeList creates and fills a list
// and then clears the log, so a test sees only what its own steps cause. Tests that walk a table
// of cases mostly build a new list for each one, while the search table runs on a single list
// because its last lines check the selection left behind.
class ListBoxTest : public ControlTest {
 protected:
  HWND MakeList(DWORD style, std::vector<const wchar_t*> items = {}, RECT place = {10, 10, 110, 60}) {
    HWND list = Make(L"ListBox", style, L"", kId, place);
    // Items go in by LB_ADDSTRING, so they keep the order given unless the style sorts them.
    for (const wchar_t* item : items) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    ClearLog();
    return list;
  }
  static std::wstring Text(HWND list, int index) {
    // LB_GETTEXT is not told the size of the buffer, so texts read through this helper must stay
    // under 128 characters. A failed read leaves the zeroed buffer and gives an empty string.
    wchar_t text[128] = {};
    SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
  }
  static LRESULT Send(HWND list, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(list, message, wParam, lParam);
  }
};

TEST_F(ListBoxTest, SearchesIgnoreCaseAndGoRoundFromTheItemAfterTheStart) {
  struct Case {
    UINT message;
    // The search begins at the item after this one and tries this one last. -1 begins at item 0.
    WPARAM start;
    const wchar_t* text;
    LRESULT found;
  };
  // From 1, "ap" passes Banana and finds item 3. From 3 it passes Cherry, goes round and finds
  // item 0. The exact search for "apple" from 0 comes back to item 0 itself, since "apple pie" is
  // no exact match.
  const Case cases[] = {
      {LB_FINDSTRING, static_cast<WPARAM>(-1), L"ap", 0},
      {LB_FINDSTRING, static_cast<WPARAM>(-1), L"APR", 1},
      {LB_FINDSTRING, 0, L"ap", 1},
      {LB_FINDSTRING, 1, L"ap", 3},
      {LB_FINDSTRING, 3, L"ap", 0},
      {LB_FINDSTRING, 0, L"apple", 3},
      {LB_FINDSTRING, 99, L"ch", 4},
      {LB_FINDSTRING, static_cast<WPARAM>(-1), L"", 0},
      {LB_FINDSTRING, static_cast<WPARAM>(-1), L"pple", LB_ERR},
      {LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), L"APPLE", 0},
      {LB_FINDSTRINGEXACT, 0, L"apple", 0},
      {LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), L"appl", LB_ERR},
      {LB_SELECTSTRING, 2, L"a", 3},
      {LB_SELECTSTRING, static_cast<WPARAM>(-1), L"x", LB_ERR},
  };
  // The expected indexes depend on this order, so the list is made without LBS_SORT.
  HWND list = MakeList(0, {L"Apple", L"apricot", L"Banana", L"apple pie", L"Cherry"});
  for (const Case& c : cases) {
    EXPECT_EQ(Send(list, c.message, c.start, Str(c.text)), c.found)
        << "message " << c.message << " from " << static_cast<int>(c.start) << " for "
        << testing::PrintToString(c.text);
  }
  // The search for "a" from 2 selected item 3, and the failed one for "x" after it left that
  // selection alone.
  EXPECT_EQ(Send(list, LB_GETCURSEL), 3) << "the select-string search selected its find";
  EXPECT_TRUE(Commands(list).empty());
  HWND empty = MakeList(0);
  // An empty text matches the first item of a filled list, as the table shows, but here there is
  // no item to match.
  EXPECT_EQ(Send(empty, LB_FINDSTRING, static_cast<WPARAM>(-1), Str(L"")), LB_ERR);
}

TEST_F(ListBoxTest, ASortedListPlacesAddedTextsAndInsertsWhereItIsTold) {
  HWND list = MakeList(LBS_SORT);
  EXPECT_EQ(Send(list, LB_ADDSTRING, 0, Str(L"b")), 0);
  EXPECT_EQ(Send(list, LB_ADDSTRING, 0, Str(L"A")), 0);
  EXPECT_EQ(Send(list, LB_ADDSTRING, 0, Str(L"c")), 2);
  // The order ignores case: "a2" goes after "A" and before "b", at index 1.
  EXPECT_EQ(Send(list, LB_ADDSTRING, 0, Str(L"a2")), 1);
  // LB_INSERTSTRING does not sort, so "z" stays at the front. With five items in the list, -1 then
  // appends at index 5.
  EXPECT_EQ(Send(list, LB_INSERTSTRING, 0, Str(L"z")), 0);
  EXPECT_EQ(Send(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), Str(L"y")), 5);
  std::vector<std::wstring> order;
  for (int i = 0; i < Send(list, LB_GETCOUNT); ++i) order.push_back(Text(list, i));
  EXPECT_EQ(order, (std::vector<std::wstring>{L"z", L"A", L"a2", L"b", L"c", L"y"}));
  EXPECT_EQ(Send(list, LB_GETTEXTLEN, 2), 2);
}

TEST_F(ListBoxTest, ErrorResults) {
  struct Case {
    const char* name;
    DWORD style;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
  };
  wchar_t buffer[32];
  const LPARAM text = Str(L"x");
  // Index 9 is past the two items each list gets. Clearing the selection with -1 also returns
  // LB_ERR, although the request is a valid one. The later rows send a message to a list of the
  // wrong selection style, or a height over the limit.
  const Case cases[] = {
      {"text of no item", 0, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(buffer), LB_ERR},
      {"length of no item", 0, LB_GETTEXTLEN, 9, 0, LB_ERR},
      {"deleting no item", 0, LB_DELETESTRING, 9, 0, LB_ERR},
      {"inserting past the end", 0, LB_INSERTSTRING, 9, text, LB_ERR},
      {"selecting no item", 0, LB_SETCURSEL, 9, 0, LB_ERR},
      {"selecting none", 0, LB_SETCURSEL, static_cast<WPARAM>(-1), 0, LB_ERR},
      {"the selection of no item", 0, LB_GETSEL, 9, 0, LB_ERR},
      {"data of no item", 0, LB_GETITEMDATA, 9, 0, LB_ERR},
      {"setting data of no item", 0, LB_SETITEMDATA, 9, 5, LB_ERR},
      {"top of no item", 0, LB_SETTOPINDEX, 9, 0, LB_ERR},
      {"LB_SETSEL needs many selections", 0, LB_SETSEL, TRUE, 0, LB_ERR},
      {"LB_GETSELCOUNT needs many selections", 0, LB_GETSELCOUNT, 0, 0, LB_ERR},
      {"LB_GETSELITEMS needs many selections", 0, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(buffer), LB_ERR},
      {"LB_SETCURSEL needs one selection", LBS_MULTIPLESEL, LB_SETCURSEL, 0, 0, LB_ERR},
      {"item height above 255", 0, LB_SETITEMHEIGHT, 0, 256, LB_ERR},
  };
  for (const Case& c : cases) {
    HWND list = MakeList(c.style, {L"one", L"two"});
    EXPECT_EQ(Send(list, c.message, c.wParam, c.lParam), c.result) << c.name;
    // A refused insert or delete must leave both items in place.
    EXPECT_EQ(Send(list, LB_GETCOUNT), 2) << c.name;
    DestroyWindow(list);
  }
  HWND list = MakeList(0);
  EXPECT_EQ(Send(list, LB_GETCURSEL), LB_ERR) << "no selection";
}

TEST_F(ListBoxTest, TheSelectionFollowsItsItemThroughInsertsAndGoesWithIt) {
  HWND list = MakeList(0, {L"a", L"b", L"c"});
  Send(list, LB_SETCURSEL, 1);
  // Inserting before the selected item moves the selection from 1 to 2, and deleting that new item
  // moves it back to 1.
  Send(list, LB_INSERTSTRING, 0, Str(L"first"));
  EXPECT_EQ(Send(list, LB_GETCURSEL), 2);
  EXPECT_EQ(Send(list, LB_DELETESTRING, 0), 3) << "the count left";
  EXPECT_EQ(Send(list, LB_GETCURSEL), 1);
  // This deletes the selected item itself. The selection is dropped and does not pass to a
  // neighbour.
  Send(list, LB_DELETESTRING, 1);
  EXPECT_EQ(Send(list, LB_GETCURSEL), LB_ERR);
  Send(list, LB_SETCURSEL, 1);
  Send(list, LB_RESETCONTENT);
  EXPECT_EQ(Send(list, LB_GETCOUNT), 0);
  EXPECT_EQ(Send(list, LB_GETCURSEL), LB_ERR);
}

TEST_F(ListBoxTest, AMultipleSelectionList) {
  HWND list = MakeList(LBS_MULTIPLESEL, {L"a", L"b", L"c", L"d"});
  // LB_SETSEL takes the flag in wParam and the index in lParam, the reverse of what the other
  // index messages suggest.
  EXPECT_EQ(Send(list, LB_SETSEL, TRUE, 1), LB_OKAY);
  EXPECT_EQ(Send(list, LB_SETSEL, TRUE, 3), LB_OKAY);
  EXPECT_EQ(Send(list, LB_SETSEL, TRUE, 9), LB_ERR);
  EXPECT_EQ(Send(list, LB_GETSELCOUNT), 2);
  int selected[4] = {};
  EXPECT_EQ(Send(list, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(selected)), 2);
  EXPECT_EQ(selected[0], 1);
  EXPECT_EQ(selected[1], 3);
  // Two items are selected, but the result counts the indexes written, here one.
  EXPECT_EQ(Send(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(selected)), 1) << "no more than the room";
  EXPECT_GT(Send(list, LB_GETSEL, 3), 0);
  EXPECT_EQ(Send(list, LB_GETSEL, 0), 0);
  // With multiple selections LB_GETCURSEL gives the caret, which the last successful LB_SETSEL put
  // on 3. The refused index 9 did not move it.
  EXPECT_EQ(Send(list, LB_GETCURSEL), 3) << "the caret";
  // Index -1 applies the flag to every item: the count goes to 0 here and to 4 below.
  Send(list, LB_SETSEL, FALSE, -1);
  EXPECT_EQ(Send(list, LB_GETSELCOUNT), 0);
  Send(list, LB_SETSEL, TRUE, -1);
  EXPECT_EQ(Send(list, LB_GETSELCOUNT), 4);
  EXPECT_TRUE(Commands(list).empty());

  // Cleared first, so that the click on item 0 turns it on and the count becomes 1.
  Send(list, LB_SETSEL, FALSE, -1);
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 1));
  SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(5, 1));
  EXPECT_EQ(Send(list, LB_GETSELCOUNT), 1) << "a click toggles its item";
}

TEST_F(ListBoxTest, OnlyTheUsersChangesAreToldAndOnlyWithTheNotifyStyle) {
  struct Case {
    const char* name;
    DWORD style;
    std::function<void(HWND)> act;
    std::vector<WORD> told;
  };
  // Items are 16 high, so y = 20 hits item 1, y = 0 hits item 0, and y = 45 is below the two
  // items, which end at 32.
  auto click = [](HWND list, int y) {
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, y));
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(5, y));
  };
  // A click gives the list the focus, and LBN_SETFOCUS is told even without LBS_NOTIFY, while
  // LBN_SELCHANGE is not. The key and character cases are sent straight to the list without moving
  // the focus, so no LBN_SETFOCUS comes with them.
  const Case cases[] = {
      {"LB_SETCURSEL", LBS_NOTIFY, [](HWND l) { Send(l, LB_SETCURSEL, 1); }, {}},
      {"LB_SELECTSTRING", LBS_NOTIFY, [](HWND l) { Send(l, LB_SELECTSTRING, -1, Str(L"b")); }, {}},
      {"a click", LBS_NOTIFY, [&](HWND l) { click(l, 20); }, {LBN_SETFOCUS, LBN_SELCHANGE}},
      {"a click on the selected item", LBS_NOTIFY,
       [&](HWND l) {
         // Item 1 is selected beforehand, so the click changes nothing and only the focus is told.
         Send(l, LB_SETCURSEL, 1);
         click(l, 20);
       },
       {LBN_SETFOCUS}},
      {"a click without the style", 0, [&](HWND l) { click(l, 20); }, {LBN_SETFOCUS}},
      {"a click below the items", LBS_NOTIFY, [&](HWND l) { click(l, 45); }, {LBN_SETFOCUS}},
      {"a double click", LBS_NOTIFY,
       [&](HWND l) {
         // Windows sends a full click before WM_LBUTTONDBLCLK, and that click accounts for the
         // first two notifications.
         click(l, 0);
         SendMessageW(l, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 0));
       },
       {LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK}},
      {"the down key", LBS_NOTIFY,
       [](HWND l) {
         Send(l, LB_SETCURSEL, 0);
         SendMessageW(l, WM_KEYDOWN, VK_DOWN, 0);
       },
       {LBN_SELCHANGE}},
      {"the up key at the top", LBS_NOTIFY,
       [](HWND l) {
         Send(l, LB_SETCURSEL, 0);
         SendMessageW(l, WM_KEYDOWN, VK_UP, 0);
       },
       {}},
      {"a character", LBS_NOTIFY, [](HWND l) { SendMessageW(l, WM_CHAR, L'B', 0); }, {LBN_SELCHANGE}},
  };
  for (const Case& c : cases) {
    HWND list = MakeList(c.style, {L"a", L"b"});
    // The focus must start outside the list for a click to bring LBN_SETFOCUS. The log is cleared
    // afterwards so that this move is not counted.
    SetFocus(parent());
    ClearLog();
    c.act(list);
    EXPECT_EQ(Commands(list), c.told) << c.name;
    DestroyWindow(list);
  }
}

TEST_F(ListBoxTest, TheParentSeesKeysFirstWithTheKeyboardInputStyle) {
  struct Case {
    const char* name;
    LRESULT answer;
    LRESULT selected;
  };
  // Each list starts at item 1 and gets the down key. With -1 it moves to 2, with -2 it stays at
  // 1, and with 3 the key is applied from item 3, which ends at 4.
  const Case cases[] = {
      {"-1 lets the list go on", -1, 2},
      {"-2 takes the key", -2, 1},
      {"an index is where the list goes on from", 3, 4},
  };
  for (const Case& c : cases) {
    HWND list = MakeList(LBS_WANTKEYBOARDINPUT | LBS_NOTIFY, {L"a", L"b", L"c", L"d", L"e"});
    Send(list, LB_SETCURSEL, 1);
    std::vector<WPARAM> asked;
    Answer(WM_VKEYTOITEM, [&](HWND, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (reinterpret_cast<HWND>(lParam) == list) asked.push_back(wParam);
      return c.answer;
    });
    SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
    // The low word is the key and the high word the current item, still 1 because the parent is
    // asked before the move.
    EXPECT_EQ(asked, std::vector<WPARAM>{MAKEWPARAM(VK_DOWN, 1)}) << c.name;
    EXPECT_EQ(Send(list, LB_GETCURSEL), c.selected) << c.name;
    DestroyWindow(list);
  }
}

TEST_F(ListBoxTest, ItemsAreALineOfTheFontHighAndTheTopKeepsAPageInView) {
  // 48 / 16 makes a page of three items. LBS_NOINTEGRALHEIGHT keeps the list from changing its
  // height.
  HWND list = MakeList(LBS_NOINTEGRALHEIGHT, {}, RECT{0, 0, 100, 48});
  for (int i = 0; i < 10; ++i) Send(list, LB_ADDSTRING, 0, Str(L"item"));
  EXPECT_EQ(Send(list, LB_GETITEMHEIGHT, 0), 16) << "the system font";
  // The top is held to 10 - 3 = 7, so the last page stays full.
  EXPECT_EQ(Send(list, LB_SETTOPINDEX, 9), LB_OKAY);
  EXPECT_EQ(Send(list, LB_GETTOPINDEX), 7) << "three items show";
  // Item 2 lies above the top item 7, so the list scrolls up until it is the top.
  Send(list, LB_SETCURSEL, 2);
  EXPECT_EQ(Send(list, LB_GETTOPINDEX), 2) << "the selection is brought into view";
  RECT item{};
  EXPECT_TRUE(Send(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item)));
  // Rectangles count from the scrolled view: (3 - 2) * 16 = 16.
  EXPECT_EQ(item.top, 16);
  EXPECT_EQ(item.bottom, 32);
  Send(list, LB_SETHORIZONTALEXTENT, 250);
  EXPECT_EQ(Send(list, LB_GETHORIZONTALEXTENT), 250);
  EXPECT_EQ(Send(list, LB_SETITEMDATA, 4, 77), TRUE);
  EXPECT_EQ(Send(list, LB_GETITEMDATA, 4), 77);
}

TEST_F(ListBoxTest, AListWithoutRoomSaysSoAndTellsItsParent) {
  HWND list = MakeList(0);
  // The fault is used up by one add, so the same call succeeds at the end of the test.
  sim::faults::Fail("LB_ADDSTRING", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(Send(list, LB_ADDSTRING, 0, Str(L"a")), LB_ERRSPACE);
  // LBN_ERRSPACE is a negative number, so it is cut to the WORD that a command carries. It is told
  // although this list has no LBS_NOTIFY.
  EXPECT_EQ(Commands(list), std::vector<WORD>{static_cast<WORD>(LBN_ERRSPACE)});
  EXPECT_EQ(Send(list, LB_GETCOUNT), 0);
  EXPECT_EQ(Send(list, LB_ADDSTRING, 0, Str(L"a")), 0);
}

}  // namespace
