#pragma once
// A connected CAccesor over the maker's provider stand-in, on a machine that each test
// builds from the provider's classes and instances of its own.
#include <sim/provider.h>

#include <memory>
#include <string>

#include "accesor.h"
#include "accesor_fixture.h"
#include "adapter_queries_fixture.h"
#include "provider_classes.h"

namespace datest {

// The classes as the provider declares them, as far as these tests use them.
inline std::wstring MakerClassesMof() {
  return InProviderNamespace(std::wstring(kWarningMessageClass) + LR"mof(
class Sulan_NetService
{
  [key] string Name;
  uint32 BeginApply([out] sint32 ClientSetHandle);
  uint32 Apply([in] sint32 ClientSetHandle, [out] uint32 FollowupAction);
};
instance of Sulan_NetService { Name = "BramoxQOR2"; };

class Sulan_PhysicalEthernetAdapter
{
  [key] string CreationClassName;
  [key] string DeviceID;
  [key] string SystemCreationClassName;
  [key] string SystemName;
  string Name;
  string Caption;
  string OriginalDisplayName;
  string SlotID;
  uint32 PortNumber;
  uint32 Capabilities[];
  uint32 AdapterStatus;
  uint32 NDISMajorVersion;
  uint32 NDISMinorVersion;
  uint32 GetNDISVersion([out] uint32 dwMajorVersion, [out] uint32 dwMinorVersion);
};

)mof" + kAdapterSettingClass + LR"mof(
class Sulan_AdapterSettingEnum : Sulan_AdapterSetting
{
  uint32 CurrentValue;
  uint32 DefaultValue;
  string PossibleValues[];
  string DescriptionMap[];
};

class Sulan_TeamOfAdapters
{
  [key] string Name;
  string Caption;
  [ValueMap{"0", "1", "2", "3", "4", "5", "6"},
   Values{"Active-Standby Failover", "Transmit and Receive Balancing", "Static Aggregation",
          "LACP Aggregation (802.3ad)", "Dual-Switch Failover", "Per-VM Balancing", "Transmit-Only Balancing"}]
  uint32 TeamingMode;
  string TeamMacAddress;
  boolean BoundToHyperV;
  boolean VLANBoundToHyperV;
  uint32 ValidateSetting([in] string Adapter, [in] string SettingName, [in] uint32 Value,
                         [out, EmbeddedInstance("Sulan_WarningMessage")] object WarningMessages[]);
  uint32 ValidateAddAdapters([in] string Adapters[], [in] uint32 TeamingMode,
                             [out, EmbeddedInstance("Sulan_WarningMessage")] object WarningMessages[]);
};

)mof" + kTeamedMemberAdapterClass + LR"mof(
class Sulan_VLAN
{
  [key] string CreationClassName;
  [key] string Name;
  [key] string SystemCreationClassName;
  [key] string SystemName;
  string Caption;
  string ParentID;
  string VLANName;
  uint32 VLANNumber;
  uint16 StatusInfo;
  uint32 ValidateSetting([in] string SettingName, [in] uint32 Value,
                         [out, EmbeddedInstance("Sulan_WarningMessage")] object WarningMessages[]);
};
)mof");
}

// The adapter queries' machine helpers over the maker's provider instead of a scripted one.
class MakerProviderTest : public AdapterQueriesTest {
 protected:
  void SetUp() override {
    AccesorTest::SetUp();
    LoadMof(MakerClassesMof().c_str());
    sim::provider::Install();
    Connect();
  }

  // An adapter with an NDIS 6.30 driver and further property assignments.
  static void AddAdapter(const std::wstring& sGuid, const std::wstring& sProperties = L"") {
    AdapterQueriesTest::AddAdapter(sGuid, L"NDISMajorVersion = 6; NDISMinorVersion = 30; " + sProperties);
  }

  // A port of the card in the slot, present and enabled.
  static void AddPort(const std::wstring& sGuid, const std::wstring& sSlotID, const std::wstring& sProperties = L"") {
    AddAdapter(sGuid, L"SlotID = " + MofString(sSlotID) + L"; AdapterStatus = 2; " + sProperties);
  }

  // The adapter's enumerated setting "PerformanceProfile" with the profiles 1 to 4.
  static void AddProfileSetting(const std::wstring& sGuid, DWORD dwCurrent) {
    AddMof(L"instance of Sulan_AdapterSettingEnum { Caption = \"PerformanceProfile\"; ParentId = " + MofString(sGuid) +
           L"; ParentType = \"NIC\"; Description = \"Profile\"; Writable = TRUE; CurrentValue = " +
           std::to_wstring(dwCurrent) +
           L"; DefaultValue = 1; PossibleValues = {\"1\", \"2\", \"3\", \"4\"}; DescriptionMap = {\"Standard\", "
           L"\"Storage\", \"Virtualization\", \"Low latency\"}; };");
  }

  static void AddVlan(const std::wstring& sName, const std::wstring& sParentID, const std::wstring& sProperties = L"") {
    AddMof(L"instance of Sulan_VLAN { CreationClassName = \"Sulan_VLAN\"; Name = " + MofString(sName) +
           L"; SystemCreationClassName = \"Win32_ComputerSystem\"; SystemName = \"WIN-HOST\"; ParentID = " +
           MofString(sParentID) + L"; " + sProperties + L" };");
  }

  // The connection's context asks for all data again, after an operation narrowed it.
  bool ContextIsBackToAllData() {
    return CurrentContext(*m_pAccesor, L"GET_EXT_CLIENT_REQUEST") == L"FALSE" &&
           CurrentContext(*m_pAccesor, L"Sulan_PartialData") == L"-1";
  }
};

}  // namespace datest
