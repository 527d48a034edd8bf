// Device Manager on the sample machine, for an adapter whose co-installer is the test's
// own: the DIF calls of opening its sheet, the sheet with its pages, its end and the
// restart it asks for, and the DIF calls of disabling, enabling and uninstalling it.
#include <gmock/gmock.h>
#include <sim/devmgr.h>
#include <sim/machine.h>
#include <sim/registry.h>

#include <commctrl.h>

#include "devmgr_ids.h"
#include "setupapi_fixture.h"
#include "tab_texts.h"

namespace setupapi_test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The sample machine's on-board adapter and its driver key.
constexpr const wchar_t* kAdapter = L"PCI\\VEN_B5A0&DEV_0118&SUBSYS_0118B5A0&REV_03\\3&11583659&0&FE";
constexpr const wchar_t* kAdapterDriverKey =
    L"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e972-e325-11ce-bfc1-08002be10318}\\0000";
constexpr const wchar_t* kTeam = L"ROOT\\BRMX_TLXMP\\0000";

// The tabs in order; an installer's as "+title".
std::vector<std::wstring> Titles(const sim::devmgr::Sheet& sheet) {
  std::vector<std::wstring> titles;
  for (const auto& page : sheet.pages) titles.push_back(page.system ? page.title : L"+" + page.title);
  return titles;
}

// The texts of the sheet's tab control, as the user sees them.
std::vector<std::wstring> Tabs(HWND sheet) { return wintest::TabTexts(PropSheet_GetTabControl(sheet)); }

class DeviceManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    auto loaded = sim::LoadMachine(QOR_SAMPLE_MACHINE_DIR);
    ASSERT_TRUE(loaded) << loaded.error;
    InstallSystemPages();
    m_entry = InstallCoInstaller(L"COTAVO");
    RegisterCoInstallers(kAdapterDriverKey, {m_entry});
  }

  std::wstring m_entry;
  const std::wstring m_class = sim::setupapi::kClassInstaller;
};

TEST_F(DeviceManagerTest, TheCoInstallersPagesFollowTheSystemsAfterPostProcessing) {
  SetCoInstallerAnswer(L"COTAVO", L"DIF", L"23");
  SetCoInstallerAnswer(L"COTAVO", L"PRE", L"post");
  SetCoInstallerAnswer(L"COTAVO", L"PAGES", L"Link,Teaming,VLANs");
  SetCoInstallerAnswer(L"COTAVO", L"POWERPAGE", L"1");

  sim::devmgr::Sheet sheet = sim::devmgr::OpenProperties(kAdapter);

  EXPECT_THAT(Steps(),
              ElementsAre(Step{DIF_ADDPROPERTYPAGE_ADVANCED, m_entry, false, 0, ERROR_DI_POSTPROCESSING_REQUIRED},
                          Step{DIF_ADDPROPERTYPAGE_ADVANCED, m_class, false, 0, NO_ERROR},
                          Step{DIF_ADDPROPERTYPAGE_ADVANCED, m_entry, true, NO_ERROR, NO_ERROR}));
  EXPECT_EQ(sheet.title, L"Bramox(R) Ethernet Connection E-118 Properties");
  EXPECT_EQ(sheet.pagesResult, static_cast<DWORD>(NO_ERROR));
  // The co-installer said it adds the power page itself, so the system adds none.
  EXPECT_THAT(Titles(sheet), ElementsAre(L"General", L"Driver", L"Details", L"Events", L"Resources", L"Advanced",
                                         L"+Link", L"+Teaming", L"+VLANs"));
  EXPECT_EQ(sim::devmgr::Sheets().size(), 1u);
  EXPECT_EQ(sim::setupapi::OpenDeviceInfoSets(), 0u);
}

TEST_F(DeviceManagerTest, WithoutAPostProcessingRequestThereIsNoPostProcessing) {
  sim::devmgr::Sheet sheet = sim::devmgr::OpenProperties(kAdapter);
  EXPECT_THAT(Steps(), ElementsAre(Step{DIF_ADDPROPERTYPAGE_ADVANCED, m_entry, false, 0, NO_ERROR},
                                   Step{DIF_ADDPROPERTYPAGE_ADVANCED, m_class, false, 0, NO_ERROR}));
  EXPECT_THAT(Titles(sheet), ElementsAre(L"General", L"Driver", L"Details", L"Events", L"Resources", L"Advanced",
                                         L"Power Management"));
}

