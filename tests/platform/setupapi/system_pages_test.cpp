// The system's own pages of a device's sheet on the sample machine: what each shows of
// the device, and the pages that follow a change of what is shown or of the device.
#include <gmock/gmock.h>
#include <sim/devmgr.h>
#include <sim/machine.h>

#include <commctrl.h>

#include "devmgr_ids.h"
#include "netcfgx_ids.h"
#include "setupapi_fixture.h"

namespace setupapi_test {
namespace {

using testing::ElementsAre;

// Opens a device's property sheet on the sample machine and reads its pages as a user would see
// them. Show selects a tab by title and returns the page's window; Text and Items then read that
// page's controls by their ids. The tests also change the device or the selection while the sheet
// is open, to see that the pages follow.
constexpr const wchar_t* kAdapter = L"PCI\\VEN_B5A0&DEV_0118&SUBSYS_0118B5A0&REV_03\\3&11583659&0&FE";

// Text beyond 255 characters is cut off. An empty result can also mean that the page has no such
// control.
std::wstring Text(HWND page, int id) {
  wchar_t text[256] = {};
  GetDlgItemTextW(page, id, text, 256);
  return text;
}

// LB_GETTEXT takes no buffer length, so each entry must fit in 256 characters with its terminator.
std::vector<std::wstring> Items(HWND page, int id) {
  std::vector<std::wstring> items;
  HWND list = GetDlgItem(page, id);
  for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
    wchar_t text[256] = {};
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

class SystemPagesTest : public testing::Test {
 protected:
  // If the machine does not load, the assertion ends SetUp and the test body is not run.
  void SetUp() override {
    auto loaded = sim::LoadMachine(QOR_SAMPLE_MACHINE_DIR);
    ASSERT_TRUE(loaded) << loaded.error;
    InstallSystemPages();
  }

  // The page of the tab with that title, made and shown.
  HWND Show(sim::devmgr::OpenSheet& sheet, const std::wstring& title) {
    std::vector<sim::devmgr::Page> pages = sheet.Record().pages;
    // The position in the record serves as the tab index. A title that matches no page sends no
    // message, so Show then returns whichever page was already current.
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i].title == title) SendMessageW(sheet.Window(), PSM_SETCURSEL, i, 0);
    return PropSheet_GetCurrentPageHwnd(sheet.Window());
  }
};

TEST_F(SystemPagesTest, GeneralAndDriverShowWhatTheMachineRecordsAndTheStatusFollowsTheDevice) {
  sim::devmgr::OpenSheet sheet(kAdapter);
  HWND general = Show(sheet, L"General");
  EXPECT_EQ(Text(general, IDC_DEVMGR_NAME), L"Bramox(R) Ethernet Connection E-118");
  EXPECT_EQ(Text(general, IDC_DEVMGR_TYPE), L"Network adapters");
  EXPECT_EQ(Text(general, IDC_DEVMGR_MANUFACTURER), L"Bramox");
  EXPECT_EQ(Text(general, IDC_DEVMGR_LOCATION), L"PCI bus 0, device 31, function 6");
  EXPECT_EQ(Text(general, IDC_DEVMGR_STATUS), L"This device is working properly.");

  HWND driver = Show(sheet, L"Driver");
  EXPECT_EQ(Text(driver, IDC_DEVMGR_PROVIDER), L"Bramox");
  EXPECT_EQ(Text(driver, IDC_DEVMGR_VERSION), L"12.19.2.45");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(driver, IDC_DEVMGR_ROLLBACK))) << "no driver came before this one";

  sim::devmgr::Disable(kAdapter);
  // The device was disabled while the Driver page was in front. Coming back gives the same window
  // as before, so the new status must come from a refresh and not from a newly made page.
  EXPECT_EQ(Show(sheet, L"General"), general);
  EXPECT_EQ(Text(general, IDC_DEVMGR_STATUS), L"This device is disabled. (Code 22)") << "read again when shown";
  EXPECT_THAT(Items(Show(sheet, L"Events"), IDC_DEVMGR_EVENTS), ElementsAre(L"Device configured (oem10.inf)"));
}

TEST_F(SystemPagesTest, DetailsShowsTheChosenPropertyAndAdvancedTheDriversParameters) {
  sim::devmgr::OpenSheet sheet(kAdapter);
  HWND details = Show(sheet, L"Details");
  EXPECT_THAT(Items(details, IDC_DEVMGR_VALUE), ElementsAre(L"Bramox(R) Ethernet Connection E-118"));
  SendDlgItemMessageW(details, IDC_DEVMGR_PROPERTY, CB_SETCURSEL, 2, 0);
  // CB_SETCURSEL does not notify the parent, unlike a choice made by the user. Without this
  // message the page would not learn of the new selection and would go on showing the first
  // property.
  SendMessageW(details, WM_COMMAND, MAKEWPARAM(IDC_DEVMGR_PROPERTY, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(details, IDC_DEVMGR_PROPERTY)));
  std::vector<std::wstring> hardwareIds = Items(details, IDC_DEVMGR_VALUE);
  ASSERT_FALSE(hardwareIds.empty());
  // The most specific id comes first; it is the instance id in kAdapter without its last part.
  EXPECT_EQ(hardwareIds[0], L"PCI\\VEN_B5A0&DEV_0118&SUBSYS_0118B5A0&REV_03");

  HWND advanced = Show(sheet, L"Advanced");
  std::vector<std::wstring> parameters = Items(advanced, IDC_NETCFGX_PROPERTIES);
  ASSERT_FALSE(parameters.empty());
  EXPECT_EQ(parameters[0], L"Jumbo Packet");
  // A list's value shows as its entry's text, and the page does not take changes.
  EXPECT_EQ(Text(advanced, IDC_NETCFGX_VALUE), L"Disabled");
  // Tests the edit control's style bit, since a read-only control still counts as enabled.
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(advanced, IDC_NETCFGX_VALUE), GWL_STYLE) & ES_READONLY);
}

}  // namespace
}  // namespace setupapi_test
