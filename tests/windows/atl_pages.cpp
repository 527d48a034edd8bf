// ATL's control hosting and WTL's property pages as this build compiles them, with the
// host window procedure it brings, run under Wine: the host window class that
// AtlAxWinInit registers and the host each of its windows holds, and a modeless sheet
// of the stand-in tests' pages, which take their windows from the sheet, answer its
// notifications through their handlers and put a web browser where their help goes.
#include <gtest/gtest.h>

#include "test_controls.h"
#include "test_page.h"

namespace {

CAppModule gModule;

using atltest::CTestPage;
using atltest::Log;

class AtlPages : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    gModule.Init(nullptr, GetModuleHandleW(nullptr));
  }
  void TearDown() override {
    gModule.Term();
    CoUninitialize();
  }

  wintest::TestControls m_controls;
};

TEST_F(AtlPages, HostWindowHoldsAHostUntilTheModuleEnds) {
  ASSERT_TRUE(AtlAxWinInit());
  CAxWindow wndHost;
  RECT rc{0, 0, 200, 100};
  ASSERT_NE(wndHost.Create(nullptr, rc, nullptr, WS_POPUP | WS_VISIBLE, WS_EX_STATICEDGE), nullptr);
  CComPtr<IAxWinHostWindow> spHost;
  ASSERT_EQ(wndHost.QueryHost(&spHost), S_OK);
  IUnknown* pControl = nullptr;
  EXPECT_EQ(spHost->QueryControl(IID_IUnknown, reinterpret_cast<void**>(&pControl)), E_NOINTERFACE);
  EXPECT_TRUE(FAILED(spHost->CreateControl(L"{0E5D1C2B-0000-4000-8000-00000000ABCD}", wndHost, nullptr)))
      << "no such class";
  spHost.Release();
  wndHost.DestroyWindow();
  gModule.Term();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), CAXWINDOW_CLASSNAME, &wc));
}

TEST_F(AtlPages, PagesAnswerTheSheetThroughTheirHandlers) {
  Log log;
  CTestPage<IDD_LINK_PAGE> link(L"Link", "link", log);
  CTestPage<IDD_POWER_PAGE> power(nullptr, "power", log);
  HPROPSHEETPAGE rgPages[] = {link.Create(), power.Create()};
  PROPSHEETHEADERW psh{};
  psh.dwSize = sizeof psh;
  psh.dwFlags = PSH_MODELESS;
  psh.pszCaption = L"Templates";
  psh.nPages = 2;
  psh.phpage = rgPages;
  HWND hSheet = reinterpret_cast<HWND>(PropertySheetW(&psh));
  ASSERT_NE(hSheet, nullptr);
  EXPECT_EQ(log, (Log{"link:init", "link:setactive"}));
  EXPECT_EQ(link.m_hWnd, reinterpret_cast<HWND>(SendMessageW(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
  EXPECT_NE(link.m_spWebBrowser, nullptr) << "a web browser in place of the placeholder";

  log.clear();
  EXPECT_TRUE(SendMessageW(hSheet, PSM_SETCURSEL, 1, 0));
  EXPECT_EQ(log, (Log{"link:killactive", "power:init", "power:setactive"}));

  log.clear();
  power.acceptApply = false;
  SendMessageW(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  EXPECT_EQ(log, (Log{"power:killactive", "link:apply", "power:apply"}));
  EXPECT_EQ(power.m_hWnd, reinterpret_cast<HWND>(SendMessageW(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)));

  log.clear();
  SendMessageW(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  EXPECT_EQ(log, (Log{"power:querycancel", "link:reset", "power:reset"}));
  DestroyWindow(hSheet);
  EXPECT_EQ(link.m_hWnd, nullptr);
  EXPECT_EQ(power.m_hWnd, nullptr);
  EXPECT_EQ(link.m_spWebBrowser, nullptr) << "let go of with the page's window";
}

}  // namespace
