// The tab control: its items' texts and values through the TCM_ messages, the
// selection that those messages move silently, and a click on a tab, which the parent
// may refuse (TCN_SELCHANGING) before it learns of the change (TCN_SELCHANGE).
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_windows.h"

namespace {

using wintest::RecordingClass;

// Drives a real tab control under a recording parent, using the TabCtrl_ macros for messages and a
// posted-free, direct SendMessageW for clicks. Insert, TextOf and Texts build and read back the
// items. AnswerSelChanging installs the parent's reply and notes each notification together with
// the selection at that moment, which lets a test prove whether the parent was called before or
// after a change. It must be installed before the action whose notifications matter.
class TabControlTest : public testing::Test {
 protected:
  void SetUp() override {
    parent_ = recorder_.Create(WS_OVERLAPPEDWINDOW);
    tab_ = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, parent_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTabId)), nullptr, nullptr);
    ASSERT_NE(tab_, nullptr);
  }
  // Destroying the parent destroys the tab control too, as it is a child window.
  void TearDown() override { DestroyWindow(parent_); }

  // Returns the index the control gave the tab, or -1 when it refused. The cast is needed because
  // TCITEMW has one non-const text pointer for both setting and getting.
  int Insert(int index, const wchar_t* text, LPARAM param = 0) {
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<LPWSTR>(text);
    item.lParam = param;
    return TabCtrl_InsertItem(tab_, index, &item);
  }

  // The control is told of room characters, while the buffer has one more. Filling it with # keeps
  // places the control did not write from passing as terminators.
  std::wstring TextOf(int index, int room = 64) {
    std::vector<wchar_t> buffer(static_cast<size_t>(room) + 1, L'#');
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = buffer.data();
    item.cchTextMax = room;
    // The marker keeps a missing tab apart from a tab whose text is empty.
    if (!TabCtrl_GetItem(tab_, index, &item)) return L"<none>";
    return buffer.data();
  }

  std::vector<std::wstring> Texts() {
    std::vector<std::wstring> texts;
    for (int i = 0; i < TabCtrl_GetItemCount(tab_); ++i) texts.push_back(TextOf(i));
    return texts;
  }

  // Presses in the middle of the tab's own rectangle, so tests need not know tab widths. A failed
  // ASSERT here leaves only this helper, and the calling test goes on.
  void Click(int index) {
    RECT rect{};
    ASSERT_TRUE(TabCtrl_GetItemRect(tab_, index, &rect)) << index;
    SendMessageW(tab_, WM_LBUTTONDOWN, 0, MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
  }

  // TRUE refuses the change and FALSE allows it. The selection is read inside the handler, because
  // after the click it could no longer show what the parent saw.
  void AnswerSelChanging(LRESULT refuse) {
    recorder_.Answer(WM_NOTIFY, [this, refuse](HWND, WPARAM, LPARAM lParam) -> LRESULT {
      auto* header = reinterpret_cast<const NMHDR*>(lParam);
      EXPECT_EQ(header->hwndFrom, tab_);
      EXPECT_EQ(header->idFrom, static_cast<UINT_PTR>(kTabId));
      notices_.push_back(header->code);
      selectionSeen_.push_back(TabCtrl_GetCurSel(tab_));
      // Only the question before the change takes the refusal; other notifications get 0.
      return header->code == TCN_SELCHANGING ? refuse : 0;
    });
  }

  static constexpr int kTabId = 77;
  RecordingClass recorder_;
  HWND parent_ = nullptr;
  HWND tab_ = nullptr;
  std::vector<UINT> notices_;
  std::vector<int> selectionSeen_;  // the selection as each notification found it
};

TEST_F(TabControlTest, ItemsKeepTheirTextsAndValuesWhereTheyWereInserted) {
  EXPECT_EQ(TabCtrl_GetItemCount(tab_), 0);
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), -1) << "no tab, no selection";
  EXPECT_EQ(Insert(0, L"Advanced", 20), 0);
  // Inserting at 0 again pushes Advanced to index 1, which is why the value 20 is read from there
  // below.
  EXPECT_EQ(Insert(0, L"General", 10), 0);
  EXPECT_EQ(Insert(99, L"Power", 30), 2) << "past the end appends";
  EXPECT_EQ(Insert(-1, L"Nowhere"), -1);
  EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"General", L"Advanced", L"Power"}));

  TCITEMW item{};
  item.mask = TCIF_PARAM;
  ASSERT_TRUE(TabCtrl_GetItem(tab_, 1, &item));
  EXPECT_EQ(item.lParam, 20);

  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPWSTR>(L"Link");
  EXPECT_TRUE(TabCtrl_SetItem(tab_, 0, &item));
  // The mask now names only the value, so the text pointer still in the record must be ignored and
  // Link must survive.
  item.mask = TCIF_PARAM;
  item.lParam = 99;
  EXPECT_TRUE(TabCtrl_SetItem(tab_, 0, &item));
  EXPECT_EQ(TextOf(0), L"Link") << "setting the value keeps the text";
  EXPECT_FALSE(TabCtrl_SetItem(tab_, 3, &item));
  EXPECT_EQ(TextOf(3), L"<none>");
}

