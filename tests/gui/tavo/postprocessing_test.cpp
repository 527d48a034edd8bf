// The sheet's post-processing: a second sheet of a device gives way to the older one,
// and an adapter's sheet keeps one Advanced tab under the system's title. Windows of
// other processes are never sent a close or a message that carries a pointer.
#include <commctrl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/files.h>
#include <sim/user32.h>

#include <filesystem>
#include <memory>

#include "sheet_fixture.h"
#include "tab_texts.h"

namespace tavotest {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

constexpr wchar_t kNetcfgx[] = L"C:\\Windows\\System32\\netcfgx.dll";
constexpr WORD kNetcfgxAdvancedPage = 1505;

// During WM_INITDIALOG lParam points to the page's PROPSHEETPAGEW. Its own lParam, the tab's index
// at opening, is kept in DWLP_USER, where PageAt reads it back.
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG)
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
  return FALSE;
}

// What another process's windows were sent that a sheet's own thread must answer.
std::vector<UINT> SheetMessages(const sim::user32::OtherProcess& other) {
  std::vector<UINT> messages;
  // The property sheet and tab control messages lie above WM_USER (0x0400), for example
  // TCM_GETITEMCOUNT at 0x1304, so one comparison covers both kinds.
  for (const auto& received : other.Messages())
    if (received.message == WM_CLOSE || received.message >= WM_USER) messages.push_back(received.message);
  return messages;
}

class PostProcessingTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // Mapped as data, the library only supplies the dialog template for the test's pages, and none
    // of its code runs.
    m_pages = LoadLibraryExW(kNetcfgx, nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m_pages, nullptr);
  }
  void TearDown() override {
    // The sheets go before the library, as their pages are made from its template. IsWindow skips
    // a sheet that a test has already destroyed.
    for (HWND sheet : m_sheets)
      if (IsWindow(sheet)) DestroyWindow(sheet);
    FreeLibrary(m_pages);
    SheetTest::TearDown();
  }

  // A modeless sheet of this thread titled "<name> Properties", one page per tab, the
  // page's number its tab's index.
  HWND OpenSheet(const std::wstring& name, const std::vector<std::wstring>& tabs) {
    std::vector<HPROPSHEETPAGE> pages;
    for (size_t at = 0; at < tabs.size(); ++at) {
      PROPSHEETPAGEW page{};
      page.dwSize = sizeof page;
      page.dwFlags = PSP_USETITLE;
      page.hInstance = m_pages;
      page.pszTemplate = MAKEINTRESOURCEW(kNetcfgxAdvancedPage);
      page.pszTitle = tabs[at].c_str();
      page.pfnDlgProc = PageProc;
      // The number stays with the page when its tab is retitled or moves, so a test can tell which
      // of two pages is left under the same title.
      page.lParam = static_cast<LPARAM>(at);
      pages.push_back(CreatePropertySheetPageW(&page));
    }
    const std::wstring title = name + L" Properties";
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_MODELESS;
    header.pszCaption = title.c_str();
    header.nPages = static_cast<UINT>(pages.size());
    header.phpage = pages.data();
    // PSH_MODELESS makes the call return the window at once instead of running until the sheet
    // closes. The module finds a device's sheet by its title, so the caption must carry the
    // device's name.
    HWND sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
    EXPECT_NE(sheet, nullptr);
    m_sheets.push_back(sheet);
    return sheet;
  }

  static std::vector<std::wstring> Tabs(HWND sheet) { return wintest::TabTexts(PropSheet_GetTabControl(sheet)); }

  // The number of the page behind the tab.
  static LONG_PTR PageAt(HWND sheet, int index) {
    // Selecting the tab also creates the page's window if it wasn't shown before. The sheet is
    // left on that tab; -1 means no page, since 0 is a valid number.
    SendMessageW(sheet, PSM_SETCURSEL, index, 0);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    return page ? GetWindowLongPtrW(page, DWLP_USER) : -1;
  }

  // Runs this thread's messages until the module's threads are done.
  static void PumpUntilThreadsEnd() {
    // A module thread that sends a message to a sheet waits until this thread handles it, so just
    // waiting for the thread could block both. The loop gives up after 2000 rounds of 5 ms, about
    // 10 seconds.
    for (int round = 0; round < 2000 && sim::sync::RunningThreads(); ++round) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      Sleep(5);
    }
    // A thread may post a message just before it ends, so the queue is emptied once more.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

  HMODULE m_pages = nullptr;
  std::vector<HWND> m_sheets;
};

