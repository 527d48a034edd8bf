/*
 * Tests the help pane inside a page like the one that owns it in the program. The pane puts a
 * browser where a placeholder stood and shares the space with a rich-edit status box, and two
 * buttons switch between them. Clicks arrive at the page as commands and are handed on to the
 * pane. The order matters: the pane is made before the status box, the buttons are bound before
 * Init, and the page is taken down before the pane it refers to. Results are read from the
 * windows' texts and from the simulated browser's list of navigations.
 */
#include <atlddx.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <richedit.h>
#include <sim/atl.h>
#include <sim/faults.h>
#include <sim/loader.h>

#include <memory>
#include <string>

#include "help_fixture.h"
#include "helpcontrol.h"
#include "helppane_ids.h"

namespace {

using helptest::NavigatedUrls;
using testing::ElementsAre;

constexpr int kPlaceholderId = 1540;
constexpr int kTitleId = 1720;
constexpr int kStatusBoxId = 1034;
const wchar_t kDataCenterTopic[] = L"/adapter_data_config_local";

// The address of a topic in the English data help file, which is where the Data Center topics are
// expected.
std::wstring DataUrl(const std::wstring& wsTopic) {
  return L"its:" + helptest::kHelpFolder + L"\\data_ENU.chm::" + wsTopic + L".htm";
}

std::wstring TextOf(HWND hWnd) {
  // One character more than the length leaves room for the terminator. The resize then cuts the
  // string to what was really copied, so an empty window gives an empty string.
  std::wstring wsText(static_cast<size_t>(GetWindowTextLengthW(hWnd)) + 1, L'\0');
  wsText.resize(static_cast<size_t>(GetWindowTextW(hWnd, wsText.data(), static_cast<int>(wsText.size()))));
  return wsText;
}

// A page as the Data Center tab holds its pane: the placeholder, the title static, the
// status box and the two buttons, bound by data exchange, whose clicks go to the pane.
class CPanePage : public CWindowImpl<CPanePage>, public CWinDataExchange<CPanePage> {
 public:
  // The page keeps only a reference, so the pane must live longer than the page.
  explicit CPanePage(CHelpControl& cPane) : m_cPane(cPane) {}

  // The two button ids are handled first and reach the pane. Other notifications, such as the
  // buttons' owner-draw requests, are reflected to the controls.
  BEGIN_MSG_MAP(CPanePage)
    COMMAND_ID_HANDLER(IDC_HELP_INFO_BUTTON, OnInfo)
    COMMAND_ID_HANDLER(IDC_HELP_RESULT_BUTTON, OnResult)
    REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  BEGIN_DDX_MAP(CPanePage)
    DDX_CONTROL(IDC_HELP_INFO_BUTTON, m_cPane.InfoButton())
    DDX_CONTROL(IDC_HELP_RESULT_BUTTON, m_cPane.ResultButton())
  END_DDX_MAP()

  HWND Control(const wchar_t* pszClass, DWORD dwStyle, int nId, RECT rc) {
    return CreateWindowExW(0, pszClass, L"", WS_CHILD | WS_VISIBLE | dwStyle, rc.left, rc.top, rc.right - rc.left,
                           rc.bottom - rc.top, m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(nId)), nullptr,
                           nullptr);
  }

 private:
  LRESULT OnInfo(WORD wCode, WORD wId, HWND hWnd, BOOL& bHandled) {
    return m_cPane.OnInfoBtnClick(wCode, wId, hWnd, bHandled);
  }
  LRESULT OnResult(WORD wCode, WORD wId, HWND hWnd, BOOL& bHandled) {
    return m_cPane.OnResultBtnClick(wCode, wId, hWnd, bHandled);
  }

  CHelpControl& m_cPane;
};

