// What a device is and which of the module's tabs it gets: the driver key's values, the
// network class key's subkeys and the provider's answers about adapters and teams.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/registry.h>
#include <sim/siblings.h>
#include <sim/wbem.h>

#include <optional>

#include "adapter.h"
#include "commonadapdeviceinfo.h"
#include "devicekinds.h"
#include "units_fixture.h"

namespace tavotest {
namespace {

constexpr wchar_t kOtherDriverKey[] =
    L"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e972-e325-11ce-bfc1-08002be10318}\\0001";
constexpr wchar_t kThirdDriverKey[] =
    L"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e972-e325-11ce-bfc1-08002be10318}\\0002";
constexpr wchar_t kOtherAdapterGuid[] = L"{66666666-7777-8888-9999-000000000000}";
constexpr DWORD kPreset = 77;

// A key path of the fixtures' "HKLM\\..." form, under HKEY_LOCAL_MACHINE.
std::wstring UnderLocalMachine(const wchar_t* keyPath) { return std::wstring(keyPath).substr(5); }

void DeleteValue(const wchar_t* keyPath, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, UnderLocalMachine(keyPath).c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return;
  RegDeleteValueW(key, name);
  RegCloseKey(key);
}

void DeleteKey(const wchar_t* keyPath) {
  ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, UnderLocalMachine(keyPath).c_str()), ERROR_SUCCESS);
}

using DeviceKinds = UnitsTest;

TEST_F(DeviceKinds, SupportedFeaturesTellTeamsAndVlansWithBit4Ignored) {
  const UnitsApi& units = LoadUnits();
  const struct {
    std::optional<DWORD> features;  // none: the value is missing
    DWORD kind;
  } cases[] = {
      {1, DEVICE_KIND_TEAM}, {5, DEVICE_KIND_TEAM},  {8, DEVICE_KIND_VLAN}, {9, DEVICE_KIND_VLAN},
      {12, DEVICE_KIND_VLAN}, {13, DEVICE_KIND_VLAN}, {0, kPreset},         {3, kPreset},
      {4, kPreset},           {0x11, kPreset},        {std::nullopt, kPreset},
  };
  for (const auto& c : cases) {
    DeleteValue(kAdapterDriverKey, L"SupportedFeatures");
    if (c.features) sim::registry::SetDword(kAdapterDriverKey, L"SupportedFeatures", *c.features);
    DeviceSet device(kAdapter);
    DWORD kind = kPreset;
    units.CheckForVirtualAdapter(device.set(), device.device(), &kind);
    EXPECT_EQ(kind, c.kind) << (c.features ? *c.features : ~0u);
  }
  // Four bytes of any type count.
  sim::registry::SetValue(kAdapterDriverKey, L"SupportedFeatures", REG_BINARY, {9, 0, 0, 0});
  DeviceSet device(kAdapter);
  DWORD kind = kPreset;
  units.CheckForVirtualAdapter(device.set(), device.device(), &kind);
  EXPECT_EQ(kind, DEVICE_KIND_VLAN);
}