TEST_F(PostProcessingTest, TheModulesAdvancedTabTakesTheSystemsTitleAndTheSystemsTabGoes) {
  struct Case {
    const char* what;
    std::vector<std::wstring> before;
    std::vector<std::wstring> after;
    // The pages expected behind the remaining tabs, by their index in "before". With both tabs,
    // {0, 2, 3} means that page 1, the system's, is gone and page 2, the module's, now stands
    // under "Advanced".
    std::vector<LONG_PTR> pages;
  } cases[] = {
      {"both tabs", {L"General", L"Advanced", L"Wendix Advanced", L"Driver"}, {L"General", L"Advanced", L"Driver"}, {0, 2, 3}},
      {"the module's tab in other letter case", {L"Advanced", L"WENDIX advanced"}, {L"Advanced"}, {1}},
      {"the module's tab hidden", {L"General", L"Advanced"}, {L"General"}, {0}},
      {"no system tab", {L"General", L"Wendix Advanced"}, {L"General", L"Advanced"}, {0, 1}},
  };
  EXPECT_EQ(m_api->GetWindowsAdvancedTabString(), L"Advanced");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND sheet = OpenSheet(kE118Name, c.before);
    m_api->RemoveWindowsAdvancedTab(sheet);
    EXPECT_THAT(Tabs(sheet), ElementsAreArray(c.after));
    for (size_t at = 0; at < c.pages.size(); ++at) EXPECT_EQ(PageAt(sheet, static_cast<int>(at)), c.pages[at]);
  }
}

TEST_F(PostProcessingTest, WithoutTheSystemsDialogString9IsTheTitle) {
  // SetUp has already mapped the library, so OpenSheet can still use its template; only the
  // module's own lookup of the title fails. That lookup gives an empty string, and the removal
  // then works with "Advanced" and logs it.
  std::filesystem::remove(sim::files::HostPath(kNetcfgx));
  EXPECT_EQ(m_api->GetWindowsAdvancedTabString(), L"");
  HWND sheet = OpenSheet(kE118Name, {L"General", L"Advanced", L"Wendix Advanced"});
  m_api->RemoveWindowsAdvancedTab(sheet);
  EXPECT_THAT(Tabs(sheet), ElementsAre(L"General", L"Advanced"));
  EXPECT_EQ(PageAt(sheet, 1), 2);
  EXPECT_TRUE(Logged("The system's Advanced tab is taken to be titled Advanced"));
}

TEST_F(PostProcessingTest, AnotherProcessesWindowIsNeverSentTheTabMessages) {
  sim::user32::OtherProcess other;
  // The class and the title are those of a real sheet, so only the owning process tells the module
  // to keep off.
  HWND foreign = other.AddWindow(L"#32770", std::wstring(kE118Name) + L" Properties");
  m_api->RemoveWindowsAdvancedTab(foreign);
  EXPECT_THAT(SheetMessages(other), IsEmpty());
}

