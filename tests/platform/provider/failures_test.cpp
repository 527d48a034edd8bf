// Failure injection: every call the module makes to the provider can be failed, and a
// failed call leaves the provider's state as it was.
#include "provider_support.h"

namespace {

using namespace provider_test;

class Failures : public Machine {};

TEST_F(Failures, EveryMethodCanBeFailedOnce) {
  const std::wstring adapter = kPrefix + AdapterPath(kN2640P11);
  const std::wstring team = kPrefix + TeamPath(kTeam);
  struct Case {
    std::wstring path;
    const wchar_t* className;
    const wchar_t* method;
    Parameters in;
  } cases[] = {
      {kNetService, L"Sulan_NetService", L"BeginApply", {}},
      {kNetService, L"Sulan_NetService", L"Apply", {{L"ClientSetHandle", CComVariant(0)}}},
      {kNetService, L"Sulan_NetService", L"GetPartitionsForPort", {{L"szDeviceID", CComVariant(kN2640P11.c_str())}}},
      {kNetService, L"Sulan_NetService", L"ValidateAndSetBandwidthsForPort", {{L"SetValuesOnNoError", CComVariant(0)}}},
      {kNetService, L"Sulan_NetService", L"GetWendixWarnings", {}},
      {kNetService, L"Sulan_NetService", L"GetAdapterState", {{L"Adapter", CComVariant(kN2640P11.c_str())}}},
      {kNetService, L"Sulan_NetService", L"GetAdapterStateBitmask", {{L"Adapter", CComVariant(kN2640P11.c_str())}}},
      {adapter, L"Sulan_PhysicalEthernetAdapter", L"ValidateSettingsModification", {{L"bSetValues", CComVariant(0)}}},
      {adapter, L"Sulan_PhysicalEthernetAdapter", L"GetAdapterWarnings", {}},
      {adapter, L"Sulan_PhysicalEthernetAdapter", L"GetHbaPath", {}},
      {adapter, L"Sulan_PhysicalEthernetAdapter", L"GetNDISVersion", {}},
      {adapter, L"Sulan_PhysicalEthernetAdapter", L"IsiSCSIEnabled", {}},
      {adapter, L"Sulan_PhysicalEthernetAdapter", L"IsiSCSISupported", {}},
      {adapter, L"Sulan_PhysicalEthernetAdapter", L"IsFcoePagingFileLocatedOnTarget", {}},
      {adapter, L"Sulan_PhysicalEthernetAdapter", L"IdentifyAdapter", {{L"nSeconds", CComVariant(600)}}},
      {SettingPath(L"Sulan_AdapterSettingEnum", L"*JumboPacket", kN2640P11),
       L"Sulan_AdapterSettingEnum",
       L"ValidateSettingModification",
       {{L"CurrentValue", CComVariant(9014)}}},
      {team, L"Sulan_TeamOfAdapters", L"ValidateSetting", {{L"SettingName", CComVariant(L"CheckTime")}}},
      {team, L"Sulan_TeamOfAdapters", L"ValidateAddAdapters", {{L"TeamingMode", CComVariant(1)}}},
      {VlanPath(kVlan20), L"Sulan_VLAN", L"ValidateSetting", {{L"SettingName", CComVariant(L"*JumboPacket")}}},
  };
  for (const Case& c : cases) {
    sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE, 0, 1, c.method);
    CComPtr<IWbemClassObject> out;
    EXPECT_EQ(Call(c.path, c.className, c.method, c.in, out), WBEM_E_PROVIDER_FAILURE) << Narrow(c.method);
    EXPECT_FALSE(out) << Narrow(c.method) << ": no out-parameters after a failure";
    EXPECT_EQ(Call(c.path, c.className, c.method, c.in, out), S_OK) << Narrow(c.method) << ": once only";
    EXPECT_TRUE(out) << Narrow(c.method);
  }
  EXPECT_EQ(sim::provider::OpenClientSets(), 1u) << "only the BeginApply that ran opened a set";
}