TEST_F(DeviceManagerTest, AFailedPageRequestLeavesTheSystemsPagesOnly) {
  SetCoInstallerAnswer(L"COTAVO", L"PRE", L"5");
  SetCoInstallerAnswer(L"COTAVO", L"PAGES", L"Link");
  sim::devmgr::Sheet sheet = sim::devmgr::OpenProperties(kAdapter);
  EXPECT_EQ(sheet.pagesResult, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // The page the co-installer made is destroyed unseen: the test's end finds no page alive.
  EXPECT_THAT(Titles(sheet), ElementsAre(L"General", L"Driver", L"Details", L"Events", L"Resources", L"Advanced",
                                         L"Power Management"));
}

TEST_F(DeviceManagerTest, TheOpenSheetIsAWindowTitledForTheDeviceWithItsTabsInOrder) {
  SetCoInstallerAnswer(L"COTAVO", L"PAGES", L"Link");
  SetCoInstallerAnswer(L"COTAVO", L"POWERPAGE", L"1");
  sim::devmgr::OpenSheet open(kAdapter);
  ASSERT_NE(open.Window(), nullptr);
  EXPECT_EQ(FindWindowW(nullptr, L"Bramox(R) Ethernet Connection E-118 Properties"), open.Window());
  EXPECT_THAT(Tabs(open.Window()),
              ElementsAre(L"General", L"Driver", L"Details", L"Events", L"Resources", L"Advanced", L"Link"));
  wchar_t name[80] = {};
  GetDlgItemTextW(PropSheet_GetCurrentPageHwnd(open.Window()), IDC_DEVMGR_NAME, name, 80);
  EXPECT_STREQ(name, L"Bramox(R) Ethernet Connection E-118") << "the General page comes first";
  EXPECT_FALSE(open.Closed());
  EXPECT_TRUE(sim::devmgr::Sheets().empty()) << "recorded once it is finished";

  sim::devmgr::Sheet finished = open.Finish();
  EXPECT_FALSE(IsWindow(open.Window()));
  EXPECT_EQ(finished.result, 0);
  EXPECT_EQ(sim::devmgr::Sheets().size(), 1u);
  EXPECT_EQ(sim::setupapi::OpenDeviceInfoSets(), 0u);
}

TEST_F(DeviceManagerTest, ARestartThePagesAskForReachesTheRebootPromptOnlyThroughOk) {
  const struct {
    const char* what;
    UINT request;  // sent by a page during its apply
    int button;
    INT_PTR result;
    bool restart;
  } cases[] = {
      {"OK after a page asked for a reboot", PSM_REBOOTSYSTEM, PSBTN_OK, ID_PSREBOOTSYSTEM, true},
      {"OK after a page asked for a restart of Windows", PSM_RESTARTWINDOWS, PSBTN_OK, ID_PSRESTARTWINDOWS, true},
      {"Cancel after a page asked for a reboot", PSM_REBOOTSYSTEM, PSBTN_CANCEL, 0, false},
      {"OK with nothing asked for", 0, PSBTN_OK, 1, false},
  };
  for (const auto& c : cases) {
    size_t prompts = sim::setupapi::RebootPrompts().size();
    sim::devmgr::OpenSheet open(kAdapter);
    if (c.request) SendMessageW(open.Window(), c.request, 0, 0);
    SendMessageW(open.Window(), PSM_PRESSBUTTON, c.button, 0);
    EXPECT_TRUE(open.Closed()) << c.what;
    sim::devmgr::Sheet finished = open.Finish();
    EXPECT_EQ(finished.result, c.result) << c.what;
    EXPECT_EQ(finished.restartDue, c.restart) << c.what;
    EXPECT_EQ(sim::setupapi::RebootPrompts().size(), prompts + (c.restart ? 1 : 0)) << c.what;
  }
}

TEST(DeviceManagerWithoutSystemPagesTest, TheSheetShowsTheInstallersPagesAlone) {
  auto loaded = sim::LoadMachine(QOR_SAMPLE_MACHINE_DIR);
  ASSERT_TRUE(loaded) << loaded.error;
  RegisterCoInstallers(kAdapterDriverKey, {InstallCoInstaller(L"COTAVO")});
  SetCoInstallerAnswer(L"COTAVO", L"PAGES", L"Link");
  sim::devmgr::OpenSheet open(kAdapter);
  ASSERT_NE(open.Window(), nullptr);
  EXPECT_THAT(Tabs(open.Window()), ElementsAre(L"Link"));
}

TEST_F(DeviceManagerTest, ARecordAnInstallerKeptStaysReadableAfterTheSheetWhileItsSetIsGone) {
  SetCoInstallerAnswer(L"COTAVO", L"RECORD", L"1");
  sim::devmgr::OpenProperties(kAdapter);
  // "COTAVO record <set> <record>", each in hexadecimal.
  std::wstring line = sim::debug::Output().at(1);
  ASSERT_EQ(line.rfind(L"COTAVO record ", 0), 0u) << testing::PrintToString(line);
  wchar_t* rest = nullptr;
  unsigned long long set = std::wcstoull(line.c_str() + 14, &rest, 16);
  unsigned long long record = std::wcstoull(rest, nullptr, 16);
  auto* data = reinterpret_cast<PSP_DEVINFO_DATA>(record);
  EXPECT_EQ(data->cbSize, sizeof(SP_DEVINFO_DATA));
  SetLastError(0);
  EXPECT_EQ(SetupDiOpenDevRegKey(reinterpret_cast<HDEVINFO>(set), data, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_READ),
            static_cast<HKEY>(INVALID_HANDLE_VALUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(DeviceManagerTest, AVirtualMiniportHasNeitherResourcesNorPower) {
  sim::devmgr::Sheet sheet = sim::devmgr::OpenProperties(kTeam);
  EXPECT_EQ(sheet.title, L"TEAM: Production Properties");
  EXPECT_THAT(Titles(sheet), ElementsAre(L"General", L"Driver", L"Details", L"Events"));
}

TEST_F(DeviceManagerTest, TheModuleThatIsNotInstalledIsPassedOver) {
  // The sample machine registers QOR2TAVO.dll for every one of its devices; its files
  // do not bring the module.
  sim::devmgr::Sheet sheet = sim::devmgr::OpenProperties(kTeam);
  auto calls = sim::setupapi::InstallerCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].installer, L"QOR2TAVO.dll,QOR2TAVOEntry");
  EXPECT_FALSE(calls[0].loaded);
  EXPECT_EQ(sheet.pagesResult, static_cast<DWORD>(NO_ERROR));
}

TEST_F(DeviceManagerTest, DisableAndEnableGoThroughPropertyChange) {
  SetCoInstallerAnswer(L"COTAVO", L"DIF", L"12");
  SetCoInstallerAnswer(L"COTAVO", L"PRE", L"post");
  sim::devmgr::Change disabled = sim::devmgr::Disable(kAdapter);
  EXPECT_EQ(disabled.result, static_cast<DWORD>(NO_ERROR));
  EXPECT_TRUE(sim::setupapi::StatusOf(kAdapter).disabled);
  sim::devmgr::Change enabled = sim::devmgr::Enable(kAdapter);
  EXPECT_EQ(enabled.result, static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(sim::setupapi::StatusOf(kAdapter).disabled);
  EXPECT_THAT(Steps(), ElementsAre(Step{DIF_PROPERTYCHANGE, m_entry, false, 0, ERROR_DI_POSTPROCESSING_REQUIRED},
                                   Step{DIF_PROPERTYCHANGE, m_class, false, 0, NO_ERROR},
                                   Step{DIF_PROPERTYCHANGE, m_entry, true, NO_ERROR, NO_ERROR},
                                   Step{DIF_PROPERTYCHANGE, m_entry, false, 0, ERROR_DI_POSTPROCESSING_REQUIRED},
                                   Step{DIF_PROPERTYCHANGE, m_class, false, 0, NO_ERROR},
                                   Step{DIF_PROPERTYCHANGE, m_entry, true, NO_ERROR, NO_ERROR}));
}

TEST_F(DeviceManagerTest, ARefusedRemovalKeepsTheAdapter) {
  SetCoInstallerAnswer(L"COTAVO", L"PRE", L"E0000232");
  EXPECT_EQ(sim::devmgr::Remove(kAdapter).result, static_cast<DWORD>(ERROR_CANT_REMOVE_DEVINST));
  EXPECT_TRUE(sim::setupapi::StatusOf(kAdapter).exists);
  EXPECT_THAT(Steps(), ElementsAre(Step{DIF_REMOVE, m_entry, false, 0, ERROR_CANT_REMOVE_DEVINST}));

  SetCoInstallerAnswer(L"COTAVO", L"PRE", L"0");
  EXPECT_EQ(sim::devmgr::Remove(kAdapter).result, static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(sim::setupapi::StatusOf(kAdapter).exists);
  EXPECT_THROW(sim::devmgr::OpenProperties(kAdapter), std::runtime_error);
}

TEST_F(DeviceManagerTest, ARestartAskedForByTheInstallersIsReported) {
  EXPECT_FALSE(sim::devmgr::Disable(kAdapter).restartDue);
  SetCoInstallerAnswer(L"COTAVO", L"REBOOT", L"1");
  EXPECT_TRUE(sim::devmgr::Enable(kAdapter).restartDue);
  EXPECT_TRUE(sim::setupapi::RebootPrompts().empty());
  EXPECT_TRUE(sim::devmgr::OpenProperties(kAdapter).restartDue);
  // Once the sheet closed, Device Manager asks the user.
  EXPECT_EQ(sim::setupapi::RebootPrompts().size(), 1u);
}

}  // namespace
}  // namespace setupapi_test
