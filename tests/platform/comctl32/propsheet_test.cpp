// The property sheet's protocol with its pages: pages made when first shown and told
// before they show (PSN_SETACTIVE) and before they are left (PSN_KILLACTIVE); Apply and
// OK (PSN_KILLACTIVE, then PSN_APPLY to each page made until one refuses); Cancel
// (PSN_QUERYCANCEL, then PSN_RESET); the Apply button after PSM_CHANGED; the sheet's
// result; and the PSM_ messages a page or another thread sends the sheet.
#include <gmock/gmock.h>
#include <sim/user32.h>

#include <thread>

#include "sheet_fixture.h"

namespace {

using sheettest::Log;

class SheetTest : public sheettest::SheetTest {};

// A failed lookup gives an empty string, because the buffer starts out empty and the call's result
// is not checked. Names over 63 characters are cut.
std::wstring ClassOf(HWND window) {
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  return name;
}

TEST_F(SheetTest, SheetIsADialogWithATabControlAndItsButtons) {
  // The sheet starts on page 1 rather than 0, so the log below can tell "the start page is made"
  // from "the first page is made".
  ASSERT_NE(Modeless(ThreePages(), 0, 1), nullptr);
  EXPECT_EQ(ClassOf(sheet_), L"#32770");
  wchar_t caption[64] = L"";
  GetWindowTextW(sheet_, caption, 64);
  EXPECT_STREQ(caption, L"Net Adapter Properties");
  EXPECT_TRUE(IsWindowVisible(sheet_)) << "a modeless sheet shows at once";
  EXPECT_EQ(ClassOf(Tab()), WC_TABCONTROLW);
  EXPECT_EQ(GetParent(Tab()), sheet_);
  EXPECT_EQ(TabTexts(), (std::vector<std::wstring>{L"General", L"Advanced", L"Power Management"}));
  for (int id : {IDOK, IDCANCEL, kApplyId}) EXPECT_NE(GetDlgItem(sheet_, id), nullptr) << id;
  EXPECT_FALSE(ApplyEnabled()) << "nothing changed yet";
  EXPECT_EQ(GetDlgItem(sheet_, IDHELP), nullptr);

  EXPECT_EQ(TakeLog(), (Log{"0:callback ADDREF", "1:callback ADDREF", "2:callback ADDREF", "1:callback CREATE",
                            "1:INITDIALOG", "1:SETACTIVE"}))
      << "only the start page is made";
  EXPECT_EQ(Shown(), script_.windows[1]);
  EXPECT_TRUE(IsWindowVisible(Shown()));
  EXPECT_EQ(TabCtrl_GetCurSel(Tab()), 1);
  RECT page{}, tab{};
  GetWindowRect(Shown(), &page);
  GetWindowRect(Tab(), &tab);
  // GetWindowRect gives both rectangles in screen coordinates, so they compare directly. The top
  // edge is left out of the check.
  EXPECT_TRUE(page.left > tab.left && page.right < tab.right && page.bottom < tab.bottom) << "inside the tab control";
}

TEST_F(SheetTest, ButtonsFollowTheHeadersFlags) {
  // The sheet's flag decides whether the Help button exists; each page's PSP_HASHELP decides
  // whether it is enabled. Page 0 has the flag and page 1 has not.
  ASSERT_NE(Modeless({Page(0, IDD_GENERAL, PSP_HASHELP), Page(1, IDD_ADVANCED)}, PSH_NOAPPLYNOW | PSH_HASHELP),
            nullptr);
  EXPECT_EQ(GetDlgItem(sheet_, kApplyId), nullptr);
  HWND help = GetDlgItem(sheet_, IDHELP);
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(IsWindowEnabled(help)) << "the page shown has help";
  TakeLog();
  ClickButton(IDHELP);
  EXPECT_EQ(TakeLog(), (Log{"0:HELP"}));
  ClickTab(1);
  EXPECT_FALSE(IsWindowEnabled(help)) << "this page has none";
}

TEST_F(SheetTest, ChangingPagesAsksThePageShownFirst) {
  ASSERT_NE(Modeless(ThreePages()), nullptr);
  HWND first = Shown();
  TakeLog();
  ClickTab(1);
  // The page being left is asked before the new page's window is created, so a refusal costs
  // nothing.
  EXPECT_EQ(TakeLog(), (Log{"0:KILLACTIVE", "1:callback CREATE", "1:INITDIALOG", "1:SETACTIVE"}));
  EXPECT_EQ(Shown(), script_.windows[1]);
  EXPECT_TRUE(IsWindowVisible(Shown()));
  EXPECT_FALSE(IsWindowVisible(first));

  ClickTab(0);
  EXPECT_EQ(TakeLog(), (Log{"1:KILLACTIVE", "0:SETACTIVE"})) << "a page is made once";

  // PageProc hands this nonzero answer back through DWLP_MSGRESULT, and for PSN_KILLACTIVE that
  // means the page will not be left.
  script_.answers[{0, PSN_KILLACTIVE}] = TRUE;
  ClickTab(2);
  EXPECT_EQ(TakeLog(), (Log{"0:KILLACTIVE"}));
  EXPECT_EQ(Shown(), first) << "the page would not be left";
  EXPECT_EQ(TabCtrl_GetCurSel(Tab()), 0);

  // With a null page handle the index counts. This path asks the shown page just as a click does,
  // so it fails while the refusal is still scripted.
  EXPECT_FALSE(PropSheet_SetCurSel(sheet_, nullptr, 2));
  script_.answers.clear();
  EXPECT_TRUE(PropSheet_SetCurSel(sheet_, nullptr, 2));
  // The log was not taken between the two calls, so the first KILLACTIVE belongs to the refused
  // change and the second to the one that went through.
  EXPECT_EQ(TakeLog(), (Log{"0:KILLACTIVE", "0:KILLACTIVE", "2:callback CREATE", "2:INITDIALOG", "2:SETACTIVE"}));
  EXPECT_EQ(TabCtrl_GetCurSel(Tab()), 2) << "the tab follows";
}

TEST_F(SheetTest, ApplyButtonFollowsTheChangedPages) {
  // The action runs inside page 1's WM_INITDIALOG, which comes only when ClickTab(1) first makes
  // the page. GetParent(page) is the sheet by then.
  script_.actions[{1, WM_INITDIALOG}] = [](HWND page) { PropSheet_Changed(GetParent(page), page); };
  ASSERT_NE(Modeless(ThreePages()), nullptr);
  HWND first = Shown();
  PropSheet_Changed(sheet_, first);
  EXPECT_TRUE(ApplyEnabled());
  PropSheet_UnChanged(sheet_, first);
  EXPECT_FALSE(ApplyEnabled());

  ClickTab(1);
  EXPECT_TRUE(ApplyEnabled()) << "a page may say so while it starts";
  // Page 0 is marked and unmarked again while page 1 stays marked. A single flag for the whole
  // sheet would be cleared here, so the marks have to be kept per page.
  PropSheet_Changed(sheet_, first);
  PropSheet_UnChanged(sheet_, first);
  EXPECT_TRUE(ApplyEnabled()) << "the other page is still changed";

  TakeLog();
  ClickButton(kApplyId);
  // KILLACTIVE goes to the shown page only, then APPLY goes to pages 0 and 1. Page 2 has no window
  // and is not asked. Plain Apply sends lParam 0, so the lines carry no "(1)".
  EXPECT_EQ(TakeLog(), (Log{"1:KILLACTIVE", "0:APPLY", "1:APPLY", "1:SETACTIVE"}))
      << "every page made, in order; the page shown stays";
  EXPECT_FALSE(ApplyEnabled());
  EXPECT_EQ(Shown(), script_.windows[1]) << "Apply keeps the sheet open";
}

TEST_F(SheetTest, RefusedApplyKeepsTheSheetOpen) {
  // One refusal by page 0 while page 1 is shown: the answer it gives, the page number expected to
  // be shown afterwards, and the events from the press of OK on.
  struct Case {
    LRESULT answer;
    int shownAfter;
    Log log;
  };
  // PSNRET_INVALID_NOCHANGEPAGE leaves page 1 in view. PSNRET_INVALID brings the refusing page 0
  // forward, hence its extra SETACTIVE.
  const Case cases[] = {
      {PSNRET_INVALID_NOCHANGEPAGE, 1, {"1:KILLACTIVE", "0:APPLY(1)"}},
      {PSNRET_INVALID, 0, {"1:KILLACTIVE", "0:APPLY(1)", "0:SETACTIVE"}},
  };
  for (const Case& c : cases) {
    // Assigning to script_ clears the answers, log and windows of the round before. Current()
    // stays valid because the object itself stays where it is.
    script_ = {};
    script_.answers[{0, PSN_APPLY}] = c.answer;
    ASSERT_NE(Modeless(ThreePages()), nullptr);
    ClickTab(1);
    PropSheet_Changed(sheet_, Shown());
    TakeLog();
    SendMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_OK, 0);
    EXPECT_EQ(TakeLog(), c.log) << "answer " << c.answer << ": the pages after it are not asked";
    EXPECT_EQ(Shown(), script_.windows[c.shownAfter]) << "answer " << c.answer;
    EXPECT_TRUE(ApplyEnabled()) << "nothing was applied";
    EXPECT_EQ(PropSheet_GetResult(sheet_), 0) << "nothing applied yet";
    // The sheet has to go before the next round: Modeless overwrites sheet_, and TearDown destroys
    // only the window held there last.
    DestroyWindow(sheet_);
  }
}

