// Reading one setting: the members every setting has, the value members of each kind,
// the possible values and their texts by position, and the display text of a value map.
#include "settings_fixture.h"

namespace {

using settingstest::kAdapterGuid;
using datest::Narrow;
using settingstest::SettingMof;
using testing::ElementsAre;

class ReadSetting : public settingstest::SettingsTest {
 protected:
  // The stored instance of the adapter's setting of that class and name.
  ATL::CComPtr<IWbemClassObject> Instance(const wchar_t* pszClass, const wchar_t* pszName) {
    ATL::CComPtr<IWbemServices> pServices = datest::DataAccessTest::ConnectDirectly();
    std::wstring wsPath =
        std::wstring(pszClass) + L".Caption=\"" + pszName + L"\",ParentId=\"" + kAdapterGuid + L"\",ParentType=\"NIC\"";
    return GetObject(pServices, wsPath.c_str());
  }
};

TEST_F(ReadSetting, TheMembersEverySettingHas) {
  CAccesor& cAccesor = Connect(
      SettingMof(L"Sulan_AdapterSettingInt", L"grouped",
                 L"Description = \"Jumbo %s\"; MiniHelp = \"Bigger frames\"; ExposeLevel = 20; Writable = FALSE; "
                 L"Grouped = TRUE; GroupId = 3; DetailId = 18446744073709551615; CurrentValue = 1;") +
      SettingMof(L"Sulan_AdapterSettingInt", L"group without id", L"Grouped = TRUE; CurrentValue = 1;") +
      SettingMof(L"Sulan_AdapterSettingInt", L"nothing set", L"CurrentValue = 1;"));
  struct Case {
    const wchar_t* pszName;
    const wchar_t* pszExposeLevel;
    int nExposeLevel;
    bool bGrouped;
    int nGroupId;
    ULONGLONG nDetailId;
  } cases[] = {
      {L"grouped", L"20", 20, true, 3, 18446744073709551615ull},
      {L"group without id", L"", 0, false, 0, 0},
      {L"nothing set", L"", 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    CSettingInt cSetting;
    ASSERT_EQ(cAccesor.GetIntSetting(Instance(L"Sulan_AdapterSettingInt", c.pszName), &cSetting), S_OK)
        << Narrow(c.pszName);
    EXPECT_EQ(cSetting.m_sName, c.pszName);
    EXPECT_EQ(cSetting.m_sExposeLevel, c.pszExposeLevel) << Narrow(c.pszName);
    EXPECT_EQ(cSetting.GetExposeLevel(), c.nExposeLevel) << Narrow(c.pszName);
    EXPECT_EQ(cSetting.m_bIsGrouped, c.bGrouped) << Narrow(c.pszName);
    EXPECT_EQ(cSetting.m_nGroupId, c.nGroupId) << Narrow(c.pszName);
    EXPECT_EQ(cSetting.m_nDetailId, c.nDetailId) << Narrow(c.pszName);
    EXPECT_FALSE(cSetting.m_bIsWritable) << Narrow(c.pszName);
    EXPECT_EQ(cSetting.m_sPath.find(L"Sulan_AdapterSettingInt.Caption="), cSetting.m_sPath.find(L':') + 1);
  }
  CSettingInt cSetting;
  ASSERT_EQ(cAccesor.GetIntSetting(Instance(L"Sulan_AdapterSettingInt", L"grouped"), &cSetting), S_OK);
  EXPECT_EQ(cSetting.m_sDescription, L"Jumbo %s");
  EXPECT_EQ(cSetting.m_sMiniHelp, L"Bigger frames");
  std::vector<std::string> vLog = Log();
  auto itStart = std::find(vLog.begin(), vLog.end(), "START Writable field ");
  ASSERT_NE(itStart, vLog.end());
  EXPECT_THAT(std::vector<std::string>(itStart, itStart + 3),
              ElementsAre("START Writable field ", "Jumbo %s", "FALSE SET DONE"))
      << "the description is written as text, not used as a format";

  EXPECT_EQ(cAccesor.GetIntSetting(nullptr, &cSetting), E_FAIL);
  EXPECT_TRUE(Logged("GetIntSetting -> ((pIWbemSetting == NULL) || (pSettingInt == NULL))"));
  EXPECT_EQ(cAccesor.GetSetting(nullptr, &cSetting), E_FAIL);
}

TEST_F(ReadSetting, EachKindReadsItsValues) {
  CAccesor& cAccesor =
      Connect(SettingMof(L"Sulan_AdapterSettingEnum", L"enum",
                         L"CurrentValue = 3; DefaultValue = 1; PossibleValues = {\"1\", \"\", \"3\"}; "
                         L"DescriptionMap = {\"One\", \"\", \"Three\"};") +
              SettingMof(L"Sulan_AdapterSettingMultiSelection", L"multi",
                         L"PossibleValues = {\"1\", \"2\"}; DescriptionMap = {\"A\", \"B\"};") +
              SettingMof(L"Sulan_AdapterSettingInt", L"int",
                         L"CurrentValue = -20; DefaultValue = 9014; Max = 16128; Min = 1514; Base = 10; Scale = 1;") +
              SettingMof(L"Sulan_AdapterSettingSlider", L"slider",
                         L"CurrentValue = 40; DefaultValue = 60; PossibleValues = {\"20\", \"x\", \"\", \"60\"}; "
                         L"LastLabel = \"High\";") +
              SettingMof(L"Sulan_AdapterSettingString", L"string",
                         L"CurrentValue = \"Team A\"; DefaultValue = \"\"; MaxLength = -5;") +
              SettingMof(L"Sulan_AdapterSettingMultiString", L"list",
                         L"CurrentValues = {\"a\", \"\", \"b\"}; DefaultValue = \"a\"; MaxLength = 255;"));

  CSettingEnum cEnum;
  ASSERT_EQ(cAccesor.GetEnumSetting(Instance(L"Sulan_AdapterSettingEnum", L"enum"), &cEnum), S_OK);
  EXPECT_EQ(cEnum.m_nCurrentValue, 3);
  EXPECT_EQ(cEnum.m_nDefaultValue, 1);
  EXPECT_THAT(cEnum.m_vPossibleValues, ElementsAre(L"1", L"", L"3")) << "an empty text keeps its position";
  EXPECT_THAT(cEnum.m_vDescriptionMap, ElementsAre(L"One", L"", L"Three"));
  EXPECT_EQ(cEnum.GetDisplayValue(), L"Three") << "values and texts still pair up behind the empty one";

  CSettingMultiSelection cMulti;
  cMulti.m_nCurrentValue = 7;
  ASSERT_EQ(cAccesor.GetMultiSetting(Instance(L"Sulan_AdapterSettingMultiSelection", L"multi"), &cMulti), S_OK);
  EXPECT_EQ(cMulti.m_nCurrentValue, 0) << "a null number of a multiple selection is 0";

  CSettingInt cInt;
  cInt.m_nStep = 4;
  ASSERT_EQ(cAccesor.GetIntSetting(Instance(L"Sulan_AdapterSettingInt", L"int"), &cInt), S_OK);
  EXPECT_EQ(cInt.m_nCurrentValue, -20);
  EXPECT_EQ(cInt.m_nDefaultValue, 9014);
  EXPECT_EQ(cInt.m_nMax, 16128);
  EXPECT_EQ(cInt.m_nMin, 1514);
  EXPECT_EQ(cInt.m_nStep, 0) << "a null number of an integer setting is 0";
  EXPECT_EQ(cInt.m_nBase, 10);
  EXPECT_EQ(cInt.m_nScale, 1);

  CSettingSlider cSlider;
  cSlider.m_sFirstLabel = L"kept";
  ASSERT_EQ(cAccesor.GetSliderSetting(Instance(L"Sulan_AdapterSettingSlider", L"slider"), &cSlider), S_OK);
  EXPECT_EQ(cSlider.m_nCurrentVal, 40);
  EXPECT_EQ(cSlider.m_nDefaultValue, 60);
  EXPECT_THAT(cSlider.m_vPossibleValues, ElementsAre(20, 0, 60)) << "a text that is no number is 0";
  EXPECT_EQ(cSlider.m_sFirstLabel, L"kept") << "a null text leaves the member";
  EXPECT_EQ(cSlider.m_sLastLabel, L"High");

  CSettingString cString;
  ASSERT_EQ(cAccesor.GetStringSetting(Instance(L"Sulan_AdapterSettingString", L"string"), &cString), S_OK);
  EXPECT_EQ(cString.m_sCurrentValue, L"Team A");
  EXPECT_EQ(cString.m_sMaxLength, L"-5");

  CSettingMultiString cList;
  ASSERT_EQ(cAccesor.GetMultiStringSetting(Instance(L"Sulan_AdapterSettingMultiString", L"list"), &cList), S_OK);
  EXPECT_THAT(cList.m_vCurrentValues, ElementsAre(L"a", L"b"));
  EXPECT_EQ(cList.m_sDefaultValue, L"a");
  EXPECT_EQ(cList.m_sMaxLength, L"255");

  for (const CSetting* pSetting :
       std::initializer_list<const CSetting*>{&cEnum, &cMulti, &cInt, &cSlider, &cString, &cList})
    EXPECT_FALSE(pSetting->IsModified()) << Narrow(pSetting->m_sName) << ": freshly loaded";
}

TEST_F(ReadSetting, AListlessChoiceIsNotLoaded) {
  CAccesor& cAccesor = Connect(SettingMof(L"Sulan_AdapterSettingEnum", L"enum", L"PossibleValues = {\"1\"};"));
  CSettingEnum cEnum;
  EXPECT_EQ(cAccesor.GetEnumSetting(Instance(L"Sulan_AdapterSettingEnum", L"enum"), &cEnum), E_FAIL);
  EXPECT_TRUE(Logged("GetEnumSetting -> GetPropertyArray -> pIWbemSetting, L_PROP_SETTING_NAMES"));
}

TEST_F(ReadSetting, TheDisplayTextOfAValueMap) {
  LoadMof(settingstest::InProviderNamespace(LR"(
class Test_Device
{
    [key] string Name;
    [ValueMap{"0", "1", "", "3"}, Values{"Off", "On", "Blank", ""}] uint32 State;
    [ValueMap{"0", "1"}, Values{"Zero"}] uint32 Short;
    uint32 Plain;
};
instance of Test_Device { Name = "on"; State = 1; Short = 1; Plain = 1; };
instance of Test_Device { Name = "three"; State = 3; };
instance of Test_Device { Name = "unmapped"; State = 2; };
instance of Test_Device { Name = "null"; };
)")
              .c_str());
  CAccesor& cAccesor = Connect();
  ATL::CComPtr<IWbemServices> pServices = ConnectDirectly();
  struct Case {
    const wchar_t* pszInstance;
    const wchar_t* pszClass;
    const wchar_t* pszProperty;
    const wchar_t* pszText;
  } cases[] = {
      {L"on", L"Test_Device", L"State", L"On"},     {L"three", L"Test_Device", L"State", L""},
      {L"unmapped", L"Test_Device", L"State", L""}, {L"null", L"Test_Device", L"State", L""},
      {L"on", L"Test_Device", L"Plain", L""},       {L"on", L"Test_Missing", L"State", L""},
      {L"on", L"Test_Device", L"Short", L""},       {L"on", L"", L"State", L""},
  };
  for (const Case& c : cases) {
    ATL::CComPtr<IWbemClassObject> pInstance =
        GetObject(pServices, (std::wstring(L"Test_Device.Name=\"") + c.pszInstance + L"\"").c_str());
    BSTR bstrClass = SysAllocString(c.pszClass);
    EXPECT_EQ(cAccesor.GetDisplayStringFromValueMap(pInstance, bstrClass, c.pszProperty), c.pszText)
        << Narrow(c.pszInstance) << " " << Narrow(c.pszClass) << "." << Narrow(c.pszProperty);
    SysFreeString(bstrClass);
  }
  EXPECT_TRUE(Logged("hRes failed hence returning empty string")) << "Short's second text is missing";
}

}  // namespace
