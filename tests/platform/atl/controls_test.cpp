// WTL's control classes: each member reaches its control with the message's own
// packing of its arguments (read back through the control), the check-list view's
// clicks and keys, the tool record of CToolInfo and owner drawing through reflection.
// Plain Win32 and the templates only: the Windows build runs these cases over the
// platform's own controls too.
#include <atlapp.h>
#include <atlbase.h>
#include <atlctrls.h>
#include <atlwin.h>

#include <string>
#include <vector>

#include "recording_windows.h"

namespace {

using wintest::OwnedWindow;
using wintest::RecordingClass;

// Runs WTL's control wrappers against live controls and reads every setting back through the
// control, so a wrongly packed message argument shows up as a wrong value. The fixture registers
// the common control classes once, and gives each test a fresh parent window in which Make creates
// the child controls. Wrappers such as CEdit only hold the handle, so those children live until
// TearDown destroys the parent. Tests that subclass a window detach it again, because its C++
// object ends before the window does. The last part covers messages a parent reflects back to its
// child.
class ControlsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The first flag covers the list view, up-down, track bar and tooltip classes, the second the
    // IP address control. Without this, Make would get null for them.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_INTERNET_CLASSES};
    InitCommonControlsEx(&icc);
  }
  // The place is given as corners, not as a size: the default {10, 10, 210, 110} makes a control
  // 200 wide and 100 high. For a child window the menu parameter carries the control id.
  HWND Make(const wchar_t* className, DWORD style, int id = 100, RECT place = {10, 10, 210, 110}) {
    return CreateWindowExW(0, className, L"", style | WS_CHILD | WS_VISIBLE, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, parent_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  // The window templates' classes go with their windows.
  void TearDown() override {
    // Takes the child controls with it. It has to come before Term, since a window class cannot be
    // unregistered while one of its windows exists.
    DestroyWindow(parent_);
    _AtlWinModule.Term();
  }
  HWND parent() const { return parent_; }

 private:
  // Declared before the window because members are built in this order and destroyed in reverse,
  // so the class is there for as long as the window.
  RecordingClass parentClass_{L"AtlControlsParent"};
  OwnedWindow parent_{parentClass_.Create(WS_OVERLAPPEDWINDOW, nullptr, 0, L"Controls", RECT{0, 0, 400, 300})};
};

std::wstring TextOf(HWND hWnd) {
  wchar_t szText[64] = L"";
  GetWindowTextW(hWnd, szText, 64);
  return szText;
}

TEST_F(ControlsTest, UpDownRangesPositionsAndTheBuddysErrorFlag) {
  CEdit edit(Make(L"Edit", 0, 1));
  CUpDownCtrl spin(Make(UPDOWN_CLASSW, UDS_SETBUDDYINT, 2));
  // SetBuddy returns the previous buddy, and a new control has none.
  EXPECT_EQ(spin.SetBuddy(edit), nullptr);
  EXPECT_EQ(spin.GetBuddy(), edit.m_hWnd);
  spin.SetRange(1, 10);
  int nLower = 0, nUpper = 0;
  spin.GetRange(nLower, nUpper);
  EXPECT_EQ(nLower, 1);
  EXPECT_EQ(nUpper, 10);
  // SetRange packs both limits into 16-bit halves of one argument. 70000 does not fit there, so
  // this pair proves that the 32-bit message is used.
  spin.SetRange32(-5, 70000);
  spin.GetRange32(nLower, nUpper);
  EXPECT_EQ(nLower, -5);
  EXPECT_EQ(nUpper, 70000);
  // 65536 is 0x10000, whose low word is 0; a 16-bit path would read back 0.
  spin.SetPos32(65536);
  EXPECT_EQ(spin.GetPos32(), 65536);
  // UDS_SETBUDDYINT makes the control write its position into the buddy as text.
  spin.SetPos(7);
  EXPECT_EQ(TextOf(edit), L"7");
  // Starts as TRUE so that the FALSE expected below must have been written by GetPos.
  BOOL bError = TRUE;
  EXPECT_EQ(spin.GetPos(&bError), 7);
  EXPECT_FALSE(bError);
  // GetPos takes the position from the buddy's text, and "abc" is no number, which raises the
  // error flag.
  edit.SetWindowText(L"abc");
  spin.GetPos(&bError);
  EXPECT_TRUE(bError);
  // The return value is the previous base, decimal by default.
  EXPECT_EQ(spin.SetBase(16), 10);
  EXPECT_EQ(spin.GetBase(), 16u);
}

TEST_F(ControlsTest, TrackBarRangePositionTicksAndSizes) {
  CTrackBarCtrl slider(Make(TRACKBAR_CLASSW, TBS_AUTOTICKS));
  slider.SetRange(2, 9);
  int nMin = 0, nMax = 0;
  slider.GetRange(nMin, nMax);
  EXPECT_EQ(nMin, 2);
  EXPECT_EQ(nMax, 9);
  slider.SetRangeMin(0);
  // The limits set one at a time travel as full 32-bit values, unlike SetRange above, so 100000
  // and the position 40000 survive.
  slider.SetRangeMax(100000);
  EXPECT_EQ(slider.GetRangeMax(), 100000);
  slider.SetPos(40000);
  EXPECT_EQ(slider.GetPos(), 40000);
  // Shrinks the range to 0 to 100 so the ticks can be counted: a step of 25 puts them at 0, 25,
  // 50, 75 and 100, both ends included, which makes 5.
  slider.SetRangeMax(100);
  slider.SetTicFreq(25);
  EXPECT_EQ(slider.GetNumTics(), 5u);
  EXPECT_EQ(slider.SetLineSize(25), 1) << "the previous line size";
  slider.SetPageSize(100);
  EXPECT_EQ(slider.GetLineSize(), 25);
  EXPECT_EQ(slider.GetPageSize(), 100);
}

TEST_F(ControlsTest, ListAndComboBoxes) {
  CListBox list(Make(L"ListBox", LBS_MULTIPLESEL, 1));
  EXPECT_EQ(list.AddString(L"Alpha"), 0);
  EXPECT_EQ(list.AddString(L"Beta"), 1);
  // Inserting at the front shifts the others, so the order is now Zero, Alpha, Beta and the
  // indexes below follow from that.
  EXPECT_EQ(list.InsertString(0, L"Zero"), 0);
  EXPECT_EQ(list.FindString(-1, L"be"), 2);
  // The search starts after the given index and wraps round to it, so it still finds row 0. Case
  // is ignored, though the whole text must match.
  EXPECT_EQ(list.FindStringExact(0, L"ZERO"), 0);
  wchar_t szText[32] = L"";
  EXPECT_EQ(list.GetText(1, szText), 5);
  EXPECT_STREQ(szText, L"Alpha");
  EXPECT_EQ(list.GetTextLen(2), 4);
  list.SetItemData(1, 77);
  EXPECT_EQ(list.GetItemData(1), 77u);
  // Two separate selections hold only because the list has LBS_MULTIPLESEL; a single-selection
  // list would refuse this message.
  list.SetSel(0);
  list.SetSel(2);
  EXPECT_EQ(list.GetSelCount(), 2);
  int rgSelected[4] = {};
  EXPECT_EQ(list.GetSelItems(4, rgSelected), 2);
  EXPECT_EQ(rgSelected[1], 2);
  // The return value is the number of strings left, not the index deleted.
  EXPECT_EQ(list.DeleteString(0), 2);

  CComboBox combo(Make(L"ComboBox", CBS_DROPDOWNLIST, 2));
  combo.AddString(L"Auto Negotiation");
  combo.AddString(L"10 Mbps Full");
  EXPECT_EQ(combo.SelectString(-1, L"10 MBPS"), 1);
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(combo.GetLBTextLen(0), 16);
  combo.GetLBText(0, szText);
  EXPECT_STREQ(szText, L"Auto Negotiation");
  combo.SetItemData(0, 4);
  EXPECT_EQ(combo.GetItemData(0), 4u);
  EXPECT_EQ(combo.FindStringExact(-1, L"auto negotiation"), 0);
  EXPECT_EQ(combo.SetCurSel(0), 0);
  COMBOBOXINFO info{};
  // The size must be set before the call, or the platform rejects the record.
  info.cbSize = sizeof info;
  ASSERT_TRUE(combo.GetComboBoxInfo(&info));
  // The drop-down part is a list box window of its own, and it holds the combo's two strings.
  EXPECT_EQ(::SendMessageW(info.hwndList, LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(combo.SetDroppedWidth(400), 400);
  EXPECT_EQ(combo.GetDroppedWidth(), 400);
}

TEST_F(ControlsTest, EditAndButton) {
  CEdit edit(Make(L"Edit", 0, 1));
  edit.SetLimitText(5);
  EXPECT_EQ(edit.GetLimitText(), 5u);
  edit.SetWindowText(L"abcd");
  // The end is exclusive: 1 to 3 selects "bc" in "abcd", so replacing it with "XY" gives "aXYd".
  // Its four characters stay within the limit of 5.
  edit.SetSel(1, 3);
  int nStart = 0, nEnd = 0;
  edit.GetSel(nStart, nEnd);
  EXPECT_EQ(nStart, 1);
  EXPECT_EQ(nEnd, 3);
  edit.ReplaceSel(L"XY");
  EXPECT_EQ(TextOf(edit), L"aXYd");
  EXPECT_TRUE(edit.SetReadOnly());
  EXPECT_TRUE(edit.GetStyle() & ES_READONLY);

  CButton box(Make(L"Button", BS_AUTOCHECKBOX, 2));
  box.SetCheck(BST_CHECKED);
  EXPECT_EQ(box.GetCheck(), BST_CHECKED);
  // SetCheck only sets the state, while Click acts like the user's click, on which an auto check
  // box toggles itself.
  box.Click();
  EXPECT_EQ(box.GetCheck(), BST_UNCHECKED);
}

TEST_F(ControlsTest, ListViewItemsTextsDataAndChecks) {
  CListViewCtrl view(Make(WC_LISTVIEWW, LVS_REPORT));
  view.SetExtendedListViewStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  EXPECT_EQ(view.GetExtendedListViewStyle() & (LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT),
            static_cast<DWORD>(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT));
  EXPECT_EQ(view.InsertColumn(0, L"Name", LVCFMT_LEFT, 120), 0);
  EXPECT_EQ(view.InsertColumn(1, L"Value", LVCFMT_LEFT, 60), 1);
  EXPECT_EQ(view.GetColumnWidth(0), 120);
  EXPECT_EQ(view.InsertItem(0, L"Speed"), 0);
  EXPECT_EQ(view.InsertItem(1, L"Duplex"), 1);
  EXPECT_TRUE(view.SetItemText(0, 1, L"1 Gbps"));
  wchar_t szText[16] = L"";
  view.GetItemText(0, 1, szText, 16);
  EXPECT_STREQ(szText, L"1 Gbps");
  EXPECT_TRUE(view.SetItemData(1, 0x1234));
  EXPECT_EQ(view.GetItemData(1), 0x1234u);
  EXPECT_FALSE(view.GetCheckState(1));
  view.SetCheckState(1, TRUE);
  EXPECT_TRUE(view.GetCheckState(1));
  // A check box is a state image: image 1 is the empty box and image 2 the ticked one.
  EXPECT_EQ(view.GetItemState(1, LVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(2)));
  EXPECT_TRUE(view.SelectItem(1));
  EXPECT_EQ(view.GetSelectedIndex(), 1);
  EXPECT_EQ(view.GetSelectedCount(), 1u);
  RECT rcLabel{};
  EXPECT_TRUE(view.GetItemRect(1, &rcLabel, LVIR_LABEL));
  // The middle of the label is used because the check box and the rest of the row give other hit
  // flags.
  POINT pt{(rcLabel.left + rcLabel.right) / 2, (rcLabel.top + rcLabel.bottom) / 2};
  UINT uFlags = 0;
  EXPECT_EQ(view.HitTest(pt, &uFlags), 1);
  EXPECT_TRUE(uFlags & LVHT_ONITEMLABEL);
  EXPECT_GT(view.GetStringWidth(L"abc"), 0);
}

class CTestCheckList : public CCheckListViewCtrlImpl<CTestCheckList> {
 public:
  // The chain hands each message to the base template, whose handlers do the check-list work;
  // without it clicks and keys would get only the plain list view's behaviour.
  BEGIN_MSG_MAP(CTestCheckList)
    CHAIN_MSG_MAP(CCheckListViewCtrlImpl<CTestCheckList>)
  END_MSG_MAP()
};

TEST_F(ControlsTest, ACheckListGivesTheSelectedRowsTheStateOfTheBoxClicked) {
  HWND hList = Make(WC_LISTVIEWW, LVS_REPORT);
  CTestCheckList list;
  ASSERT_TRUE(list.SubclassWindow(hList));
  EXPECT_TRUE(list.GetExtendedListViewStyle() & LVS_EX_CHECKBOXES) << "subclassing sets the check boxes";
  list.InsertColumn(0, L"Option", LVCFMT_LEFT, 150);
  for (const wchar_t* pszRow : {L"a", L"b", L"c"}) list.InsertItem(list.GetItemCount(), pszRow);
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  // Rows 0 and 2 are selected and row 1 is not, so a change can be seen to stop at the selection.
  // Row 2 also gets the focus, which the Space key acts on.
  list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

  RECT rcIcon{};
  list.GetItemRect(0, &rcIcon, LVIR_BOUNDS);
  LVHITTESTINFO hit{};
  // The position of the box depends on the control's metrics, so the loop probes along the row's
  // middle from x = 1 to 39 and stops on the first point that hits it. hit.pt is then the place to
  // click.
  for (hit.pt = POINT{1, (rcIcon.top + rcIcon.bottom) / 2}; hit.pt.x < 40; ++hit.pt.x) {
    list.HitTest(&hit);
    if (hit.flags == LVHT_ONITEMSTATEICON) break;
  }
  ASSERT_EQ(hit.flags, static_cast<UINT>(LVHT_ONITEMSTATEICON)) << "a point on the first row's box";
  // All rows start unticked, so the click ticks row 0 and the selected row 2 takes the same state.
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hit.pt.x, hit.pt.y));
  list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(hit.pt.x, hit.pt.y));
  EXPECT_TRUE(list.GetCheckState(0));
  EXPECT_FALSE(list.GetCheckState(1)) << "not selected";
  EXPECT_TRUE(list.GetCheckState(2)) << "selected with the row clicked";

  // The focused row 2 is ticked at this point, so Space unticks it and row 0 follows.
  list.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_FALSE(list.GetCheckState(2)) << "Space toggles the focused row";
  EXPECT_FALSE(list.GetCheckState(0)) << "and the other selected ones";
  // The list view outlives this local object, so its window procedure has to be given back before
  // the object goes.
  list.UnsubclassWindow();
}