TEST_F(Failures, AFailedApplyKeepsTheSetAndItsWrites) {
  const std::wstring jumbo = SettingPath(L"Sulan_AdapterSettingEnum", L"*JumboPacket", kE118);
  int handle = BeginApply();
  SetContext(L"ClientSetId", CComVariant(handle));
  ASSERT_EQ(Write(jumbo, L"CurrentValue", CComVariant(9014)), S_OK);

  sim::wbem::FailCall(L"ExecMethod", WBEM_E_TRANSPORT_FAILURE, 0, 1, L"Apply");
  CComPtr<IWbemClassObject> out;
  EXPECT_EQ(Call(kNetService, L"Sulan_NetService", L"Apply", {{L"ClientSetHandle", CComVariant(handle)}}, out),
            WBEM_E_TRANSPORT_FAILURE);
  EXPECT_EQ(Stored(jumbo, L"CurrentValue"), L"1514");
  EXPECT_EQ(sim::provider::OpenClientSets(), 1u);

  EXPECT_EQ(Apply(handle), 0) << "the set can be applied again";
  EXPECT_EQ(Stored(jumbo, L"CurrentValue"), L"9014");
}

TEST_F(Failures, AFailedWriteHoldsNothing) {
  const std::wstring jumbo = SettingPath(L"Sulan_AdapterSettingEnum", L"*JumboPacket", kE118);
  int handle = BeginApply();
  SetContext(L"ClientSetId", CComVariant(handle));
  sim::wbem::FailCall(L"PutInstance", WBEM_E_ACCESS_DENIED, 0, 1, L"Sulan_AdapterSettingEnum");
  EXPECT_EQ(Write(jumbo, L"CurrentValue", CComVariant(9014)), WBEM_E_ACCESS_DENIED);
  EXPECT_EQ(Apply(handle), 0);
  EXPECT_EQ(Stored(jumbo, L"CurrentValue"), L"1514");
}

TEST_F(Failures, ReadsQueriesAndEnumerationStepsCanBeFailed) {
  sim::wbem::FailCall(L"GetObject", WBEM_E_NOT_FOUND, 0, 1, L"Sulan_PhysicalEthernetAdapter");
  Get(kPrefix + AdapterPath(kE118), WBEM_E_NOT_FOUND);
  Get(kPrefix + AdapterPath(kE118));

  CComPtr<IEnumWbemClassObject> enumerator;
  sim::wbem::FailCall(L"ExecQuery", WBEM_E_INVALID_QUERY, 0, 1, L"Sulan_AdapterSetting");
  EXPECT_EQ(
      services->ExecQuery(CComBSTR(L"WQL"), CComBSTR(L"SELECT * FROM Sulan_AdapterSetting"), 0, context, &enumerator),
      WBEM_E_INVALID_QUERY);

  sim::wbem::FailCall(L"CreateInstanceEnum", WBEM_E_ACCESS_DENIED, 0, 1, L"Sulan_NetService");
  EXPECT_EQ(services->CreateInstanceEnum(CComBSTR(L"Sulan_NetService"), 0, context, &enumerator), WBEM_E_ACCESS_DENIED);

  ASSERT_EQ(services->CreateInstanceEnum(CComBSTR(L"Sulan_VLAN"), 0, context, &enumerator), S_OK);
  sim::wbem::FailNext(WBEM_E_TRANSPORT_FAILURE, 1);
  CComPtr<IWbemClassObject> first, second;
  ULONG returned = 0;
  EXPECT_EQ(enumerator->Next(WBEM_INFINITE, 1, &first, &returned), S_OK);
  EXPECT_EQ(enumerator->Next(WBEM_INFINITE, 1, &second, &returned), WBEM_E_TRANSPORT_FAILURE);

  sim::wbem::FailPropertyRead(L"SlotID", WBEM_E_NOT_FOUND);
  CComVariant slot;
  EXPECT_EQ(first->Get(L"Caption", 0, &slot, nullptr, nullptr), S_OK);
  auto adapter = Get(kPrefix + AdapterPath(kE118));
  EXPECT_EQ(adapter->Get(L"SlotID", 0, &slot, nullptr, nullptr), WBEM_E_NOT_FOUND);
}

}  // namespace
