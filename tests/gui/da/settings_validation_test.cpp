// Validating setting changes with the provider of the sample machine: what each kind
// sends, the warnings that come back, and the write that a forbidding warning or a
// failed check prevents.
#include <sim/faults.h>
#include <sim/provider.h>

#include "settings_fixture.h"

namespace {

using datest::Narrow;
using settingstest::AdapterPath;
using testing::ElementsAre;
using testing::ElementsAreArray;

class Validation : public settingstest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    Connect();
    PlainAdapterSettings();
  }

  static std::vector<std::wstring> Texts(const sim::wbem::Value* pValue) {
    return pValue ? pValue->items : std::vector<std::wstring>{L"missing"};
  }

  static WarningMessage Record(int nErrorCode, int nMessageAction) {
    WarningMessage cWarning;
    cWarning.ErrorCode = nErrorCode;
    cWarning.MessageAction = nMessageAction;
    return cWarning;
  }

  static sim::provider::Warning Scripted(DWORD dwErrorCode, DWORD dwMessageAction) {
    sim::provider::Warning cWarning;
    cWarning.errorCode = dwErrorCode;
    cWarning.messageText = L"scripted";
    cWarning.messageAction = dwMessageAction;
    return cWarning;
  }

  static std::vector<int> Codes(const std::vector<WarningMessage>& vWarnings) {
    std::vector<int> vCodes;
    for (const WarningMessage& cWarning : vWarnings) vCodes.push_back(cWarning.ErrorCode);
    return vCodes;
  }
};

// One setting of every kind, each with a new current value.
struct KindCase {
  const wchar_t* pszName;
  const wchar_t* pszValue;
  SettingType eType;
  std::vector<std::wstring> vValueList;  // as SettingObj carries it
};
const KindCase kKindCases[] = {
    {L"*SpeedDuplex", L"3", SETTING_TYPE_ENUM, {L"3"}},
    {L"NetworkAddress", L"02AA00000001", SETTING_TYPE_STRING, {L"02AA00000001"}},
    {L"*ReceiveBuffers", L"512", SETTING_TYPE_INT, {L"512"}},
    {L"EventLogMask", L"5", SETTING_TYPE_MULTISELECTION, {L"5"}},
    {L"ITR", L"200", SETTING_TYPE_SLIDER, {L"200"}},
    {L"LLIPorts", L"80,443", SETTING_TYPE_MULTISTRING, {L"80", L"443"}},
};

TEST_F(Validation, ASettingObjPerSettingCarriesItsNameValueAndKind) {
  CSettings cSent;
  for (const KindCase& c : kKindCases) {
    CSetting* pCopy = Setting(c.pszName).Copy();
    pCopy->SetCurrentVal(std::wstring(c.pszValue));
    cSent.push_back(pCopy);
  }
  CSettingMultiString* pEmptyList = new CSettingMultiString;
  pEmptyList->m_sName = L"LLIPorts";
  cSent.push_back(pEmptyList);

  std::vector<WarningMessage> vWarnings;
  ASSERT_EQ(m_pAccesor->ValidateSettingsModification(AdapterPath(kPlainAdapter), cSent, vWarnings, 0), S_OK);
  EXPECT_TRUE(vWarnings.empty()) << "every value is one the provider accepts";
  std::vector<sim::wbem::Call> vCalls = sim::wbem::Calls(L"ExecMethod", L"ValidateSettingsModification");
  ASSERT_EQ(vCalls.size(), 1u);
  EXPECT_EQ(vCalls[0].target, AdapterPath(kPlainAdapter));
  EXPECT_EQ(vCalls[0].In(L"bSetValues")->Text(), L"0");
  const sim::wbem::Value* pSettings = vCalls[0].In(L"settings");
  ASSERT_TRUE(pSettings);
  ASSERT_EQ(pSettings->objects.size(), std::size(kKindCases) + 1);
  for (size_t i = 0; i < std::size(kKindCases); ++i) {
    const KindCase& c = kKindCases[i];
    const sim::wbem::Object& cObject = pSettings->objects[i];
    EXPECT_EQ(cObject.className, L"SettingObj");
    EXPECT_EQ(cObject.Find(L"SettingName")->Text(), c.pszName);
    EXPECT_EQ(Texts(cObject.Find(L"SettingValueList")), c.vValueList) << Narrow(c.pszName);
    EXPECT_EQ(cObject.Find(L"SettingType")->Number(), c.eType) << Narrow(c.pszName);
  }
  const sim::wbem::Object& cEmpty = pSettings->objects.back();
  EXPECT_FALSE(cEmpty.Find(L"SettingValueList")->null) << "an empty list is an empty array, not null";
  EXPECT_TRUE(cEmpty.Find(L"SettingValueList")->items.empty());
}

