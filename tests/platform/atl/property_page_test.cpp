// WTL's property pages in a sheet: the page object takes its window when the sheet
// first shows it, answers the sheet's notifications through its handlers (a FALSE from
// OnApply keeps the sheet open on the page), builds its help pane from a placeholder as
// the system's pages do, and lives on after the sheet with its final message.
#include <gtest/gtest.h>
#include <sim/atl.h>

#include <string>
#include <vector>

#include "atl_fixture.h"
#include "atl_ids.h"
#include "recording_windows.h"
#include "test_controls.h"
#include "test_page.h"

namespace {

using atltest::CTestPage;
using atltest::Log;

using CLinkPage = CTestPage<IDD_LINK_PAGE>;
using CPowerPage = CTestPage<IDD_POWER_PAGE>;

// Pages are built on log_, Open puts them in a modeless sheet, and the tests then drive the sheet
// with messages. After each step Take returns what the handlers wrote since the last one.
class PropertyPageTest : public atltest::ResourceModuleTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    ResourceModuleTest::SetUp();
  }
  void TearDown() override {
    // The reverse of SetUp, so that COM outlasts the module.
    ResourceModuleTest::TearDown();
    CoUninitialize();
  }

  HWND Open(std::vector<HPROPSHEETPAGE> pages) {
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    // A modeless sheet gives back its window at once instead of running a loop, so the test can go
    // on sending it messages. The caller has to destroy that window.
    header.dwFlags = PSH_MODELESS;
    header.pszCaption = L"Net Adapter Properties";
    header.nPages = static_cast<UINT>(pages.size());
    header.phpage = pages.data();
    sheet_ = reinterpret_cast<HWND>(PropertySheetW(&header));
    return sheet_;
  }
  // The sheet answers null once OK or Cancel has gone through, which is how a test sees that it
  // has finished while its window still exists.
  HWND Shown() const { return PropSheet_GetCurrentPageHwnd(sheet_); }
  // Leaves log_ empty, so the next check sees only later entries.
  Log Take() { return std::exchange(log_, {}); }

  wintest::TestControls controls_;
  HWND sheet_ = nullptr;
  // Pages keep a reference to this log and write to it up to their final message; as a fixture
  // member it outlives the pages local to a test.
  Log log_;
};

TEST_F(PropertyPageTest, PageTemplateComesFromTheResourceInstanceInMemory) {
  CLinkPage link(L"Link", "link", log_);
  // With this flag the page is made from the template in memory at pResource, not from a resource
  // name.
  EXPECT_TRUE(link.m_psp.dwFlags & PSP_DLGINDIRECT);
  HRSRC resource = FindResourceW(resources_, MAKEINTRESOURCEW(IDD_LINK_PAGE), RT_DIALOG);
  // Locking the same resource again gives the same address, so comparing pointers is enough.
  EXPECT_EQ(link.m_psp.pResource, LockResource(LoadResource(resources_, resource)));
  EXPECT_EQ(link.m_psp.hInstance, resources_);
  EXPECT_TRUE(link.m_psp.dwFlags & PSP_USETITLE);
}