class HelpPaneTest : public helptest::HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    InstallHelpFiles({L"core_ENU.chm", L"data_ENU.chm"});
    // Clears faults that an earlier test may have left set, before the pane is made.
    sim::faults::Clear();
    // Comes before the windows, because the pane loads the library that registers the "RichEdit"
    // class. Without it the status box below could not be created.
    m_pPane = std::make_unique<CHelpControl>();
    m_pPage = std::make_unique<CPanePage>(*m_pPane);
    RECT rcPage{0, 0, 400, 300};
    ASSERT_TRUE(m_pPage->Create(nullptr, rcPage, L"Data Center", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    m_hPlaceholder = m_pPage->Control(L"Static", 0, kPlaceholderId, RECT{10, 40, 210, 240});
    m_cTitle.Attach(m_pPage->Control(L"Static", 0, kTitleId, RECT{10, 10, 210, 30}));
    m_hStatusBox = m_pPage->Control(L"RichEdit", ES_MULTILINE, kStatusBoxId, RECT{220, 40, 390, 240});
    m_hInfo = m_pPage->Control(L"Button", BS_OWNERDRAW, IDC_HELP_INFO_BUTTON, RECT{220, 250, 250, 280});
    m_hResult = m_pPage->Control(L"Button", BS_OWNERDRAW, IDC_HELP_RESULT_BUTTON, RECT{260, 250, 290, 280});
    ASSERT_TRUE(m_hStatusBox) << "the pane loads the rich-edit library";
    // Binds the pane's two button objects to the windows, so both buttons must already exist.
    ASSERT_TRUE(m_pPage->DoDataExchange(DDX_LOAD));
  }
  void TearDown() override {
    // First the window, then the page object, then the pane: the page's handlers and button
    // bindings use the pane to the last.
    if (m_pPage->IsWindow()) m_pPage->DestroyWindow();
    m_pPage.reset();
    m_pPane.reset();
    HelpTest::TearDown();
  }

  // Init as the Data Center tab runs it: then the placeholder goes.
  void InitPane(HWND hStatusBox) {
    m_pPane->Init(*m_pPage, m_hPlaceholder, m_cTitle, hStatusBox);
    // Init has taken what it needs from the placeholder, and the browser stays when the
    // placeholder goes.
    DestroyWindow(m_hPlaceholder);
  }

  // Finds the browser's host by ATL's window class name among the page's children. It is null as
  // long as the pane has made none.
  HWND BrowserHost() const { return FindWindowExW(*m_pPage, nullptr, L"AtlAxWin140", nullptr); }

  // Returns a counted reference to the browser, which stays null if the host holds no control.
  CComPtr<IWebBrowser2> Browser() const {
    CAxWindow wndHost(BrowserHost());
    CComPtr<IWebBrowser2> spBrowser;
    wndHost.QueryControl(&spBrowser);
    return spBrowser;
  }

  std::unique_ptr<CHelpControl> m_pPane;
  std::unique_ptr<CPanePage> m_pPage;
  CQorStatic m_cTitle;
  HWND m_hPlaceholder = nullptr;
  HWND m_hStatusBox = nullptr;
  HWND m_hInfo = nullptr;
  HWND m_hResult = nullptr;
};

TEST_F(HelpPaneTest, InitMakesTheBrowserWhereThePlaceholderWas) {
  RECT rcPlaceholder{};
  GetWindowRect(m_hPlaceholder, &rcPlaceholder);
  // Both corners are converted from screen to page coordinates. The rectangle is read before
  // InitPane, since the placeholder is destroyed there.
  MapWindowPoints(nullptr, *m_pPage, reinterpret_cast<POINT*>(&rcPlaceholder), 2);
  InitPane(m_hStatusBox);

  HWND hHost = BrowserHost();
  ASSERT_TRUE(hHost);
  RECT rcHost{};
  GetWindowRect(hHost, &rcHost);
  MapWindowPoints(nullptr, *m_pPage, reinterpret_cast<POINT*>(&rcHost), 2);
  EXPECT_TRUE(EqualRect(&rcHost, &rcPlaceholder));
  // Only the upper half is compared, which holds the general window styles: child (0x40000000),
  // visible (0x10000000) and the two scroll bars (0x00300000).
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hHost, GWL_STYLE)) & 0xFFFF0000u, 0x50300000u);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hHost, GWL_EXSTYLE)), static_cast<DWORD>(WS_EX_STATICEDGE));
  EXPECT_EQ(GetDlgCtrlID(hHost), 0);
  EXPECT_THAT(NavigatedUrls(), ElementsAre(L"about:blank"));

  // The second call asks for the topic already shown, so one navigation follows the blank page,
  // not two.
  m_pPane->Show(kDataCenterTopic, kHelpComponentDataCenter, L"DCB");
  m_pPane->Show(kDataCenterTopic, kHelpComponentDataCenter);
  EXPECT_THAT(NavigatedUrls(), ElementsAre(L"about:blank", DataUrl(kDataCenterTopic)));
}