TEST_F(SheetTest, OkAppliesEveryPageAndClosesTheSheet) {
  ASSERT_NE(Modeless(ThreePages()), nullptr);
  // Jumping straight to page 2 leaves page 1 without a window, so OK below asks only pages 0 and
  // 2.
  ClickTab(2);
  TakeLog();
  ClickButton(IDOK);
  EXPECT_EQ(TakeLog(), (Log{"2:KILLACTIVE", "0:APPLY(1)", "2:APPLY(1)"}));
  // For a modeless sheet a null current page is the signal that it has finished. The window itself
  // still exists, which is why its result can be read next.
  EXPECT_EQ(Shown(), nullptr) << "the caller's loop now destroys the sheet";
  EXPECT_EQ(PropSheet_GetResult(sheet_), 1);
  ClickButton(IDCANCEL);
  EXPECT_TRUE(TakeLog().empty()) << "a closed sheet does nothing more";
  DestroyWindow(sheet_);
  Log log = TakeLog();
  // Two windows destroyed plus three pages released make five lines. The assertion also guards the
  // iterator arithmetic below.
  ASSERT_EQ(log.size(), 5u);
  // The order in which the two page windows go is left open; only the releases after them must
  // come in page order. Page 1 is released though it had no window.
  EXPECT_THAT(Log(log.begin(), log.begin() + 2), testing::UnorderedElementsAre("0:DESTROY", "2:DESTROY"));
  EXPECT_EQ(Log(log.begin() + 2, log.end()), (Log{"0:callback RELEASE", "1:callback RELEASE", "2:callback RELEASE"}))
      << "the pages' windows go first";
}

