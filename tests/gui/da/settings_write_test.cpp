// Writing a setting: the property and flags of each kind, the baseline on success only,
// and the failures on the way.
#include <sim/faults.h>

#include "settings_fixture.h"

namespace {

using datest::Narrow;
using settingstest::AdapterPath;
using settingstest::SettingMof;
using testing::ElementsAre;
using testing::ElementsAreArray;

class WriteSetting : public settingstest::SettingsTest {
 protected:
  CAccesor& ConnectToAllKinds() {
    return Connect(
        SettingMof(L"Sulan_AdapterSettingEnum", L"enum",
                   L"CurrentValue = 0; PossibleValues = {\"0\", \"3\"}; DescriptionMap = {\"Off\", \"On\"};") +
        SettingMof(L"Sulan_AdapterSettingMultiSelection", L"multi",
                   L"CurrentValue = 0; PossibleValues = {\"1\", \"2\"}; DescriptionMap = {\"A\", \"B\"};") +
        SettingMof(L"Sulan_AdapterSettingInt", L"int", L"CurrentValue = 1514; Max = 9014; Min = 1514; Step = 1;") +
        SettingMof(L"Sulan_AdapterSettingSlider", L"slider", L"CurrentValue = 0; PossibleValues = {\"0\", \"4\"};") +
        SettingMof(L"Sulan_AdapterSettingString", L"string", L"CurrentValue = \"old\"; MaxLength = 20;") +
        SettingMof(L"Sulan_AdapterSettingMultiString", L"list", L"CurrentValues = {\"old\"}; MaxLength = 20;"));
  }

  // The adapter's settings as loaded, each then set to the text.
  CSettings& Loaded(CAccesor& cAccesor) {
    EXPECT_EQ(cAccesor.GetAdapterSettings(AdapterPath(), m_cSettings), S_OK);
    sim::wbem::ClearJournal();
    return m_cSettings;
  }