TEST_F(HelpPaneTest, BeforeInitThePaneShowsAndKeepsNothing) {
  // These three calls come before Init and are dropped, not saved up for later.
  m_pPane->Show(kDataCenterTopic, kHelpComponentDataCenter, L"DCB");
  m_pPane->AddStatus(L"Version", L"1.0", false, L"", false);
  m_pPane->WriteText(L"text");
  InitPane(m_hStatusBox);
  m_pPane->AddStatus(L"Status", L"On", false, L"", false);
  EXPECT_EQ(TextOf(m_hStatusBox), L"StatusOn") << "the line before Init was not kept";
  EXPECT_EQ(TextOf(m_cTitle), L"");
  EXPECT_THAT(NavigatedUrls(), ElementsAre(L"about:blank"));
}

TEST_F(HelpPaneTest, LinesAddedBeforeInitStatusBoxHaveNoPadSeparatorOrLineEnd) {
  InitPane(m_hStatusBox);
  // Until InitStatusBox has run, caption and value are simply joined, so three entries make one
  // unbroken string.
  m_pPane->AddStatus(L"Version", L"1.0", false, L"", false);
  m_pPane->AddStatus(L"FCoE", L"On", false, L"", true);
  m_pPane->AddStatus(L"PG", L"2", true, L"FCoE", false);
  EXPECT_EQ(TextOf(m_hStatusBox), L"Version1.0FCoEOnPG2");
}

