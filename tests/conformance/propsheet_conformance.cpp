// Property sheets as the system's pages and its helper thread rely on them: a modeless
// sheet of two pages of a resource module, each page made when first shown; the
// notifications on a change of page and on Apply, OK and Cancel, in their order; a
// refused apply that keeps the page; a page removed by index and tabs renamed through
// the sheet's tab control; and the tab control's selection.
#include <conformance.h>

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The sheet's Apply button.
constexpr int kApplyButton = 0x3021;

// The pages' dialog procedure and callback append here while the sheet runs, and Take empties it.
// A case calls Take first to drop what opening the sheet wrote, then compares what one action
// adds.
std::vector<std::string> gLog;
// What each of the two pages answers, by notification.
LRESULT gKillActive[2];
// PSNRET_NOERROR is zero, so the value SetUp stores accepts the apply. The index is the page
// number; just two pages have answers, so a third page must not be sent a notification that looks
// one up.
LRESULT gApply[2];
LRESULT gQueryCancel[2];

// Entries read "page:what", such as "1:KILLACTIVE", so one log keeps the order across pages.
void Write(LPARAM nPage, const std::string& sWhat) { gLog.push_back(std::to_string(nPage) + ":" + sWhat); }

// The zero for other notifications lets them proceed: for PSN_SETACTIVE it accepts the activation.
LRESULT Answer(UINT uCode, int nPage) {
  switch (uCode) {
    case PSN_KILLACTIVE: return gKillActive[nPage];
    case PSN_APPLY: return gApply[nPage];
    case PSN_QUERYCANCEL: return gQueryCancel[nPage];
    default: return 0;
  }
}

// An empty name marks a notification the log leaves out, and PageProc then treats it as unhandled.
std::string CodeName(UINT uCode) {
  switch (uCode) {
    case PSN_SETACTIVE: return "SETACTIVE";
    case PSN_KILLACTIVE: return "KILLACTIVE";
    case PSN_APPLY: return "APPLY";
    case PSN_RESET: return "RESET";
    case PSN_QUERYCANCEL: return "QUERYCANCEL";
    default: return "";
  }
}

// Each page's dialog runs this same procedure. The page number arrives with WM_INITDIALOG and is
// kept in DWLP_USER, from where the later messages read it.
INT_PTR CALLBACK PageProc(HWND hWnd, UINT uMsg, WPARAM /*wParam*/, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG: {
      // For a property page the lParam of WM_INITDIALOG points to the page's PROPSHEETPAGEW, whose
      // own lParam is the number Page stored.
      LPARAM nPage = reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam;
      SetWindowLongPtrW(hWnd, DWLP_USER, nPage);
      Write(nPage, "INITDIALOG");
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* pNotice = reinterpret_cast<const PSHNOTIFY*>(lParam);
      std::string sName = CodeName(pNotice->hdr.code);
      // Takes notifications from the sheet alone, not from controls on the page. The test comes
      // before pNotice->lParam is read, because another sender's structure may be no PSHNOTIFY and
      // end after its header.
      if (sName.empty() || pNotice->hdr.hwndFrom != GetParent(hWnd)) return FALSE;
      auto nPage = static_cast<int>(GetWindowLongPtrW(hWnd, DWLP_USER));
      // The lParam is non-zero for PSN_APPLY when OK was pressed and zero for Apply, so the log
      // reads "0:APPLY(1)" or "0:APPLY".
      Write(nPage, sName + (pNotice->lParam ? "(1)" : ""));
      // A dialog procedure can't return a notification's result directly: it goes into
      // DWLP_MSGRESULT, and TRUE says that it is there. Returning the answer itself would lose a
      // refusal.
      SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, Answer(pNotice->hdr.code, nPage));
      return TRUE;
    }
    case WM_DESTROY: Write(GetWindowLongPtrW(hWnd, DWLP_USER), "DESTROY"); return FALSE;
    default: return FALSE;
  }
}

