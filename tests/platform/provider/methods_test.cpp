// Every method the module calls answers in the form it reads: the core service's, the
// adapters', the teams' and the VLANs'.
#include "provider_support.h"

namespace {

using namespace provider_test;

constexpr const wchar_t* kAdapterClass = L"Sulan_PhysicalEthernetAdapter";

class Methods : public Machine {
 protected:
  CComPtr<IWbemClassObject> Core(const wchar_t* method, const Parameters& in = {}) {
    return Answer(kNetService, L"Sulan_NetService", method, in);
  }
  CComPtr<IWbemClassObject> OfAdapter(const std::wstring& guid, const wchar_t* method, const Parameters& in = {}) {
    return Answer(kPrefix + AdapterPath(guid), kAdapterClass, method, in);
  }
  CComPtr<IWbemClassObject> OfTeam(const wchar_t* method, const Parameters& in) {
    return Answer(kPrefix + TeamPath(kTeam), L"Sulan_TeamOfAdapters", method, in);
  }
  CComPtr<IWbemClassObject> Partitions(const std::wstring& guid) {
    return Core(L"GetPartitionsForPort", {{L"szDeviceID", CComVariant(guid.c_str())}});
  }
  std::wstring Share(const std::wstring& guid, const wchar_t* property) { return Stored(AdapterPath(guid), property); }