TEST_F(HelpPaneTest, InitStatusBoxPreparesTheBoxAndLaysTheLinesOut) {
  sim::loader::InstallFile(QOR_HELPPANE_TEST_MODULE, L"C:\\Program Files\\Bramox\\SkinLang.dll");
  HMODULE hSkin = LoadLibraryExW(L"C:\\Program Files\\Bramox\\SkinLang.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(hSkin);
  InitPane(m_hStatusBox);
  m_pPane->InitStatusBox(nullptr);
  // The message returns the colour it replaces, so sending it is a way to read the colour. It also
  // leaves RGB(1, 2, 3) behind, so the white found below must come from the second InitStatusBox
  // call.
  EXPECT_EQ(SendMessageW(m_hStatusBox, EM_SETBKGNDCOLOR, 0, RGB(1, 2, 3)), static_cast<LRESULT>(GetSysColor(COLOR_WINDOW)))
      << "no module, no change";
  m_pPane->InitStatusBox(hSkin);

  EXPECT_EQ(SendMessageW(m_hStatusBox, EM_SETBKGNDCOLOR, 0, RGB(1, 2, 3)), static_cast<LRESULT>(RGB(0xFF, 0xFF, 0xFF)));
  const DWORD dwStyle = static_cast<DWORD>(GetWindowLongW(m_hStatusBox, GWL_STYLE));
  EXPECT_TRUE(dwStyle & ES_READONLY);
  EXPECT_FALSE(dwStyle & WS_HSCROLL) << "the horizontal scroll bar is hidden";

  // The Data Center tab's first entries, then what a status report adds to them.
  for (const wchar_t* pszCaption : {L"DCB Version", L"Priority Groups", L"PFC"})
    m_pPane->AddStatus(pszCaption, L"Unknown", false, L"", false);
  // FCoE is added as a parent, and the entries below name it in order to become its indented
  // lines.
  m_pPane->AddStatus(L"FCoE", L"Unknown", false, L"", true);
  // A new child goes directly under its parent. Bandwidth is added first and Priority second, so
  // Priority ends up above it.
  m_pPane->AddStatus(L"Bandwidth", L"40", true, L"FCoE", false);
  m_pPane->AddStatus(L"Priority", L"3", true, L"FCoE", false);
  // PFC is already there, so its line changes from Unknown to On in place and no second one is
  // added.
  m_pPane->AddStatus(L"PFC", L"On", false, L"", false);
  // The first three captions are padded to the 15 characters of "Priority Groups". FCoE is padded
  // to 9, and its children are indented by two blanks without padding.
  EXPECT_EQ(TextOf(m_hStatusBox),
            L"DCB Version     : Unknown\r\n"
            L"Priority Groups : Unknown\r\n"
            L"PFC             : On\r\n"
            L"FCoE      : Unknown\r\n"
            L"  Priority : 3\r\n"
            L"  Bandwidth : 40\r\n");

  // A child is removed by its caption together with its parent's. The next call names a caption
  // that does not exist and changes nothing.
  m_pPane->RemoveStatus(L"Bandwidth", true, L"FCoE");
  m_pPane->RemoveStatus(L"Missing", false, L"");
  EXPECT_EQ(TextOf(m_hStatusBox),
            L"DCB Version     : Unknown\r\n"
            L"Priority Groups : Unknown\r\n"
            L"PFC             : On\r\n"
            L"FCoE      : Unknown\r\n"
            L"  Priority : 3\r\n");
  // The window and the pane go before the module that the pane was given is freed. TearDown copes
  // with this, as it checks the window first and resetting an empty pointer does nothing.
  m_pPage->DestroyWindow();
  m_pPane.reset();
  FreeLibrary(hSkin);
}

TEST_F(HelpPaneTest, ButtonsSwitchBetweenBrowserAndStatusBox) {
  InitPane(m_hStatusBox);
  m_pPane->Show(kDataCenterTopic, kHelpComponentDataCenter, L"R&D Status");
  EXPECT_EQ(TextOf(m_cTitle), L"R&&D Status") << "the ampersand shows as it is";
  // The box was created visible, so it is hidden first; otherwise the click below would show no
  // change.
  ShowWindow(m_hStatusBox, SW_HIDE);
  CComPtr<IWebBrowser2> spBrowser = Browser();
  ASSERT_TRUE(spBrowser);

  // BM_CLICK makes the button notify the page, so the test takes the same way through the command
  // map as a user's click.
  SendMessageW(m_hResult, BM_CLICK, 0, 0);
  VARIANT_BOOL bVisible = VARIANT_TRUE;
  EXPECT_FALSE(IsWindowVisible(BrowserHost()));
  // The host window and the browser's own Visible property are checked separately. The variable
  // starts as true, so a false must have been written by the call.
  ASSERT_EQ(spBrowser->get_Visible(&bVisible), S_OK);
  EXPECT_EQ(bVisible, VARIANT_FALSE);
  EXPECT_TRUE(IsWindowVisible(m_hStatusBox));
  EXPECT_EQ(TextOf(m_cTitle), L"");

  // Going back shows the browser, hides the box and restores the title that the result view had
  // emptied.
  SendMessageW(m_hInfo, BM_CLICK, 0, 0);
  EXPECT_TRUE(IsWindowVisible(BrowserHost()));
  EXPECT_FALSE(IsWindowVisible(m_hStatusBox));
  EXPECT_EQ(TextOf(m_cTitle), L"R&&D Status");
  EXPECT_THAT(NavigatedUrls(), ElementsAre(L"about:blank", DataUrl(kDataCenterTopic)))
      << "the topic shown is not loaded again";

  // The Info button is clicked while the browser is already showing, and the Visible property is
  // read only after this second click.
  SendMessageW(m_hInfo, BM_CLICK, 0, 0);
  ASSERT_EQ(spBrowser->get_Visible(&bVisible), S_OK);
  EXPECT_EQ(bVisible, VARIANT_TRUE) << "shown again, the browser is made visible";
}

TEST_F(HelpPaneTest, APaneWithoutStatusBoxOrBrowserStillWorks) {
  // No browser can be created, and Init gets no status box either, so each later call has to
  // manage without both.
  sim::faults::Fail("IAxWinHostWindow::CreateControl", E_FAIL);
  InitPane(nullptr);
  m_pPane->Show(kDataCenterTopic, kHelpComponentDataCenter, L"Local settings");
  m_pPane->AddStatus(L"Version", L"1.0", false, L"", false);
  m_pPane->WriteText(L"text");
  m_pPane->ClickResultButton();
  m_pPane->ClickInfoButton();
  // The box still exists on the page, but the pane was never given it, so it stays empty.
  EXPECT_EQ(TextOf(m_hStatusBox), L"");
  EXPECT_EQ(TextOf(m_cTitle), L"Local settings");
  // Not even the blank start page was reached, because creating the control failed.
  EXPECT_TRUE(NavigatedUrls().empty());
}

TEST_F(HelpPaneTest, ThePaneHoldsTheRichEditLibraryForItsLife) {
  // Looks for the library by part of its path, in two spellings because the search is
  // case-sensitive.
  auto RichEditLoaded = [] {
    for (const sim::loader::LoadedModule& cModule : sim::loader::LoadedModules())
      if (cModule.path.find(L"riched32") != std::wstring::npos || cModule.path.find(L"RICHED32") != std::wstring::npos)
        return true;
    return false;
  };
  EXPECT_TRUE(RichEditLoaded());
  InitPane(m_hStatusBox);
  // Destroying the window ends the browser, and destroying the pane then lets go of the library;
  // both are checked below.
  m_pPage->DestroyWindow();
  m_pPane.reset();
  EXPECT_FALSE(RichEditLoaded());
  EXPECT_EQ(sim::atl::LiveBrowsers(), 0u);
}

}  // namespace