TEST_F(DeviceKinds, PhysicalAdaptersAndDevicesThatGetNoTabs) {
  const UnitsApi& units = LoadUnits();
  DeviceSet device(kAdapter);
  EXPECT_FALSE(units.IsThisAdapterDevice(device.set(), device.device())) << "no Characteristics";
  sim::registry::SetDword(kAdapterDriverKey, L"Characteristics", 0x84);
  EXPECT_TRUE(units.IsThisAdapterDevice(device.set(), device.device()));
  sim::registry::SetDword(kAdapterDriverKey, L"Characteristics", 0x81);
  EXPECT_FALSE(units.IsThisAdapterDevice(device.set(), device.device()));

  const std::wstring ndiKey = std::wstring(kAdapterDriverKey) + L"\\WendixNdi";
  EXPECT_TRUE(units.IsDeviceGuiSupported(device.set(), device.device())) << "no WendixNdi subkey";
  const struct {
    DWORD type;
    std::vector<BYTE> data;
    BOOL supported;
  } filters[] = {{REG_DWORD, {3, 0, 0, 0}, FALSE},
                 {REG_DWORD, {2, 0, 0, 0}, TRUE},
                 {REG_BINARY, {3, 0, 0, 0}, TRUE},  // a DWORD only
                 {REG_SZ, {'3', 0, 0, 0, 0, 0, 0, 0}, TRUE}};
  for (const auto& f : filters) {
    sim::registry::SetValue(ndiKey, L"SupportFilter", f.type, f.data);
    EXPECT_EQ(units.IsDeviceGuiSupported(device.set(), device.device()), f.supported) << f.type << " " << +f.data[0];
  }
  sim::registry::SetDword(ndiKey, L"SupportFilter", 3);
  EXPECT_FALSE(units.IsDeviceGuiSupported(device.set(), device.device()));

  // A device without a driver key gets its tabs and is neither adapter nor virtual.
  DeleteKey(kAdapterDriverKey);
  EXPECT_TRUE(units.IsDeviceGuiSupported(device.set(), device.device()));
  EXPECT_FALSE(units.IsThisAdapterDevice(device.set(), device.device()));
  DWORD kind = kPreset;
  units.CheckForVirtualAdapter(device.set(), device.device(), &kind);
  EXPECT_EQ(kind, kPreset);
}

TEST_F(DeviceKinds, TeamedAdaptersByExactIdAcrossEverySubkey) {
  const UnitsApi& units = LoadUnits();
  EXPECT_FALSE(units.IsThisDeviceTeamed(kOtherAdapterGuid)) << "no TLXLoaded";
  sim::registry::SetDword(kOtherDriverKey, L"TLXLoaded", 0);
  EXPECT_FALSE(units.IsThisDeviceTeamed(kOtherAdapterGuid));
  // A later subkey with the same id still counts: the walk does not stop at a match.
  sim::registry::SetString(kThirdDriverKey, L"NetCfgInstanceId", kOtherAdapterGuid);
  sim::registry::SetDword(kThirdDriverKey, L"TLXLoaded", 1);
  EXPECT_TRUE(units.IsThisDeviceTeamed(kOtherAdapterGuid));
  EXPECT_FALSE(units.IsThisDeviceTeamed(L"{66666666-7777-8888-9999-0000000000AA}"));
  sim::registry::SetString(kThirdDriverKey, L"NetCfgInstanceId", L"{ABCDEF00-7777-8888-9999-000000000000}");
  EXPECT_TRUE(units.IsThisDeviceTeamed(L"{ABCDEF00-7777-8888-9999-000000000000}"));
  EXPECT_FALSE(units.IsThisDeviceTeamed(L"{abcdef00-7777-8888-9999-000000000000}")) << "letter case counts";
  EXPECT_FALSE(units.IsThisDeviceTeamed(L""));
  EXPECT_TRUE(Logged("No TLXLoaded entry found for this adapter"));
}

