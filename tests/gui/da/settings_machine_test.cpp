// The settings of the sample machine's devices as the pages load them, and writes that
// the maker's provider holds, applies or refuses.
#include <sim/provider.h>

#include <map>

#include "settings_fixture.h"

namespace {

using datest::Narrow;
using settingstest::AdapterPath;
using settingstest::MachineTest;

const wchar_t* const kNamespace = datest::kProviderNamespace;

// The kind a setting class stands for, by the end of its name.
SettingType KindOfClass(const std::wstring& wsClass) {
  static const std::pair<const wchar_t*, SettingType> kEndings[] = {
      {L"SettingEnum", SETTING_TYPE_ENUM},     {L"SettingString", SETTING_TYPE_STRING},
      {L"SettingInt", SETTING_TYPE_INT},       {L"SettingMultiSelection", SETTING_TYPE_MULTISELECTION},
      {L"SettingSlider", SETTING_TYPE_SLIDER}, {L"SettingMultiString", SETTING_TYPE_MULTISTRING},
  };
  for (const auto& [pszEnding, eType] : kEndings) {
    std::wstring_view wsEnding(pszEnding);
    if (wsClass.size() >= wsEnding.size() &&
        wsClass.compare(wsClass.size() - wsEnding.size(), wsEnding.size(), wsEnding) == 0)
      return eType;
  }
  ADD_FAILURE() << "no kind for " << Narrow(wsClass);
  return SETTING_TYPE_ENUM;
}

std::vector<std::wstring> Items(const sim::wbem::Object& cInstance, const wchar_t* pszProperty) {
  const sim::wbem::Value* pValue = cInstance.Find(pszProperty);
  return pValue ? pValue->items : std::vector<std::wstring>{};
}

// Compares a loaded setting with the provider's instance it came from.
void ExpectLoadedAsStored(const CSetting& cSetting, const std::wstring& wsRelPath, const sim::wbem::Object& cInstance) {
  const std::string sWhat = Narrow(wsRelPath);
  std::wstring wsFull;
  CAccesor::AddNamespacePrefix(wsRelPath, wsFull);
  EXPECT_EQ(cSetting.m_sPath, wsFull) << sWhat;
  EXPECT_EQ(cSetting.GetType(), KindOfClass(cInstance.className)) << sWhat;
  EXPECT_EQ(cSetting.m_sDescription, cInstance.Find(L"Description")->Text()) << sWhat;
  EXPECT_EQ(cSetting.m_sMiniHelp, cInstance.Find(L"MiniHelp")->Text()) << sWhat;
  EXPECT_FALSE(cSetting.IsModified()) << sWhat;
  if (const CSettingMultiString* pList = SettingCast<CSettingMultiString>(&cSetting)) {
    EXPECT_EQ(pList->m_vCurrentValues, Items(cInstance, L"CurrentValues")) << sWhat;
    return;
  }
  const sim::wbem::Value* pCurrent = cInstance.Find(L"CurrentValue");
  ASSERT_TRUE(pCurrent) << sWhat;
  if (cSetting.GetType() == SETTING_TYPE_STRING) {
    EXPECT_EQ(cSetting.CurrentValueToSTRING(), pCurrent->Text()) << sWhat;
    return;
  }
  DWORD dwValue = 0;
  ASSERT_TRUE(cSetting.GetCurrentVal(&dwValue)) << sWhat;
  EXPECT_EQ(dwValue, static_cast<DWORD>(pCurrent->Number())) << sWhat;
  if (const auto* pChoice = dynamic_cast<const CSettingChoice*>(&cSetting)) {
    EXPECT_EQ(pChoice->m_vPossibleValues, Items(cInstance, L"PossibleValues")) << sWhat;
    EXPECT_EQ(pChoice->m_vDescriptionMap, Items(cInstance, L"DescriptionMap")) << sWhat;
  }
  if (const CSettingSlider* pSlider = SettingCast<CSettingSlider>(&cSetting)) {
    std::vector<int> vPositions;
    for (const std::wstring& wsPosition : Items(cInstance, L"PossibleValues"))
      vPositions.push_back(_wtoi(wsPosition.c_str()));
    EXPECT_EQ(pSlider->m_vPossibleValues, vPositions) << sWhat;
    EXPECT_EQ(pSlider->m_sLastLabel, cInstance.Find(L"LastLabel")->Text()) << sWhat;
  }
}

class MachineSettings : public MachineTest {
 protected:
  // Loads the settings of every instance of the device class with `load` and compares
  // them with the setting instances whose ParentId is the device's key; the number of
  // devices seen.
  size_t ExpectEveryDeviceLoaded(const wchar_t* pszDeviceClass, const wchar_t* pszKey, const wchar_t* pszSettingClass,
                                 const std::function<HRESULT(const std::wstring&, CSettings&)>& fnLoad) {
    std::multimap<std::wstring, std::wstring> mSettingsByParent;
    for (const std::wstring& wsPath : sim::wbem::InstancePaths(kNamespace, pszSettingClass))
      mSettingsByParent.emplace(sim::wbem::GetProperty(kNamespace, wsPath, L"ParentId")->Text(), wsPath);
    std::vector<std::wstring> vDevices = sim::wbem::InstancePaths(kNamespace, pszDeviceClass);
    for (const std::wstring& wsDevice : vDevices) {
      std::wstring wsFull;
      CAccesor::AddNamespacePrefix(wsDevice, wsFull);
      CSettings cSettings;
      EXPECT_EQ(fnLoad(wsFull, cSettings), S_OK) << Narrow(wsDevice);
      auto [itFirst, itLast] =
          mSettingsByParent.equal_range(sim::wbem::GetProperty(kNamespace, wsDevice, pszKey)->Text());
      EXPECT_EQ(cSettings.size(), static_cast<size_t>(std::distance(itFirst, itLast))) << Narrow(wsDevice);
      for (auto it = itFirst; it != itLast; ++it) {
        std::optional<sim::wbem::Object> cInstance = sim::wbem::GetInstance(kNamespace, it->second);
        const CSetting* pSetting = cSettings.GetSettingByName(cInstance->Find(L"Caption")->Text());
        if (pSetting)
          ExpectLoadedAsStored(*pSetting, it->second, *cInstance);
        else
          ADD_FAILURE() << Narrow(it->second) << " was not loaded";
      }
    }
    return vDevices.size();
  }
};

TEST_F(MachineSettings, EveryDeviceGetsEverySettingWithItsValuesAndTexts) {
  CAccesor& cAccesor = Connect();
  EXPECT_EQ(ExpectEveryDeviceLoaded(L"Sulan_PhysicalEthernetAdapter", L"DeviceID", L"Sulan_AdapterSetting",
                                    [&](const std::wstring& wsPath, CSettings& cSettings) {
                                      return cAccesor.GetAdapterSettings(wsPath, cSettings);
                                    }),
            7u);
  EXPECT_EQ(ExpectEveryDeviceLoaded(L"Sulan_TeamOfAdapters", L"Name", L"Sulan_TeamSetting",
                                    [&](const std::wstring& wsPath, CSettings& cSettings) {
                                      return cAccesor.GetTeamSettings(wsPath, cSettings);
                                    }),
            1u);
  EXPECT_EQ(ExpectEveryDeviceLoaded(L"Sulan_VLAN", L"Name", L"Sulan_VLANSetting",
                                    [&](const std::wstring& wsPath, CSettings& cSettings) {
                                      return cAccesor.GetVlanSettings(wsPath, cSettings);
                                    }),
            2u);
  EXPECT_EQ(sim::provider::OpenClientSets(), 0u) << "each query closed the client set it opened";
}

TEST_F(MachineSettings, AQueryInsideAnOpenTransactionKeepsTheWritesMadeInIt) {
  CAccesor& cAccesor = Connect();
  PlainAdapterSettings();
  CSetting& cBuffers = Setting(L"*ReceiveBuffers");
  ASSERT_EQ(cAccesor.BeginApply(), S_OK);
  cBuffers.SetCurrentVal(std::wstring(L"512"));
  ASSERT_EQ(cAccesor.SetSetting(cBuffers.m_sPath, cBuffers), S_OK);
  EXPECT_EQ(Stored(cBuffers.m_sPath, L"CurrentValue"), L"256") << "held in the client set";
  CSettings cReread;
  ASSERT_EQ(cAccesor.GetAdapterSettings(AdapterPath(kPlainAdapter), cReread), S_OK);
  bool bReboot = true;
  ASSERT_EQ(cAccesor.ApplyDone(&bReboot), S_OK);
  EXPECT_FALSE(bReboot);
  EXPECT_EQ(Stored(cBuffers.m_sPath, L"CurrentValue"), L"512") << "the write came through the query";
  EXPECT_EQ(sim::provider::OpenClientSets(), 0u);
  EXPECT_EQ(MethodCalls(L"BeginApply").size(), 1u);
  EXPECT_EQ(MethodCalls(L"Apply").size(), 1u);
}

TEST_F(MachineSettings, TheProviderRefusesAValueOutOfRange) {
  CAccesor& cAccesor = Connect();
  PlainAdapterSettings();
  CSetting& cBuffers = Setting(L"*ReceiveBuffers");
  cBuffers.SetCurrentVal(std::wstring(L"5000"));
  EXPECT_EQ(cAccesor.SetSetting(cBuffers.m_sPath, cBuffers), WBEM_E_INVALID_PARAMETER);
  EXPECT_TRUE(cBuffers.IsModified());
  EXPECT_EQ(Stored(cBuffers.m_sPath, L"CurrentValue"), L"256");
  cBuffers.SetCurrentVal(std::wstring(L"1024"));
  EXPECT_EQ(cAccesor.SetSetting(cBuffers.m_sPath, cBuffers), S_OK);
  EXPECT_FALSE(cBuffers.IsModified());
  EXPECT_EQ(Stored(cBuffers.m_sPath, L"CurrentValue"), L"1024") << "outside a transaction a write applies at once";
}

}  // namespace