TEST_F(ControlsTest, ToolTipToolsFromTheToolRecord) {
  CStatic icon(Make(L"Static", SS_NOTIFY, 1763, RECT{10, 10, 42, 42}));
  CToolTipCtrl tip;
  ASSERT_NE(tip.Create(parent()), nullptr);
  RECT rcClient;
  icon.GetClientRect(&rcClient);
  // With a rectangle and an id, the tool is identified by its owner window plus 1000. The next
  // call gives neither, which makes the whole window the tool, so the two count separately.
  EXPECT_TRUE(tip.AddTool(icon, L"Results", &rcClient, 1000));
  EXPECT_TRUE(tip.AddTool(icon, L"Whole window"));
  EXPECT_EQ(tip.GetToolCount(), 2);
  wchar_t szText[80] = L"";
  // The record's text pointer is where GetToolInfo writes the tool's text, so the buffer must be
  // there before the call.
  CToolInfo info(0, icon, 1000, nullptr, szText);
  ASSERT_TRUE(tip.GetToolInfo(&info));
  EXPECT_EQ(info.hwnd, icon.m_hWnd);
  EXPECT_EQ(info.rect.right, rcClient.right);
  EXPECT_STREQ(szText, L"Results");
  CToolInfo whole(0, icon, 0, nullptr, szText);
  ASSERT_TRUE(tip.GetToolInfo(&whole));
  EXPECT_EQ(whole.hwnd, parent()) << "a tool without an id is its window, owned by the parent";
  EXPECT_TRUE(whole.uFlags & TTF_IDISHWND);
  tip.Activate(TRUE);
  tip.DestroyWindow();
}

