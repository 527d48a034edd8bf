// Partial retrieval: what the context values "GET_EXT_KEYS_ONLY" and "Sulan_PartialData"
// leave in an answer, with the masks the module passes.
#include <algorithm>
#include <set>

#include "provider_support.h"

namespace {

using namespace provider_test;

class PartialData : public Machine {
 protected:
  std::set<std::wstring> Captions(const std::wstring& parent) {
    std::set<std::wstring> captions;
    for (const auto& setting : Query(L"SELECT * FROM Sulan_AdapterSetting WHERE ParentId = \"" + parent + L"\""))
      captions.insert(Text(setting, L"Caption"));
    return captions;
  }

  std::wstring CurrentUnderMask(const std::wstring& parent, const std::wstring& caption) {
    for (const auto& setting : Query(L"SELECT * FROM Sulan_AdapterSetting WHERE ParentId = \"" + parent + L"\""))
      if (Text(setting, L"Caption") == caption) return Text(setting, L"CurrentValue");
    return L"<absent>";
  }

  const std::wstring adapter = kPrefix + AdapterPath(kN2640P11);
};

TEST_F(PartialData, AdapterPropertiesByMask) {
  struct Case {
    DWORD mask;
    const wchar_t* present;  // a property the mask selects (or keeps, for all data)
    std::vector<const wchar_t*> absent;
  } cases[] = {
      {0xFFFFFFFF, L"PartNumber", {}},
      {1, L"SlotID", {L"Capabilities", L"AdapterStatus", L"PartNumber"}},
      {9, L"Capabilities", {L"AdapterStatus", L"SpeedString"}},
      {64, L"AdapterStatus", {L"Name", L"Capabilities"}},
      {65, L"SlotID", {L"Capabilities", L"PartNumber"}},
      {72, L"SpeedString", {L"OriginalDisplayName", L"NetworkAddresses"}},
      {0x80, L"DeviceID", {L"Name", L"SlotID", L"AdapterStatus", L"Capabilities"}},
  };
  for (const Case& c : cases) {
    SetMask(0xFFFFFFFF);
    SetMask(c.mask);
    auto shown = Get(adapter);
    SCOPED_TRACE(c.mask);
    EXPECT_NE(Text(shown, c.present), L"NULL");
    EXPECT_EQ(Text(shown, L"DeviceID"), kN2640P11) << "keys always come";
    EXPECT_EQ(Text(shown, L"__PATH"), adapter);
    for (const wchar_t* name : c.absent) EXPECT_EQ(Text(shown, name), L"NULL") << Narrow(name);
  }
}

TEST_F(PartialData, AQueryUnderAMaskMatchesAndShowsTheSelectedProperties) {
  SetMask(65);
  auto ports = Query(L"SELECT * FROM Sulan_PhysicalEthernetAdapter WHERE SlotID = \"0000:3B:00\"");
  ASSERT_EQ(ports.size(), 4u) << "the two ports of the card, two partitions each";
  for (const auto& port : ports) {
    EXPECT_NE(Text(port, L"AdapterStatus"), L"NULL");
    EXPECT_EQ(Text(port, L"Capabilities"), L"NULL");
  }
  auto calls = sim::wbem::Calls(L"ExecQuery");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().Context(L"Sulan_PartialData")->Number(), 65) << "the journal keeps the mask of the call";
}

TEST_F(PartialData, QueueMasksSelectTheQueueSettings) {
  std::set<std::wstring> all = Captions(kN2640P11);
  SetMask(256);
  std::set<std::wstring> vmq = Captions(kN2640P11);
  SetMask(1024);
  std::set<std::wstring> sriov = Captions(kN2640P11);

  EXPECT_GT(all.size(), 40u);
  EXPECT_EQ(vmq, (std::set<std::wstring>{L"*VMQ", L"VMQueues", L"*Sriov", L"*NumVFs", L"VMQ_QueueID", L"VMQ_CPUID",
                                         L"VMQ_RxPackets", L"VMQ_TxPackets"}));
  EXPECT_EQ(sriov, (std::set<std::wstring>{L"*VMQ", L"VMQueues", L"*Sriov", L"*NumVFs", L"SRIOV_QueueID",
                                           L"SRIOV_RxPackets", L"SRIOV_TxPackets"}));
  EXPECT_TRUE(std::includes(all.begin(), all.end(), vmq.begin(), vmq.end()));
}

TEST_F(PartialData, AProfileMaskShowsTheProfilesValues) {
  struct Case {
    int profile;
    const wchar_t* buffers;  // *ReceiveBuffers under the profile
    const wchar_t* vmq;
  } cases[] = {{2, L"1024", L"0"}, {3, L"4096", L"0"}, {4, L"512", L"0"}, {5, L"2048", L"1"}, {7, L"4096", L"1"}};
  for (const Case& c : cases) {
    SetMask(0x800u << (c.profile - 2));
    EXPECT_EQ(CurrentUnderMask(kN2640P11, L"*ReceiveBuffers"), c.buffers) << "profile " << c.profile;
    EXPECT_EQ(CurrentUnderMask(kN2640P11, L"*VMQ"), c.vmq) << "profile " << c.profile;
    EXPECT_EQ(Captions(kN2640P11).size(), 8u) << "profile " << c.profile << ": only the settings it changes";
  }
  SetMask(0x800u << 4);
  EXPECT_TRUE(Captions(kN2640P11).empty()) << "profile 6 changes nothing on this card";
  SetMask(0xFFFFFFFF);
  EXPECT_EQ(CurrentUnderMask(kN2640P11, L"*ReceiveBuffers"), L"2048") << "the stored value is untouched";
}

TEST_F(PartialData, ASettingFetchedByPathComesWhole) {
  SetMask(0x1000);
  auto setting = Get(SettingPath(L"Sulan_AdapterSettingInt", L"*ReceiveBuffers", kN2640P11));
  EXPECT_EQ(Text(setting, L"CurrentValue"), L"2048");
  SetMask(0x80);
  setting = Get(SettingPath(L"Sulan_AdapterSettingInt", L"*ReceiveBuffers", kN2640P11));
  EXPECT_EQ(Text(setting, L"CurrentValue"), L"NULL") << "keys only is keys only";
  EXPECT_EQ(Text(setting, L"Caption"), L"*ReceiveBuffers");
}

TEST_F(PartialData, OtherClassesComeWholeUnderAMask) {
  SetMask(1);
  auto vlans = Query(L"SELECT * FROM Sulan_VLAN WHERE ParentID = \"" + kS412P1 + L"\"");
  ASSERT_EQ(vlans.size(), 1u);
  EXPECT_EQ(Text(vlans[0], L"VLANNumber"), L"20");
  auto members =
      Query(L"ASSOCIATORS OF {" + kPrefix + TeamPath(kTeam) + L"} WHERE ResultClass = Sulan_PhysicalEthernetAdapter");
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(Text(members[0], L"OriginalDisplayName"), L"Bramox(R) Server Adapter S-412");
  EXPECT_EQ(Text(members[0], L"PartNumber"), L"NULL") << "the members are adapters under mask 1";
}

}  // namespace
