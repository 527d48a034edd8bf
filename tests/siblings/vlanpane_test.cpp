// VLANPane: the VLANs of the sample machine's adapter and team, a VLAN device's id and
// record, and the pages and removals it is asked for.
#include <gmock/gmock.h>
#include <sim/siblings.h>

#include "accesor.h"
#include "siblings_fixture.h"

namespace siblings_test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using VlanPaneTest = SiblingsTest;

// These tests follow a VLAN from its device to its provider id and from there to its status and
// record, list the VLANs of an adapter and of a team, and check removals, refreshes and tabs. The
// queries take provider ids, not NetCfgInstanceIds, so VlanId, TeamId or GetAdapterID comes first.
// VlanId and TeamId also clear the journal, which is why later counts leave their calls out.
constexpr const wchar_t* kLibrary = sim::siblings::kVLANPane;

TEST_F(VlanPaneTest, AVlanDeviceHasItsIdStatusAndRecord) {
  std::wstring vlanId = VlanId(kManagementVlan);
  EXPECT_THAT(vlanId, HasSubstr(L"Sulan_VLAN"));
  BYTE status = 0;
  EXPECT_TRUE(Export<siblings::VlanGetVlanStatusFn>(kLibrary, "VLAN_GetVlanStatus")(&m_accesor, vlanId, &status));
  EXPECT_EQ(status, 1);
  CVLAN vlan;
  ASSERT_TRUE(Export<siblings::VlanGetVlanInfoFn>(kLibrary, "VLAN_GetVLANInfo")(&m_accesor, vlanId, vlan));
  // The record's m_sName holds the device's NetCfgInstanceId and not the name a user sees.
  EXPECT_EQ(vlan.m_sName, CQorString(kManagementVlan));
  EXPECT_EQ(vlan.m_nVLANNumber, 20);
}

TEST_F(VlanPaneTest, ADeviceThatIsNoVlanHasNone) {
  std::wstring vlanId = L"kept";
  EXPECT_FALSE(Export<siblings::VlanGetVlanIdFn>(kLibrary, "VLAN_GetVLANID")(&m_accesor, kE118, vlanId));
  // A failed lookup leaves the caller's text as it was.
  EXPECT_EQ(vlanId, L"kept");
  BYTE status = 0;
  // Only the status byte is checked here; the return value is not looked at.
  Export<siblings::VlanGetVlanStatusFn>(kLibrary, "VLAN_GetVlanStatus")(&m_accesor, L"no VLAN", &status);
  EXPECT_EQ(status, 0);
  CVLAN vlan;
  EXPECT_FALSE(Export<siblings::VlanGetVlanInfoFn>(kLibrary, "VLAN_GetVLANInfo")(&m_accesor, L"no VLAN", vlan));
  // After a failed lookup the number reads -1, which cannot be taken for a real VLAN number such
  // as 20 or 100.
  EXPECT_EQ(vlan.m_nVLANNumber, -1);
}

TEST_F(VlanPaneTest, TheVlansOfTheAdapterAndOfTheTeam) {
  std::wstring adapterId;
  // A static call, so the adapter's provider id is had without going through the connection.
  CAccesor::GetAdapterID(kS412Port1, adapterId);
  CVLANs ofAdapter, ofTeam;
  ASSERT_TRUE(Export<siblings::VlanEnumerateVlansFn>(kLibrary, "VLAN_EnumerateVLANsOfAdapter")(&m_accesor, adapterId,
                                                                                               ofAdapter));
  ASSERT_EQ(ofAdapter.size(), 1u);
  EXPECT_EQ(ofAdapter[0]->m_sName, CQorString(kManagementVlan));
  std::wstring teamId = TeamId();
  // Both enumerations have the same function type; the export's name decides whether the id is
  // read as an adapter's or a team's.
  ASSERT_TRUE(
      Export<siblings::VlanEnumerateVlansFn>(kLibrary, "VLAN_EnumerateVLANsOfTeam")(&m_accesor, teamId, ofTeam));
  ASSERT_EQ(ofTeam.size(), 1u);
  EXPECT_EQ(ofTeam[0]->m_sName, CQorString(kStorageVlan));
}