TEST_F(ControlsTest, IpAddressAndImageList) {
  CIPAddressCtrl address(Make(WC_IPADDRESSW, 0, 1084, RECT{10, 10, 170, 32}));
  EXPECT_TRUE(address.IsBlank());
  address.SetAddress(MAKEIPADDRESS(10, 1, 2, 3));
  DWORD dwAddress = 0;
  // GetAddress returns how many of the four fields are filled in; the address itself comes back
  // through the argument.
  EXPECT_EQ(address.GetAddress(dwAddress), 4);
  EXPECT_EQ(dwAddress, static_cast<DWORD>(MAKEIPADDRESS(10, 1, 2, 3)));
  address.SetRange(0, 1, 223);
  address.ClearAddress();
  EXPECT_TRUE(address.IsBlank());

  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 1));
  // One bitmap 32 wide holds two images of 16, so a single Add raises the count to 2 and returns
  // the index of the first, 0.
  HBITMAP hStrip = CreateBitmap(32, 16, 1, 32, nullptr);
  EXPECT_EQ(images.Add(hStrip, RGB(255, 255, 255)), 0);
  // The image list keeps its own copy of the pixels, so the strip can go at once.
  DeleteObject(hStrip);
  EXPECT_EQ(images.GetImageCount(), 2);
  int cx = 0, cy = 0;
  EXPECT_TRUE(images.GetIconSize(cx, cy));
  EXPECT_EQ(cx, 16);
  // Also clears the wrapper's handle, which IsNull then confirms.
  EXPECT_TRUE(images.Destroy());
  EXPECT_TRUE(images.IsNull());
}