TEST_F(DeviceKinds, VlanParentKinds) {
  const UnitsApi& units = LoadUnits();
  // The second adapter is a physical one; a third subkey is a team's miniport.
  sim::registry::SetDword(kOtherDriverKey, L"Characteristics", 0x84);
  constexpr wchar_t kTeamGuid[] = L"{77777777-1111-2222-3333-444444444444}";
  sim::registry::SetString(kThirdDriverKey, L"NetCfgInstanceId", kTeamGuid);
  sim::registry::SetDword(kThirdDriverKey, L"Characteristics", 0x1);
  const struct {
    std::optional<std::wstring> parent;  // none: no QorVlanParentKey
    DWORD kind;
  } cases[] = {
      {kOtherAdapterGuid, VLAN_PARENT_ADAPTER},
      {kTeamGuid, VLAN_PARENT_TEAM},
      {L"{77777777-1111-2222-3333-44444444444a}", VLAN_PARENT_OTHER},  // no such device
      {L"{66666666-7777-8888-9999-00000000000a}", VLAN_PARENT_OTHER},
      {kAdapterGuid, VLAN_PARENT_OTHER},  // the device itself, without Characteristics
      {std::nullopt, VLAN_PARENT_OTHER},
  };
  for (const auto& c : cases) {
    DeleteValue(kAdapterDriverKey, L"QorVlanParentKey");
    if (c.parent) sim::registry::SetString(kAdapterDriverKey, L"QorVlanParentKey", *c.parent);
    DeviceSet device(kAdapter);
    std::wstring parentId = L"kept";
    EXPECT_EQ(units.GetParentKeyForVLAN(device.set(), device.device(), parentId), c.kind)
        << testing::PrintToString(c.parent);
    EXPECT_EQ(parentId, c.parent.value_or(L"kept"));
  }
  EXPECT_TRUE(Logged("Wuery for QorVlanParentKey value under vlan miniport key FAILED"));

  // A matching subkey whose Characteristics cannot be read does not end the walk.
  sim::registry::SetString(kAdapterDriverKey, L"NetCfgInstanceId", kTeamGuid);
  sim::registry::SetString(kAdapterDriverKey, L"QorVlanParentKey", kTeamGuid);
  DeviceSet device(kAdapter);
  std::wstring parentId;
  EXPECT_EQ(units.GetParentKeyForVLAN(device.set(), device.device(), parentId), VLAN_PARENT_TEAM);
}

TEST_F(DeviceKinds, BootAgentTabFollowsTheCapabilityBlock) {
  const UnitsApi& units = LoadUnits();
  CCommonAdapDeviceInfo adapter;
  EXPECT_FALSE(units.IsBootAgentSupported(nullptr, &adapter)) << "no block";
  adapter.m_AdapterCapInfo.m_pAdapterCapabilities = new AdapterCapabilities;
  EXPECT_FALSE(units.IsBootAgentSupported(nullptr, &adapter));
  adapter.m_AdapterCapInfo.m_pAdapterCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_BOOT_AGENT = true;
  EXPECT_TRUE(units.IsBootAgentSupported(nullptr, &adapter));
}

// On the sample machine: its team of two adapters of the maker, and a lone adapter.
class VlanTabs : public UnitsTest {
 protected:
  static constexpr wchar_t kTeam[] = L"{4475828A-7BBE-4AA0-AB46-86328C6D7579}";
  static constexpr wchar_t kSecondMember[] = L"{3486D5C3-C568-42CE-B78E-BB5AA6050C01}";
  static constexpr wchar_t kLoneAdapter[] = L"{EF82C97D-E255-42F5-85CB-5FE5ABBF10CD}";

  static std::wstring AdapterRelPath(const std::wstring& guid) {
    return L"Sulan_PhysicalEthernetAdapter.CreationClassName=\"Sulan_PhysicalEthernetAdapter\",DeviceID=\"" + guid +
           L"\",SystemCreationClassName=\"Win32_ComputerSystem\",SystemName=\"WIN-HOST\"";
  }
  static std::wstring FullPath(const std::wstring& relPath) {
    return L"\\\\WIN-HOST\\ROOT\\BramoxQOR2:" + relPath;
  }
  static void SetAdapterProperty(const std::wstring& guid, const wchar_t* property, const wchar_t* mofValue) {
    auto set = sim::wbem::SetProperty(L"ROOT\\BramoxQOR2", AdapterRelPath(guid), property, mofValue);
    ASSERT_TRUE(set) << set.error;
  }
  static void SetOemCustomizeable(DWORD bits) { sim::registry::SetDword(kSuiteKey, L"OEMCustomizeable", bits); }
};

