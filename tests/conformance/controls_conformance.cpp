// The controls as the system drives them: the search rules of list boxes and combo
// boxes, the up-down control's buddy and its error flag, the order of UDN_DELTAPOS,
// list-view check states, the IP address control's blank state, and which messages
// tell the parent (the program's own changes never do).
#include <conformance.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

const WCHAR kParentClass[] = L"QorConformance.ControlsParent";

struct Told {
  HWND hControl;
  UINT uMessage;  // WM_COMMAND or WM_NOTIFY
  UINT uCode;
};

class ControlsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_INTERNET_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kParentClass;
    ASSERT_NE(RegisterClassExW(&wc), 0);
  }
  static void TearDownTestSuite() { UnregisterClassW(kParentClass, GetModuleHandleW(nullptr)); }

  void SetUp() override {
    s_pCurrent = this;
    // Hidden: a shown top-level window costs Wine's display driver a wait.
    m_hParent = CreateWindowExW(0, kParentClass, L"Controls", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(m_hParent, nullptr);
  }
  void TearDown() override {
    DestroyWindow(m_hParent);
    s_pCurrent = nullptr;
  }

  HWND Make(const WCHAR* pszClass, DWORD dwStyle, const WCHAR* pszText = L"", int nId = 100,
            RECT rc = {10, 10, 110, 60}) {
    HWND hWnd = CreateWindowExW(0, pszClass, pszText, dwStyle | WS_CHILD | WS_VISIBLE, rc.left, rc.top,
                                rc.right - rc.left, rc.bottom - rc.top, m_hParent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(nId)), GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(hWnd, nullptr) << "class " << testing::PrintToString(std::wstring(pszClass));
    return hWnd;
  }
  std::vector<UINT> Told(HWND hControl, UINT uMessage) const {
    std::vector<UINT> vCodes;
    for (const auto& told : m_vTold)
      if (told.hControl == hControl && told.uMessage == uMessage) vCodes.push_back(told.uCode);
    return vCodes;
  }
  std::vector<UINT> Commands(HWND hControl) const { return Told(hControl, WM_COMMAND); }
  std::vector<UINT> Notices(HWND hControl) const { return Told(hControl, WM_NOTIFY); }

  HWND m_hParent = nullptr;
  std::vector<::Told> m_vTold;
  std::vector<UINT> m_vOrder;  // WM_COMMAND, WM_NOTIFY and the scroll messages, in order
  std::function<LRESULT(NMHDR*)> m_fnOnNotify;

 private:
  static LRESULT CALLBACK ParentProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    ControlsTest* pTest = s_pCurrent;
    if (pTest && (uMsg == WM_COMMAND || uMsg == WM_HSCROLL || uMsg == WM_VSCROLL)) pTest->m_vOrder.push_back(uMsg);
    if (pTest && uMsg == WM_COMMAND && lParam) {
      pTest->m_vTold.push_back({reinterpret_cast<HWND>(lParam), WM_COMMAND, HIWORD(wParam)});
      return 0;
    }
    if (pTest && uMsg == WM_NOTIFY) {
      auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
      pTest->m_vOrder.push_back(uMsg);
      pTest->m_vTold.push_back({pHeader->hwndFrom, WM_NOTIFY, pHeader->code});
      return pTest->m_fnOnNotify ? pTest->m_fnOnNotify(pHeader) : 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
  }

  static ControlsTest* s_pCurrent;
};

ControlsTest* ControlsTest::s_pCurrent = nullptr;

std::wstring TextOf(HWND hWnd) {
  WCHAR szText[128] = L"";
  GetWindowTextW(hWnd, szText, 128);
  return szText;
}

LPARAM Str(const WCHAR* pszText) { return reinterpret_cast<LPARAM>(pszText); }

// ---------------------------------------------------------------------------
// Search rules of list boxes and combo boxes.