TEST_F(TabControlTest, TextIsCutToTheRoomGivenWithItsTerminator) {
  Insert(0, L"Advanced");
  struct Case {
    int room;
    const wchar_t* text;
  };
  // Advanced has 8 letters, so a room of 9 just holds it with its terminator. A room of 4 leaves 3
  // letters, and a room of 1 leaves the terminator alone.
  for (const Case& c : {Case{64, L"Advanced"}, Case{9, L"Advanced"}, Case{4, L"Adv"}, Case{1, L""}})
    EXPECT_EQ(TextOf(0, c.room), c.text) << "room " << c.room;
}

TEST_F(TabControlTest, SelectionFollowsInsertsAndDeletesWithoutNotifications) {
  // Installed before the first insert, so that a notification from any later message would land in
  // notices_.
  AnswerSelChanging(FALSE);
  Insert(0, L"A");
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), 0) << "the first tab is selected";
  Insert(1, L"B");
  Insert(2, L"C");
  EXPECT_EQ(TabCtrl_SetCurSel(tab_, 2), 0) << "answers the previous selection";
  EXPECT_EQ(TabCtrl_SetCurSel(tab_, 5), -1);
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), 2) << "an invalid index changes nothing";
  // C is selected at index 2. Z in front moves it to 3, and deleting Z brings it back to 2, so the
  // selection stays with the tab and not with the number.
  Insert(0, L"Z");
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), 3) << "a tab before the selection moves it";
  EXPECT_TRUE(TabCtrl_DeleteItem(tab_, 0));
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), 2);
  EXPECT_FALSE(TabCtrl_DeleteItem(tab_, 7));
  EXPECT_TRUE(TabCtrl_DeleteItem(tab_, 2));
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), -1) << "deleting the selected tab leaves none";
  EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"A", L"B"}));
  EXPECT_TRUE(notices_.empty()) << "messages never notify";
}

TEST_F(TabControlTest, ClickAsksTheParentBeforeAndTellsItAfter) {
  Insert(0, L"General");
  Insert(1, L"Advanced");
  Insert(2, L"Power");
  AnswerSelChanging(FALSE);
  // The first insert selected tab 0, so the parent sees 0 when asked and 2 when told.
  Click(2);
  EXPECT_EQ(notices_, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(selectionSeen_, (std::vector<int>{0, 2})) << "asked before the change, told after it";
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), 2);

  notices_.clear();
  Click(2);
  EXPECT_TRUE(notices_.empty()) << "the selected tab again changes nothing";

  AnswerSelChanging(TRUE);
  // A refusal ends the exchange: no TCN_SELCHANGE follows, and tab 2 stays selected.
  Click(0);
  EXPECT_EQ(notices_, (std::vector<UINT>{TCN_SELCHANGING}));
  EXPECT_EQ(TabCtrl_GetCurSel(tab_), 2) << "the parent refused";
}

TEST_F(TabControlTest, TabsLieSideBySideAboveTheDisplayArea) {
  Insert(0, L"General");
  Insert(1, L"Advanced");
  RECT first{}, second{};
  ASSERT_TRUE(TabCtrl_GetItemRect(tab_, 0, &first));
  ASSERT_TRUE(TabCtrl_GetItemRect(tab_, 1, &second));
  EXPECT_EQ(second.left, first.right);
  EXPECT_GT(second.right - second.left, first.right - first.left) << "a longer text makes a wider tab";
  EXPECT_FALSE(TabCtrl_GetItemRect(tab_, 2, &first));

  // One pixel inside the second tab must hit its label; 50 pixels past the last tab, at the same
  // height, must hit nothing.
  TCHITTESTINFO hit{{second.left + 1, second.top + 1}, 0};
  EXPECT_EQ(TabCtrl_HitTest(tab_, &hit), 1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMLABEL));
  hit.pt = {second.right + 50, second.top + 1};
  EXPECT_EQ(TabCtrl_HitTest(tab_, &hit), -1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_NOWHERE));

  // FALSE turns the window's rectangle into the display area and TRUE goes the other way, so
  // applying both must give back 0, 0, 300, 200.
  RECT area{0, 0, 300, 200};
  TabCtrl_AdjustRect(tab_, FALSE, &area);
  EXPECT_GE(area.top, first.bottom) << "pages go below the tabs";
  RECT back = area;
  TabCtrl_AdjustRect(tab_, TRUE, &back);
  EXPECT_EQ(back.left, 0);
  EXPECT_EQ(back.top, 0);
  EXPECT_EQ(back.right, 300);
  EXPECT_EQ(back.bottom, 200) << "larger undoes smaller";
}

}  // namespace
