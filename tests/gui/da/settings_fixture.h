#pragma once
// What the tests of reading, writing and validating settings share: the provider's
// setting classes in MOF, instances of them written in a line, and a connection.
#include <sim/wbem.h>

#include <memory>
#include <optional>
#include <string>

#include "accesor.h"
#include "accesor_fixture.h"
#include "machine_fixture.h"
#include "provider_classes.h"
#include "qorobjectpath.h"
#include "settingtypes.h"

// Apart from the other fixtures of the folder: their inline helpers share names.
namespace settingstest {

using datest::InProviderNamespace;

// The adapter setting classes as the provider declares them.
inline std::wstring SettingClassesMof() {
  return InProviderNamespace(std::wstring(datest::kWarningMessageClass) + LR"mof(
class SettingObj
{
    string SettingName;
    string SettingValueList[];
    uint32 SettingType;
};
class Sulan_PhysicalEthernetAdapter
{
    [key] string CreationClassName;
    [key] string DeviceID;
    [key] string SystemCreationClassName;
    [key] string SystemName;
    uint32 ValidateSettingsModification([in, EmbeddedInstance("SettingObj")] object settings[],
                                        [in] sint32 bSetValues,
                                        [out, EmbeddedInstance("Sulan_WarningMessage")] object WarningMessages[]);
};
)mof" + datest::kAdapterSettingClass + LR"mof(
class Sulan_AdapterSettingEnum : Sulan_AdapterSetting
{
    uint32 CurrentValue;
    uint32 DefaultValue;
    string PossibleValues[];
    string DescriptionMap[];
    uint32 ValidateSettingModification([in] uint32 CurrentValue,
                                       [out, EmbeddedInstance("Sulan_WarningMessage")] object WarningMessages[]);
};
class Sulan_AdapterSettingString : Sulan_AdapterSetting
{
    string CurrentValue;
    string DefaultValue;
    uint32 MaxLength;
    uint32 ValidateSettingModification([in] string CurrentValue,
                                       [out, EmbeddedInstance("Sulan_WarningMessage")] object WarningMessages[]);
};
class Sulan_AdapterSettingInt : Sulan_AdapterSetting
{
    sint32 CurrentValue;
    sint32 DefaultValue;
    sint32 Max;
    sint32 Min;
    sint32 Step;
    sint32 Base;
    sint32 Scale;
    uint32 ValidateSettingModification([in] sint32 CurrentValue,
                                       [out, EmbeddedInstance("Sulan_WarningMessage")] object WarningMessages[]);
};
class Sulan_AdapterSettingMultiSelection : Sulan_AdapterSetting
{
    uint32 CurrentValue;
    uint32 DefaultValue;
    string PossibleValues[];
    string DescriptionMap[];
};
class Sulan_AdapterSettingSlider : Sulan_AdapterSetting
{
    uint32 CurrentValue;
    uint32 DefaultValue;
    string PossibleValues[];
    string FirstLabel;
    string LastLabel;
    uint32 ValidateSettingModification([in] uint32 CurrentValue,
                                       [out, EmbeddedInstance("Sulan_WarningMessage")] object WarningMessages[]);
};
class Sulan_AdapterSettingMultiString : Sulan_AdapterSetting
{
    string CurrentValues[];
    string DefaultValue;
    uint32 MaxLength;
    uint32 ValidateSettingModification([in] string CurrentValues[],
                                       [out, EmbeddedInstance("Sulan_WarningMessage")] object WarningMessages[]);
};
)mof");
}

inline constexpr wchar_t kAdapterGuid[] = L"{6A1F7C2E-0B4D-4E8A-9C3F-2D5B8E1A7F40}";

// An instance of the adapter's setting of that class; sBody holds the further
// assignments ("CurrentValue = 3; ...").
inline std::wstring SettingMof(const std::wstring& wsClass, const std::wstring& wsCaption, const std::wstring& wsBody,
                               const std::wstring& wsParentId = kAdapterGuid) {
  return L"instance of " + wsClass + L" { Caption = \"" + wsCaption + L"\"; ParentId = \"" + wsParentId +
         L"\"; ParentType = \"NIC\"; " + wsBody + L" };\n";
}

// The adapter's full object path, as its pages hold it.
inline std::wstring AdapterPath(const std::wstring& wsGuid = kAdapterGuid) {
  BSTR bstrPath = nullptr;
  BuildAdapterObjectPath(FALSE, wsGuid.c_str(), &bstrPath, ePhysicalAdapterPath);
  std::wstring wsFull;
  CAccesor::AddNamespacePrefix(bstrPath, wsFull);
  SysFreeString(bstrPath);
  return wsFull;
}

// A connection made after the test's machine is in place, and the provider's stored values.
class StoredValuesTest : public datest::ConnectionTest {
 protected:
  // A stored property of the provider's instance, its items joined with ",".
  static std::wstring Stored(const std::wstring& wsPath, const wchar_t* pszProperty) {
    std::optional<sim::wbem::Value> vValue = sim::wbem::GetProperty(datest::kProviderNamespace, wsPath, pszProperty);
    if (!vValue) return L"no such property";
    std::wstring wsText;
    for (size_t i = 0; i < vValue->items.size(); ++i) wsText += (i ? L"," : L"") + vValue->items[i];
    return wsText;
  }
};

// The setting classes and the instances each test writes, behind the core service alone.
class SettingsTest : public StoredValuesTest {
 protected:
  void SetUp() override {
    StoredValuesTest::SetUp();
    InstallNetService();
    LoadMof(SettingClassesMof().c_str());
  }

  CAccesor& Connect(const std::wstring& wsInstancesMof = L"") {
    if (!wsInstancesMof.empty()) LoadMof(InProviderNamespace(wsInstancesMof).c_str());
    return StoredValuesTest::Connect();
  }
};

// The bundled sample machine with the maker's provider.
class MachineTest : public StoredValuesTest {
 protected:
  static constexpr const wchar_t* kPlainAdapter = datest::sample::kE118;

  void SetUp() override {
    StoredValuesTest::SetUp();
    ASSERT_TRUE(datest::sample::Load());
  }

  // The settings of the plain adapter as a page loads them; the journal starts after it.
  CSettings& PlainAdapterSettings() {
    EXPECT_EQ(m_pAccesor->GetAdapterSettings(AdapterPath(kPlainAdapter), m_cSettings), S_OK);
    sim::wbem::ClearJournal();
    return m_cSettings;
  }

  CSetting& Setting(const wchar_t* pszName) {
    CSetting* pSetting = m_cSettings.GetSettingByName(pszName);
    EXPECT_TRUE(pSetting) << "the plain adapter has no setting " << datest::Narrow(pszName);
    static CSettingEnum cMissing;
    return pSetting ? *pSetting : cMissing;
  }

  CSettings m_cSettings;
};

}  // namespace settingstest