  // The port's partitions as GetPartitionsForPort gave them, with new minimum shares.
  CComVariant Requested(const std::wstring& guid, std::vector<int> minimums, int maximum = 100) {
    auto out = Partitions(guid);
    std::vector<CComPtr<IWbemClassObject>> partitions = Objects(out, L"Partitions");
    for (size_t i = 0; i < partitions.size() && i < minimums.size(); ++i) {
      CComVariant low(minimums[i]), high(maximum);
      partitions[i]->Put(L"MinBWPercent", 0, &low, 0);
      partitions[i]->Put(L"MaxBWPercent", 0, &high, 0);
    }
    return ObjectArray(partitions);
  }
};

TEST_F(Methods, GetPartitionsForPortListsThePortsPartitionsFirstOneFirst) {
  for (const std::wstring& asked : {kN2640P11, kN2640P12}) {
    auto out = Partitions(asked);
    auto partitions = Objects(out, L"Partitions");
    ASSERT_EQ(partitions.size(), 2u);
    EXPECT_EQ(Text(partitions[0], L"DeviceGuid"), kN2640P11);
    EXPECT_EQ(Text(partitions[0], L"Name"), L"Bramox(R) Converged Network Adapter N-2640");
    EXPECT_EQ(Text(partitions[0], L"PortNumber"), L"0");
    EXPECT_EQ(Text(partitions[0], L"PartitionNumber"), L"1");
    EXPECT_EQ(Text(partitions[0], L"MinBWPercent"), L"60");
    EXPECT_EQ(Text(partitions[0], L"MaxBWPercent"), L"100");
    EXPECT_EQ(Text(partitions[1], L"DeviceGuid"), kN2640P12);
    EXPECT_EQ(Text(partitions[1], L"MinBWPercent"), L"40");
    EXPECT_EQ(Text(partitions[0], L"__CLASS"), L"Sulan_Partition");
  }
  EXPECT_EQ(Objects(Partitions(kN2640P21), L"Partitions").size(), 2u);
  auto plain = Partitions(kE118);
  EXPECT_EQ(TypeOf(plain, L"Partitions"), VT_ARRAY | VT_UNKNOWN);
  EXPECT_TRUE(Objects(plain, L"Partitions").empty()) << "a port that is not partitioned";
  EXPECT_EQ(Text(Partitions(L"{00000000-0000-0000-0000-000000000000}"), L"ReturnValue"), L"1");
}

TEST_F(Methods, ValidateAndSetBandwidthsForPortChecksAndStoresAsAsked) {
  auto out = Core(L"ValidateAndSetBandwidthsForPort",
                  {{L"Partitions", Requested(kN2640P11, {70, 30})}, {L"SetValuesOnNoError", CComVariant(0)}});
  EXPECT_TRUE(Warnings(out).empty());
  EXPECT_EQ(Share(kN2640P11, L"MinBWPercent"), L"60") << "SetValuesOnNoError 0 only checks";

  out = Core(L"ValidateAndSetBandwidthsForPort",
             {{L"Partitions", Requested(kN2640P11, {70, 40})}, {L"SetValuesOnNoError", CComVariant(2)}});
  EXPECT_EQ(Codes(Warnings(out)), std::vector<long long>{sim::provider::kWarningBandwidth}) << "110 per cent";
  EXPECT_EQ(Share(kN2640P11, L"MinBWPercent"), L"60");

  out = Core(L"ValidateAndSetBandwidthsForPort",
             {{L"Partitions", Requested(kN2640P11, {70, 30}, 0)}, {L"SetValuesOnNoError", CComVariant(2)}});
  EXPECT_EQ(Codes(Warnings(out)),
            (std::vector<long long>{sim::provider::kWarningBandwidth, sim::provider::kWarningBandwidth}))
      << "a maximum of 0 for each partition";

  int handle = BeginApply();
  SetContext(L"ClientSetId", CComVariant(handle));
  out = Core(L"ValidateAndSetBandwidthsForPort",
             {{L"Partitions", Requested(kN2640P11, {70, 30})}, {L"SetValuesOnNoError", CComVariant(2)}});
  EXPECT_TRUE(Warnings(out).empty());
  EXPECT_EQ(Share(kN2640P11, L"MinBWPercent"), L"60") << "held in the client set";
  EXPECT_EQ(Apply(handle), 0);
  EXPECT_EQ(Share(kN2640P11, L"MinBWPercent"), L"70");
  EXPECT_EQ(Share(kN2640P12, L"MinBWPercent"), L"30");
  EXPECT_EQ(Share(kN2640P21, L"MinBWPercent"), L"50") << "the other port keeps its shares";
}

TEST_F(Methods, GetWendixWarningsAnswersWhatTestsScripted) {
  auto out = Core(L"GetWendixWarnings");
  EXPECT_EQ(Text(out, L"ReturnValue"), L"0");
  EXPECT_EQ(TypeOf(out, L"WarningMessages"), VT_ARRAY | VT_UNKNOWN);
  EXPECT_TRUE(Warnings(out).empty());

  sim::provider::ScriptWarning(L"GetWendixWarnings",
                               Scripted(0x35000001, L"The driver is older than the suite.", 0x30));
  out = Core(L"GetWendixWarnings");
  auto warnings = Objects(out, L"WarningMessages");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(Text(warnings[0], L"ErrorCode"), std::to_wstring(0x35000001));
  EXPECT_EQ(Text(warnings[0], L"MessageText"), L"The driver is older than the suite.");
  EXPECT_EQ(Text(warnings[0], L"MessageType"), L"48");
  EXPECT_EQ(Text(warnings[0], L"MessageAction"), L"0");
  EXPECT_EQ(Text(warnings[0], L"reserved"), L"0");
  EXPECT_EQ(Text(warnings[0], L"reserved2"), L"") << "every field is set";
}

TEST_F(Methods, TheServiceStateOfAnAdapterComesFromItsInstance) {
  ASSERT_TRUE(sim::wbem::SetProperty(kNamespace, AdapterPath(kS412P1), L"ServiceState", L"3"));
  ASSERT_TRUE(sim::wbem::SetProperty(kNamespace, AdapterPath(kS412P1), L"ServiceStateBitmask", L"7"));
  struct Case {
    const wchar_t* method;
    std::wstring adapter;
    const wchar_t* state;
    const wchar_t* returned;
  } cases[] = {
      {L"GetAdapterState", kS412P1, L"3", L"0"},
      {L"GetAdapterStateBitmask", kS412P1, L"7", L"0"},
      {L"GetAdapterState", kE118, L"0", L"0"},
      {L"GetAdapterState", L"", L"NULL", L"1"},
  };
  for (const Case& c : cases) {
    auto out = Core(c.method, {{L"Adapter", CComVariant(c.adapter.c_str())}});
    EXPECT_EQ(Text(out, L"State"), c.state) << Narrow(c.method) << " " << Narrow(c.adapter);
    EXPECT_EQ(Text(out, L"ReturnValue"), c.returned) << Narrow(c.method) << " " << Narrow(c.adapter);
  }
}

TEST_F(Methods, AdapterMethodsAnswerTheAdaptersFacts) {
  struct Case {
    std::wstring adapter;
    const wchar_t* method;
    std::vector<std::pair<const wchar_t*, std::wstring>> outs;
  } cases[] = {
      {kE118, L"GetAdapterWarnings", {{L"dwAdapterWarnings", L"0"}, {L"ReturnValue", L"0"}}},
      {kN2640P11,
       L"GetHbaPath",
       {{L"HbaPath", L"PCI\\VEN_B5A0&DEV_2648&SUBSYS_0001B5A0&REV_02\\4&1C3A5E07&0&04E0"}, {L"ReturnValue", L"0"}}},
      {kE118, L"GetHbaPath", {{L"HbaPath", L""}, {L"ReturnValue", L"0"}}},
      {kS412P1, L"GetNDISVersion", {{L"dwMajorVersion", L"6"}, {L"dwMinorVersion", L"82"}}},
      {kN2640P11, L"IsiSCSIEnabled", {{L"iSCSIStatus", L"1"}}},
      {kN2640P11,
       L"IsiSCSISupported",
       {{L"bIsiSCSIOS", L"TRUE"}, {L"bIsiSCSIPatch", L"TRUE"}, {L"bIsiSCSIHotFix", L"TRUE"}}},
      {kE118, L"IsiSCSISupported", {{L"bIsiSCSIOS", L"FALSE"}}},
      {kN2640P11, L"IsFcoePagingFileLocatedOnTarget", {{L"bHasRemotePagingFile", L"FALSE"}, {L"ReturnValue", L"0"}}},
  };
  for (const Case& c : cases) {
    auto out = OfAdapter(c.adapter, c.method);
    for (const auto& [name, expected] : c.outs)
      EXPECT_EQ(Text(out, name), expected) << Narrow(c.method) << " " << Narrow(name);
  }

  ASSERT_TRUE(sim::wbem::SetProperty(kNamespace, AdapterPath(kE118), L"AdapterWarnings", L"65544"));
  auto out = OfAdapter(kE118, L"GetAdapterWarnings", {});
  EXPECT_EQ(TypeOf(out, L"dwAdapterWarnings"), VT_BSTR) << "64-bit numbers travel as text";
  EXPECT_EQ(Text(out, L"dwAdapterWarnings"), L"65544");
}

TEST_F(Methods, IdentifyAdapterTakesItsDuration) {
  for (int seconds : {600, 0}) {
    auto out = OfAdapter(kS412P1, L"IdentifyAdapter", {{L"nSeconds", CComVariant(seconds)}});
    EXPECT_EQ(Text(out, L"ReturnValue"), L"0");
  }
  auto calls = sim::wbem::Calls(L"ExecMethod", L"IdentifyAdapter");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].In(L"nSeconds")->Number(), 600);
  EXPECT_EQ(calls[1].In(L"nSeconds")->Number(), 0);
  EXPECT_EQ(calls[0].target, kPrefix + AdapterPath(kS412P1));
}