// Called for pages made with PSP_USECALLBACK. A non-zero return to PSPCB_CREATE lets the page be
// made; zero would prevent it. The result is ignored for the other two messages.
UINT CALLBACK PageCallback(HWND /*hWnd*/, UINT uMsg, LPPROPSHEETPAGEW pPage) {
  const char* pszWhat = uMsg == PSPCB_ADDREF ? "ADDREF" : uMsg == PSPCB_CREATE ? "CREATE" : "RELEASE";
  Write(pPage->lParam, std::string("callback ") + pszWhat);
  return 1;
}

class PropertySheets : public testing::Test {
 protected:
  void SetUp() override {
    std::wstring wsPath = conformance::ProgramFolder() + L"conformance_propsheet.dll";
    m_hModule = LoadLibraryExW(wsPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m_hModule, nullptr);
    gLog.clear();
    for (int i = 0; i < 2; ++i) gKillActive[i] = gApply[i] = gQueryCancel[i] = 0;
  }
  // The test framework calls this even when SetUp failed, hence the null checks; IsWindow covers a
  // case that destroyed the sheet itself. The sheet goes before the module that holds its
  // templates.
  void TearDown() override {
    if (m_hSheet && IsWindow(m_hSheet)) DestroyWindow(m_hSheet);
    if (m_hModule) FreeLibrary(m_hModule);
  }

  // The template comes from the module loaded as a data file, while the procedure and the callback
  // are the program's. pfnCallback is set in any case but takes effect only with PSP_USECALLBACK
  // in dwFlags.
  HPROPSHEETPAGE Page(int nPage, WORD wTemplate, DWORD dwFlags = 0) {
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    psp.dwFlags = dwFlags;
    psp.hInstance = m_hModule;
    psp.pszTemplate = MAKEINTRESOURCEW(wTemplate);
    psp.pfnDlgProc = PageProc;
    psp.lParam = nPage;
    psp.pfnCallback = PageCallback;
    return CreatePropertySheetPageW(&psp);
  }

  // The pages "General" and "Advanced" (and a third "General" when asked for), shown by
  // a modeless sheet.
  bool Open(DWORD dwPageFlags = 0, DWORD dwThirdFlags = 0) {
    // Braced elements are evaluated in order, so page 0 is created, and its callback told, before
    // page 1. The null keeps room for the third page.
    HPROPSHEETPAGE rgPages[] = {Page(0, 101, dwPageFlags), Page(1, 102, dwPageFlags), nullptr};
    UINT cPages = 2;
    // Zero flags mean no third page, so one can be had only with some flag set. It reuses template
    // 101 and takes the count from 2 to 3.
    if (dwThirdFlags) rgPages[cPages++] = Page(2, 101, dwThirdFlags);
    PROPSHEETHEADERW psh{};
    psh.dwSize = sizeof psh;
    // Makes PropertySheetW return the sheet's window at once. Without it the call would run its
    // own message loop until the sheet closed, and its result would be no window handle.
    psh.dwFlags = PSH_MODELESS;
    psh.hInstance = m_hModule;
    psh.pszCaption = L"Conformance Properties";
    psh.nPages = cPages;
    psh.phpage = rgPages;
    m_hSheet = reinterpret_cast<HWND>(PropertySheetW(&psh));
    return m_hSheet != nullptr;
  }

