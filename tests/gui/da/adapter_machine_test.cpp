// The device-model queries against the bundled sample machine and the maker's provider:
// its team of two S-412 ports, the four partitions of the N-2640 card and the E-118.
#include "adapter.h"
#include "adapter_queries_fixture.h"
#include "adapterport.h"
#include "machine_fixture.h"
#include "team.h"

namespace {

using datest::AdapterPath;
using datest::TeamPath;
using datest::sample::kE118;
using datest::sample::kN2640P11;
using datest::sample::kS412Port1;
using datest::sample::kS412Port2;
using datest::sample::kTeam;

using SampleMachine = datest::SampleMachineTest;

TEST_F(SampleMachine, TheTeamHasItsTwoPortsWithTheFirstAsPrimary) {
  CTeams cTeams;
  ASSERT_EQ(m_cAccesor.EnumerateTeams(cTeams), S_OK);
  ASSERT_EQ(cTeams.size(), 1u);
  EXPECT_EQ(cTeams[0]->m_sPath, TeamPath(kTeam));
  EXPECT_EQ(cTeams[0]->m_sCaption, L"TEAM: Production");
  EXPECT_EQ(cTeams[0]->m_nTeamingMode, 1u);

  CTeamedAdapters cMembers;
  ASSERT_EQ(m_cAccesor.GetMemberAdapters(cTeams[0]->m_sPath, cMembers), S_OK);
  ASSERT_EQ(cMembers.size(), 2u);
  EXPECT_EQ(cMembers[0]->m_sAdapterID, AdapterPath(kS412Port1));
  EXPECT_EQ(cMembers[0]->m_nAdapterFunction, 1u);
  EXPECT_EQ(cMembers[1]->m_sAdapterID, AdapterPath(kS412Port2));
  EXPECT_EQ(cMembers[1]->m_nAdapterFunction, 2u);
  EXPECT_EQ(cMembers[1]->m_sTeamCaption, L"TEAM: Production");

  bool bPrimary = false;
  ASSERT_EQ(m_cAccesor.IsPrimaryTeamMember(AdapterPath(kS412Port1), &bPrimary), S_OK);
  EXPECT_TRUE(bPrimary);
  ASSERT_EQ(m_cAccesor.IsPrimaryTeamMember(AdapterPath(kS412Port2), &bPrimary), S_OK);
  EXPECT_FALSE(bPrimary);
  UINT uEnabled = 0;
  ASSERT_EQ(m_cAccesor.GetNumberEnabledMembers(TeamPath(kTeam), &uEnabled), S_OK);
  EXPECT_EQ(uEnabled, 2u);
  std::wstring sPrefix;
  ASSERT_EQ(m_cAccesor.GetTeamNamePrefix(sPrefix), S_OK);
  EXPECT_EQ(sPrefix, L"TEAM: ");
}

TEST_F(SampleMachine, PortsOfACardComeWithTheirTeams) {
  CAdapterPorts cTeamed;
  ASSERT_EQ(m_cAccesor.EnumerateOtherPortOfAdapter(AdapterPath(kS412Port2), cTeamed), S_OK);
  ASSERT_EQ(cTeamed.size(), 2u);
  for (const CAdapterPort* pPort : cTeamed) {
    EXPECT_TRUE(pPort->m_bIsTeamed);
    EXPECT_EQ(pPort->m_sTeamPath, TeamPath(kTeam));
  }
  CAdapterPorts cPartitions;
  ASSERT_EQ(m_cAccesor.EnumerateOtherPortOfAdapter(AdapterPath(kN2640P11), cPartitions), S_OK);
  EXPECT_EQ(cPartitions.size(), 4u);
  for (const CAdapterPort* pPort : cPartitions) EXPECT_FALSE(pPort->m_bIsTeamed);
}

TEST_F(SampleMachine, AnAdapterIsReadWithItsIdentityStateCapabilitiesAndDriver) {
  std::wstring sPath;
  ASSERT_EQ(CAccesor::GetAdapterID(kE118, sPath), S_OK);
  CAdapter cAdapter;
  ASSERT_EQ(m_cAccesor.GetAdapterBasicInfo(sPath, cAdapter), S_OK);
  EXPECT_EQ(cAdapter.m_sDeviceID, kE118);
  EXPECT_EQ(cAdapter.m_sSlotID, L"0000:00:1F");
  ASSERT_EQ(m_cAccesor.GetAdapterCapabilities(sPath, cAdapter), S_OK);
  const AdapterCapabilities& cCaps = *cAdapter.m_pAdapterCapabilities;
  EXPECT_TRUE(cCaps.C_ETHERNET_ADAPTER_CAPABILITY_WAKE_ON_LAN && cCaps.C_ETHERNET_ADAPTER_CAPABILITY_SPEED_GIGABIT &&
              cCaps.C_ETHERNET_ADAPTER_CAPABILITY_IDENTIFY && cCaps.C_ETHERNET_ADAPTER_CAPABILITY_DIAGNOSTICS &&
              cCaps.C_ETHERNET_ADAPTER_CAPABILITY_BRAMOX_ADAPTER && cCaps.C_ETHERNET_ADAPTER_CAPABILITY_POWER_MGMT);
  EXPECT_FALSE(cCaps.C_ETHERNET_ADAPTER_CAPABILITY_NPAR);
  ASSERT_EQ(m_cAccesor.GetAdapterDynamicInfo(sPath, cAdapter), S_OK);
  EXPECT_EQ(cAdapter.m_pAdapterDynamicInfo->m_nState, 3u);
  EXPECT_EQ(cAdapter.m_pAdapterDynamicInfo->m_sSpeedString, L"1.0 Gbps");

  UINT uMajor = 0;
  UINT uMinor = 0;
  ASSERT_EQ(m_cAccesor.GetNDIS_Version(sPath, &uMajor, &uMinor), S_OK);
  EXPECT_EQ(uMajor, 6u);
  EXPECT_EQ(uMinor, 82u);
  UINT uState = 0xFFFFFFFF;
  ASSERT_EQ(m_cAccesor.GetAdapterState(kE118, &uState), S_OK);
  EXPECT_EQ(uState, 0u);
  EXPECT_EQ(m_cAccesor.IdentifyAdapter(sPath, 600), S_OK);

  std::wstring sHbaPath;
  ASSERT_EQ(m_cAccesor.GetHbaPath(AdapterPath(kN2640P11), sHbaPath), S_OK);
  EXPECT_EQ(sHbaPath, L"PCI\\VEN_B5A0&DEV_2648&SUBSYS_0001B5A0&REV_02\\4&1C3A5E07&0&04E0");

  CAdapters cAdapters;
  ASSERT_EQ(m_cAccesor.EnumerateAdaptersWithDetails(cAdapters, true, true), S_OK);
  EXPECT_EQ(cAdapters.size(), 7u);
  for (const CAdapter* pAdapter : cAdapters) {
    EXPECT_NE(pAdapter->m_pAdapterCapabilities, nullptr) << datest::Narrow(pAdapter->m_sDeviceID);
    EXPECT_NE(pAdapter->m_pAdapterDynamicInfo, nullptr) << datest::Narrow(pAdapter->m_sDeviceID);
  }
}

}  // namespace