TEST_F(ControlsTest, ListBoxSearchesIgnoreCaseAndGoRoundFromTheItemAfterTheStart) {
  struct Case {
    UINT uMsg;
    WPARAM wStart;
    const WCHAR* pszText;
    LRESULT lFound;
  };
  const Case cases[] = {
      {LB_FINDSTRING, static_cast<WPARAM>(-1), L"ap", 0},
      {LB_FINDSTRING, static_cast<WPARAM>(-1), L"APR", 1},
      {LB_FINDSTRING, 0, L"ap", 1},
      {LB_FINDSTRING, 1, L"ap", 3},
      {LB_FINDSTRING, 3, L"ap", 0},
      {LB_FINDSTRING, static_cast<WPARAM>(-1), L"pple", LB_ERR},
      {LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), L"APPLE", 0},
      {LB_FINDSTRINGEXACT, 0, L"apple", 0},
      {LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), L"appl", LB_ERR},
  };
  HWND hList = Make(L"ListBox", 0);
  for (const WCHAR* pszItem : {L"Apple", L"apricot", L"Banana", L"apple pie", L"Cherry"})
    SendMessageW(hList, LB_ADDSTRING, 0, Str(pszItem));
  for (const Case& c : cases)
    EXPECT_EQ(SendMessageW(hList, c.uMsg, c.wStart, Str(c.pszText)), c.lFound)
        << "message " << c.uMsg << " from " << static_cast<int>(c.wStart) << " for "
        << testing::PrintToString(std::wstring(c.pszText));
}

TEST_F(ControlsTest, ComboBoxSelectStringTakesTheFirstItemThatBeginsWithTheTextIgnoringCase) {
  struct Case {
    WPARAM wStart;
    const WCHAR* pszText;
    LRESULT lFound;
    const WCHAR* pszShown;
  };
  const Case cases[] = {
      {static_cast<WPARAM>(-1), L"AUTO", 0, L"Auto Negotiation"},
      {0, L"auto", 2, L"auto detect"},
      {static_cast<WPARAM>(-1), L"10 mbps", 1, L"10 Mbps Full"},
      {static_cast<WPARAM>(-1), L"Full", CB_ERR, L"10 Mbps Full"},
  };
  HWND hCombo = Make(L"ComboBox", CBS_DROPDOWNLIST, L"", 100, RECT{10, 10, 110, 110});
  for (const WCHAR* pszItem : {L"Auto Negotiation", L"10 Mbps Full", L"auto detect"})
    SendMessageW(hCombo, CB_ADDSTRING, 0, Str(pszItem));
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessageW(hCombo, CB_SELECTSTRING, c.wStart, Str(c.pszText)), c.lFound)
        << testing::PrintToString(std::wstring(c.pszText));
    EXPECT_EQ(TextOf(hCombo), c.pszShown) << "a failed search keeps the selection";
  }
  EXPECT_TRUE(Commands(hCombo).empty()) << "the program's selection is not told";
}

// ---------------------------------------------------------------------------
// The up-down control's buddy.

TEST_F(ControlsTest, AnUpDownWritesItsPositionIntoItsBuddyAndFlagsATextThatIsNoNumber) {
  HWND hEdit = Make(L"Edit", 0, L"", 10, RECT{10, 10, 70, 30});
  HWND hSpin = Make(UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_ARROWKEYS, L"", 11, RECT{70, 10, 86, 30});
  SendMessageW(hSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hEdit), 0);
  SendMessageW(hSpin, UDM_SETRANGE32, 0, 100);
  m_vTold.clear();
  SendMessageW(hSpin, UDM_SETPOS32, 0, 42);
  EXPECT_EQ(TextOf(hEdit), L"42");
  EXPECT_EQ(Commands(hEdit), (std::vector<UINT>{EN_UPDATE, EN_CHANGE})) << "the buddy tells of its new text";
  EXPECT_EQ(SendMessageW(hSpin, UDM_GETPOS, 0, 0), MAKELONG(42, 0));

  SetWindowTextW(hEdit, L"abc");
  LRESULT lPos = SendMessageW(hSpin, UDM_GETPOS, 0, 0);
  EXPECT_NE(HIWORD(lPos), 0) << "the error flag";
  EXPECT_EQ(LOWORD(lPos), 42) << "the position stays";
  BOOL fError = FALSE;
  EXPECT_EQ(SendMessageW(hSpin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&fError)), 42);
  EXPECT_TRUE(fError);
  SetWindowTextW(hEdit, L"7");
  EXPECT_EQ(SendMessageW(hSpin, UDM_GETPOS, 0, 0), MAKELONG(7, 0)) << "read back from the buddy";
}