TEST_F(VlanPaneTest, RemovalsAndRefreshesAreRecordedAndAnswerAsScripted) {
  std::wstring vlanId = VlanId(kStorageVlan);
  sim::siblings::Answer needsReboot;
  // Only the reboot flag is scripted, so the removal still returns true.
  needsReboot.reboot = true;
  sim::siblings::Script("VLAN_RemoveVLAN", needsReboot);
  bool reboot = false;
  EXPECT_TRUE(
      Export<siblings::VlanRemoveVlanFn>(kLibrary, "VLAN_RemoveVLAN")(vlanId, kStorageVlan, nullptr, false, &reboot));
  EXPECT_TRUE(reboot);
  Export<siblings::VlanRefreshCustomPagesFn>(kLibrary, "VLAN_RefreshVLANCustomPages")(kStorageVlan, 0, 2, true);
  auto calls = sim::siblings::Calls();
  ASSERT_EQ(calls.size(), 2u);
  // The reboot pointer is left out of the arguments and shows in the answer, so five parameters
  // give four arguments.
  EXPECT_THAT(calls[0].arguments, ElementsAre(vlanId, kStorageVlan, L"NULL", L"false"));
  EXPECT_EQ(calls[0].answer, L"true; reboot=true");
  EXPECT_THAT(calls[1].arguments, ElementsAre(kStorageVlan, L"0", L"2", L"true"));
}

TEST_F(VlanPaneTest, TheTabsShowTheParentsVlansAndTheVlansNameAndNumber) {
  CVLANDeviceInfo parent;
  UINT team = CCommonVLANDeviceInfo::kParentTeam;
  // TeamId clears the journal, so it has to run before the tabs are created for the two calls
  // counted at the end to be the creations.
  parent.SetVLANParentDeviceInfo(&team, kTeam, TeamId());
  CVLANDeviceInfo vlan;
  vlan.SetVLANDeviceInfo(kStorageVlan, L"");
  OneDevice teamDevice(kTeamDevice);
  HPROPSHEETPAGE page = nullptr;
  ASSERT_TRUE(Export<siblings::CreateVlanTabFn>(kLibrary, "CreateVLANTab")(&page, teamDevice.set(), teamDevice.data(),
                                                                           nullptr, &parent, nullptr));
  ShownPage vlans = Show(page);
  EXPECT_EQ(vlans.tab, L"VLANs");
  EXPECT_EQ(vlans.name, L"TEAM: Production");
  // A list item joins the VLAN's name and number: Storage and 100 give "Storage (VLAN 100)".
  EXPECT_THAT(vlans.items, ElementsAre(L"Storage (VLAN 100)"));

  // The page variable can be used again because Show has already destroyed the first page. No
  // device set is given here, and the page still finds the VLAN's name and number from the device
  // info.
  ASSERT_TRUE(Export<siblings::CreateVlanSettingsTabFn>(kLibrary, "CreateVLANSettingsTab")(&page, nullptr, nullptr,
                                                                                           nullptr, &vlan, nullptr));
  ShownPage settings = Show(page);
  EXPECT_EQ(settings.tab, L"VLAN Settings");
  EXPECT_EQ(settings.name, L"Storage");
  EXPECT_EQ(settings.detail, L"100");
  auto calls = sim::siblings::Calls();
  ASSERT_EQ(calls.size(), 2u);
  // Argument 4 is the fifth parameter, the device info, recorded by its NetCfgInstanceId: the
  // parent's for the first tab, the VLAN's own for the second.
  EXPECT_EQ(calls[0].arguments[4], kTeam);
  EXPECT_EQ(calls[1].arguments[4], kStorageVlan);
}

}  // namespace
}  // namespace siblings_test
