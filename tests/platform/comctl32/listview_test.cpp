// The list view in report view: columns, items and subitems, states and check boxes
// with their notifications and veto, the report's layout in rectangles and hit tests,
// the keys and the mouse.
#include <string>
#include <vector>

#include "control_fixture.h"

namespace {

using wintest::ControlTest;

// Exercises the list view in report view through the common control macros and raw input messages.
// MakeList builds the view and then installs a handler that records each item change, answers
// LVN_ITEMCHANGING with veto_ and passes other notifications to answer_. Tests read the recorded
// changes for details of item, state and order, and the fixture's log for which codes were sent.
// ClearChanges empties both, so it goes between the setup and the step under test.
struct Changed {
  UINT code;
  int item;
  UINT newState, oldState, changed;
};

class ListViewTest : public ControlTest {
 protected:
  // A report of two columns, 100 and 80 wide, with the dialog font's metrics (6 by 13).
  HWND MakeList(DWORD style = LVS_REPORT, DWORD exStyle = 0, std::vector<const wchar_t*> items = {}) {
    list_ = Make(WC_LISTVIEWW, style, L"", kId, RECT{0, 0, 200, 100});
    // The font is made once and reused when a test calls MakeList again. The view does not own it,
    // so TearDown deletes it.
    if (!font_) {
      LOGFONTW font{};
      font.lfHeight = -11;
      wcscpy_s(font.lfFaceName, L"MS Shell Dlg");
      font_ = CreateFontIndirectW(&font);
    }
    SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // Set before the items go in, so that they are inserted with their check boxes.
    if (exStyle) ListView_SetExtendedListViewStyle(list_, exStyle);
    InsertColumn(0, L"Name", 100);
    InsertColumn(1, L"Value", 80);
    for (const wchar_t* item : items) Insert(item);
    // Installed after the columns and items, so that filling the view leaves nothing in changes_.
    OnNotify([this](NMHDR* header) -> LRESULT {
      if (header->code == LVN_ITEMCHANGING || header->code == LVN_ITEMCHANGED) {
        auto* notice = reinterpret_cast<NMLISTVIEW*>(header);
        changes_.push_back(
            Changed{header->code, notice->iItem, notice->uNewState, notice->uOldState, notice->uChanged});
        // LVN_ITEMCHANGING is answered here and does not reach answer_, while LVN_ITEMCHANGED goes
        // on to it.
        if (header->code == LVN_ITEMCHANGING) return veto_;
      }
      return answer_ ? answer_(header) : 0;
    });
    ClearLog();
    return list_;
  }
  void TearDown() override {
    // The handler refers to this fixture, so it goes before the window, whose destruction can send
    // further notifications.
    OnNotify(nullptr);
    // A test may have destroyed the view itself, in which case the handle is no longer a window.
    if (list_ && IsWindow(list_)) DestroyWindow(list_);
    if (font_) DeleteObject(font_);
  }
  void InsertColumn(int index, const wchar_t* text, int width) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<LPWSTR>(text);
    column.cx = width;
    ListView_InsertColumn(list_, index, &column);
  }
  // An index past the end appends, so the default of 1000 adds at the end of the short lists used
  // here. The result is the place the item really got.
  int Insert(const wchar_t* text, int at = 1000) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = at;
    item.pszText = const_cast<LPWSTR>(text);
    return ListView_InsertItem(list_, &item);
  }
  std::wstring Text(int index, int subitem = 0) {
    wchar_t text[64] = {};
    ListView_GetItemText(list_, index, subitem, text, 64);
    return text;
  }
  // The default mask covers the selection and focus bits as well as the state image in bits 12 to
  // 15.
  UINT State(int index, UINT mask = 0xFFFF) { return ListView_GetItemState(list_, index, mask); }
  void SetState(int index, UINT state, UINT mask) { ListView_SetItemState(list_, index, state, mask); }
  void Click(int x, int y, UINT message = WM_LBUTTONDOWN) {
    SendMessageW(list_, message, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(list_, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  // Both records are emptied together, or a later check of one would still see the setup recorded
  // in the other.
  void ClearChanges() {
    changes_.clear();
    ClearLog();
  }

  HWND list_ = nullptr;
  HFONT font_ = nullptr;
  std::vector<Changed> changes_;
  // Set to TRUE to refuse item changes from then on.
  LRESULT veto_ = FALSE;
  // Tests store lambdas that refer to their own locals, and those set this back to nullptr before
  // the locals go.
  std::function<LRESULT(NMHDR*)> answer_;
};

// Rows start below the header (13 + 4), each a line and a pixel high, or 17 with check
// boxes.
constexpr int kHeader = 17;

TEST_F(ListViewTest, ItemsSubitemsAndTheirTexts) {
  MakeList();
  EXPECT_EQ(Insert(L"Speed"), 0);
  EXPECT_EQ(Insert(L"Duplex"), 1);
  // Goes in front of the others, so "Speed" is item 1 from here on.
  EXPECT_EQ(Insert(L"First", 0), 0);
  EXPECT_EQ(ListView_GetItemCount(list_), 3);
  ListView_SetItemText(list_, 1, 1, const_cast<LPWSTR>(L"1 Gbps"));
  EXPECT_EQ(Text(1), L"Speed");
  EXPECT_EQ(Text(1, 1), L"1 Gbps");
  EXPECT_TRUE(changes_.empty()) << "a subitem's text is told to nobody";

  // Subitem 0 is the item's own text, and unlike the change to subitem 1 it is announced by a pair
  // of notifications.
  ListView_SetItemText(list_, 1, 0, const_cast<LPWSTR>(L"Link speed"));
  ASSERT_EQ(changes_.size(), 2u);
  EXPECT_EQ(changes_[0].code, static_cast<UINT>(LVN_ITEMCHANGING));
  EXPECT_EQ(changes_[1].code, static_cast<UINT>(LVN_ITEMCHANGED));
  EXPECT_EQ(changes_[1].changed, static_cast<UINT>(LVIF_TEXT));
  EXPECT_EQ(Text(1), L"Link speed");
  // This log runs from the end of MakeList, so it holds the three insertions and the one pair,
  // with nothing for the subitem.
  EXPECT_EQ(Notices(list_), (std::vector<UINT>{LVN_INSERTITEM, LVN_INSERTITEM, LVN_INSERTITEM, LVN_ITEMCHANGING,
                                               LVN_ITEMCHANGED}))
      << "insertions are told once each";

  LVITEMW item{};
  wchar_t text[4];
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = 1;
  item.pszText = text;
  // Room for four characters means three of text and the terminator, hence "Lin".
  item.cchTextMax = 4;
  EXPECT_TRUE(ListView_GetItem(list_, &item));
  EXPECT_STREQ(text, L"Lin") << "cut to the room given";
  item.iItem = 7;
  EXPECT_FALSE(ListView_GetItem(list_, &item));
}

TEST_F(ListViewTest, CheckStatesRoundTripAsStateImagesOneAndTwo) {
  MakeList(LVS_REPORT, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT, {L"a", L"b"});
  // State image 1 is the clear box and 2 the ticked one, so the check state is the image number
  // less one.
  EXPECT_EQ(State(0, LVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(1)));
  struct Case {
    BOOL check;
    UINT image;
    UINT got;
  };
  // Item 1 starts clear, so each case flips it and brings one pair of notifications. Two equal
  // cases in a row would break the count.
  for (const Case& c : {Case{TRUE, 2, 1}, Case{FALSE, 1, 0}, Case{TRUE, 2, 1}}) {
    ClearChanges();
    ListView_SetCheckState(list_, 1, c.check);
    EXPECT_EQ(ListView_GetCheckState(list_, 1), c.got);
    EXPECT_EQ(State(1, LVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(c.image)));
    ASSERT_EQ(changes_.size(), 2u);
    EXPECT_EQ(changes_[1].newState & LVIS_STATEIMAGEMASK, static_cast<UINT>(INDEXTOSTATEIMAGEMASK(c.image)));
    EXPECT_EQ(changes_[1].changed, static_cast<UINT>(LVIF_STATE));
  }
  ClearChanges();
  // The last case left the box ticked, so this sets the state it already has.
  ListView_SetCheckState(list_, 1, TRUE);
  EXPECT_TRUE(changes_.empty()) << "no change, nothing told";

  // The first view is put aside because MakeList overwrites list_ and TearDown destroys only the
  // view kept there. This test destroys the old one itself.
  HWND later = list_;
  list_ = nullptr;
  MakeList(LVS_REPORT, 0, {L"x"});
  ClearChanges();
  // Turning the style on for a filled view gives the item state image 1, which counts as a change
  // and is told as a pair.
  ListView_SetExtendedListViewStyleEx(list_, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  EXPECT_EQ(ListView_GetCheckState(list_, 0), 0u) << "items get a clear box";
  EXPECT_EQ(changes_.size(), 2u);
  DestroyWindow(later);
}

TEST_F(ListViewTest, ATrueAnswerToItemChangingVetoesTheChange) {
  MakeList(LVS_REPORT, LVS_EX_CHECKBOXES, {L"a"});
  // Set only after MakeList, so the veto applies to the two changes tried below.
  veto_ = TRUE;
  ClearChanges();
  ListView_SetCheckState(list_, 0, TRUE);
  SetState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(ListView_GetCheckState(list_, 0), 0u);
  EXPECT_EQ(State(0, LVIS_SELECTED), 0u);
  // One LVN_ITEMCHANGING for the tick and one for the selection. A refused change has no
  // LVN_ITEMCHANGED after it.
  ASSERT_EQ(changes_.size(), 2u);
  EXPECT_EQ(changes_[0].code, static_cast<UINT>(LVN_ITEMCHANGING));
  EXPECT_EQ(changes_[1].code, static_cast<UINT>(LVN_ITEMCHANGING));
}

TEST_F(ListViewTest, OneFocusAndWithSingleSelectionOneSelection) {
  MakeList(LVS_REPORT | LVS_SINGLESEL, 0, {L"a", L"b", L"c"});
  SetState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ClearChanges();
  // Item 2 is asked about first, then item 0 gives up its states with a pair of its own, and only
  // then is item 2 reported as changed.
  SetState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(State(0), 0u);
  EXPECT_EQ(State(2), static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
  std::vector<std::pair<UINT, int>> order;
  for (const Changed& c : changes_) order.emplace_back(c.code, c.item);
  EXPECT_EQ(order, (std::vector<std::pair<UINT, int>>{{LVN_ITEMCHANGING, 2},
                                                      {LVN_ITEMCHANGING, 0},
                                                      {LVN_ITEMCHANGED, 0},
                                                      {LVN_ITEMCHANGED, 2}}));
  EXPECT_EQ(ListView_GetSelectedCount(list_), 1u);
  EXPECT_EQ(ListView_GetNextItem(list_, -1, LVNI_SELECTED), 2);
  EXPECT_EQ(ListView_GetNextItem(list_, -1, LVNI_FOCUSED), 2);
  // The search begins after the given item and does not go round, so from 2 it finds nothing. -1
  // begins at the top.
  EXPECT_EQ(ListView_GetNextItem(list_, 2, LVNI_SELECTED), -1);

  // Index -1 sets the state on every item.
  SetState(-1, LVIS_CUT, LVIS_CUT);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(State(i, LVIS_CUT), static_cast<UINT>(LVIS_CUT)) << i;
}

TEST_F(ListViewTest, ASortedListPlacesItsItemsByText) {
  MakeList(LVS_REPORT | LVS_SORTASCENDING);
  // With the sort style the requested index is ignored: "Alpha" asks for 1 and gets 0, "gamma"
  // asks for 0 and gets 2.
  EXPECT_EQ(Insert(L"beta", 0), 0);
  EXPECT_EQ(Insert(L"Alpha", 1), 0);
  EXPECT_EQ(Insert(L"gamma", 0), 2);
  EXPECT_EQ(Text(0), L"Alpha");
  EXPECT_EQ(Text(2), L"gamma");
}

TEST_F(ListViewTest, TheReportsLayoutInRectanglesAndHitTests) {
  MakeList(LVS_REPORT, LVS_EX_CHECKBOXES, {L"a", L"b"});
  EXPECT_EQ(ListView_GetStringWidth(list_, L"abcd"), 24) << "the font's characters are 6 wide";
  RECT label{};
  ASSERT_TRUE(ListView_GetItemRect(list_, 1, &label, LVIR_LABEL));
  EXPECT_EQ(label.left, 16) << "after the check box";
  EXPECT_EQ(label.right, 100);
  // Row 1 starts at 17 + 17 = 34, one header and one row down.
  EXPECT_EQ(label.top, kHeader + 17);
  EXPECT_EQ(label.bottom - label.top, 17);
  RECT bounds{};
  ASSERT_TRUE(ListView_GetItemRect(list_, 1, &bounds, LVIR_BOUNDS));
  EXPECT_EQ(bounds.right, 180) << "all columns";
  EXPECT_FALSE(ListView_GetItemRect(list_, 5, &bounds, LVIR_BOUNDS));

  struct Case {
    const char* name;
    POINT point;
    DWORD exStyle;
    int item;
    UINT flags;
  };
  // y = 37, three pixels into row 1, which runs from 34 to 51.
  const int row1 = kHeader + 17 + 3;
  // The box takes x from 0 to 16 and the columns end at 180, so x = 190 misses even with full
  // rows. The two rows end at y = 51, well above 90. A point in the header gives LVHT_NOWHERE, one
  // above the window LVHT_ABOVE.
  const Case cases[] = {
      {"check box", {4, row1}, 0, 1, LVHT_ONITEMSTATEICON},
      {"label", {40, row1}, 0, 1, LVHT_ONITEMLABEL},
      {"a subitem", {120, row1}, 0, -1, LVHT_NOWHERE},
      {"a subitem of a full row", {120, row1}, LVS_EX_FULLROWSELECT, 1, LVHT_ONITEMLABEL},
      {"past the columns", {190, row1}, LVS_EX_FULLROWSELECT, -1, LVHT_NOWHERE},
      {"below the items", {40, 90}, 0, -1, LVHT_NOWHERE},
      {"the header", {40, 5}, 0, -1, LVHT_NOWHERE},
      {"above the view", {40, -3}, 0, -1, LVHT_ABOVE},
  };
  for (const Case& c : cases) {
    // The mask limits the change to the full-row bit, so the check boxes stay and the row keeps
    // its height of 17.
    ListView_SetExtendedListViewStyleEx(list_, LVS_EX_FULLROWSELECT, c.exStyle);
    LVHITTESTINFO hit{};
    hit.pt = c.point;
    EXPECT_EQ(ListView_HitTest(list_, &hit), c.item) << c.name;
    EXPECT_EQ(hit.flags, c.flags) << c.name;
  }
  LVHITTESTINFO hit{};
  hit.pt = POINT{120, row1};
  // Full rows are off after the last case, yet the subitem test finds item 1 at a point where the
  // plain hit test gave -1.
  EXPECT_EQ(ListView_SubItemHitTest(list_, &hit), 1);
  EXPECT_EQ(hit.iSubItem, 1);

  EXPECT_TRUE(ListView_SetColumnWidth(list_, 0, 150));
  EXPECT_EQ(ListView_GetColumnWidth(list_, 0), 150);
  // The view is 200 wide and the first column now takes 150, which leaves 50.
  ListView_SetColumnWidth(list_, 1, LVSCW_AUTOSIZE_USEHEADER);
  EXPECT_EQ(ListView_GetColumnWidth(list_, 1), 50) << "the last column fills the view";
}

TEST_F(ListViewTest, TheTopIndexFollowsWhatIsMadeVisible) {
  MakeList();
  for (int i = 0; i < 20; ++i) Insert(L"row");
  // Without check boxes a row is 14 high: 83 / 14 is 5 whole rows, and the partly visible sixth is
  // not counted.
  EXPECT_EQ(ListView_GetCountPerPage(list_), 5) << "(100 - 17) / 14";
  EXPECT_EQ(ListView_GetTopIndex(list_), 0);
  EXPECT_TRUE(ListView_EnsureVisible(list_, 12, FALSE));
  // The view scrolls just far enough to make row 12 the last whole one: 12 - 5 + 1 = 8.
  EXPECT_EQ(ListView_GetTopIndex(list_), 8);
  EXPECT_TRUE(ListView_RedrawItems(list_, 8, 9));
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(list_, &update, FALSE));
}

TEST_F(ListViewTest, AKeyIsToldBeforeItMovesTheSelectionAndSpaceTicksTheFocusedItem) {
  MakeList(LVS_REPORT, LVS_EX_CHECKBOXES, {L"a", L"b", L"c"});
  SetState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  std::vector<std::pair<WORD, int>> keys;
  // Notes the selected item at the moment the key is told, which shows whether the notification
  // comes before the move.
  answer_ = [&](NMHDR* header) -> LRESULT {
    if (header->code == LVN_KEYDOWN)
      keys.emplace_back(reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey, ListView_GetNextItem(list_, -1, LVNI_SELECTED));
    return 0;
  };
  // The plain down key moves selection and focus together, so the space key below acts on item 1
  // and leaves item 0 clear.
  SendMessageW(list_, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(keys, (std::vector<std::pair<WORD, int>>{{VK_DOWN, 0}})) << "the selection has not moved yet";
  EXPECT_EQ(ListView_GetNextItem(list_, -1, LVNI_SELECTED), 1);
  EXPECT_EQ(State(0, LVIS_SELECTED), 0u);
  SendMessageW(list_, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(ListView_GetCheckState(list_, 1), 1u);
  EXPECT_EQ(ListView_GetCheckState(list_, 0), 0u);
  SendMessageW(list_, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(ListView_GetNextItem(list_, -1, LVNI_FOCUSED), 2);
  answer_ = nullptr;
}

TEST_F(ListViewTest, AClickTicksTheBoxOrSelectsTheRowAndIsToldOnRelease) {
  MakeList(LVS_REPORT, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT, {L"a", L"b"});
  std::vector<std::pair<int, POINT>> clicks;
  answer_ = [&](NMHDR* header) -> LRESULT {
    if (header->code == NM_CLICK) {
      auto* notice = reinterpret_cast<NMITEMACTIVATE*>(header);
      clicks.emplace_back(notice->iItem, notice->ptAction);
    }
    return 0;
  };
  const int row1 = kHeader + 17 + 3;
  // The press ticks the box at once, while NM_CLICK waits for the release.
  SendMessageW(list_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, row1));
  EXPECT_EQ(ListView_GetCheckState(list_, 1), 1u);
  EXPECT_TRUE(clicks.empty());
  SendMessageW(list_, WM_LBUTTONUP, 0, MAKELPARAM(4, row1));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].first, 1);
  EXPECT_EQ(clicks[0].second.x, 4);
  EXPECT_EQ(clicks[0].second.y, row1);
  EXPECT_EQ(State(1, LVIS_SELECTED), 0u) << "the box is not the row";
  EXPECT_EQ(GetFocus(), list_);

  // x = 120 lies in the second column and hits the row only because of the full-row style. It
  // selects the row and leaves the tick as it was.
  Click(120, row1);
  EXPECT_EQ(State(1, LVIS_SELECTED | LVIS_FOCUSED), static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_EQ(ListView_GetCheckState(list_, 1), 1u);
  // y = 90 is below the last row. The click is still told, with item -1.
  Click(40, 90);
  EXPECT_EQ(ListView_GetSelectedCount(list_), 0u) << "a click on no row clears the selection";
  EXPECT_EQ(clicks.back().first, -1);
  answer_ = nullptr;
}

TEST_F(ListViewTest, DeletionsAreToldAndTheViewTakesItsImageListsWithIt) {
  MakeList(LVS_REPORT, 0, {L"a", L"b", L"c"});
  ClearChanges();
  EXPECT_TRUE(ListView_DeleteItem(list_, 1));
  EXPECT_FALSE(ListView_DeleteItem(list_, 5));
  // Only the deletion that succeeded is told, and index 5 adds nothing.
  EXPECT_EQ(Notices(list_), std::vector<UINT>{LVN_DELETEITEM});
  // Answering TRUE here drops the LVN_DELETEITEM that would otherwise come for each of the two
  // items left.
  answer_ = [](NMHDR* header) -> LRESULT { return header->code == LVN_DELETEALLITEMS; };
  ClearChanges();
  EXPECT_TRUE(ListView_DeleteAllItems(list_));
  EXPECT_EQ(Notices(list_), std::vector<UINT>{LVN_DELETEALLITEMS}) << "TRUE spares the items' notifications";
  answer_ = nullptr;

  HIMAGELIST owned = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  HIMAGELIST shared = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  // The macro returns the image list set before, and there was none.
  EXPECT_EQ(ListView_SetImageList(list_, owned, LVSIL_SMALL), nullptr);
  EXPECT_EQ(ListView_GetImageList(list_, LVSIL_SMALL), owned);
  // LVS_SHAREIMAGELISTS leaves the image list to its maker, so the test must destroy that one
  // itself.
  HWND sharing = Make(WC_LISTVIEWW, LVS_REPORT | LVS_SHAREIMAGELISTS, L"", 2);
  ListView_SetImageList(sharing, shared, LVSIL_SMALL);
  DestroyWindow(list_);
  DestroyWindow(sharing);
  // FALSE means the handle is already gone, because a view without the share style destroys its
  // image list along with itself.
  EXPECT_FALSE(ImageList_Destroy(owned)) << "destroyed with the view";
  EXPECT_TRUE(ImageList_Destroy(shared));
}

}  // namespace
