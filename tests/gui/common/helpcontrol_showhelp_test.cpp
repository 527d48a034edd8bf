/*
 * Tests how ShowHelp turns a topic, a component number and a brand into an address and whether it
 * sends the browser there. Each test has a real host window with a browser that starts on a blank
 * page, and the list of navigations shows what was loaded. Help files are installed per test,
 * because the address depends on which language files exist. The install folder comes from the
 * registry value that the base fixture writes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/atl.h>
#include <sim/faults.h>
#include <sim/system.h>

#include <string>

#include "help_fixture.h"
#include "helpcontrol.h"

namespace {

using helptest::CoreUrl;
using helptest::NavigatedUrls;
using testing::ElementsAre;
using testing::IsEmpty;

// A browser in a host window, made as every page makes its own.
class ShowHelpTest : public helptest::HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    // Registers the window class that hosts the browser, without which the Create below would
    // fail.
    ASSERT_TRUE(AtlAxWinInit());
    RECT rcPlace{0, 0, 300, 200};
    ASSERT_TRUE(m_wndHost.Create(nullptr, rcPlace, nullptr, WS_POPUP | WS_VISIBLE));
    CComPtr<IAxWinHostWindow> spHost;
    ASSERT_EQ(m_wndHost.QueryHost(&spHost), S_OK);
    ASSERT_EQ(spHost->CreateControl(L"about:blank", m_wndHost, nullptr), S_OK);
    ASSERT_EQ(m_wndHost.QueryControl(&m_spBrowser), S_OK);
    // Each test starts without faults and sets its own only after the browser is ready.
    sim::faults::Clear();
  }
  void TearDown() override {
    // The browser reference is released before its host window, and both go before the base class
    // closes COM.
    m_spBrowser.Release();
    if (m_wndHost.IsWindow()) m_wndHost.DestroyWindow();
    HelpTest::TearDown();
  }

  // What the browser was navigated to after the blank page it starts with.
  static std::vector<std::wstring> HelpNavigations() {
    std::vector<std::wstring> vUrls = NavigatedUrls();
    // Only a blank page at the very front is dropped; a later one would stay and show up in the
    // test.
    if (!vUrls.empty() && vUrls.front() == L"about:blank") vUrls.erase(vUrls.begin());
    return vUrls;
  }

  CAxWindow m_wndHost;
  CComPtr<IWebBrowser2> m_spBrowser;
};

TEST_F(ShowHelpTest, AGermanUserWithoutGermanCoreFileGetsTheEnglishOne) {
  sim::system::SetUserUILanguage(helptest::kGerman);
  InstallHelpFiles({L"core_ENU.chm", L"tlx_DEU.chm"});
  // The language is chosen for each file: core exists only in English, so component 0 falls back
  // to it, while component 1 finds its German file.
  EXPECT_TRUE(ShowHelp(L"/adapter_adv_rss", 0, m_spBrowser, L"", false));
  EXPECT_TRUE(ShowHelp(L"/team_adv_rlb", 1, m_spBrowser, L"", false));
  EXPECT_THAT(HelpNavigations(),
              ElementsAre(CoreUrl(L"/adapter_adv_rss"),
                          L"its:" + helptest::kHelpFolder + L"\\tlx_DEU.chm::/team_adv_rlb.htm"));
}

TEST_F(ShowHelpTest, WithoutHelpFilesTheAddressNamesTheFolder) {
  // With no help file found, the topic follows the folder directly. The brand is put in lower case
  // and added as "#v=partnerx".
  EXPECT_TRUE(ShowHelp(L"/adapter_adv_rss", 0, m_spBrowser, L"PartnerX", false));
  EXPECT_THAT(HelpNavigations(), ElementsAre(L"its:" + helptest::kHelpFolder + L"::/adapter_adv_rss.htm#v=partnerx"));
}

TEST_F(ShowHelpTest, TheTopicShownIsNotLoadedAgainUnlessForced) {
  InstallHelpFiles({L"core_ENU.chm"});
  ASSERT_TRUE(ShowHelp(L"/adapter_adv_rss", 0, m_spBrowser, L"", false));
  // The install folder has a blank, which the browser reports as "%20".
  CComBSTR bsLocation;
  ASSERT_EQ(m_spBrowser->get_LocationURL(&bsLocation), S_OK);
  ASSERT_NE(std::wstring(bsLocation.m_str).find(L"Program%20Files"), std::wstring::npos);

  EXPECT_TRUE(ShowHelp(L"/adapter_adv_rss", 0, m_spBrowser, L"", false));
  // The counts run on through the test: one navigation after two equal calls, then two after the
  // forced one.
  EXPECT_EQ(HelpNavigations().size(), 1u) << "the same address is not loaded again";
  EXPECT_TRUE(ShowHelp(L"/adapter_adv_rss", 0, m_spBrowser, L"", true));
  EXPECT_EQ(HelpNavigations().size(), 2u) << "forced, it is";
  EXPECT_TRUE(ShowHelp(L"/adapter_adv_rss", 0, m_spBrowser, L"PartnerX", false));
  // The blank in the brand is encoded as "%20". The repeated call finds that address already
  // shown, so the five calls that should load or repeat after the first add only three entries.
  EXPECT_TRUE(ShowHelp(L"/adapter_adv_rss", 0, m_spBrowser, L"Partner X", false));
  EXPECT_TRUE(ShowHelp(L"/adapter_adv_rss", 0, m_spBrowser, L"Partner X", false));
  EXPECT_THAT(HelpNavigations(), ElementsAre(CoreUrl(L"/adapter_adv_rss"), CoreUrl(L"/adapter_adv_rss"),
                                             CoreUrl(L"/adapter_adv_rss") + L"#v=partnerx",
                                             CoreUrl(L"/adapter_adv_rss") + L"#v=partner%20x"))
      << "another brand is another address; an encoded blank is shown once";
}

TEST_F(ShowHelpTest, AnUnreadableLocationNavigates) {
  InstallHelpFiles({L"core_ENU.chm"});
  ASSERT_TRUE(ShowHelp(L"/adapter_adv_rss", 0, m_spBrowser, L"", false));
  // When the current address cannot be read, it cannot be compared, so the same topic is loaded a
  // second time.
  sim::faults::Fail("IWebBrowser2::get_LocationURL", E_FAIL);
  EXPECT_TRUE(ShowHelp(L"/adapter_adv_rss", 0, m_spBrowser, L"", false));
  EXPECT_EQ(HelpNavigations().size(), 2u);
}

TEST_F(ShowHelpTest, ResultsWithoutTopicWithoutBrowserAndWhenNavigationFails) {
  InstallHelpFiles({L"core_ENU.chm"});
  // Only a missing topic gives false. A missing browser still gives true, and so does each of the
  // four navigation errors, so the result does not tell whether a page was loaded.
  EXPECT_FALSE(ShowHelp(nullptr, 0, m_spBrowser, L"", true));
  EXPECT_TRUE(ShowHelp(L"/adapter_adv_rss", 0, nullptr, L"", true));
  for (HRESULT hRes : {E_FAIL, E_OUTOFMEMORY, E_INVALIDARG, E_ACCESSDENIED}) {
    sim::faults::Fail("IWebBrowser2::Navigate", hRes);
    EXPECT_TRUE(ShowHelp(L"/adapter_adv_rss", 0, m_spBrowser, L"", true)) << std::hex << hRes;
  }
  EXPECT_THAT(HelpNavigations(), IsEmpty());
}

TEST_F(ShowHelpTest, WithoutAnInstallFolderTheAddressStartsAtTheHelpFolder) {
  HKEY hKey = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Bramox\\Network_Services\\TAVO", 0, KEY_SET_VALUE, &hKey),
            ERROR_SUCCESS);
  // Only the value is deleted and the key stays, so the folder part of the address is missing and
  // "TAVO\Hlp" is all that remains.
  ASSERT_EQ(RegDeleteValueW(hKey, L"InstallDir"), ERROR_SUCCESS);
  RegCloseKey(hKey);
  EXPECT_TRUE(ShowHelp(L"/adapter_adv_rss", 0, m_spBrowser, L"", false));
  EXPECT_THAT(HelpNavigations(), ElementsAre(L"its:TAVO\\Hlp::/adapter_adv_rss.htm"));
}

}  // namespace