TEST_F(PropertyPageTest, PagesAnswerTheSheetThroughTheirHandlers) {
  CLinkPage link(L"Link", "link", log_);
  CPowerPage power(nullptr, "power", log_);
  // Declared after the pages, so that the sheet goes first, as it does on the platform.
  wintest::OwnedWindow sheet(Open({link.Create(), CreatePropertySheetPageW(&power.m_psp)}));
  ASSERT_NE(sheet.get(), nullptr);
  // Only the first page has been made and activated; the second has written nothing yet.
  EXPECT_EQ(Take(), (Log{"link:init", "link:setactive"}));
  EXPECT_EQ(link.m_hWnd, Shown()) << "the object took its window";
  EXPECT_EQ(power.m_hWnd, nullptr) << "not made before it is shown";

  ASSERT_TRUE(PropSheet_SetCurSel(sheet_, nullptr, 1));
  EXPECT_EQ(Take(), (Log{"link:killactive", "power:init", "power:setactive"}));
  // Tells the sheet that the page has changed, which enables its Apply button.
  power.SetModified();
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet_, 0x3021)));

  power.acceptApply = false;
  SendMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_OK, 0);
  // The page shown is asked to let go first, then each page is asked to apply in sheet order. link
  // has therefore already applied when power refuses.
  EXPECT_EQ(Take(), (Log{"power:killactive", "link:apply", "power:apply"}));
  EXPECT_EQ(Shown(), power.m_hWnd) << "a refused apply keeps the sheet on the page";

  power.acceptApply = true;
  SendMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_OK, 0);
  // The whole round is repeated after a refusal, so link applies a second time.
  EXPECT_EQ(Take(), (Log{"power:killactive", "link:apply", "power:apply"}));
  EXPECT_EQ(Shown(), nullptr);
  DestroyWindow(sheet_);
  Log log = Take();
  // The sum checks that the final messages came without fixing which page goes first.
  EXPECT_EQ(std::count(log.begin(), log.end(), "link:final") + std::count(log.begin(), log.end(), "power:final"), 2);
  EXPECT_EQ(link.m_hWnd, nullptr);
  EXPECT_EQ(power.m_hWnd, nullptr) << "the objects live on without their windows";
}

TEST_F(PropertyPageTest, CancelAsksThePageShownThenResetsEach) {
  CLinkPage link(L"Link", "link", log_);
  CPowerPage power(L"Power", "power", log_);
  wintest::OwnedWindow sheet(Open({link.Create(), power.Create()}));
  ASSERT_NE(sheet.get(), nullptr);
  // Showing the second page makes its window too, so that both pages exist when the sheet is
  // cancelled.
  PropSheet_SetCurSel(sheet_, nullptr, 1);
  power.allowLeave = false;
  EXPECT_FALSE(PropSheet_SetCurSel(sheet_, nullptr, 0)) << "OnKillActive kept the page";
  // Throws away the entries from opening and switching, so that the cancel is checked alone.
  Take();
  power.allowCancel = false;
  SendMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  // The refusal stops the cancel at once: neither page is reset.
  EXPECT_EQ(Take(), (Log{"power:querycancel"}));
  power.allowCancel = true;
  SendMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  EXPECT_EQ(Take(), (Log{"power:querycancel", "link:reset", "power:reset"}));
}

TEST_F(PropertyPageTest, HelpPaneTakesThePlaceholdersPlaceWithABrowser) {
  CLinkPage link(L"Link", "link", log_);
  wintest::OwnedWindow sheet(Open({link.Create()}));
  ASSERT_NE(sheet.get(), nullptr);
  // OnInitDialog destroyed the placeholder after taking its rectangle for the host window.
  EXPECT_EQ(link.GetDlgItem(IDC_HELP_PLACEHOLDER), nullptr);
  ASSERT_TRUE(link.m_wndHelpHost.IsWindow());
  EXPECT_EQ(link.m_wndHelpHost.GetParent(), link.m_hWnd);
  ASSERT_NE(link.m_spWebBrowser, nullptr);
  auto navigations = sim::atl::Navigations();
  ASSERT_EQ(navigations.size(), 1u);
  EXPECT_EQ(navigations[0].host, link.m_wndHelpHost.m_hWnd);
  EXPECT_EQ(navigations[0].url, L"about:blank");
  DestroyWindow(sheet_);
  // Both references must go for the count to reach 0: the page's in its WM_DESTROY handler and the
  // host's with the host window.
  EXPECT_EQ(sim::atl::LiveBrowsers(), 0u) << "the page let go of it with its window";
}

TEST_F(PropertyPageTest, FailedActiveXControlsSkipThePagesOwnInitialisation) {
  CLinkPage link(L"Link", "link", log_);
  // Set before the sheet opens, because opening it already makes the first page's window and asks
  // for its controls.
  link.failActiveX = true;
  wintest::OwnedWindow sheet(Open({link.Create()}));
  ASSERT_NE(sheet.get(), nullptr);
  EXPECT_EQ(Take(), (Log{"link:setactive"})) << "no init";
  // The placeholder is replaced in OnInitDialog, which did not run, so it is still there although
  // the sheet activated the page.
  EXPECT_NE(link.GetDlgItem(IDC_HELP_PLACEHOLDER), nullptr);
}

}  // namespace
