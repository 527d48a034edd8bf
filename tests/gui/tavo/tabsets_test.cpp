// The tab sets of adapters, teams and VLANs on the sample machine: which tabs each gets
// in which order, the custom.ini switches, the tests of the system and of the adapter,
// and the record's limit of handles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/files.h>
#include <sim/machine.h>
#include <sim/registry.h>
#include <sim/siblings.h>
#include <sim/system.h>
#include <sim/wbem.h>

#include <memory>
#include <optional>

#include "pages_fixture.h"

namespace pagestest {
namespace {

using testing::ElementsAreArray;

constexpr wchar_t kCustomIni[] = L"C:\\Program Files\\Bramox\\Network_Services\\TAVO\\custom.ini";
constexpr wchar_t kTeamPath[] = L"\\\\WIN-HOST\\ROOT\\BramoxQOR2:Sulan_TeamOfAdapters.Name=\"Production\"";
constexpr wchar_t kVLANPath[] = L"\\\\WIN-HOST\\ROOT\\BramoxQOR2:Sulan_VLAN.Name=\"Storage\"";

enum class Os { Win10, Win7, Server2008R2, Server2012 };

void SetOs(Os os) {
  switch (os) {
    case Os::Win10: break;
    case Os::Win7: sim::system::SetVersion(6, 1, 7601, VER_NT_WORKSTATION); break;
    case Os::Server2008R2: sim::system::SetVersion(6, 1, 7601, VER_NT_SERVER); break;
    case Os::Server2012: sim::system::SetVersion(6, 2, 9200, VER_NT_SERVER); break;
  }
}

// The path has no host or namespace, since SetProperty takes the namespace as its own argument.
std::wstring AdapterRelPath(const std::wstring& id) {
  return L"Sulan_PhysicalEthernetAdapter.CreationClassName=\"Sulan_PhysicalEthernetAdapter\",DeviceID=\"" + id +
         L"\",SystemCreationClassName=\"Win32_ComputerSystem\",SystemName=\"WIN-HOST\"";
}

// The module's own tabs and the sibling libraries' tab creators called, in order (the
// libraries' stand-ins make no pages).
struct Tabs {
  // Titles in the order of the handles in the record.
  std::vector<std::wstring> own;
  std::vector<std::string> library;
};

std::vector<std::string> LibraryCreators() {
  std::vector<std::string> names;
  for (const sim::siblings::Call& call : sim::siblings::Calls())
    if (call.function.rfind("Create", 0) == 0) names.push_back(call.function);
  return names;
}

// Tests call Prefill, then a builder, then Added. The record and the number of handles already in
// it are shared between these steps.
class TabSetsTest : public PagesTest {
 protected:
  // The record with that many handles of others before the builders run.
  void Prefill(DWORD count) {
    m_record = {};
    // Made-up handles that only take up room: a count of 18 gives 0x1000 to 0x1011. The count may
    // be at most 20, the size of the array.
    for (DWORD i = 0; i < count; ++i) m_record.DynamicPages[i] = reinterpret_cast<HPROPSHEETPAGE>(0x1000 + i);
    m_record.NumDynamicPages = count;
    m_prefill = count;
  }
  // The tabs of the handles the builders added, read from a sheet made of them.
  Tabs Added() {
    Tabs tabs{{}, LibraryCreators()};
    // Starts behind the prefilled handles, because a real sheet cannot be made from those.
    std::vector<HPROPSHEETPAGE> added(m_record.DynamicPages + m_prefill,
                                      m_record.DynamicPages + m_record.NumDynamicPages);
    // The sheet takes over the pages and destroys them when it closes, so call Added once for each
    // build. With no pages there is nothing to make a sheet of.
    if (!added.empty()) tabs.own = Sheet(added).Titles();
    return tabs;
  }
  DWORD FlagsEx() {
    SP_DEVINSTALL_PARAMS_W params{};
    params.cbSize = sizeof params;
    EXPECT_TRUE(SetupDiGetDeviceInstallParamsW(m_e118->set(), m_e118->device(), &params));
    return params.FlagsEx;
  }