TEST_F(Validation, TheListsAnswersAreAppendedAndASecondCallStoresInTheTransaction) {
  CSettings cSent;
  CSetting* pBuffers = Setting(L"*ReceiveBuffers").Copy();
  pBuffers->SetCurrentVal(std::wstring(L"5000"));
  cSent.push_back(pBuffers);
  std::vector<WarningMessage> vWarnings = {Record(0x11, 0)};
  EXPECT_EQ(m_pAccesor->ValidateSettingsModification(AdapterPath(kPlainAdapter), cSent, vWarnings, 0), S_OK);
  EXPECT_THAT(Codes(vWarnings), ElementsAre(0x11, static_cast<int>(sim::provider::kWarningValueRefused)))
      << "appended after what the list held";
  EXPECT_EQ(vWarnings[1].MessageAction, 1);

  CSettings cEmpty;
  sim::wbem::ClearJournal();
  EXPECT_EQ(m_pAccesor->ValidateSettingsModification(AdapterPath(kPlainAdapter), cEmpty, vWarnings, 0), S_OK);
  EXPECT_TRUE(sim::wbem::Journal().empty()) << "an empty list asks nothing";
  EXPECT_EQ(vWarnings.size(), 2u);

  pBuffers->SetCurrentVal(std::wstring(L"512"));
  ASSERT_EQ(m_pAccesor->BeginApply(), S_OK);
  vWarnings.clear();
  EXPECT_EQ(m_pAccesor->ValidateSettingsModification(AdapterPath(kPlainAdapter), cSent, vWarnings, 2), S_OK);
  EXPECT_TRUE(vWarnings.empty());
  sim::wbem::Call cCall = sim::wbem::Calls(L"ExecMethod", L"ValidateSettingsModification").back();
  EXPECT_EQ(cCall.In(L"bSetValues")->Text(), L"2");
  EXPECT_EQ(datest::CallContextText(cCall, L"ClientSetId"), CurrentContext(*m_pAccesor, L"ClientSetId"))
      << "the validation runs in the open client set";
  EXPECT_EQ(Stored(pBuffers->m_sPath, L"CurrentValue"), L"256") << "held until the transaction is applied";
  bool bReboot = true;
  ASSERT_EQ(m_pAccesor->ApplyDone(&bReboot), S_OK);
  EXPECT_EQ(Stored(pBuffers->m_sPath, L"CurrentValue"), L"512");
}

TEST_F(Validation, OneSettingIsCheckedByItsOwnObjectWithTheValueOfItsKind) {
  struct Case {
    const wchar_t* pszName;
    const wchar_t* pszValue;
    const wchar_t* pszClass;
    const wchar_t* pszParameter;
    std::vector<std::wstring> vSent;
  } cases[] = {
      {L"*SpeedDuplex", L"3", L"Sulan_AdapterSettingEnum", L"CurrentValue", {L"3"}},
      {L"NetworkAddress", L"02AA00000001", L"Sulan_AdapterSettingString", L"CurrentValue", {L"02AA00000001"}},
      {L"*ReceiveBuffers", L"512", L"Sulan_AdapterSettingInt", L"CurrentValue", {L"512"}},
      {L"ITR", L"200", L"Sulan_AdapterSettingSlider", L"CurrentValue", {L"200"}},
      {L"LLIPorts", L"80,443", L"Sulan_AdapterSettingMultiString", L"CurrentValues", {L"80", L"443"}},
      {L"LLIPorts", L"", L"Sulan_AdapterSettingMultiString", L"CurrentValues", {}},
  };
  for (const Case& c : cases) {
    sim::wbem::ClearJournal();
    CSetting& cSetting = Setting(c.pszName);
    cSetting.SetCurrentVal(std::wstring(c.pszValue));
    std::vector<WarningMessage> vWarnings;
    EXPECT_EQ(m_pAccesor->ValidateSettingModification(kPlainAdapter, cSetting, vWarnings), S_OK) << Narrow(c.pszName);
    EXPECT_TRUE(vWarnings.empty()) << Narrow(c.pszName);
    std::vector<sim::wbem::Call> vCalls = sim::wbem::Calls(L"ExecMethod", L"ValidateSettingModification");
    ASSERT_EQ(vCalls.size(), 1u) << Narrow(c.pszName);
    EXPECT_EQ(vCalls[0].target, std::wstring(c.pszClass) + L".Caption=\"" + c.pszName + L"\",ParentId=\"" +
                                    kPlainAdapter + L"\",ParentType=\"NIC\"");
    EXPECT_EQ(Texts(vCalls[0].In(c.pszParameter)), c.vSent) << Narrow(c.pszName);
    EXPECT_FALSE(vCalls[0].In(c.pszParameter)->null) << Narrow(c.pszName);
  }
  EXPECT_TRUE(Logged("Exiting CAccesor::ValidateSettingModification"));
}

