// ActiveX hosting: the "AtlAxWin140" class that AtlAxWinInit registers for the module,
// the host of each such window making the control its text names (an address makes a
// web browser navigated there), and the stand-in's browser, which records what it was
// asked to show and fails what a test tells it to.
#include <atlapp.h>
#include <atlhost.h>
#include <exdisp.h>
#include <gtest/gtest.h>
#include <sim/atl.h>
#include <sim/faults.h>

#include <string>

namespace {

CAppModule module;

// Each test starts with COM up, the module initialised, the window class registered and an empty
// host window; TearDown undoes these in reverse order.
class HostTest : public testing::Test {
 protected:
  void SetUp() override {
    // S_OK, not S_FALSE, is required: S_FALSE would mean that COM was still up on this thread from
    // an unbalanced call.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    module.Init(nullptr, GetModuleHandleW(nullptr));
    ASSERT_TRUE(AtlAxWinInit());
    // The null window text makes a host without a control, so each test chooses its own through
    // Make.
    ASSERT_NE(host_.Create(nullptr, rect_, nullptr, WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                           WS_EX_STATICEDGE),
              nullptr);
  }
  void TearDown() override {
    // Some tests destroy the window themselves. Otherwise it must go before Term, since a class
    // with a live window cannot be unregistered, and before CoUninitialize, since it may still
    // hold a control.
    if (host_.IsWindow()) host_.DestroyWindow();
    module.Term();
    CoUninitialize();
  }

  // The control made from `text`, as the help panes make theirs.
  HRESULT Make(const wchar_t* text, CComPtr<IWebBrowser2>& browser) {
    // Three steps follow: the window gives its host, the host makes the control the text names,
    // and the control is asked for its browser interface. The first failure is returned as it is
    // and leaves browser untouched.
    CComPtr<IAxWinHostWindow> spHost;
    HRESULT hr = host_.QueryHost(&spHost);
    if (FAILED(hr)) return hr;
    hr = spHost->CreateControl(text, host_, nullptr);
    if (FAILED(hr)) return hr;
    // The counted reference is written straight into the raw pointer, past CComPtr's own check, so
    // browser must come in empty, as it does at each call here.
    return spHost->QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser.p));
  }

  static std::wstring Location(IWebBrowser2* browser) {
    CComBSTR location;
    EXPECT_EQ(browser->get_LocationURL(&location), S_OK);
    // A null BSTR is a valid empty string, but std::wstring must not be built from a null pointer.
    return location.m_str ? std::wstring(location.m_str) : std::wstring();
  }

  RECT rect_{0, 0, 300, 200};
  CAxWindow host_;
};

TEST_F(HostTest, ClassExistsFromAtlAxWinInitUntilTheModuleEnds) {
  wchar_t name[32] = L"";
  GetClassNameW(host_, name, 32);
  EXPECT_STREQ(name, L"AtlAxWin140");
  EXPECT_TRUE(AtlAxWinInit()) << "again does no harm";
  // The window goes first, because a window class cannot be unregistered while a window of it
  // exists.
  host_.DestroyWindow();
  module.Term();
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), CAXWINDOW_CLASSNAME, &description));
  // Cleared so that the code read below can only come from the failed CreateWindowExW.
  SetLastError(0);
  EXPECT_EQ(CreateWindowExW(0, CAXWINDOW_CLASSNAME, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS)) << "without AtlAxWinInit";
}

TEST_F(HostTest, TextNamesTheControlAnAddressNavigatesABrowser) {
  struct Case {
    const wchar_t* text;
    const wchar_t* location;
    bool navigates;
  };
  // Addresses navigate at once, while a ProgID or a class id in braces makes a browser with an
  // empty location and no navigation.
  const Case cases[] = {
      {L"about:blank", L"about:blank", true},
      {L"Shell.Explorer.2", L"", false},
      {L"{8856F961-340A-11D0-A96B-00C04FD705A2}", L"", false},
      {L"its:C:\\Program Files\\Maker\\TAVO\\Hlp\\core_ENU.chm::/adapter_adv_rss.htm",
       L"its:C:\\Program%20Files\\Maker\\TAVO\\Hlp\\core_ENU.chm::/adapter_adv_rss.htm", true},
  };
  for (const Case& c : cases) {
    // The record grows from case to case, so each one is measured against its own start: one more
    // entry for an address, none for a name.
    size_t before = sim::atl::Navigations().size();
    CComPtr<IWebBrowser2> browser;
    ASSERT_EQ(Make(c.text, browser), S_OK) << c.text;
    EXPECT_EQ(Location(browser), c.location) << c.text << ": blanks come back as %20";
    auto navigations = sim::atl::Navigations();
    ASSERT_EQ(navigations.size(), before + (c.navigates ? 1 : 0)) << c.text;
    if (c.navigates) {
      EXPECT_EQ(navigations.back().host, host_.m_hWnd);
      // The record keeps the text as it was given, blanks included; only the location read back
      // has them escaped.
      EXPECT_EQ(navigations.back().url, c.text);
    }
    CComPtr<IUnknown> control;
    EXPECT_EQ(AtlAxGetControl(host_, &control.p), S_OK);
    // The two pointers are of different interfaces and may differ in value, so the objects are
    // compared by their COM identity.
    EXPECT_TRUE(browser.IsEqualObject(control)) << "the host holds the control it made";
  }
  // The loop's own references are gone by now, so the one browser left is held by the host.
  EXPECT_EQ(sim::atl::LiveBrowsers(), 1u) << "each control replaced the one before";
}

