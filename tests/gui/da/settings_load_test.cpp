// Loading the settings of a device: the query by parent, the kind each instance's class
// gives, what a failure during the enumeration leaves, the context of the query, and the
// direct read of one enumerated setting.
#include <sim/faults.h>

#include <map>

#include "settings_fixture.h"

namespace {

using settingstest::AdapterPath;
using settingstest::kAdapterGuid;
using datest::Narrow;
using settingstest::SettingMof;
using testing::ElementsAre;

class LoadSettings : public settingstest::SettingsTest {};

std::map<std::wstring, SettingType> KindsByName(const CSettings& cSettings) {
  std::map<std::wstring, SettingType> mKinds;
  for (const CSetting* pSetting : cSettings) mKinds[pSetting->m_sName] = pSetting->GetType();
  return mKinds;
}

const wchar_t kIntBody[] = L"CurrentValue = 1; DefaultValue = 1; Max = 9; Min = 0; Step = 1; Base = 10; Scale = 1;";
const wchar_t kChoiceBody[] =
    L"CurrentValue = 1; DefaultValue = 1; PossibleValues = {\"0\", \"1\"}; "
    L"DescriptionMap = {\"Off\", \"On\"};";
const wchar_t kTextBody[] = L"CurrentValue = \"x\"; DefaultValue = \"x\"; MaxLength = 8;";
const wchar_t kListBody[] = L"CurrentValues = {\"a\"}; DefaultValue = \"a\"; MaxLength = 8;";
const wchar_t kSliderBody[] = L"CurrentValue = 1; DefaultValue = 1; PossibleValues = {\"0\", \"1\"};";

TEST_F(LoadSettings, TheFirstWordOfTheClassNameDecidesTheKind) {
  // Classes whose names hold two of the words: the earlier word in the order wins.
  LoadMof(settingstest::InProviderNamespace(LR"(
class Sulan_AdapterSettingMultiInterval : Sulan_AdapterSettingInt {};
class Sulan_AdapterSettingStringEnum : Sulan_AdapterSettingString {};
class Sulan_AdapterSettingMultiStringSlider : Sulan_AdapterSettingMultiString {};
class Sulan_AdapterSettingOther : Sulan_AdapterSetting { uint32 CurrentValue; };
)")
              .c_str());
  CAccesor& cAccesor = Connect(SettingMof(L"Sulan_AdapterSettingInt", L"int", kIntBody) +
                               SettingMof(L"Sulan_AdapterSettingMultiString", L"multi-string", kListBody) +
                               SettingMof(L"Sulan_AdapterSettingString", L"string", kTextBody) +
                               SettingMof(L"Sulan_AdapterSettingEnum", L"enum", kChoiceBody) +
                               SettingMof(L"Sulan_AdapterSettingSlider", L"slider", kSliderBody) +
                               SettingMof(L"Sulan_AdapterSettingMultiSelection", L"multi-selection", kChoiceBody) +
                               SettingMof(L"Sulan_AdapterSettingMultiInterval", L"int before multi", kIntBody) +
                               SettingMof(L"Sulan_AdapterSettingStringEnum", L"string before enum", kTextBody) +
                               SettingMof(L"Sulan_AdapterSettingMultiStringSlider", L"list before slider", kListBody) +
                               SettingMof(L"Sulan_AdapterSettingOther", L"other", L"CurrentValue = 1;"));
  CSettings cSettings;
  ASSERT_EQ(cAccesor.GetAdapterSettings(AdapterPath(), cSettings), S_OK);
  std::map<std::wstring, SettingType> mExpected = {
      {L"int", SETTING_TYPE_INT},
      {L"multi-string", SETTING_TYPE_MULTISTRING},
      {L"string", SETTING_TYPE_STRING},
      {L"enum", SETTING_TYPE_ENUM},
      {L"slider", SETTING_TYPE_SLIDER},
      {L"multi-selection", SETTING_TYPE_MULTISELECTION},
      {L"int before multi", SETTING_TYPE_INT},
      {L"string before enum", SETTING_TYPE_STRING},
      {L"list before slider", SETTING_TYPE_MULTISTRING},
  };
  EXPECT_EQ(KindsByName(cSettings), mExpected) << "the instance of no kind is passed over, the others are read";
  EXPECT_TRUE(Logged("GetSettingFromClassOnAdapter() - unable to find setting (Sulan_AdapterSettingOther)."));
  for (const CSetting* pSetting : cSettings) {
    EXPECT_FALSE(pSetting->IsModified()) << Narrow(pSetting->m_sName) << ": loaded with its baseline";
    EXPECT_EQ(pSetting->m_sPath.rfind(L"\\\\WIN-HOST\\ROOT\\BramoxQOR2:Sulan_AdapterSetting", 0), 0u)
        << Narrow(pSetting->m_sPath) << ": the instance's full path";
  }
}

TEST_F(LoadSettings, AFailureDuringTheEnumerationKeepsWhatCameBeforeAndIsReturned) {
  std::wstring wsInstances;
  for (const wchar_t* pszName : {L"one", L"two", L"three", L"four", L"five"})
    wsInstances += SettingMof(L"Sulan_AdapterSettingInt", pszName, kIntBody);
  CAccesor& cAccesor = Connect(wsInstances);
  struct Case {
    const char* pszWhat;
    std::function<void()> fnArm;
    size_t nKept;
    HRESULT hExpected;
    const char* pszLine;
  } cases[] = {
      {"the loader of the third instance", [] { sim::wbem::FailPropertyRead(L"Max", WBEM_E_PROVIDER_FAILURE, 2); }, 2,
       WBEM_E_PROVIDER_FAILURE, "GetSettingFromClassOnAdapter() - call to GetIntSetting() failed."},
      {"the class of the fourth instance", [] { sim::wbem::FailPropertyRead(L"__CLASS", WBEM_E_FAILED, 3); }, 3,
       WBEM_E_FAILED, "GetSettingFromClassOnAdapter() - call to GetPropertyAsString() failed."},
      {"the second step of the enumerator", [] { sim::wbem::FailNext(WBEM_E_TRANSPORT_FAILURE, 1); }, 1,
       WBEM_E_TRANSPORT_FAILURE, "GetSettingFromClassOnAdapter() - call to IEnumWbemClassObject->Next Failed."},
  };
  for (const Case& c : cases) {
    c.fnArm();
    CSettings cSettings;
    EXPECT_EQ(cAccesor.GetAdapterSettings(AdapterPath(), cSettings), c.hExpected) << c.pszWhat;
    EXPECT_EQ(cSettings.size(), c.nKept) << c.pszWhat;
    EXPECT_TRUE(Logged(c.pszLine)) << c.pszWhat;
    EXPECT_TRUE(Logged("Error for -> L_CLASS_SULAN_ADAPTER_SETTING")) << c.pszWhat;
    EXPECT_EQ(CurrentContext(cAccesor, L"Sulan_PartialData"), L"-1") << c.pszWhat << ": the context is all data again";
  }
}

TEST_F(LoadSettings, QuotesInTheParentAndCaptionStayInsideTheirLiterals) {
  const std::wstring wsOddGuid = L"{Q\"%s\\}";
  CAccesor& cAccesor = Connect(SettingMof(L"Sulan_AdapterSettingInt", L"Say \\\"hi\\\"", kIntBody, L"{Q\\\"%s\\\\}") +
                               SettingMof(L"Sulan_AdapterSettingInt", L"Say", kIntBody, L"{Q\\\"%s\\\\}") +
                               SettingMof(L"Sulan_AdapterSettingInt", L"other adapter's", kIntBody, L"{Q}"));
  CSettings cSettings;
  ASSERT_EQ(cAccesor.GetAdapterSettings(AdapterPath(wsOddGuid), cSettings), S_OK);
  ASSERT_EQ(cSettings.size(), 2u) << "only the settings of the adapter whose id holds the quote";
  const std::string sQuery = "SELECT * FROM Sulan_AdapterSetting WHERE ParentId = \"{Q\\\"%s\\\\}\"";
  EXPECT_EQ(Narrow(sim::wbem::Calls(L"ExecQuery").at(0).target), sQuery);
  EXPECT_THAT(Log(), testing::Contains(sQuery)) << "the query is a line of its own, not a format";

  cSettings.RemoveAll();
  ASSERT_EQ(cAccesor.GetSettingFromClassOnAdapter(L"Sulan_AdapterSetting", wsOddGuid.c_str(), L"Say \"hi\"", cSettings),
            S_OK);
  ASSERT_EQ(cSettings.size(), 1u);
  EXPECT_EQ(cSettings[0]->m_sName, L"Say \"hi\"");
  EXPECT_EQ(Narrow(sim::wbem::Calls(L"ExecQuery").back().target), sQuery + " AND Caption= \"Say \\\"hi\\\"\"");
}

TEST_F(LoadSettings, DevicePathsAndTheirParents) {
  CAccesor& cAccesor =
      Connect(SettingMof(L"Sulan_AdapterSettingInt", L"mine", kIntBody) +
              L"class Sulan_TeamSetting : Sulan_AdapterSetting {};\n" +
              L"class Sulan_TeamSettingInt : Sulan_TeamSetting { sint32 CurrentValue; sint32 DefaultValue; sint32 Max; "
              L"sint32 Min; sint32 Step; sint32 Base; sint32 Scale; };\n" +
              L"class Sulan_VLANSetting : Sulan_AdapterSetting {};\n" +
              L"class Sulan_VLANSettingEnum : Sulan_VLANSetting { uint32 CurrentValue; uint32 DefaultValue; "
              L"string PossibleValues[]; string DescriptionMap[]; };\n" +
              SettingMof(L"Sulan_TeamSettingInt", L"team's", kIntBody, L"{T}") +
              SettingMof(L"Sulan_VLANSettingEnum", L"vlan's", kChoiceBody, L"{V}"));
  CSettings cSettings;
  cSettings.push_back(new CSettingInt);
  EXPECT_EQ(cAccesor.GetAdapterSettings(L"", cSettings), E_FAIL);
  EXPECT_EQ(cSettings.size(), 1u) << "an empty path leaves the list as it was";
  EXPECT_TRUE(Logged("(wsAdapterID.empty())"));
  EXPECT_EQ(cAccesor.GetAdapterSettings(L"not a path", cSettings), E_FAIL);
  EXPECT_TRUE(cSettings.empty()) << "a path that does not parse comes after the list was emptied";
  EXPECT_EQ(cAccesor.GetAdapterSettings(L"Sulan_PhysicalEthernetAdapter.Name=\"x\"", cSettings), WBEM_E_FAILED)
      << "no DeviceID: an empty parent id";
  EXPECT_TRUE(Logged("FillSettings -> Parameter Invalid"));

  ASSERT_EQ(cAccesor.GetTeamSettings(L"\\\\WIN-HOST\\ROOT\\BramoxQOR2:Sulan_TeamOfAdapters.Name=\"{T}\"", cSettings),
            S_OK);
  ASSERT_EQ(cSettings.size(), 1u);
  EXPECT_EQ(cSettings[0]->m_sName, L"team's");
  ASSERT_EQ(cAccesor.GetVlanSettings(L"Sulan_VLAN.Name=\"{V}\",CreationClassName=\"Sulan_VLAN\"", cSettings), S_OK);
  ASSERT_EQ(cSettings.size(), 1u) << "the list is emptied before each load";
  EXPECT_EQ(cSettings[0]->m_sName, L"vlan's");
  std::vector<std::wstring> vQueries;
  for (const sim::wbem::Call& cCall : sim::wbem::Calls(L"ExecQuery")) vQueries.push_back(cCall.target);
  EXPECT_THAT(vQueries, ElementsAre(L"SELECT * FROM Sulan_TeamSetting WHERE ParentId = \"{T}\"",
                                    L"SELECT * FROM Sulan_VLANSetting WHERE ParentId = \"{V}\""));
}

TEST_F(LoadSettings, TheMaskNarrowsTheQueryOnly) {
  CAccesor& cAccesor = Connect(SettingMof(L"Sulan_AdapterSettingInt", L"mine", kIntBody));
  struct Case {
    const char* pszWhat;
    std::function<HRESULT(CSettings&)> fnLoad;
    const wchar_t* pszMask;
  } cases[] = {
      {"all", [&](CSettings& c) { return cAccesor.GetAdapterSettings(AdapterPath(), c); }, L"-1"},
      {"VMQ", [&](CSettings& c) { return cAccesor.GetAdapterVMQSettings(AdapterPath(), c); }, L"256"},
      {"SR-IOV", [&](CSettings& c) { return cAccesor.GetAdapterSriovSettings(AdapterPath(), c); }, L"1024"},
      {"profile 3", [&](CSettings& c) { return cAccesor.GetAdapterSettings(AdapterPath(), c, 0x1000); }, L"4096"},
  };
  for (const Case& c : cases) {
    sim::wbem::ClearJournal();
    CSettings cSettings;
    EXPECT_EQ(c.fnLoad(cSettings), S_OK) << c.pszWhat;
    sim::wbem::Call cQuery = sim::wbem::Calls(L"ExecQuery").at(0);
    EXPECT_EQ(datest::CallContextText(cQuery, L"Sulan_PartialData"), c.pszMask) << c.pszWhat;
    EXPECT_EQ(CurrentContext(cAccesor, L"Sulan_PartialData"), L"-1") << c.pszWhat;
  }

  sim::wbem::FailCall(L"ExecQuery", WBEM_E_INVALID_QUERY);
  CSettings cSettings;
  EXPECT_EQ(cAccesor.GetAdapterVMQSettings(AdapterPath(), cSettings), WBEM_E_INVALID_QUERY);
  EXPECT_EQ(CurrentContext(cAccesor, L"Sulan_PartialData"), L"-1") << "set back after a failed query as well";
  std::vector<std::string> vLog = Log();
  auto itFailed = std::find_if(vLog.begin(), vLog.end(),
                               [](const std::string& s) { return s.find("Failed ExecQuery:") != std::string::npos; });
  ASSERT_NE(itFailed, vLog.end());
  ASSERT_NE(itFailed + 1, vLog.end());
  EXPECT_EQ(itFailed[1], "SELECT * FROM Sulan_AdapterSetting WHERE ParentId = \"" + Narrow(kAdapterGuid) + "\"");
}

TEST_F(LoadSettings, AQueryOutsideATransactionIsOneOfItsOwn) {
  CAccesor& cAccesor = Connect(SettingMof(L"Sulan_AdapterSettingInt", L"mine", kIntBody));
  CSettings cSettings;
  ASSERT_EQ(cAccesor.GetAdapterSettings(AdapterPath(), cSettings), S_OK);
  EXPECT_EQ(MethodCalls(L"BeginApply").size(), 1u);
  ASSERT_EQ(MethodCalls(L"Apply").size(), 1u);
  EXPECT_EQ(datest::CallContextText(sim::wbem::Calls(L"ExecQuery").at(0), L"ClientSetId"), L"7");
  EXPECT_EQ(CurrentContext(cAccesor, L"ClientSetId"), L"0");
}

TEST_F(LoadSettings, AQueryInsideAnOpenTransactionJoinsItAndLeavesItOpen) {
  CAccesor& cAccesor = Connect(SettingMof(L"Sulan_AdapterSettingInt", L"mine", kIntBody));
  ASSERT_EQ(cAccesor.BeginApply(), S_OK);
  CSettings cSettings;
  ASSERT_EQ(cAccesor.GetAdapterSettings(AdapterPath(), cSettings), S_OK);
  EXPECT_EQ(MethodCalls(L"BeginApply").size(), 1u) << "only the caller's";
  EXPECT_TRUE(MethodCalls(L"Apply").empty());
  EXPECT_EQ(datest::CallContextText(sim::wbem::Calls(L"ExecQuery").at(0), L"ClientSetId"), L"7");
  EXPECT_EQ(CurrentContext(cAccesor, L"ClientSetId"), L"7") << "the caller's transaction is still open";
  bool bReboot = true;
  EXPECT_EQ(cAccesor.ApplyDone(&bReboot), S_OK);
  EXPECT_EQ(datest::CallContextText(MethodCalls(L"Apply").at(0), L"ClientSetId"), L"7");
}

TEST_F(LoadSettings, TheDirectReadOfOneEnumeratedSetting) {
  CAccesor& cAccesor = Connect(SettingMof(L"Sulan_AdapterSettingEnum", L"Mode \\\"A\\\"",
                                          L"CurrentValue = 2; DefaultValue = 0; PossibleValues = {\"0\", \"2\"}; "
                                          L"DescriptionMap = {\"Off\", \"Fast\"};"));
  CSettingEnum cSetting;
  cSetting.m_sName = L"Mode \"A\"";
  cSetting.m_vPossibleValues = {L"stale"};
  ASSERT_EQ(cAccesor.GetAdapterSettingAsync(kAdapterGuid, &cSetting), S_OK);
  EXPECT_EQ(cSetting.m_nCurrentValue, 2);
  EXPECT_THAT(cSetting.m_vPossibleValues, ElementsAre(L"0", L"2")) << "the old values were cleared first";
  EXPECT_EQ(cSetting.GetDisplayValue(), L"Fast");
  EXPECT_FALSE(cSetting.IsModified());
  EXPECT_TRUE(sim::wbem::Calls(L"ExecMethod").empty()) << "no transaction of its own";
  EXPECT_EQ(sim::wbem::Calls(L"GetObject").at(0).target,
            L"Sulan_AdapterSettingEnum.Caption=\"Mode \\\"A\\\"\",ParentId=\"" + std::wstring(kAdapterGuid) +
                L"\",ParentType=\"NIC\"")
      << "the name is one key value";

  CSettingInt cInt;
  cInt.m_sName = L"Mode \"A\"";
  cInt.m_nCurrentValue = 5;
  EXPECT_EQ(cAccesor.GetAdapterSettingAsync(kAdapterGuid, &cInt), WBEM_E_FAILED);
  EXPECT_EQ(cInt.m_nCurrentValue, 5) << "a setting of another kind is not cleared";
  CSettingEnum cUnnamed;
  cUnnamed.m_nCurrentValue = 5;
  EXPECT_EQ(cAccesor.GetAdapterSettingAsync(kAdapterGuid, &cUnnamed), WBEM_E_FAILED);
  EXPECT_EQ(cUnnamed.m_nCurrentValue, 0) << "cleared before its name is looked at";
  EXPECT_EQ(cAccesor.GetAdapterSettingAsync(L"", &cSetting), WBEM_E_FAILED);
  EXPECT_EQ(cAccesor.GetAdapterSettingAsync(kAdapterGuid, nullptr), WBEM_E_FAILED);
  cSetting.m_sName = L"missing";
  EXPECT_EQ(cAccesor.GetAdapterSettingAsync(kAdapterGuid, &cSetting), WBEM_E_NOT_FOUND);
  EXPECT_TRUE(Logged("GetAdapterSettingAsync() -> call to GetObject failed."));
}

}  // namespace