TEST_F(Validation, AMultipleSelectionHasNoCheckAndIsNeverWritten) {
  CSetting& cMask = Setting(L"EventLogMask");
  cMask.SetCurrentVal(std::wstring(L"5"));
  std::vector<WarningMessage> vWarnings = {Record(0x11, 0)};
  EXPECT_EQ(m_pAccesor->ValidateSettingModification(kPlainAdapter, cMask, vWarnings), WBEM_E_FAILED);
  EXPECT_EQ(m_pAccesor->ValidateAndSetSetting(kPlainAdapter, cMask, vWarnings, true), WBEM_E_FAILED);
  EXPECT_TRUE(sim::wbem::Journal().empty()) << "refused before any provider call";
  EXPECT_THAT(Codes(vWarnings), ElementsAre(0x11));
  EXPECT_TRUE(cMask.IsModified());
}

TEST_F(Validation, AForbiddingWarningOrAFailedCheckPreventsTheWrite) {
  struct Case {
    const char* pszWhat;
    const wchar_t* pszValue;
    std::function<void()> fnArrange;
    std::vector<WarningMessage> vBefore;
    bool bWrite;
    HRESULT hExpected;
    bool bWritten;
    size_t nWarningsAfter;
  } cases[] = {
      {"no warning", L"512", [] {}, {}, true, S_OK, true, 0},
      {"a warning that does not forbid",
       L"520",
       [] { sim::provider::ScriptWarning(L"ValidateSettingModification", Scripted(0x34000008, 0)); },
       {},
       true,
       S_OK,
       true,
       1},
      {"a scripted warning with MessageAction 1",
       L"528",
       [] { sim::provider::ScriptWarning(L"ValidateSettingModification", Scripted(0x34000007, 1)); },
       {},
       true,
       S_OK,
       false,
       1},
      {"the provider's own refusal", L"5000", [] {}, {}, true, S_OK, false, 1},
      {"a forbidding record already in the list", L"536", [] {}, {Record(0x34000009, 1)}, true, S_OK, false, 1},
      {"no write asked for", L"544", [] {}, {}, false, S_OK, false, 0},
      {"the check itself fails",
       L"552",
       [] { sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE, 0, 1, L"ValidateSettingModification"); },
       {},
       true,
       WBEM_E_PROVIDER_FAILURE,
       false,
       0},
      {"the answer has no warning list",
       L"560",
       [] { sim::wbem::FailPropertyRead(L"WarningMessages", WBEM_E_NOT_FOUND); },
       {},
       true,
       WBEM_E_NOT_FOUND,
       false,
       0},
  };
  CSetting& cBuffers = Setting(L"*ReceiveBuffers");
  for (const Case& c : cases) {
    sim::provider::ClearScriptedWarnings();
    sim::wbem::ClearJournal();
    c.fnArrange();
    cBuffers.SetCurrentVal(std::wstring(c.pszValue));
    std::vector<WarningMessage> vWarnings = c.vBefore;
    EXPECT_EQ(m_pAccesor->ValidateAndSetSetting(kPlainAdapter, cBuffers, vWarnings, c.bWrite), c.hExpected)
        << c.pszWhat;
    EXPECT_EQ(sim::wbem::Calls(L"PutInstance").size(), c.bWritten ? 1u : 0u) << c.pszWhat;
    EXPECT_EQ(cBuffers.IsModified(), !c.bWritten) << c.pszWhat;
    EXPECT_EQ(Stored(cBuffers.m_sPath, L"CurrentValue") == c.pszValue, c.bWritten) << c.pszWhat;
    EXPECT_EQ(vWarnings.size(), c.nWarningsAfter) << c.pszWhat;
  }
  EXPECT_TRUE(Logged("ExecMethod -> wsAdapterID, QOR2_WMI_METHOD_VALIDATE_SETTING_MODIFICATION"));
}

TEST_F(Validation, AFailedStepSendsNothingFurther) {
  CSettings cSent;
  cSent.push_back(Setting(L"LLIPorts").Copy());
  struct Case {
    const char* pszWhat;
    std::function<void()> fnArm;
    HRESULT hExpected;
  } cases[] = {
      {"the adapter class",
       [] { sim::wbem::FailCall(L"GetObject", WBEM_E_ACCESS_DENIED, 0, 1, L"Sulan_PhysicalEthernetAdapter"); },
       WBEM_E_ACCESS_DENIED},
      {"the embedded class", [] { sim::wbem::FailCall(L"GetObject", WBEM_E_NOT_FOUND, 0, 1, L"SettingObj"); },
       WBEM_E_NOT_FOUND},
      {"the settings array", [] { sim::faults::Fail("SafeArrayCreate", 0); }, E_FAIL},
      {"the value list", [] { sim::faults::Fail("SafeArrayCreate", 0, 1); }, E_FAIL},
  };
  for (const Case& c : cases) {
    sim::wbem::ClearJournal();
    c.fnArm();
    std::vector<WarningMessage> vWarnings;
    EXPECT_EQ(m_pAccesor->ValidateSettingsModification(AdapterPath(kPlainAdapter), cSent, vWarnings, 0), c.hExpected)
        << c.pszWhat;
    EXPECT_TRUE(sim::wbem::Calls(L"ExecMethod").empty()) << c.pszWhat;
  }
  EXPECT_TRUE(Logged("(NULL == pSafeArray) -> Create fail"));
}

}  // namespace
