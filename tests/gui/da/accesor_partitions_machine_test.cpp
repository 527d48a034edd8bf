// Partitions, profiles, system warnings and the hardware record against the bundled
// sample machine and the maker's provider: port 1 of the N-2640 card carries two
// partitions, with minimum shares of 60 and 40 per cent.
#include <sim/provider.h>
#include <sim/wbem.h>

#include <string>
#include <vector>

#include "accesor.h"
#include "adapter_queries_fixture.h"
#include "adapterpciinfo.h"
#include "machine_fixture.h"

namespace {

using datest::AdapterPath;
using datest::CallContextText;

using datest::sample::kE118;
using datest::sample::kN2640P11;
using datest::sample::kN2640P12;

class SampleMachinePartitions : public datest::SampleMachineTest {
 protected:
  static long long StoredMinimum(const wchar_t* pszGuid) {
    auto vValue = sim::wbem::GetProperty(datest::kProviderNamespace, datest::AdapterRelPath(pszGuid), L"MinBWPercent");
    return vValue ? vValue->Number() : -1;
  }
};

// The bandwidth dialog's way: read the port, change the two shares, validate (0), then
// store inside a transaction (2).
TEST_F(SampleMachinePartitions, NewSharesAreValidatedThenStoredInATransaction) {
  std::vector<Partition> vPartitions;
  ASSERT_EQ(m_cAccesor.GetPartitionsForPort(kN2640P12, vPartitions), S_OK);
  ASSERT_EQ(vPartitions.size(), 2u);
  EXPECT_EQ(vPartitions[0].DeviceGuid, kN2640P11);
  EXPECT_EQ(vPartitions[0].MinBWPercent, 60);
  EXPECT_EQ(vPartitions[1].DeviceGuid, kN2640P12);
  EXPECT_EQ(vPartitions[1].PartitionNumber, 2);

  vPartitions[0].MinBWPercent = 30;
  vPartitions[1].MinBWPercent = 70;
  std::vector<WarningMessage> vWarnings;
  ASSERT_EQ(m_cAccesor.ValidateAndSetBandwidthsForPort(kN2640P11, vPartitions, vWarnings, 0), S_OK);
  EXPECT_TRUE(vWarnings.empty());
  EXPECT_EQ(StoredMinimum(kN2640P11), 60) << "validating stores nothing";

  ASSERT_EQ(m_cAccesor.BeginApply(), S_OK);
  ASSERT_EQ(m_cAccesor.ValidateAndSetBandwidthsForPort(kN2640P11, vPartitions, vWarnings, 2), S_OK);
  EXPECT_EQ(StoredMinimum(kN2640P11), 60) << "held in the client set";
  bool bReboot = true;
  ASSERT_EQ(m_cAccesor.ApplyDone(&bReboot), S_OK);
  EXPECT_EQ(StoredMinimum(kN2640P11), 30);
  EXPECT_EQ(StoredMinimum(kN2640P12), 70);
  EXPECT_TRUE(vWarnings.empty());
}

TEST_F(SampleMachinePartitions, SharesThatDoNotAddUpAreRefusedByAWarning) {
  std::vector<Partition> vPartitions;
  ASSERT_EQ(m_cAccesor.GetPartitionsForPort(kN2640P11, vPartitions), S_OK);
  vPartitions[0].MinBWPercent = 80;
  std::vector<WarningMessage> vWarnings;
  ASSERT_EQ(m_cAccesor.ValidateAndSetBandwidthsForPort(kN2640P11, vPartitions, vWarnings, 2), S_OK);
  ASSERT_EQ(vWarnings.size(), 1u);
  EXPECT_EQ(static_cast<DWORD>(vWarnings[0].ErrorCode), sim::provider::kWarningBandwidth);
  EXPECT_EQ(vWarnings[0].MessageAction, 1);
  EXPECT_EQ(StoredMinimum(kN2640P11), 60);
}

TEST_F(SampleMachinePartitions, APortThatIsNotPartitionedHasNoPartitions) {
  std::vector<Partition> vPartitions;
  EXPECT_EQ(m_cAccesor.GetPartitionsForPort(kE118, vPartitions), S_OK);
  EXPECT_TRUE(vPartitions.empty());
}

TEST_F(SampleMachinePartitions, AProfileReadsItsSettingsWithItsOwnMask) {
  CSettings cSettings;
  ASSERT_EQ(m_cAccesor.GetProfileDetails(AdapterPath(kN2640P11), 7, cSettings), S_OK);
  ASSERT_FALSE(sim::wbem::Calls(L"ExecQuery").empty());
  EXPECT_EQ(CallContextText(sim::wbem::Calls(L"ExecQuery")[0], L"Sulan_PartialData"), L"65536");
  CSetting* pBuffers = cSettings.GetSettingByName(L"*ReceiveBuffers");
  ASSERT_TRUE(pBuffers) << "a setting the profile changes";
  EXPECT_EQ(pBuffers->CurrentValueToSTRING(), L"4096") << "with the profile's value";
  EXPECT_FALSE(cSettings.GetSettingByName(L"*JumboPacket")) << "a setting it leaves alone";

  const size_t nProfileSettings = cSettings.size();
  for (int eProfileID : {1, 8, -5}) {
    sim::wbem::ClearJournal();
    EXPECT_EQ(m_cAccesor.GetProfileDetails(AdapterPath(kN2640P11), eProfileID, cSettings),
              static_cast<HRESULT>(0xFFFFFFFF))
        << eProfileID;
    EXPECT_TRUE(sim::wbem::Journal().empty()) << eProfileID;
    EXPECT_EQ(cSettings.size(), nProfileSettings) << eProfileID;
  }
  EXPECT_TRUE(Logged("Profile details for eProfileID=-5"));
}

TEST_F(SampleMachinePartitions, TheProfileMasks) {
  const DWORD aMasks[] = {0x800, 0x1000, 0x2000, 0x4000, 0x8000, 0x10000};
  for (int eProfileID = 2; eProfileID <= 7; ++eProfileID) {
    sim::wbem::ClearJournal();
    CSettings cSettings;
    EXPECT_EQ(m_cAccesor.GetProfileDetails(AdapterPath(kN2640P11), eProfileID, cSettings), S_OK) << eProfileID;
    std::vector<sim::wbem::Call> vQueries = sim::wbem::Calls(L"ExecQuery");
    ASSERT_FALSE(vQueries.empty()) << eProfileID;
    EXPECT_EQ(CallContextText(vQueries[0], L"Sulan_PartialData"), std::to_wstring(aMasks[eProfileID - 2]))
        << eProfileID;
  }
}

TEST_F(SampleMachinePartitions, SystemWarningsComeFromTheCoreService) {
  sim::provider::ScriptWarning(L"GetWendixWarnings", {0x31000063, L"A team needs attention.", 0x30, 0, 0, L""});
  std::vector<WarningMessage> vWarnings;
  ASSERT_EQ(m_cAccesor.GetWarnings(3, vWarnings), S_OK);
  ASSERT_EQ(vWarnings.size(), 1u);
  EXPECT_EQ(vWarnings[0].MessageText, L"A team needs attention.");
  EXPECT_EQ(vWarnings[0].MessageType, 0x30);
}

TEST_F(SampleMachinePartitions, TheHardwareRecordOfAPartition) {
  AdapterPCIInfo info;
  ASSERT_EQ(m_cAccesor.GetAdapterPCIInfo(AdapterPath(kN2640P11), info), S_OK);
  EXPECT_EQ(info.ControllerID, L"Bramox(R) N-2640 40 Gigabit Ethernet Controller");
  EXPECT_EQ(info.BusType, L"PCI Express");
  EXPECT_EQ(info.NegotiatedLinkSpeed, L"8.0 GT/s");
  EXPECT_EQ(info.NegotiatedLinkWidth, L"x8");
  EXPECT_EQ(info.PortNumber, L"Port 1");
  EXPECT_EQ(info.PHYDevice, L"") << "PHY 0, which the class calls None";
  EXPECT_EQ(info.PartitionNumber, 1);
  EXPECT_EQ(info.MediaType, 4);
  EXPECT_EQ(info.CurrentMACAddress, L"00B5A0264010");
  EXPECT_EQ(info.KFRPackageTrackId, L"0xC0000002");
  EXPECT_EQ(info.DeviceStatus, 0);
}

}  // namespace