TEST_F(HostTest, BrowserRecordsNavigationsAndRefreshes) {
  CComPtr<IWebBrowser2> browser;
  ASSERT_EQ(Make(L"about:blank", browser), S_OK);
  CComBSTR url(L"its:C:\\Help\\tlx_ENU.chm::/team_adv_connection_monitor_prop.htm");
  EXPECT_EQ(browser->Navigate(url, nullptr, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(browser->Refresh(), S_OK);
  // Starts as false, so that the true expected below must have been written by the call.
  VARIANT_BOOL visible = VARIANT_FALSE;
  EXPECT_EQ(browser->get_Visible(&visible), S_OK);
  EXPECT_EQ(visible, VARIANT_TRUE);
  EXPECT_EQ(browser->put_Visible(VARIANT_FALSE), S_OK);
  EXPECT_EQ(browser->get_Visible(&visible), S_OK);
  EXPECT_EQ(visible, VARIANT_FALSE);

  auto navigations = sim::atl::Navigations();
  // Entry 0 is the about:blank from Make, 1 the Navigate and 2 the Refresh.
  ASSERT_EQ(navigations.size(), 3u);
  EXPECT_EQ(navigations[1].url, url.m_str);
  EXPECT_FALSE(navigations[1].refresh);
  EXPECT_EQ(navigations[2].url, url.m_str) << "a refresh shows the address again";
  EXPECT_TRUE(navigations[2].refresh);
}

TEST_F(HostTest, FailuresComeBackAsTheirResults) {
  CComPtr<IWebBrowser2> browser;
  sim::faults::Fail("IAxWinHostWindow::CreateControl", E_FAIL);
  EXPECT_EQ(Make(L"about:blank", browser), E_FAIL);
  CComPtr<IAxWinHostWindow> spHost;
  ASSERT_EQ(host_.QueryHost(&spHost), S_OK);
  EXPECT_EQ(spHost->QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser.p)), E_NOINTERFACE)
      << "no control was made";

  // A set failure is used up by one call: the first Make below fails and the next one succeeds,
  // which also gives the rest of the test its browser.
  sim::faults::Fail("IAxWinHostWindow::QueryControl", E_UNEXPECTED);
  EXPECT_EQ(Make(L"about:blank", browser), E_UNEXPECTED);
  ASSERT_EQ(Make(L"about:blank", browser), S_OK);

  size_t before = sim::atl::Navigations().size();
  sim::faults::Fail("IWebBrowser2::Navigate", E_OUTOFMEMORY);
  CComBSTR url(L"its:C:\\Help\\core_ENU.chm::/adapter_disabled.htm");
  EXPECT_EQ(browser->Navigate(url, nullptr, nullptr, nullptr, nullptr), E_OUTOFMEMORY);
  EXPECT_EQ(sim::atl::Navigations().size(), before) << "a failed navigation shows nothing new";
  // The location still shows the page from before the failed call.
  EXPECT_EQ(Location(browser), L"about:blank");
  sim::faults::Fail("IWebBrowser2::get_LocationURL", E_FAIL);
  CComBSTR location;
  EXPECT_EQ(browser->get_LocationURL(&location), E_FAIL);
  EXPECT_EQ(location.m_str, nullptr);
}

TEST_F(HostTest, ControlNeedsComOnTheWindowsThread) {
  // Takes back SetUp's initialisation, leaving the window without COM on its thread.
  CoUninitialize();
  CComPtr<IWebBrowser2> browser;
  EXPECT_EQ(Make(L"about:blank", browser), CO_E_NOTINITIALIZED);
  // Brings COM back so that TearDown's CoUninitialize has a call to match.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
}

TEST_F(HostTest, WindowLetsGoOfItsControlAsItGoes) {
  CComPtr<IWebBrowser2> browser;
  ASSERT_EQ(Make(L"about:blank", browser), S_OK);
  // DestroyWindow clears the handle in host_, so a copy is kept for the question asked afterwards.
  HWND window = host_;
  host_.DestroyWindow();
  // The browser had two holders, the window and this test's pointer; only the second is left, and
  // its Release below ends the object.
  EXPECT_EQ(sim::atl::LiveBrowsers(), 1u) << "the page still holds it";
  CComPtr<IUnknown> gone;
  EXPECT_EQ(AtlAxGetHost(window, &gone.p), E_FAIL);
  browser.Release();
  EXPECT_EQ(sim::atl::LiveBrowsers(), 0u);
}

}  // namespace
