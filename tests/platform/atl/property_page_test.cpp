// WTL's property pages in a sheet: the page object takes its window when the sheet
// first shows it, answers the sheet's notifications through its handlers (a FALSE from
// OnApply keeps the sheet open on the page), builds its help pane from a placeholder as
// the system's pages do, and lives on after the sheet with its final message.
#include <atlapp.h>
#include <atldlgs.h>
#include <atlhost.h>
#include <exdisp.h>
#include <gtest/gtest.h>
#include <sim/atl.h>

#include <string>
#include <vector>

#include "atl_fixture.h"
#include "atl_ids.h"
#include "recording_windows.h"
#include "test_controls.h"

namespace {

using Log = std::vector<std::string>;

template <WORD id>
class CTestPage : public CAxPropertyPageImpl<CTestPage<id>> {
 public:
  enum { IDD = id };
  using Base = CAxPropertyPageImpl<CTestPage<id>>;

  CTestPage(const wchar_t* title, std::string name, Log& log) : Base(title), m_name(std::move(name)), m_log(log) {}

  BEGIN_MSG_MAP(CTestPage)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    CHAIN_MSG_MAP(Base)
    REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  HRESULT CreateActiveXControls(UINT nID) override { return failActiveX ? E_FAIL : Base::CreateActiveXControls(nID); }

  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    Write("init");
    InitHelpControl();
    return TRUE;
  }
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    m_spWebBrowser.Release();
    bHandled = FALSE;
    return 0;
  }
  BOOL OnSetActive() {
    Write("setactive");
    return TRUE;
  }
  BOOL OnKillActive() {
    Write("killactive");
    return allowLeave;
  }
  BOOL OnApply() {
    Write("apply");
    return acceptApply;
  }
  void OnReset() { Write("reset"); }
  BOOL OnQueryCancel() {
    Write("querycancel");
    return allowCancel;
  }
  void OnFinalMessage(HWND) override { Write("final"); }

  // As the system's pages make theirs: a host window where the placeholder was, with a
  // web browser opened on an empty page.
  void InitHelpControl() {
    CWindow placeholder = this->GetDlgItem(IDC_HELP_PLACEHOLDER);
    RECT rc{};
    placeholder.GetWindowRect(&rc);
    this->ScreenToClient(&rc);
    placeholder.DestroyWindow();
    if (!m_wndHelpHost.Create(this->m_hWnd, rc, nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                              WS_EX_STATICEDGE))
      return;
    CComPtr<IAxWinHostWindow> spHost;
    if (FAILED(m_wndHelpHost.QueryHost(&spHost))) return;
    if (FAILED(spHost->CreateControl(L"about:blank", m_wndHelpHost, nullptr))) return;
    spHost->QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&m_spWebBrowser.p));
  }

  void Write(const char* what) { m_log.push_back(m_name + ":" + what); }

  bool allowLeave = true;
  bool acceptApply = true;
  bool allowCancel = true;
  bool failActiveX = false;
  CAxWindow m_wndHelpHost;
  CComPtr<IWebBrowser2> m_spWebBrowser;

 private:
  std::string m_name;
  Log& m_log;
};

using CLinkPage = CTestPage<IDD_LINK_PAGE>;
using CPowerPage = CTestPage<IDD_POWER_PAGE>;

class PropertyPageTest : public atltest::ResourceModuleTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    ResourceModuleTest::SetUp();
  }
  void TearDown() override {
    ResourceModuleTest::TearDown();
    CoUninitialize();
  }

  HWND Open(std::vector<HPROPSHEETPAGE> pages) {
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_MODELESS;
    header.pszCaption = L"Net Adapter Properties";
    header.nPages = static_cast<UINT>(pages.size());
    header.phpage = pages.data();
    sheet_ = reinterpret_cast<HWND>(PropertySheetW(&header));
    return sheet_;
  }
  HWND Shown() const { return PropSheet_GetCurrentPageHwnd(sheet_); }
  Log Take() { return std::exchange(log_, {}); }

  wintest::TestControls controls_;
  HWND sheet_ = nullptr;
  Log log_;
};