TEST_F(SheetTest, ResultSaysWhatThePagesAskedFor) {
  struct Case {
    bool restart;
    bool reboot;
    INT_PTR result;
  };
  // In the last case the action asks for a reboot first and a restart second, and the result is
  // still ID_PSREBOOTSYSTEM: the stronger request wins whatever the order.
  for (const Case& c : {Case{false, false, 1}, Case{true, false, ID_PSRESTARTWINDOWS},
                        Case{false, true, ID_PSREBOOTSYSTEM}, Case{true, true, ID_PSREBOOTSYSTEM}}) {
    script_ = {};
    // The case is captured by value, so the stored action does not depend on the loop's reference
    // staying valid.
    script_.actions[{0, PSN_APPLY}] = [c](HWND page) {
      if (c.reboot) PropSheet_RebootSystem(GetParent(page));
      if (c.restart) PropSheet_RestartWindows(GetParent(page));
    };
    ASSERT_NE(Modeless(ThreePages()), nullptr);
    SendMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_OK, 0);
    EXPECT_EQ(PropSheet_GetResult(sheet_), c.result) << c.restart << c.reboot;
    DestroyWindow(sheet_);
  }
}

TEST_F(SheetTest, CancelAsksThePageShownThenResetsEveryPage) {
  ASSERT_NE(Modeless(ThreePages()), nullptr);
  ClickTab(1);
  // A nonzero answer to PSN_QUERYCANCEL keeps the sheet open. Only the shown page is asked, so
  // page 0 has no line in the log.
  script_.answers[{1, PSN_QUERYCANCEL}] = TRUE;
  TakeLog();
  ClickButton(IDCANCEL);
  EXPECT_EQ(TakeLog(), (Log{"1:QUERYCANCEL"}));
  EXPECT_NE(Shown(), nullptr) << "the page kept the sheet";

  script_.answers.clear();
  ClickButton(IDCANCEL);
  // The reset reaches the pages with windows, 0 and 1; page 2 was not made and hears nothing.
  EXPECT_EQ(TakeLog(), (Log{"1:QUERYCANCEL", "0:RESET", "1:RESET"}));
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(PropSheet_GetResult(sheet_), 0) << "nothing was applied";
  DestroyWindow(sheet_);

  ASSERT_NE(Modeless(ThreePages()), nullptr);
  // This apply goes through before the sheet is closed, so the result read at the end is 1
  // although the sheet ends by a cancel.
  SendMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
  TakeLog();
  SendMessageW(sheet_, WM_CLOSE, 0, 0);
  // Closing by WM_CLOSE sends PSN_RESET with lParam 1, logged as "(1)"; the Cancel button above
  // sent it with 0.
  EXPECT_EQ(TakeLog(), (Log{"0:QUERYCANCEL", "0:RESET(1)"})) << "the close box";
  EXPECT_EQ(PropSheet_GetResult(sheet_), 1) << "an apply went through before";
}