  CSettings m_cSettings;
};

TEST_F(WriteSetting, EachKindIsWrittenWithItsPropertyAndFlags) {
  CAccesor& cAccesor = ConnectToAllKinds();
  struct Case {
    const wchar_t* pszName;
    const wchar_t* pszNewValue;
    const wchar_t* pszProperty;
    bool bArray;
    LONG lFlags;
    const wchar_t* pszStored;
  } cases[] = {
      {L"enum", L"3", L"CurrentValue", false, 0x20001, L"3"},
      {L"multi", L"2", L"CurrentValue", false, 0x20001, L"2"},
      {L"int", L"9014", L"CurrentValue", false, 0x20001, L"9014"},
      {L"slider", L"4", L"CurrentValue", false, 0x20001, L"4"},
      {L"string", L"Team \"B\"", L"CurrentValue", false, 0x20010, L"Team \"B\""},
      {L"list", L"a,,b", L"CurrentValues", true, 0x20010, L"a,,b"},
      {L"list", L"", L"CurrentValues", true, 0x20010, L""},
  };
  CSettings& cSettings = Loaded(cAccesor);
  for (const Case& c : cases) {
    sim::wbem::ClearJournal();
    CSetting* pSetting = cSettings.GetSettingByName(c.pszName);
    ASSERT_TRUE(pSetting) << Narrow(c.pszName);
    pSetting->SetCurrentVal(std::wstring(c.pszNewValue));
    ASSERT_TRUE(pSetting->IsModified() || c.pszNewValue == std::wstring(L"")) << Narrow(c.pszName);
    EXPECT_EQ(cAccesor.SetSetting(pSetting->m_sPath, *pSetting), S_OK) << Narrow(c.pszName);
    std::vector<sim::wbem::Call> vPuts = sim::wbem::Calls(L"PutInstance");
    ASSERT_EQ(vPuts.size(), 1u) << Narrow(c.pszName);
    EXPECT_EQ(vPuts[0].flags, c.lFlags) << Narrow(c.pszName);
    const sim::wbem::Value* pWritten = vPuts[0].In(c.pszProperty);
    ASSERT_TRUE(pWritten) << Narrow(c.pszName);
    EXPECT_EQ((pWritten->type & CIM_FLAG_ARRAY) != 0, c.bArray) << Narrow(c.pszName);
    EXPECT_EQ(Stored(pSetting->m_sPath, c.pszProperty), c.pszStored) << Narrow(c.pszName);
    EXPECT_FALSE(pSetting->IsModified()) << Narrow(c.pszName) << ": the written value is the new baseline";
  }
  EXPECT_THAT(Log(), testing::Contains("CAccesor::SetSetting wsSettingID=" + Narrow(cSettings[0]->m_sPath)));
}

TEST_F(WriteSetting, AFailedWriteLeavesTheSettingModified) {
  CAccesor& cAccesor = ConnectToAllKinds();
  CSettings& cSettings = Loaded(cAccesor);
  CSetting* pInt = cSettings.GetSettingByName(L"int");
  CSetting* pString = cSettings.GetSettingByName(L"string");
  ASSERT_TRUE(pInt && pString);
  pInt->SetCurrentVal(std::wstring(L"5000"));
  pString->SetCurrentVal(std::wstring(L"new"));

  struct Case {
    const char* pszWhat;
    CSetting* pSetting;
    std::function<void()> fnArm;
    HRESULT hExpected;
    const char* pszLine;
  } cases[] = {
      {"the provider refuses the number", pInt, [] { sim::wbem::FailCall(L"PutInstance", WBEM_E_INVALID_PARAMETER); },
       WBEM_E_INVALID_PARAMETER, "SetPropertyAsLong -> pSettingInstance, L_PROP_SETTING_CURRENT_VALUE"},
      {"the provider refuses the text", pString, [] { sim::wbem::FailCall(L"PutInstance", WBEM_E_INVALID_PARAMETER); },
       WBEM_E_INVALID_PARAMETER, "SetPropertyAsString -> pSettingInstance, L_PROP_SETTING_CURRENT_VALUE"},
      {"the instance cannot be fetched", pInt, [] { sim::wbem::FailCall(L"GetObject", WBEM_E_NOT_FOUND); },
       WBEM_E_NOT_FOUND, "GetObject -> wsSettingID"},
  };
  for (const Case& c : cases) {
    c.fnArm();
    EXPECT_EQ(cAccesor.SetSetting(c.pSetting->m_sPath, *c.pSetting), c.hExpected) << c.pszWhat;
    EXPECT_TRUE(c.pSetting->IsModified()) << c.pszWhat;
    EXPECT_TRUE(Logged(c.pszLine)) << c.pszWhat;
  }
  EXPECT_EQ(Stored(pInt->m_sPath, L"CurrentValue"), L"1514");

  sim::wbem::ClearJournal();
  EXPECT_EQ(cAccesor.SetSetting(L"", *pInt), E_FAIL);
  EXPECT_TRUE(sim::wbem::Journal().empty()) << "an empty path makes no call";
  EXPECT_THAT(Log(), testing::Contains("CAccesor::SetSetting wsSettingID="));
  EXPECT_TRUE(Logged("(wsSettingID.empty())"));
  EXPECT_TRUE(pInt->IsModified());
}

TEST_F(WriteSetting, TheWritersRefuseWhatTheyCannotWrite) {
  CAccesor& cAccesor = ConnectToAllKinds();
  _bstr_t bstrName(L"CurrentValue");
  _bstr_t bstrText(L"x");
  DWORD dwValue = 1;
  std::vector<std::wstring> vTexts = {L"x"};
  EXPECT_EQ(cAccesor.SetPropertyAsLong(nullptr, bstrName, &dwValue), E_FAIL);
  EXPECT_EQ(cAccesor.SetPropertyAsString(nullptr, bstrName, bstrText), E_FAIL);
  EXPECT_EQ(cAccesor.SetPropertyAsString(nullptr, bstrName, vTexts), E_FAIL);
  EXPECT_TRUE(Logged("SetPropertyAsString -> pInstance == NULL"));

  CSettings& cSettings = Loaded(cAccesor);
  CSetting* pList = cSettings.GetSettingByName(L"list");
  ASSERT_TRUE(pList);
  pList->SetCurrentVal(std::wstring(L"new"));
  sim::faults::Fail("SafeArrayCreate", 0);
  EXPECT_EQ(cAccesor.SetSetting(pList->m_sPath, *pList), E_FAIL);
  EXPECT_TRUE(Logged("(NULL == pSafeArray) -> Create fail"));
  EXPECT_TRUE(sim::wbem::Calls(L"PutInstance").empty());
  EXPECT_TRUE(pList->IsModified());
}

}  // namespace