TEST_F(ControlsTest, RichEditFormatBackgroundAndText) {
  // Loading this library registers the rich edit window class, so it must come before the control
  // is made and stay loaded until the control is destroyed.
  HMODULE hRichEdit = LoadLibraryW(L"riched32.dll");
  ASSERT_NE(hRichEdit, nullptr);
  {
    CRichEditCtrl status(Make(CRichEditCtrl::GetWndClassName(), ES_MULTILINE, 1034));
    ASSERT_TRUE(status.IsWindow());
    CHARFORMATW cf{};
    // Only the fields named in the mask are applied. Heights are in twips, 20 to a point, so 160
    // is 8 points.
    cf.dwMask = CFM_FACE | CFM_SIZE;
    cf.yHeight = 160;
    wcscpy_s(cf.szFaceName, L"Consolas");
    EXPECT_TRUE(status.SetDefaultCharFormat(cf));
    CHARFORMATW got{};
    status.GetDefaultCharFormat(got);
    EXPECT_EQ(got.yHeight, 160);
    EXPECT_STREQ(got.szFaceName, L"Consolas");
    // Sets a known colour first, because the next call is checked by the previous colour it
    // returns.
    status.SetBackgroundColor(RGB(255, 255, 255));
    EXPECT_EQ(status.SetBackgroundColor(0xCCFFFF), RGB(255, 255, 255));
    status.ReplaceSel(L"DCB");
    EXPECT_EQ(TextOf(status), L"DCB");
    status.SetSel(1, 3);
    LONG nStart = -1, nEnd = -1;
    status.GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, 1);
    EXPECT_EQ(nEnd, 3);
    // Destroyed here rather than in TearDown, since the library with its window procedure is freed
    // right after.
    status.DestroyWindow();
  }
  FreeLibrary(hRichEdit);
}