TEST_F(Methods, TeamValidateSettingChecksAMemberOrTheTeam) {
  const std::wstring member = kPrefix + AdapterPath(kS412P1);
  struct Case {
    const char* name;
    std::wstring adapter;
    const wchar_t* setting;
    int value;
    std::vector<long long> codes;
  } cases[] = {
      {"a member's listed value", member, L"*JumboPacket", 9014, {}},
      {"a member's value not listed", member, L"*JumboPacket", 5000, {sim::provider::kWarningValueRefused}},
      {"a team setting off its step", L"", L"CheckTime", 150, {sim::provider::kWarningValueRefused}},
      {"a team setting in range", L"", L"CheckTime", 200, {}},
      {"a request that is no setting", L"", L"DICS_DISABLE", 0, {}},
  };
  for (const Case& c : cases) {
    Parameters in{{L"SettingName", CComVariant(c.setting)}, {L"Value", CComVariant(c.value)}};
    if (!c.adapter.empty()) in.emplace_back(L"Adapter", CComVariant(c.adapter.c_str()));
    EXPECT_EQ(Codes(Warnings(OfTeam(L"ValidateSetting", in))), c.codes) << c.name;
  }

  sim::provider::ScriptWarning(L"ValidateSetting", Scripted(0x31000005, L"The team must be loaded again.", 0x40),
                               L"DICS_DISABLE");
  auto out = OfTeam(L"ValidateSetting", {{L"SettingName", CComVariant(L"DICS_DISABLE")}, {L"Value", CComVariant(0)}});
  EXPECT_EQ(Codes(Warnings(out)), std::vector<long long>{0x31000005});
  out = OfTeam(L"ValidateSetting", {{L"SettingName", CComVariant(L"CheckTime")}, {L"Value", CComVariant(200)}});
  EXPECT_TRUE(Warnings(out).empty()) << "a warning scripted for one setting stays with it";
}

