// Building a device's sheet through the co-installer entry: the tabs of each kind of
// device handed back to SetupAPI, the sheet of a device already open, and the status
// window of the device's connection, closed once per boot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/clock.h>
#include <sim/devmgr.h>
#include <sim/registry.h>
#include <sim/user32.h>

#include <cstring>
#include <optional>

#include "sheet_fixture.h"

namespace tavotest {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

// Runs the module's page entry on a simulated machine and checks what it leaves behind: the page
// handles it returns, the calls the doubles record, and the values under this registry key. The
// fixture's tests wrap one device instance in a DeviceSet, pass it to AddPages and then read those
// traces. The record of calls grows until it is cleared, and the registry values last from one
// opening to the next, so the order of steps inside a test matters. The last test does without the
// fixture and its doubles and reads tab titles from a simulated Device Manager sheet.
constexpr wchar_t kModuleKey[] = L"HKLM\\SOFTWARE\\Bramox\\Network_Services\\TAVO";

std::wstring AdapterPath(const std::wstring& guid) { return L"Sulan_PhysicalEthernetAdapter." + std::wstring(L"CreationClassName=\"Sulan_PhysicalEthernetAdapter\",DeviceID=\"") + guid + L"\""; }
std::wstring TeamPath(const std::wstring& guid) { return L"Sulan_TeamOfAdapters.Name=\"" + guid + L"\""; }
// Starts at the key without a class name, so as a substring it matches whatever stands before
// Name= in the recorded path.
std::wstring VLANPath(const std::wstring& guid) { return L"Name=\"" + guid + L"\""; }

// A missing value, another type or a wrong size all give nullopt, which compares unequal to 0u. A
// check for 0u therefore passes only when a zero is really stored.
std::optional<DWORD> ModuleDword(const wchar_t* name) {
  auto value = sim::registry::GetValue(kModuleKey, name);
  if (!value || value->type != REG_DWORD || value->data.size() != sizeof(DWORD)) return std::nullopt;
  DWORD number = 0;
  // Copied rather than cast, because the bytes of the value need not be aligned for a DWORD.
  std::memcpy(&number, value->data.data(), sizeof number);
  return number;
}

// Each call of the doubles holds its texts, in order.
void ExpectCalls(const std::vector<std::wstring>& calls, const std::vector<std::vector<std::wstring>>& texts) {
  // Stops before the loop could index past the end of texts. It leaves only this helper, so the
  // caller goes on with its next case.
  ASSERT_EQ(calls.size(), texts.size()) << testing::PrintToString(calls);
  // Calls and entries are paired by position, but the texts of one entry are searched for
  // separately, so their order within a call is not checked.
  for (size_t at = 0; at < calls.size(); ++at)
    for (const std::wstring& text : texts[at]) EXPECT_THAT(calls[at], HasSubstr(text)) << at;
}

TEST_F(SheetTest, EachKindOfDeviceGetsItsTabSetsWrittenBackAfterThePagesBefore) {
  // The handle is only compared, never used as a page. It stands for a page already in the list
  // and has to come back first.
  const HPROPSHEETPAGE systemPage = reinterpret_cast<HPROPSHEETPAGE>(0x7000);
  const std::wstring e118 = kE118Guid, partition = kPartitionGuid, team = kTeamGuid;
  const std::wstring adapterVLAN = kAdapterVLANGuid, vlanParent = kAdapterVLANParent, teamVLAN = kTeamVLANGuid;
  // The sets are listed in the order their pages must appear, and calls holds one inner list for
  // each expected call, so an extra or missing call fails too.
  struct Case {
    const wchar_t* device;
    std::vector<TabSet> sets;
    std::vector<std::vector<std::wstring>> calls;
  } cases[] = {
      {kE118,
       {TabSet::Adapter, TabSet::AdapterTeamVLANBoot},
       {{L"ProcessGlobalWarnings"},
        {L"ProcessAdapterWarnings: " + e118 + L" ", AdapterPath(e118)},
        {L"createAdapterPropPages: " + e118 + L" \\\\WIN-HOST\\ROOT\\BramoxQOR2:" + AdapterPath(e118)},
        {L"createTeamVLANBootAgentPagesforAdpts: parent 0 " + e118}}},
      {kPartition,
       {TabSet::Adapter, TabSet::AdapterTeamVLANBoot},
       {{L"ProcessGlobalWarnings"},
        {L"ProcessAdapterWarnings: " + partition + L" ", AdapterPath(partition)},
        {L"createAdapterPropPages: " + partition, AdapterPath(partition)},
        {L"createTeamVLANBootAgentPagesforAdpts: parent 0 " + partition}}},
      {kTeam,
       {TabSet::Team},
       {{L"ProcessGlobalWarnings"}, {L"createTeamPropPages: " + team, TeamPath(team) + L" parent 1"}}},
      {kAdapterVLAN,
       {TabSet::VLAN},
       {{L"ProcessGlobalWarnings"},
        {L"createVLANPropPages: " + adapterVLAN, VLANPath(adapterVLAN), L" parent 0 " + vlanParent + L" \\\\",
         AdapterPath(vlanParent)}}},
      {kTeamVLAN,
       {TabSet::VLAN},
       {{L"ProcessGlobalWarnings"},
        {L"createVLANPropPages: " + teamVLAN, VLANPath(teamVLAN), L" parent 1 " + team + L" \\\\", TeamPath(team)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.device)));
    // All cases share one record. Without this the second case would compare 4 + 4 = 8 calls with
    // its own 4.
    m_api->ClearCalls();
    DeviceSet device(c.device);
    std::vector<HPROPSHEETPAGE> expected{systemPage};
    // One handle per tab set: kE118 expects the system page and two more, three in all.
    for (TabSet set : c.sets) expected.push_back(FakePage(set));
    EXPECT_THAT(AddPages(device, {systemPage}), ElementsAreArray(expected));
    ExpectCalls(m_api->Calls(), c.calls);
  }
}

TEST_F(SheetTest, AVLANWhoseParentIsUnknownStillGetsItsTabs) {
  // In the table above a parent of kind 0 is an adapter and one of kind 1 a team. With 2 the
  // recorded call ends in a blank after the id, so no parent path follows.
  m_api->SetDeviceKind(kAdapterVLAN, 2, L"{00000000-0000-0000-0000-000000000000}", 2);
  DeviceSet device(kAdapterVLAN);
  EXPECT_THAT(AddPages(device), ElementsAre(FakePage(TabSet::VLAN)));
  EXPECT_THAT(m_api->Calls().back(), testing::EndsWith(L" parent 2 {00000000-0000-0000-0000-000000000000} "));
}

TEST_F(SheetTest, ADeviceOfNoKnownKindGetsNoTabs) {
  m_api->SetDeviceKind(kE118, 3, L"", 0);
  DeviceSet device(kE118);
  EXPECT_THAT(AddPages(device), IsEmpty());
  // The global warnings are processed before the kind stops the work, so this one call remains.
  EXPECT_THAT(m_api->Calls(), ElementsAre(L"ProcessGlobalWarnings"));
  EXPECT_TRUE(Logged("Device is Unknown, so exiting"));
}

TEST_F(SheetTest, ASheetOfTheSameDeviceOpenAnywhereMeansNoTabs) {
  sim::user32::OtherProcess other;
  other.AddWindow(L"#32770", std::wstring(kE118Name) + L" Properties");
  DeviceSet device(kE118);
  EXPECT_THAT(AddPages(device), IsEmpty());
  // Other calls may come before the open sheet is noticed; only those that create pages are ruled
  // out.
  for (const std::wstring& call : m_api->Calls()) EXPECT_THAT(call, testing::Not(HasSubstr(L"create")));
  // Another device's sheet is no reason.
  DeviceSet partition(kPartition);
  // The two are the partition's sets from the first test, Adapter and AdapterTeamVLANBoot.
  EXPECT_EQ(AddPages(partition).size(), 2u);
}

TEST_F(SheetTest, TheStatusWindowIsClosedOncePerBootAndOnlyAsADialog) {
  sim::user32::OtherProcess shell;
  HWND status = shell.AddWindow(L"#32770", L"Ethernet Status");
  // Same title, other window class. It stays open through all four openings and must not have
  // received a WM_CLOSE by the end.
  HWND lookalike = shell.AddWindow(L"CabinetWClass", L"Ethernet Status");
  // Counts over everything received so far, so a second result of 1 means that nothing new was
  // sent.
  auto closes = [&](HWND window) {
    size_t count = 0;
    for (const auto& received : shell.Messages())
      if (received.hwnd == window && received.message == WM_CLOSE) ++count;
    return count;
  };
  DeviceSet device(kE118);

  // No opening recorded: counts as a boot.
  ASSERT_FALSE(ModuleDword(L"TavoLaunchTimeinSec"));
  AddPages(device);
  EXPECT_EQ(closes(status), 1u);
  EXPECT_EQ(ModuleDword(L"NCPStatusWndClosed"), 1u);
  const std::optional<DWORD> launched = ModuleDword(L"TavoLaunchTimeinSec");
  // Asserted because the value is dereferenced below.
  ASSERT_TRUE(launched);
  EXPECT_TRUE(Logged("Closing the status window of connection Ethernet"));

  // The same boot: left alone.
  AddPages(device);
  EXPECT_EQ(closes(status), 1u);
  EXPECT_EQ(m_api->CheckRebootSinceLastTavoLaunch(), FALSE);

  // The last opening lies before this boot; no status window then leaves the flag clear,
  // so that the next opening tries again.
  const DWORD beforeBoot = *ModuleDword(L"TavoLaunchTimeinSec") - static_cast<DWORD>(GetTickCount64() / 1000) - 60;
  sim::registry::SetDword(kModuleKey, L"TavoLaunchTimeinSec", beforeBoot);
  shell.RemoveWindow(status);
  AddPages(device);
  EXPECT_EQ(ModuleDword(L"NCPStatusWndClosed"), 0u);
  EXPECT_EQ(m_api->CheckRegForStatusKey(), FALSE);
  HWND again = shell.AddWindow(L"#32770", L"Ethernet Status");
  AddPages(device);
  EXPECT_EQ(closes(again), 1u);
  EXPECT_EQ(m_api->CheckRegForStatusKey(), TRUE);
  EXPECT_EQ(closes(lookalike), 0u);
}

// The module itself, as the sample machine installs it: Device Manager's sheet of each
// kind of device carries the module's tabs, in order, after the system's.
TEST(DeviceManagerSheets, TheModulesTabsFollowTheSystems) {
  auto loaded = sim::LoadMachine(QOR_BUILT_SAMPLE_MACHINE_DIR);
  ASSERT_TRUE(loaded) << loaded.error;
  // The third field of a SYSTEMTIME is the day of the week and the fourth the day of the month, so
  // the 1 means Monday and the 2 is the day.
  sim::clock::Freeze(SYSTEMTIME{2026, 3, 1, 2, 10, 0, 0, 0});
  const std::vector<std::wstring> adapter = {L"General", L"Driver", L"Details", L"Events", L"Resources", L"Advanced"};
  const std::vector<std::wstring> virtualDevice = {L"General", L"Driver", L"Details", L"Events"};
  struct Case {
    const wchar_t* device;
    // A reference to one of the two vectors above, which therefore have to outlive the table.
    const std::vector<std::wstring>& system;
    std::vector<std::wstring> module;
  } cases[] = {
      {kE118, adapter, {L"Link Speed", L"Wendix Advanced", L"Power Management", L"Teaming", L"VLANs"}},
      {kPartition,
       adapter,
       {L"Link Speed", L"Wendix Advanced", L"Power Management", L"Data Center", L"Teaming", L"VLANs", L"Boot Options"}},
      {kTeam, virtualDevice, {L"Team Settings", L"Advanced", L"VLANs"}},
      {kAdapterVLAN, virtualDevice, {L"VLAN Settings", L"Advanced"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.device)));
    sim::devmgr::Sheet sheet = sim::devmgr::OpenProperties(c.device);
    // Has to succeed before the next sheet is opened, so a failure ends the whole test.
    ASSERT_TRUE(EndTheModulesLookForTheSheet());
    std::vector<std::wstring> system;
    std::vector<std::wstring> module;
    for (const sim::devmgr::Page& page : sheet.pages) {
      // The split below loses how the two kinds were interleaved. General, Link Speed, Driver
      // would still sort into the right lists, and only this check would fail.
      EXPECT_TRUE(!page.system || module.empty()) << "a system tab after the module's";
      (page.system ? system : module).push_back(page.title);
    }
    EXPECT_EQ(system, c.system);
    EXPECT_EQ(module, c.module);
  }
  // The pinned module never ends here: its ActiveX host class, which its end would
  // unregister, goes with the test.
  UnregisterClassW(L"AtlAxWin140", GetModuleHandleW(L"QOR2TAVO.dll"));
}

}  // namespace
}  // namespace tavotest
