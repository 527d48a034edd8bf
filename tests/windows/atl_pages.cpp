// ATL's control hosting and WTL's property pages as this build compiles them, run
// under Wine: the host window class that AtlAxWinInit registers and the host each of
// its windows holds, and a modeless sheet of two pages whose objects take their windows
// from the sheet and answer its notifications through their handlers.
#include <atlapp.h>
#include <atldlgs.h>
#include <atlhost.h>
#include <exdisp.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CAppModule gModule;

using Log = std::vector<std::string>;

template <WORD wId>
class CTestPage : public CAxPropertyPageImpl<CTestPage<wId>> {
 public:
  enum { IDD = wId };
  using Base = CAxPropertyPageImpl<CTestPage<wId>>;

  CTestPage(std::string sName, Log& log) : m_sName(std::move(sName)), m_log(log) {}

  BEGIN_MSG_MAP(CTestPage)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    CHAIN_MSG_MAP(Base)
  END_MSG_MAP()

  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    Write("init");
    return TRUE;
  }
  BOOL OnSetActive() {
    Write("setactive");
    return TRUE;
  }
  BOOL OnKillActive() {
    Write("killactive");
    return TRUE;
  }
  BOOL OnApply() {
    Write("apply");
    return m_bAccept;
  }
  void OnReset() { Write("reset"); }
  void OnFinalMessage(HWND) override { Write("final"); }

  void Write(const char* pszWhat) { m_log.push_back(m_sName + ":" + pszWhat); }

  bool m_bAccept = true;

 private:
  std::string m_sName;
  Log& m_log;
};

class AtlTemplates : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    gModule.Init(nullptr, GetModuleHandleW(nullptr));
  }
  void TearDown() override {
    gModule.Term();
    CoUninitialize();
  }
};

TEST_F(AtlTemplates, HostWindowHoldsAHostUntilTheModuleEnds) {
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

TEST_F(AtlTemplates, AddressMakesAWebBrowser) {
  ASSERT_TRUE(AtlAxWinInit());
  CAxWindow wndHost;
  RECT rc{0, 0, 200, 100};
  ASSERT_NE(wndHost.Create(nullptr, rc, nullptr, WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, WS_EX_STATICEDGE),
            nullptr);
  CComPtr<IAxWinHostWindow> spHost;
  ASSERT_EQ(wndHost.QueryHost(&spHost), S_OK);
  ASSERT_EQ(spHost->CreateControl(L"about:blank", wndHost, nullptr), S_OK);
  CComPtr<IWebBrowser2> spBrowser;
  EXPECT_EQ(spHost->QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&spBrowser.p)), S_OK);
  EXPECT_NE(spBrowser, nullptr);
  spBrowser.Release();
  spHost.Release();
  wndHost.DestroyWindow();
}

TEST_F(AtlTemplates, PagesAnswerTheSheetThroughTheirHandlers) {
  Log log;
  CTestPage<101> link("link", log);
  CTestPage<102> power("power", log);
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

  log.clear();
  EXPECT_TRUE(SendMessageW(hSheet, PSM_SETCURSEL, 1, 0));
  EXPECT_EQ(log, (Log{"link:killactive", "power:init", "power:setactive"}));

  log.clear();
  power.m_bAccept = false;
  SendMessageW(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  EXPECT_EQ(log, (Log{"power:killactive", "link:apply", "power:apply"}));
  EXPECT_EQ(power.m_hWnd, reinterpret_cast<HWND>(SendMessageW(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)));

  log.clear();
  SendMessageW(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  EXPECT_EQ(log, (Log{"link:reset", "power:reset"}));
  DestroyWindow(hSheet);
  EXPECT_EQ(link.m_hWnd, nullptr);
  EXPECT_EQ(power.m_hWnd, nullptr);
}

}  // namespace