TEST_F(VlanTabs, WithTheOemBitOnlyTeamsOfTheMakersAdaptersGetTheTab) {
  const UnitsApi& units = LoadUnitsOnSampleMachine();
  const std::wstring team = FullPath(L"Sulan_TeamOfAdapters.Name=\"" + std::wstring(kTeam) + L"\"");
  EXPECT_TRUE(units.IsVlanPropertyPageToBeDisplayed(team, Accesor()));
  EXPECT_THAT(sim::siblings::Calls(), testing::IsEmpty()) << "without the bit the members are not asked for";

  SetOemCustomizeable(0x2);
  EXPECT_TRUE(units.IsVlanPropertyPageToBeDisplayed(team, Accesor())) << "both members are the maker's";
  SetAdapterProperty(kSecondMember, L"Capabilities", L"{3, 34, 41}");
  EXPECT_FALSE(units.IsVlanPropertyPageToBeDisplayed(team, Accesor()));
  SetOemCustomizeable(0x5);
  EXPECT_TRUE(units.IsVlanPropertyPageToBeDisplayed(team, Accesor()));

  SetOemCustomizeable(0x2);
  sim::wbem::FailCall(L"GetObject", WBEM_E_FAILED, 0, -1, L"Sulan_PhysicalEthernetAdapter");
  EXPECT_TRUE(units.IsVlanPropertyPageToBeDisplayed(team, Accesor())) << "a member that cannot be read";
  EXPECT_TRUE(Logged("GetAdapterCapabilities of"));
}

TEST_F(VlanTabs, AnAdapterGetsTheTabUnlessTeamedOrAVirtualDeviceWithoutVlans) {
  const UnitsApi& units = LoadUnitsOnSampleMachine();
  const std::wstring path = FullPath(AdapterRelPath(kLoneAdapter));
  CCommonAdapDeviceInfo plain;
  CCommonAdapDeviceInfo vlanCapable;
  vlanCapable.m_AdapterCapInfo.m_pAdapterCapabilities = new AdapterCapabilities;
  vlanCapable.m_AdapterCapInfo.m_pAdapterCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_VIRTUAL_VLAN = true;
  const struct {
    const wchar_t* warnings;
    bool plain;
    bool vlanCapable;
  } cases[] = {
      {L"0", true, true},          {L"0x1000", false, false}, {L"0x4000", false, false},
      {L"0x2000", false, true},    {L"0x3000", false, false}, {L"0x8000", true, true},
  };
  for (const auto& c : cases) {
    SetAdapterProperty(kLoneAdapter, L"AdapterWarnings", c.warnings);
    EXPECT_EQ(units.CheckIfVLANTabBeCreated(path, Accesor(), &plain), c.plain) << c.warnings;
    EXPECT_EQ(units.CheckIfVLANTabBeCreated(path, Accesor(), &vlanCapable), c.vlanCapable) << c.warnings;
  }
  EXPECT_TRUE(units.CheckIfVLANTabBeCreated(path, nullptr, &plain)) << "without an accessor";
  sim::wbem::FailCall(L"ExecMethod", WBEM_E_FAILED, 0, 1, L"GetAdapterWarnings");
  SetAdapterProperty(kLoneAdapter, L"AdapterWarnings", L"0x1000");
  EXPECT_TRUE(units.CheckIfVLANTabBeCreated(path, Accesor(), &plain)) << "warnings that cannot be read";
  EXPECT_TRUE(Logged("GetAdapterWarnings FAILED"));

  // No adapter gets the tab on a machine without the teaming stack.
  sim::registry::SetString(kModuleKey, L"InstalledTAVO_TLX", L"0");
  SetAdapterProperty(kLoneAdapter, L"AdapterWarnings", L"0");
  EXPECT_FALSE(units.CheckIfVLANTabBeCreated(path, Accesor(), &vlanCapable));
  EXPECT_FALSE(units.CheckIfVLANTabBeCreated(path, nullptr, &vlanCapable));
}

}  // namespace
}  // namespace tavotest