TEST_F(PropertyPageTest, PageTemplateComesFromTheResourceInstanceInMemory) {
  CLinkPage link(L"Link", "link", log_);
  EXPECT_TRUE(link.m_psp.dwFlags & PSP_DLGINDIRECT);
  HRSRC resource = FindResourceW(resources_, MAKEINTRESOURCEW(IDD_LINK_PAGE), RT_DIALOG);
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
  EXPECT_EQ(Take(), (Log{"link:init", "link:setactive"}));
  EXPECT_EQ(link.m_hWnd, Shown()) << "the object took its window";
  EXPECT_EQ(power.m_hWnd, nullptr) << "not made before it is shown";

  ASSERT_TRUE(PropSheet_SetCurSel(sheet_, nullptr, 1));
  EXPECT_EQ(Take(), (Log{"link:killactive", "power:init", "power:setactive"}));
  power.SetModified();
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet_, 0x3021)));

  power.acceptApply = false;
  SendMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_OK, 0);
  EXPECT_EQ(Take(), (Log{"power:killactive", "link:apply", "power:apply"}));
  EXPECT_EQ(Shown(), power.m_hWnd) << "a refused apply keeps the sheet on the page";

  power.acceptApply = true;
  SendMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_OK, 0);
  EXPECT_EQ(Take(), (Log{"power:killactive", "link:apply", "power:apply"}));
  EXPECT_EQ(Shown(), nullptr);
  DestroyWindow(sheet_);
  Log log = Take();
  EXPECT_EQ(std::count(log.begin(), log.end(), "link:final") + std::count(log.begin(), log.end(), "power:final"), 2);
  EXPECT_EQ(link.m_hWnd, nullptr);
  EXPECT_EQ(power.m_hWnd, nullptr) << "the objects live on without their windows";
}

TEST_F(PropertyPageTest, CancelAsksThePageShownThenResetsEach) {
  CLinkPage link(L"Link", "link", log_);
  CPowerPage power(L"Power", "power", log_);
  wintest::OwnedWindow sheet(Open({link.Create(), power.Create()}));
  ASSERT_NE(sheet.get(), nullptr);
  PropSheet_SetCurSel(sheet_, nullptr, 1);
  power.allowLeave = false;
  EXPECT_FALSE(PropSheet_SetCurSel(sheet_, nullptr, 0)) << "OnKillActive kept the page";
  Take();
  power.allowCancel = false;
  SendMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  EXPECT_EQ(Take(), (Log{"power:querycancel"}));
  power.allowCancel = true;
  SendMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  EXPECT_EQ(Take(), (Log{"power:querycancel", "link:reset", "power:reset"}));
}

TEST_F(PropertyPageTest, HelpPaneTakesThePlaceholdersPlaceWithABrowser) {
  CLinkPage link(L"Link", "link", log_);
  wintest::OwnedWindow sheet(Open({link.Create()}));
  ASSERT_NE(sheet.get(), nullptr);
  EXPECT_EQ(link.GetDlgItem(IDC_HELP_PLACEHOLDER), nullptr);
  ASSERT_TRUE(link.m_wndHelpHost.IsWindow());
  EXPECT_EQ(link.m_wndHelpHost.GetParent(), link.m_hWnd);
  ASSERT_NE(link.m_spWebBrowser, nullptr);
  auto navigations = sim::atl::Navigations();
  ASSERT_EQ(navigations.size(), 1u);
  EXPECT_EQ(navigations[0].host, link.m_wndHelpHost.m_hWnd);
  EXPECT_EQ(navigations[0].url, L"about:blank");
  DestroyWindow(sheet_);
  EXPECT_EQ(sim::atl::LiveBrowsers(), 0u) << "the page let go of it with its window";
}

TEST_F(PropertyPageTest, FailedActiveXControlsSkipThePagesOwnInitialisation) {
  CLinkPage link(L"Link", "link", log_);
  link.failActiveX = true;
  wintest::OwnedWindow sheet(Open({link.Create()}));
  ASSERT_NE(sheet.get(), nullptr);
  EXPECT_EQ(Take(), (Log{"link:setactive"})) << "no init";
  EXPECT_NE(link.GetDlgItem(IDC_HELP_PLACEHOLDER), nullptr);
}

}  // namespace