  SP_ADDPROPERTYPAGE_DATA m_record{};
  DWORD m_prefill = 0;
};

// One row of the adapter table. Empty optionals and an empty customIni leave the sample machine as
// it is.
struct AdapterCase {
  const char* name;
  const wchar_t* id;
  std::wstring customIni;
  Os os = Os::Win10;
  // Adapter rows set the first two answers, for the VLAN and boot-agent tabs; the third is used by
  // the team rows.
  DeviceTests answers;
  // A decimal number as text. 8192 marks the adapter as virtual, and 40960, which is 8192 + 32768,
  // also allows teaming.
  std::optional<std::wstring> warnings;  // the adapter's AdapterWarnings
  std::optional<std::wstring> capabilities;
  DWORD prefill = 0;
  bool result = true;
  // The expected value of the builder's out flag, which is separate from its result. With 16
  // places taken it is true although the result is false; from 17 taken on both are false.
  bool second = true;
  std::vector<std::wstring> own;
  std::vector<std::string> library;
};

TEST_F(TabSetsTest, AdaptersGetTheirTabsInOrder) {
  const std::vector<std::string> boot{"CreateBootAgentTab"}, both{"CreateVLANTab", "CreateBootAgentTab"};
  // Three rules are easy to miss here. DataCenter=0 removes the Data Center tab from an ordinary
  // port but not from a partition. A virtual adapter loses Teaming unless it is allowed, or unless
  // it is a server adapter on Server 2008 R2. A full record stops the builder: with 16 taken, four
  // tabs make 20, so Teaming finds no place and the result is false.
  const AdapterCase cases[] = {
      {"desktop port with power management", kE118Id, L"", Os::Win10, {}, {}, {}, 0, true, true,
       {L"Link Speed", L"Wendix Advanced", L"Power Management", L"Teaming"}, {}},
      {"with VLANs and boot agent", kE118Id, L"", Os::Win10, {true, true, FALSE}, {}, {}, 0, true, true,
       {L"Link Speed", L"Wendix Advanced", L"Power Management", L"Teaming"}, both},
      {"custom.ini turns each off", kE118Id,
       L"[DEVICE]\r\nAdvancedTab=0\r\nTeam=0\r\nVLAN=0\r\nBootAgent=0\r\n", Os::Win10, {true, true, FALSE}, {}, {},
       0, true, true, {L"Link Speed", L"Power Management"}, {}},
      {"no power capability, no power tab", kE118Id, L"", Os::Win10, {}, {}, L"{34, 41}", 0, true, true,
       {L"Link Speed", L"Wendix Advanced", L"Teaming"}, {}},
      // A partitioned port's adapters get the boot-agent tab whatever the adapter test says.
      {"first partition of a partitioned port", kN2640P1Id, L"", Os::Win10, {}, {}, {}, 0, true, true,
       {L"Link Speed", L"Wendix Advanced", L"Power Management", L"Data Center", L"Teaming"}, boot},
      {"second partition takes the port's power tab", kN2640P1Part2Id, L"[DEVICE]\r\nDataCenter=0\r\n", Os::Win10,
       {}, {}, {}, 0, true, true,
       {L"Link Speed", L"Wendix Advanced", L"Power Management", L"Data Center", L"Teaming"}, boot},
      {"data-center bridging, not partitioned, Windows 7 without the feature", kE118Id, L"", Os::Win7, {}, {},
       L"{3, 50, 65}", 0, true, true, {L"Link Speed", L"Wendix Advanced", L"Power Management", L"Teaming"}, {}},
      {"data-center bridging on Server 2012", kE118Id, L"", Os::Server2012, {}, {}, L"{3, 50, 65}", 0, true, true,
       {L"Link Speed", L"Wendix Advanced", L"Power Management", L"Data Center", L"Teaming"}, {}},
      {"data-center bridging turned off", kE118Id, L"[DEVICE]\r\nDataCenter=0\r\n", Os::Server2012, {}, {},
       L"{3, 50, 65}", 0, true, true, {L"Link Speed", L"Wendix Advanced", L"Power Management", L"Teaming"}, {}},
      {"virtual, not a server adapter", kE118Id, L"", Os::Server2008R2, {}, L"8192", {}, 0, true, true,
       {L"Link Speed", L"Wendix Advanced", L"Power Management"}, {}},
      {"virtual with teaming allowed, Server 2008 R2", kE118Id, L"", Os::Server2008R2, {}, L"40960", {}, 0, true,
       true, {L"Link Speed", L"Wendix Advanced", L"Power Management", L"Teaming"}, {}},
      {"virtual server adapter, Server 2008 R2", kS412P1Id, L"", Os::Server2008R2, {}, L"8192", {}, 0, true, true,
       {L"Link Speed", L"Wendix Advanced", L"Power Management", L"Teaming"}, {}},
      {"virtual server adapter elsewhere", kS412P1Id, L"", Os::Server2012, {}, L"8192", {}, 0, true, true,
       {L"Link Speed", L"Wendix Advanced", L"Power Management"}, {}},
      // The record's limit of 20 handles.
      {"18 taken: Link and Advanced only", kE118Id, L"", Os::Win10, {true, true, FALSE}, {}, {}, 18, false, false,
       {L"Link Speed", L"Wendix Advanced"}, {}},
      {"19 taken: Link only", kE118Id, L"", Os::Win10, {}, {}, {}, 19, false, false, {L"Link Speed"}, {}},
      {"20 taken: nothing", kE118Id, L"", Os::Win10, {}, {}, {}, 20, false, false, {}, {}},
      {"16 taken: the adapter's four, then no room for Teaming", kN2640P1Id, L"", Os::Win10, {true, true, FALSE}, {},
       {}, 16, false, true, {L"Link Speed", L"Wendix Advanced", L"Power Management", L"Data Center"}, {}},
      {"17 taken: the adapter's three fill it", kE118Id, L"", Os::Win10, {true, true, FALSE}, {}, {}, 17, false, false,
       {L"Link Speed", L"Wendix Advanced", L"Power Management"}, {}},
  };
  for (const AdapterCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a fresh machine, or the custom.ini, the system version and the journals of
    // the row before would still count. The framework's own SetUp and TearDown around the test
    // keep the pairs balanced.
    TearDown();
    SetUp();
    SetOs(c.os);
    // Has to follow SetUp, which loads the machine this value is written to. Only the Windows 7
    // row is without the feature.
    sim::registry::SetString(tavotest::kModuleKey, L"InstalledTAVO_DCB", c.os == Os::Win7 ? L"0" : L"1");
    if (!c.customIni.empty()) sim::files::WriteText(kCustomIni, c.customIni);
    const std::wstring ns = sim::ProviderNamespace();
    if (c.warnings) {
      ASSERT_TRUE(sim::wbem::SetProperty(ns, AdapterRelPath(c.id), L"AdapterWarnings", *c.warnings));
    }
    if (c.capabilities) {
      ASSERT_TRUE(sim::wbem::SetProperty(ns, AdapterRelPath(c.id), L"Capabilities", *c.capabilities));
    }
    m_api->AnswerDeviceTests(c.answers);
    Prefill(c.prefill);

    bool second = false;
    // The device set is the E-118's in every row, even where the id names another port. The id
    // chooses the tabs, and the flag below is read from this one device.
    EXPECT_EQ(m_api->AdapterTabs(m_e118->set(), m_e118->device(), &m_record, c.id, &second), c.result);
    EXPECT_EQ(second, c.second);
    // Expected in every row, including those with no power tab and the one where the record was
    // full from the start.
    EXPECT_TRUE(FlagsEx() & DI_FLAGSEX_POWERPAGE_ADDED) << "Device Manager adds no power tab of its own";
    Tabs tabs = Added();
    EXPECT_THAT(tabs.own, ElementsAreArray(c.own));
    EXPECT_THAT(tabs.library, ElementsAreArray(c.library));
  }
}

// The partition's power page is in no list of the manager and goes with its sheet.
TEST_F(TabSetsTest, OnlyAnOrdinaryPowerTabIsRegistered) {
  bool second = false;
  ASSERT_TRUE(m_api->AdapterTabs(m_e118->set(), m_e118->device(), &m_record, kN2640P1Part2Id, &second));
  // Counted before Added, whose sheet takes the pages away. The five tabs checked next show that
  // the power page was built, although it is not registered.
  EXPECT_EQ(Count(List::PowerMgmt), 0u);
  EXPECT_EQ(Added().own.size(), 5u);
  // Empties the record, since its handles went to the first sheet and must not be used again.
  Prefill(0);
  ASSERT_TRUE(m_api->AdapterTabs(m_e118->set(), m_e118->device(), &m_record, kN2640P1Id, &second));
  EXPECT_EQ(Count(List::PowerMgmt), 1u);
  // Called only to hand the pages to a sheet that destroys them; the titles do not matter here.
  Added();
}

// One row for the team and VLAN builders, which have no out flag. The VLAN rows leave teamVLANTab
// at FALSE.
struct TeamOrVLANCase {
  const char* name;
  std::wstring customIni;
  BOOL teamVLANTab = FALSE;
  DWORD prefill = 0;
  bool result = true;
  std::vector<std::wstring> own;
  std::vector<std::string> library;
};

TEST_F(TabSetsTest, TeamsGetTheirTabsInOrder) {
  // With 19 taken, Advanced gets the last place. The library's creator of the settings tab is
  // still called, but the VLAN tab finds no room and the result is false.
  const TeamOrVLANCase cases[] = {
      {"team", L"", FALSE, 0, true, {L"Advanced"}, {"CreateTeamSettingTab"}},
      {"team with VLANs", L"", TRUE, 0, true, {L"Advanced"}, {"CreateTeamSettingTab", "CreateVLANTab"}},
      {"custom.ini turns Advanced and VLANs off", L"[DEVICE]\r\nAdvancedTab=0\r\nVLAN=0\r\n", TRUE, 0, true, {},
       {"CreateTeamSettingTab"}},
      {"19 taken", L"", TRUE, 19, false, {L"Advanced"}, {"CreateTeamSettingTab"}},
      {"20 taken", L"", TRUE, 20, false, {}, {}},
  };
  for (const TeamOrVLANCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (!c.customIni.empty()) sim::files::WriteText(kCustomIni, c.customIni);
    // Only the third answer matters to a team; it decides whether the VLAN tab is wanted.
    m_api->AnswerDeviceTests({false, false, c.teamVLANTab});
    Prefill(c.prefill);
    EXPECT_EQ(m_api->TeamTabs(&m_record, m_e118->set(), m_e118->device(), kTeamPath, kTeamId), c.result);
    Tabs tabs = Added();
    EXPECT_THAT(tabs.own, ElementsAreArray(c.own));
    // The count checked next depends on the places in use after the build. An empty record with
    // one tab of its own leaves room, so one question is asked; 19 + 1 and 20 + 0 both reach 20,
    // so none is.
    EXPECT_THAT(tabs.library, ElementsAreArray(c.library));
    // The team's members are asked about even when custom.ini turns the tab off, and
    // not when the record has no room left.
    EXPECT_EQ(m_api->TakeDeviceTestCalls().size(), c.prefill + c.own.size() < 20 ? 1u : 0u);
  }
  // Checked once after the loop, whose last row starts with a full record.
  EXPECT_TRUE(tavotest::Logged("AddPropertyPageData.NumDynamicPages has exceeded MAX_INSTALLWIZARD_DYNAPAGES limit"));
}

TEST_F(TabSetsTest, VLANsGetTheirTabsInOrder) {
  // Unlike a team, a VLAN still succeeds with 19 taken: Advanced fills the record, the settings
  // creator is called, and no further tab needs a place.
  const TeamOrVLANCase cases[] = {
      {"VLAN", L"", FALSE, 0, true, {L"Advanced"}, {"CreateVLANSettingsTab"}},
      {"custom.ini does not turn a VLAN's Advanced tab off", L"[DEVICE]\r\nAdvancedTab=0\r\n", FALSE, 0, true,
       {L"Advanced"}, {"CreateVLANSettingsTab"}},
      {"19 taken", L"", FALSE, 19, true, {L"Advanced"}, {"CreateVLANSettingsTab"}},
      {"20 taken", L"", FALSE, 20, false, {}, {}},
  };
  for (const TeamOrVLANCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (!c.customIni.empty()) sim::files::WriteText(kCustomIni, c.customIni);
    Prefill(c.prefill);
    EXPECT_EQ(m_api->VLANTabs(m_e118->set(), m_e118->device(), &m_record, kVLANId, kVLANPath, 1), c.result);
    // The page serves the VLAN it was built for.
    if (!c.own.empty()) {
      // The newest page is the last in the list. It is looked up only when a tab was built, as
      // back() needs a list that is not empty, and before Added gives the page to a sheet.
      EXPECT_EQ(m_api->Pages(List::Advanced).back().key, kVLANId);
    }
    Tabs tabs = Added();
    EXPECT_THAT(tabs.own, ElementsAreArray(c.own));
    EXPECT_THAT(tabs.library, ElementsAreArray(c.library));
  }
}

}  // namespace
}  // namespace pagestest