  HWND Tab() const { return reinterpret_cast<HWND>(SendMessageW(m_hSheet, PSM_GETTABCONTROL, 0, 0)); }
  // Gives null once OK or Cancel has ended the sheet, which is how the cases see that it wants to
  // close; the window itself exists until it is destroyed.
  HWND Current() const { return reinterpret_cast<HWND>(SendMessageW(m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  bool ApplyEnabled() const { return IsWindowEnabled(GetDlgItem(m_hSheet, kApplyButton)) != FALSE; }

  // Read from the control and not from the pages, so a text changed with TCM_SETITEMW shows up
  // here.
  std::vector<std::wstring> TabTexts() const {
    std::vector<std::wstring> vTexts;
    HWND hTab = Tab();
    auto cItems = static_cast<int>(SendMessageW(hTab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < cItems; ++i) {
      WCHAR szText[260] = L"";
      TCITEMW tci{};
      tci.mask = TCIF_TEXT;
      tci.pszText = szText;
      tci.cchTextMax = 260;
      EXPECT_TRUE(SendMessageW(hTab, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&tci))) << i;
      vTexts.emplace_back(szText);
    }
    return vTexts;
  }

  // A click on a tab, where the tab control shows it.
  void ClickTab(int nTab) {
    // The rectangle is in the tab control's client coordinates, as mouse messages expect, so its
    // middle serves as it is: left 0, right 60, top 0 and bottom 20 give the point (30, 10).
    RECT rc{};
    ASSERT_TRUE(SendMessageW(Tab(), TCM_GETITEMRECT, nTab, reinterpret_cast<LPARAM>(&rc)));
    LPARAM lPoint = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    SendMessageW(Tab(), WM_LBUTTONDOWN, 0, lPoint);
    SendMessageW(Tab(), WM_LBUTTONUP, 0, lPoint);
  }

  void Press(WPARAM nButton) { SendMessageW(m_hSheet, PSM_PRESSBUTTON, nButton, 0); }

  std::vector<std::string> Take() {
    std::vector<std::string> vLog;
    vLog.swap(gLog);
    return vLog;
  }

  HMODULE m_hModule = nullptr;
  HWND m_hSheet = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(PropertySheets, SheetMakesOnlyTheStartPageAndHasATabForEach) {
  ASSERT_TRUE(Open(PSP_USECALLBACK));
  // Page 1 is announced to its callback but has no CREATE or INITDIALOG, since it has not been
  // shown yet.
  EXPECT_EQ(Take(), (Log{"0:callback ADDREF", "1:callback ADDREF", "0:callback CREATE", "0:INITDIALOG",
                         "0:SETACTIVE"}));
  WCHAR szClass[32] = L"";
  GetClassNameW(m_hSheet, szClass, 32);
  EXPECT_STREQ(szClass, L"#32770");
  GetClassNameW(Tab(), szClass, 32);
  EXPECT_STREQ(szClass, L"SysTabControl32");
  EXPECT_EQ(TabTexts(), (std::vector<std::wstring>{L"General", L"Advanced"}));
  EXPECT_NE(Current(), nullptr);
  EXPECT_EQ(GetParent(Current()), m_hSheet);
  EXPECT_FALSE(ApplyEnabled());
  for (int nId : {IDOK, IDCANCEL}) EXPECT_NE(GetDlgItem(m_hSheet, nId), nullptr) << nId;

  DestroyWindow(m_hSheet);
  // Page 1 never had a window, so it is released without a DESTROY.
  EXPECT_EQ(Take(), (Log{"0:DESTROY", "0:callback RELEASE", "1:callback RELEASE"}));
}

TEST_F(PropertySheets, ChangingPagesAsksThePageShownFirst) {
  ASSERT_TRUE(Open());
  HWND hFirst = Current();
  Take();
  ClickTab(1);
  EXPECT_EQ(Take(), (Log{"0:KILLACTIVE", "1:INITDIALOG", "1:SETACTIVE"}));
  EXPECT_NE(Current(), hFirst);
  EXPECT_TRUE(IsWindowVisible(Current()));
  EXPECT_FALSE(IsWindowVisible(hFirst));

  // TRUE refuses to let the page go: the click ends after KILLACTIVE, with no SETACTIVE for page
  // 0.
  gKillActive[1] = TRUE;
  ClickTab(0);
  EXPECT_EQ(Take(), (Log{"1:KILLACTIVE"}));
  EXPECT_EQ(SendMessageW(Tab(), TCM_GETCURSEL, 0, 0), 1) << "the page would not be left";

  gKillActive[1] = FALSE;
  EXPECT_TRUE(SendMessageW(m_hSheet, PSM_SETCURSEL, 0, 0));
  // Page 0 has no second INITDIALOG, because its window was kept hidden when page 1 was shown.
  EXPECT_EQ(Take(), (Log{"1:KILLACTIVE", "0:SETACTIVE"}));
  EXPECT_EQ(Current(), hFirst);
}

TEST_F(PropertySheets, ApplyAsksThePageShownThenEveryPageMade) {
  ASSERT_TRUE(Open());
  // Makes page 1; otherwise only page 0 would exist and be asked to apply.
  ClickTab(1);
  // Tells the sheet that the page has unsaved changes, which enables the Apply button.
  SendMessageW(m_hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(Current()), 0);
  EXPECT_TRUE(ApplyEnabled());
  Take();
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(Take(), (Log{"1:KILLACTIVE", "0:APPLY", "1:APPLY", "1:SETACTIVE"}));
  EXPECT_FALSE(ApplyEnabled());
  EXPECT_NE(Current(), nullptr) << "Apply keeps the sheet open";
}

TEST_F(PropertySheets, RefusedApplyKeepsThePageShown) {
  ASSERT_TRUE(Open());
  ClickTab(1);
  HWND hShown = Current();
  // Page 0 refuses while page 1 is shown, so a sheet that jumped to the refusing page would be
  // noticed.
  gApply[0] = PSNRET_INVALID_NOCHANGEPAGE;
  Take();
  Press(PSBTN_OK);
  EXPECT_EQ(Take(), (Log{"1:KILLACTIVE", "0:APPLY(1)"})) << "the pages after the refusing one are not asked";
  EXPECT_EQ(Current(), hShown);
}

TEST_F(PropertySheets, InvalidApplyShowsTheRefusingPage) {
  ASSERT_TRUE(Open());
  // Page 1 has to be made before it can refuse. The case then goes back to page 0, so that the
  // sheet has to switch pages to show it.
  ClickTab(1);
  HWND hRefusing = Current();
  ClickTab(0);
  gApply[1] = PSNRET_INVALID;
  Take();
  Press(PSBTN_OK);
  Log vLog = Take();
  ASSERT_GE(vLog.size(), 3u);
  // Only the first three entries are fixed; what the switch to the refusing page logs after them
  // is left open.
  EXPECT_EQ(Log(vLog.begin(), vLog.begin() + 3), (Log{"0:KILLACTIVE", "0:APPLY(1)", "1:APPLY(1)"}));
  EXPECT_EQ(Current(), hRefusing);
}

TEST_F(PropertySheets, OkAppliesWithItsFlagAndClosesTheSheet) {
  ASSERT_TRUE(Open());
  ClickTab(1);
  Take();
  Press(PSBTN_OK);
  EXPECT_EQ(Take(), (Log{"1:KILLACTIVE", "0:APPLY(1)", "1:APPLY(1)"}));
  EXPECT_EQ(Current(), nullptr) << "the sheet's loop then destroys it";
}

TEST_F(PropertySheets, CancelAsksThePageShownThenResetsEveryPage) {
  ASSERT_TRUE(Open());
  ClickTab(1);
  // TRUE refuses the cancel, so no page is reset and the sheet stays. Set back to FALSE, the same
  // button goes through.
  gQueryCancel[1] = TRUE;
  Take();
  Press(PSBTN_CANCEL);
  EXPECT_EQ(Take(), (Log{"1:QUERYCANCEL"}));
  EXPECT_NE(Current(), nullptr);
  gQueryCancel[1] = FALSE;
  Press(PSBTN_CANCEL);
  EXPECT_EQ(Take(), (Log{"1:QUERYCANCEL", "0:RESET", "1:RESET"}));
  EXPECT_EQ(Current(), nullptr);
}

TEST_F(PropertySheets, PageRemovedByIndexAndTabsRenamed) {
  ASSERT_TRUE(Open(PSP_USECALLBACK));
  Take();
  SendMessageW(m_hSheet, PSM_REMOVEPAGE, 1, 0);
  EXPECT_EQ(Take(), (Log{"1:callback RELEASE"}));
  EXPECT_EQ(TabTexts(), (std::vector<std::wstring>{L"General"}));

  TCITEMW tci{};
  tci.mask = TCIF_TEXT;
  tci.pszText = const_cast<LPWSTR>(L"Link");
  EXPECT_TRUE(SendMessageW(Tab(), TCM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tci)));
  EXPECT_EQ(TabTexts(), (std::vector<std::wstring>{L"Link"}));
}

TEST_F(PropertySheets, RemovingThePageShownShowsThePreviousOne) {
  // The third page stands behind the removed one, so showing page 0 afterwards is a choice of the
  // previous page over the next.
  ASSERT_TRUE(Open(PSP_USECALLBACK, PSP_USECALLBACK));
  HWND hFirst = Current();
  ClickTab(1);
  Take();
  SendMessageW(m_hSheet, PSM_REMOVEPAGE, 1, 0);
  EXPECT_EQ(Take(), (Log{"0:SETACTIVE", "1:DESTROY", "1:callback RELEASE"})) << "the removed page is not asked";
  EXPECT_EQ(Current(), hFirst);
  EXPECT_EQ(SendMessageW(Tab(), TCM_GETCURSEL, 0, 0), 0);
}

TEST_F(PropertySheets, PrematurePageIsMadeWithTheSheet) {
  SKIP_ON_WINE("PSP_PREMATURE pages are made only when first shown");
  ASSERT_TRUE(Open(0, PSP_PREMATURE));
  Log vLog = Take();
  // Searched for and not compared in order, since just the making of page 2, which is not the page
  // shown, matters.
  EXPECT_NE(std::find(vLog.begin(), vLog.end(), "2:INITDIALOG"), vLog.end());
}

class TabControl : public testing::Test {
 protected:
  void SetUp() override {
    m_hTab = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_hTab, nullptr);
  }
  void TearDown() override { DestroyWindow(m_hTab); }

  // Returns the index the tab received, which can differ from nIndex: with two tabs present,
  // inserting at 9 appends at 2.
  LRESULT Insert(int nIndex, const WCHAR* pszText) {
    TCITEMW tci{};
    tci.mask = TCIF_TEXT;
    tci.pszText = const_cast<LPWSTR>(pszText);
    return SendMessageW(m_hTab, TCM_INSERTITEMW, nIndex, reinterpret_cast<LPARAM>(&tci));
  }
  LRESULT Selected() const { return SendMessageW(m_hTab, TCM_GETCURSEL, 0, 0); }

  HWND m_hTab = nullptr;
};

TEST_F(TabControl, SelectionFollowsInsertsAndDeletes) {
  EXPECT_EQ(Selected(), -1);
  EXPECT_EQ(Insert(0, L"B"), 0);
  EXPECT_EQ(Selected(), 0) << "the first tab is selected";
  // A goes in at 0 and pushes B, still selected, from 0 to 1.
  EXPECT_EQ(Insert(0, L"A"), 0);
  EXPECT_EQ(Selected(), 1) << "a tab before the selection moves it";
  EXPECT_EQ(Insert(9, L"C"), 2);
  EXPECT_EQ(SendMessageW(m_hTab, TCM_SETCURSEL, 2, 0), 1) << "the previous selection";
  // An index past the last tab fails and leaves the selection at 2.
  EXPECT_EQ(SendMessageW(m_hTab, TCM_SETCURSEL, 5, 0), -1);
  EXPECT_EQ(Selected(), 2);
  EXPECT_TRUE(SendMessageW(m_hTab, TCM_DELETEITEM, 2, 0));
  EXPECT_EQ(Selected(), -1) << "deleting the selected tab leaves none";
  // Two tabs are left, at 0 and 1, so index 2 no longer exists.
  EXPECT_FALSE(SendMessageW(m_hTab, TCM_DELETEITEM, 2, 0));
}

}  // namespace