// An owner-drawn button that draws itself from the reflected WM_DRAWITEM.
class COwnerButton : public CWindowImpl<COwnerButton, CButton>, public COwnerDraw<COwnerButton> {
 public:
  // The alternate map 1 of COwnerDraw handles the reflected form of WM_DRAWITEM, which is what
  // arrives at the button itself; its default map is meant for the parent. Other reflected
  // messages go to the default handler.
  BEGIN_MSG_MAP(COwnerButton)
    CHAIN_MSG_MAP_ALT(COwnerDraw<COwnerButton>, 1)
    DEFAULT_REFLECTION_HANDLER()
  END_MSG_MAP()
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) { m_vDrawn.push_back(lpDrawItemStruct->itemAction); }
  std::vector<UINT> m_vDrawn;
};

class CReflectingParent : public CWindowImpl<CReflectingParent, CWindow, CFrameWinTraits> {
 public:
  // An owner-drawn button sends WM_DRAWITEM to its parent, and the reflection entry in this map
  // sends it back to the button, where DrawItem runs.
  DECLARE_WND_CLASS(L"AtlReflectingParent")
  BEGIN_MSG_MAP(CReflectingParent)
    REFLECT_NOTIFICATIONS()
  END_MSG_MAP()
};

TEST_F(ControlsTest, AnOwnerDrawnButtonDrawsItselfFromTheReflectedMessage) {
  CReflectingParent parentWindow;
  ASSERT_NE(parentWindow.Create(nullptr, CWindow::rcDefault, L"Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE), nullptr);
  HWND hButton = CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 64, 42, parentWindow,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(7)), nullptr, nullptr);
  COwnerButton button;
  ASSERT_TRUE(button.SubclassWindow(hButton));
  // Marks the button for repainting, and UpdateWindow then paints it before returning, so the
  // drawing is recorded by the time it is checked without a message loop.
  button.Invalidate();
  button.UpdateWindow();
  EXPECT_EQ(button.m_vDrawn, std::vector<UINT>{ODA_DRAWENTIRE});
  // Detached first, because destroying the parent takes the button with it. This parent is no
  // child of the fixture's window, so the test must destroy it itself.
  button.UnsubclassWindow();
  parentWindow.DestroyWindow();
}

}  // namespace