TEST_F(PostProcessingTest, ANewSheetOfAnOpenDeviceIsCancelledAndTheOlderComesForward) {
  DeviceSet device(kE118);
  HWND older = OpenSheet(kE118Name, {L"General"});
  HWND newer = OpenSheet(kE118Name, {L"General"});
  bool found = false;
  m_api->FindAndSetFocusToDevPropsheet_IfOpened(device.set(), device.device(), &found);
  EXPECT_TRUE(found);
  // The newer sheet is already hidden when the call returns, but its cancelling is checked only
  // after the threads have ended and the messages have run.
  EXPECT_FALSE(IsWindowVisible(newer));
  EXPECT_TRUE(IsWindowVisible(older));
  EXPECT_EQ(GetForegroundWindow(), older);
  PumpUntilThreadsEnd();
  // A modeless sheet isn't destroyed by a cancel: it reports a null current page, and its owner
  // then has to destroy it, here in TearDown.
  EXPECT_EQ(SendMessageW(newer, PSM_GETCURRENTPAGEHWND, 0, 0), 0) << "cancelled";
  EXPECT_NE(SendMessageW(older, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
}

TEST_F(PostProcessingTest, OnlyASheetOfThisProcessIsCancelled) {
  DeviceSet device(kE118);
  const std::wstring title = std::wstring(kE118Name) + L" Properties";
  {
    // The older sheet in another process still comes forward.
    sim::user32::OtherProcess other;
    HWND older = other.AddWindow(L"#32770", title);
    HWND newer = OpenSheet(kE118Name, {L"General"});
    bool found = false;
    m_api->FindAndSetFocusToDevPropsheet_IfOpened(device.set(), device.device(), &found);
    EXPECT_TRUE(found);
    EXPECT_FALSE(IsWindowVisible(newer));
    EXPECT_THAT(SheetMessages(other), IsEmpty());
    EXPECT_EQ(GetForegroundWindow(), older);
    // Destroyed now, so that the next block starts with no sheet of this process under that title.
    DestroyWindow(newer);
  }
  {
    // Two sheets elsewhere and none of this process: nothing is touched.
    sim::user32::OtherProcess other;
    HWND first = other.AddWindow(L"#32770", title);
    HWND second = other.AddWindow(L"#32770", title);
    // Starts as true, so the false expected below must have been written by the call.
    bool found = true;
    m_api->FindAndSetFocusToDevPropsheet_IfOpened(device.set(), device.device(), &found);
    EXPECT_FALSE(found);
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_TRUE(IsWindowVisible(second));
    EXPECT_THAT(SheetMessages(other), IsEmpty());
  }
}

TEST_F(PostProcessingTest, BothSheetsOfAVLANStayOpen) {
  DeviceSet device(kAdapterVLAN);
  HWND older = OpenSheet(kAdapterVLANName, {L"General"});
  HWND newer = OpenSheet(kAdapterVLANName, {L"General"});
  bool found = false;
  m_api->FindAndSetFocusToDevPropsheet_IfOpened(device.set(), device.device(), &found);
  EXPECT_TRUE(found);
  // Pumping first gives a late cancel the time to arrive, so the newer sheet still being open
  // afterwards means something.
  PumpUntilThreadsEnd();
  EXPECT_TRUE(IsWindowVisible(older));
  EXPECT_TRUE(IsWindowVisible(newer));
  EXPECT_NE(SendMessageW(newer, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
}

TEST_F(PostProcessingTest, TheEntrysThreadRetitlesAnAdaptersSheetAndLeavesATeamsAlone) {
  DeviceSet adapter(kE118);
  HWND adapterSheet = OpenSheet(kE118Name, {L"General", L"Advanced", L"Wendix Advanced"});
  // The entry returns before the tabs are changed; its thread does that while this one pumps. The
  // sheet is opened first so that the thread has one to find.
  EXPECT_EQ(Entry(DIF_ADDPROPERTYPAGE_ADVANCED, adapter, true), static_cast<DWORD>(NO_ERROR));
  PumpUntilThreadsEnd();
  EXPECT_THAT(Tabs(adapterSheet), ElementsAre(L"General", L"Advanced"));

  DeviceSet team(kTeam);
  // The same three tabs as on the adapter's sheet, so only the kind of device can explain why they
  // stay.
  HWND teamSheet = OpenSheet(L"TEAM: Production", {L"General", L"Advanced", L"Wendix Advanced"});
  EXPECT_EQ(Entry(DIF_ADDPROPERTYPAGE_ADVANCED, team, true), static_cast<DWORD>(NO_ERROR));
  PumpUntilThreadsEnd();
  EXPECT_THAT(Tabs(teamSheet), ElementsAre(L"General", L"Advanced", L"Wendix Advanced"));
}

}  // namespace
}  // namespace tavotest