TEST_F(ControlsTest, AnUpDownAsksItsParentBeforeTheMoveAndScrollsAfterIt) {
  HWND hEdit = Make(L"Edit", 0, L"", 10, RECT{10, 10, 70, 30});
  HWND hSpin = Make(UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_ARROWKEYS, L"", 11, RECT{70, 10, 86, 30});
  SendMessageW(hSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hEdit), 0);
  SendMessageW(hSpin, UDM_SETRANGE32, 0, 10);
  SendMessageW(hSpin, UDM_SETPOS32, 0, 3);
  std::vector<std::pair<int, int>> vAsked;
  std::wstring wsShownWhenAsked;
  m_fnOnNotify = [&](NMHDR* pHeader) -> LRESULT {
    if (pHeader->code == UDN_DELTAPOS) {
      auto* pUpDown = reinterpret_cast<NMUPDOWN*>(pHeader);
      vAsked.emplace_back(pUpDown->iPos, pUpDown->iDelta);
      wsShownWhenAsked = TextOf(hEdit);
    }
    return 0;
  };
  m_vOrder.clear();
  SendMessageW(hSpin, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(vAsked, (std::vector<std::pair<int, int>>{{3, 1}}));
  EXPECT_EQ(wsShownWhenAsked, L"3") << "asked before the move";
  EXPECT_EQ(TextOf(hEdit), L"4");
  std::vector<UINT> vOrder;
  for (UINT uMsg : m_vOrder)
    if (vOrder.empty() || vOrder.back() != uMsg) vOrder.push_back(uMsg);
  EXPECT_EQ(vOrder, (std::vector<UINT>{WM_NOTIFY, WM_COMMAND, WM_VSCROLL}));

  m_fnOnNotify = [](NMHDR* pHeader) -> LRESULT { return pHeader->code == UDN_DELTAPOS; };
  SendMessageW(hSpin, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(SendMessageW(hSpin, UDM_GETPOS32, 0, 0), 4) << "a refused move";
  EXPECT_EQ(TextOf(hEdit), L"4");
  m_fnOnNotify = nullptr;
}

// ---------------------------------------------------------------------------
// Which messages tell the parent.

TEST_F(ControlsTest, TheProgramsChangesAreNotToldTheUsersAre) {
  struct Case {
    const char* pszName;
    const WCHAR* pszClass;
    DWORD dwStyle;
    std::function<void(HWND)> fnAct;
    std::vector<UINT> vTold;
  };
  const Case cases[] = {
      {"BM_SETCHECK", L"Button", BS_AUTOCHECKBOX, [](HWND h) { SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0); }, {}},
      {"BM_CLICK", L"Button", BS_AUTOCHECKBOX, [](HWND h) { SendMessageW(h, BM_CLICK, 0, 0); }, {BN_CLICKED}},
      {"LB_SETCURSEL", L"ListBox", LBS_NOTIFY, [](HWND h) { SendMessageW(h, LB_SETCURSEL, 1, 0); }, {}},
      {"LB_SELECTSTRING", L"ListBox", LBS_NOTIFY, [](HWND h) { SendMessageW(h, LB_SELECTSTRING, -1, Str(L"b")); },
       {}},
      {"CB_SETCURSEL", L"ComboBox", CBS_DROPDOWNLIST, [](HWND h) { SendMessageW(h, CB_SETCURSEL, 1, 0); }, {}},
      {"CB_SELECTSTRING", L"ComboBox", CBS_DROPDOWNLIST,
       [](HWND h) { SendMessageW(h, CB_SELECTSTRING, -1, Str(L"b")); }, {}},
      {"CB_SHOWDROPDOWN", L"ComboBox", CBS_DROPDOWNLIST,
       [](HWND h) {
         SendMessageW(h, CB_SHOWDROPDOWN, TRUE, 0);
         SendMessageW(h, CB_SHOWDROPDOWN, FALSE, 0);
       },
       {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {"WM_SETTEXT of an edit", L"Edit", 0, [](HWND h) { SetWindowTextW(h, L"new"); }, {EN_UPDATE, EN_CHANGE}},
      {"EM_REPLACESEL", L"Edit", 0, [](HWND h) { SendMessageW(h, EM_REPLACESEL, FALSE, Str(L"x")); },
       {EN_UPDATE, EN_CHANGE}},
      {"EM_REPLACESEL past the limit", L"Edit", 0,
       [](HWND h) {
         SendMessageW(h, EM_LIMITTEXT, 2, 0);
         SendMessageW(h, EM_REPLACESEL, FALSE, Str(L"xyz"));
       },
       {EN_MAXTEXT, EN_UPDATE, EN_CHANGE}},
      {"UDM_SETPOS", UPDOWN_CLASSW, 0, [](HWND h) { SendMessageW(h, UDM_SETPOS, 0, 5); }, {}},
  };
  for (const Case& c : cases) {
    HWND hControl = Make(c.pszClass, c.dwStyle, L"", 100, RECT{10, 10, 110, 110});
    for (const WCHAR* pszItem : {L"a", L"b"}) {
      if (c.pszClass == std::wstring(L"ListBox")) SendMessageW(hControl, LB_ADDSTRING, 0, Str(pszItem));
      if (c.pszClass == std::wstring(L"ComboBox")) SendMessageW(hControl, CB_ADDSTRING, 0, Str(pszItem));
    }
    m_vTold.clear();
    c.fnAct(hControl);
    EXPECT_EQ(Commands(hControl), c.vTold) << c.pszName;
    EXPECT_TRUE(Notices(hControl).empty()) << c.pszName;
    DestroyWindow(hControl);
  }
}

TEST_F(ControlsTest, AMultiLineEditDoesNotTellOfTextSetByTheProgram) {
  HWND hEdit = Make(L"Edit", ES_MULTILINE);
  m_vTold.clear();
  SetWindowTextW(hEdit, L"one\r\ntwo");
  std::vector<UINT> vCodes = Commands(hEdit);
  EXPECT_EQ(std::count(vCodes.begin(), vCodes.end(), static_cast<UINT>(EN_CHANGE)), 0);
  EXPECT_EQ(SendMessageW(hEdit, EM_GETLINECOUNT, 0, 0), 2);
}

// ---------------------------------------------------------------------------
// List views and their check boxes.

TEST_F(ControlsTest, ListViewCheckStatesRoundTripAsStateImagesAndAVetoKeepsTheState) {
  HWND hList = Make(WC_LISTVIEWW, LVS_REPORT, L"", 100, RECT{10, 10, 210, 110});
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = const_cast<LPWSTR>(L"Option");
  column.cx = 150;
  ListView_InsertColumn(hList, 0, &column);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.pszText = const_cast<LPWSTR>(L"one");
  ListView_InsertItem(hList, &item);
  m_vTold.clear();
  ListView_SetExtendedListViewStyleEx(hList, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  EXPECT_EQ(ListView_GetItemState(hList, 0, LVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(1)))
      << "an item gets a clear box";
  EXPECT_EQ(Notices(hList), (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
  item.iItem = 1;
  item.pszText = const_cast<LPWSTR>(L"two");
  m_vTold.clear();
  EXPECT_EQ(ListView_InsertItem(hList, &item), 1);
  EXPECT_EQ(Notices(hList), std::vector<UINT>{LVN_INSERTITEM}) << "an insertion is told once";
  EXPECT_EQ(ListView_GetCheckState(hList, 1), 0u);

  struct Case {
    BOOL fCheck;
    UINT uImage;
  };
  for (const Case& c : {Case{TRUE, 2}, Case{FALSE, 1}, Case{TRUE, 2}}) {
    ListView_SetCheckState(hList, 1, c.fCheck);
    EXPECT_EQ(ListView_GetCheckState(hList, 1), c.fCheck ? 1u : 0u);
    EXPECT_EQ(ListView_GetItemState(hList, 1, LVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(c.uImage)));
  }
  m_fnOnNotify = [](NMHDR* pHeader) -> LRESULT { return pHeader->code == LVN_ITEMCHANGING; };
  m_vTold.clear();
  ListView_SetCheckState(hList, 1, FALSE);
  EXPECT_EQ(ListView_GetCheckState(hList, 1), 1u) << "vetoed";
  EXPECT_EQ(Notices(hList), std::vector<UINT>{LVN_ITEMCHANGING});
  m_fnOnNotify = nullptr;
}

// ---------------------------------------------------------------------------
// The IP address control.

TEST_F(ControlsTest, AnIpAddressIsBlankUntilAFieldHoldsANumber) {
  HWND hAddress = Make(WC_IPADDRESSW, 0, L"", 1084, RECT{10, 10, 170, 32});
  EXPECT_NE(SendMessageW(hAddress, IPM_ISBLANK, 0, 0), 0);
  DWORD dwAddress = 0xFFFFFFFF;
  EXPECT_EQ(SendMessageW(hAddress, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&dwAddress)), 0);
  EXPECT_EQ(dwAddress, 0u);
  SendMessageW(hAddress, IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 0, 1));
  EXPECT_EQ(SendMessageW(hAddress, IPM_ISBLANK, 0, 0), 0);
  EXPECT_EQ(SendMessageW(hAddress, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&dwAddress)), 4);
  EXPECT_EQ(dwAddress, static_cast<DWORD>(MAKEIPADDRESS(192, 168, 0, 1)));
  EXPECT_EQ(TextOf(hAddress), L"192.168.0.1");
  EXPECT_TRUE(SendMessageW(hAddress, IPM_SETRANGE, 0, MAKEIPRANGE(1, 223)));
  SendMessageW(hAddress, IPM_CLEARADDRESS, 0, 0);
  EXPECT_NE(SendMessageW(hAddress, IPM_ISBLANK, 0, 0), 0);
}

// ---------------------------------------------------------------------------
// Trackbars.

TEST_F(ControlsTest, TrackbarKeysMoveTheThumbAndScrollTheParent) {
  struct Case {
    WPARAM wKey;
    LONG lFrom;
    LONG lTo;
    WORD wCode;
  };
  const Case cases[] = {
      {VK_RIGHT, 50, 53, TB_LINEDOWN}, {VK_LEFT, 50, 47, TB_LINEUP}, {VK_NEXT, 50, 62, TB_PAGEDOWN},
      {VK_PRIOR, 50, 38, TB_PAGEUP},   {VK_HOME, 50, 0, TB_TOP},     {VK_END, 50, 100, TB_BOTTOM},
  };
  HWND hBar = Make(TRACKBAR_CLASSW, 0, L"", 100, RECT{10, 10, 210, 40});
  SendMessageW(hBar, TBM_SETRANGE, TRUE, MAKELONG(0, 100));
  SendMessageW(hBar, TBM_SETLINESIZE, 0, 3);
  SendMessageW(hBar, TBM_SETPAGESIZE, 0, 12);
  for (const Case& c : cases) {
    SendMessageW(hBar, TBM_SETPOS, TRUE, c.lFrom);
    m_vOrder.clear();
    SendMessageW(hBar, WM_KEYDOWN, c.wKey, 0);
    EXPECT_EQ(SendMessageW(hBar, TBM_GETPOS, 0, 0), c.lTo) << "key " << c.wKey;
    EXPECT_EQ(m_vOrder, std::vector<UINT>{WM_HSCROLL}) << "key " << c.wKey;
  }
  m_vOrder.clear();
  SendMessageW(hBar, TBM_SETPOS, TRUE, 20);
  EXPECT_TRUE(m_vOrder.empty()) << "the program's position is not told";
}

}  // namespace