TEST_F(SheetTest, EnterAndEscapeInAPageReachTheSheetsButtons) {
  for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
    ASSERT_NE(Modeless(ThreePages()), nullptr);
    HWND edit = GetDlgItem(Shown(), IDC_PAGE_EDIT);
    SetFocus(edit);
    TakeLog();
    // The message is built by hand and passed straight to the sheet, so no queue or loop takes
    // part. The key is aimed at the edit control inside the page, not at the sheet.
    MSG msg{edit, WM_KEYDOWN, key, 0, 0, {}};
    EXPECT_TRUE(PropSheet_IsDialogMessage(sheet_, &msg));
    EXPECT_EQ(TakeLog(), key == VK_RETURN ? (Log{"0:KILLACTIVE", "0:APPLY(1)"}) : (Log{"0:QUERYCANCEL", "0:RESET"}));
    EXPECT_EQ(Shown(), nullptr);
    DestroyWindow(sheet_);
  }
}

TEST_F(SheetTest, ModalSheetRunsUntilClosedAndGivesItsResult) {
  // The recorder is declared before the owner window, so it is destroyed after it.
  wintest::RecordingClass recorder;
  wintest::OwnedWindow owner(recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  script_.actions[{0, PSN_APPLY}] = [](HWND page) { PropSheet_RebootSystem(GetParent(page)); };
  bool ownerDisabled = false;
  // PropertySheetW does not return until the sheet is closed, so the checks and the click on OK
  // have to run from inside its loop. Capturing by reference works because the locals outlive that
  // call.
  sim::user32::WhenIdle([&] {
    HWND sheet = GetParent(script_.windows[0]);
    ownerDisabled = !IsWindowEnabled(owner);
    EXPECT_TRUE(IsWindowVisible(sheet));
    // ClickButton looks its button up in sheet_, which a modal sheet does not fill in by itself.
    // The handle is also needed for the IsWindow check afterwards.
    sheet_ = sheet;
    ClickButton(IDOK);
  });
  std::vector<HPROPSHEETPAGE> pages = ThreePages();
  PROPSHEETHEADERW header = Header(pages, 0);
  header.hwndParent = owner;
  EXPECT_EQ(PropertySheetW(&header), ID_PSREBOOTSYSTEM);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_FALSE(IsWindow(sheet_)) << "gone when PropertySheetW returns";
  // Only the tail is compared, since the log also holds the sheet's start. Page 0 alone had a
  // window, so there is one DESTROY and three releases.
  Log log = TakeLog();
  EXPECT_EQ(Log(log.end() - 5, log.end()),
            (Log{"0:APPLY(1)", "0:DESTROY", "0:callback RELEASE", "1:callback RELEASE", "2:callback RELEASE"}));
}

TEST_F(SheetTest, PagesComeAndGo) {
  ASSERT_NE(Modeless(ThreePages()), nullptr);
  TakeLog();
  PropSheet_RemovePage(sheet_, 1, nullptr);
  EXPECT_EQ(TakeLog(), (Log{"1:callback RELEASE"})) << "a page never shown has nothing else to do";
  EXPECT_EQ(TabTexts(), (std::vector<std::wstring>{L"General", L"Power Management"}));

  // PSP_USETITLE is set but Description leaves pszTitle null. The tab still reads "Advanced", the
  // template's caption, so a missing title falls back to it.
  HPROPSHEETPAGE added = Page(3, IDD_ADVANCED, PSP_USETITLE);
  EXPECT_TRUE(PropSheet_AddPage(sheet_, added));
  EXPECT_FALSE(PropSheet_AddPage(sheet_, added)) << "a page belongs to the sheet once";
  EXPECT_EQ(TabTexts(), (std::vector<std::wstring>{L"General", L"Power Management", L"Advanced"}));

  HWND first = Shown();
  TakeLog();
  PropSheet_RemovePage(sheet_, 0, nullptr);
  // Page 2 is made and activated before page 0's window goes. Page 0 gets no KILLACTIVE, so it has
  // no chance to refuse the removal.
  EXPECT_EQ(TakeLog(), (Log{"2:callback CREATE", "2:INITDIALOG", "2:SETACTIVE", "0:DESTROY", "0:callback RELEASE"}))
      << "the page shown makes way for the next one, unasked";
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(Shown(), script_.windows[2]);
  // The tabs move up: page number 2 now stands at index 0. The numbers in the log belong to the
  // pages, not to their positions.
  EXPECT_EQ(TabCtrl_GetCurSel(Tab()), 0);
  EXPECT_EQ(TabTexts(), (std::vector<std::wstring>{L"Power Management", L"Advanced"}));

  // Two pages are left, so index 5 names none of them; the handle given with it decides.
  PropSheet_RemovePage(sheet_, 5, added);
  EXPECT_EQ(TakeLog(), (Log{"3:callback RELEASE"})) << "by its handle, whatever the index";
  // Without a handle the index counts, and one past the end removes nothing.
  PropSheet_RemovePage(sheet_, 4, nullptr);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(SheetTest, QuerySiblingsStopsAtTheFirstAnswer) {
  ASSERT_NE(Modeless(ThreePages()), nullptr);
  // Visiting tabs 1 and 2 gives those pages windows, without which they could not answer the
  // query.
  ClickTab(1);
  ClickTab(2);
  script_.siblings[1] = 42;
  TakeLog();
  EXPECT_EQ(PropSheet_QuerySiblings(sheet_, 7, 0), 42);
  // Page 0 answers 0, so the query moves on; page 1 answers 42 and ends it, and page 2 is not
  // asked. The 7 is the wParam, passed through to each page asked.
  EXPECT_EQ(TakeLog(), (Log{"0:QUERYSIBLINGS 7", "1:QUERYSIBLINGS 7"}));
  script_.siblings.clear();
  EXPECT_EQ(PropSheet_QuerySiblings(sheet_, 8, 0), 0);
  EXPECT_EQ(TakeLog(), (Log{"0:QUERYSIBLINGS 8", "1:QUERYSIBLINGS 8", "2:QUERYSIBLINGS 8"}));
}

// As the co-installer's helper thread does to Device Manager's sheet: it reads and
// renames tabs, removes one and presses Cancel, while the sheet's thread runs the
// modeless sheet's loop.
TEST_F(SheetTest, AnotherThreadDrivesTheSheetThroughItsMessages) {
  PROPSHEETPAGEW own = Description(1, IDD_ADVANCED, PSP_USETITLE);
  own.pszTitle = L"Wendix Advanced";
  ASSERT_NE(Modeless({Page(0, IDD_GENERAL), CreatePropertySheetPageW(&own), Page(2, IDD_ADVANCED)}), nullptr);
  HWND sheet = sheet_;
  std::wstring seen;
  // The helper gets a copy of the window handle and touches no fixture state. Its only shared
  // variable is seen, which the test reads after join.
  std::thread helper([sheet, &seen] {
    auto tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      wchar_t text[260] = L"";
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 260;
      // A message sent from another thread is handled by the thread that owns the window, so each
      // of these calls waits until the loop below takes messages. Both threads share one address
      // space, so the pointer to item is valid there.
      SendMessageW(tab, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
      seen += text;
      seen += L";";
    }
    TCITEMW rename{};
    rename.mask = TCIF_TEXT;
    // The cast only satisfies the structure's non-const member; setting a tab's text reads the
    // string and does not write to it.
    rename.pszText = const_cast<LPWSTR>(L"Advanced");
    SendMessageW(tab, TCM_SETITEMW, 1, reinterpret_cast<LPARAM>(&rename));
    SendMessageW(sheet, PSM_REMOVEPAGE, 2, 0);
    // Cancel is posted, not sent. Sent messages are handled inside GetMessageW without making it
    // return, so a sent Cancel could close the sheet and leave the loop waiting. A posted one
    // makes GetMessageW return, and the loop checks its condition again.
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  });
  MSG msg;
  // The condition is checked before each wait: once the sheet is finished its current page is
  // null, and the loop must not wait for another message.
  while (PropSheet_GetCurrentPageHwnd(sheet) && GetMessageW(&msg, nullptr, 0, 0)) {
    if (!PropSheet_IsDialogMessage(sheet, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // Joining first makes the helper's writes to seen complete and visible to this thread.
  helper.join();
  EXPECT_EQ(seen, L"General;Wendix Advanced;Advanced;");
  EXPECT_EQ(TabTexts(), (std::vector<std::wstring>{L"General", L"Advanced"}));
  Log log = TakeLog();
  // Page 2 had no window, so its removal logs only the release. The cancel then asks and resets
  // page 0, the only page made.
  EXPECT_EQ(Log(log.end() - 3, log.end()), (Log{"2:callback RELEASE", "0:QUERYCANCEL", "0:RESET"}));
}

}  // namespace