TEST_F(Methods, ValidateAddAdaptersChecksTheMembersAndTheMode) {
  const std::wstring first = kPrefix + AdapterPath(kS412P1);
  const std::wstring second = kPrefix + AdapterPath(kS412P2);
  struct Case {
    const char* name;
    std::vector<std::wstring> adapters;
    int mode;
    std::vector<long long> codes;
  } cases[] = {
      {"the two ports", {first, second}, 1, {}},
      {"no members", {}, 0, {}},
      {"mode 7", {first}, 7, {sim::provider::kWarningTeamingMode}},
      {"a VLAN as member", {first, kPrefix + VlanPath(kVlan20)}, 3, {sim::provider::kWarningUnknownMember}},
  };
  for (const Case& c : cases) {
    auto out =
        OfTeam(L"ValidateAddAdapters", {{L"Adapters", TextArray(c.adapters)}, {L"TeamingMode", CComVariant(c.mode)}});
    EXPECT_EQ(Codes(Warnings(out)), c.codes) << c.name;
  }
}

TEST_F(Methods, VlanValidateSettingChecksTheVlansSettingsByThePathTheModuleBuilds) {
  struct Case {
    const wchar_t* setting;
    int value;
    std::vector<long long> codes;
  } cases[] = {
      {L"*JumboPacket", 9014, {}},
      {L"*JumboPacket", 5000, {sim::provider::kWarningValueRefused}},
      {L"VlanId", 30, {sim::provider::kWarningSettingReadOnly}},
  };
  for (const Case& c : cases) {
    auto out = Answer(VlanPath(kVlan20), L"Sulan_VLAN", L"ValidateSetting",
                      {{L"SettingName", CComVariant(c.setting)}, {L"Value", CComVariant(c.value)}});
    EXPECT_EQ(Codes(Warnings(out)), c.codes) << Narrow(c.setting) << " " << c.value;
  }
}

TEST_F(Methods, ScriptedWarningsComeAfterTheProvidersOwn) {
  const std::wstring jumbo = SettingPath(L"Sulan_AdapterSettingEnum", L"*JumboPacket", kE118);
  sim::provider::ScriptWarning(L"ValidateSettingModification", Scripted(0x34000008, L"Restart the computer.", 0x40),
                               L"*JumboPacket");
  auto out = Answer(jumbo, L"Sulan_AdapterSettingEnum", L"ValidateSettingModification",
                    {{L"CurrentValue", CComVariant(5000)}});
  EXPECT_EQ(Codes(Warnings(out)), (std::vector<long long>{sim::provider::kWarningValueRefused, 0x34000008}));

  out = Answer(SettingPath(L"Sulan_AdapterSettingEnum", L"*RSS", kE118), L"Sulan_AdapterSettingEnum",
               L"ValidateSettingModification", {{L"CurrentValue", CComVariant(0)}});
  EXPECT_TRUE(Warnings(out).empty());

  sim::provider::ClearScriptedWarnings();
  out = Answer(jumbo, L"Sulan_AdapterSettingEnum", L"ValidateSettingModification",
               {{L"CurrentValue", CComVariant(9014)}});
  EXPECT_TRUE(Warnings(out).empty());
}

TEST_F(Methods, MethodsNeedAnInstanceOfTheirClass) {
  CComPtr<IWbemClassObject> out;
  EXPECT_EQ(
      Call(kPrefix + AdapterPath(L"{00000000-0000-0000-0000-000000000000}"), kAdapterClass, L"GetNDISVersion", {}, out),
      WBEM_E_NOT_FOUND);
  EXPECT_EQ(Call(L"Sulan_NetService", L"Sulan_NetService", L"BeginApply", {}, out), WBEM_E_INVALID_OPERATION);
  EXPECT_EQ(sim::provider::OpenClientSets(), 0u);
}

}  // namespace
