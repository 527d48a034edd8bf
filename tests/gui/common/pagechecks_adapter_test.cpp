// The yes-or-no questions about one adapter that go to the provider.
#include "../da/adapter_queries_fixture.h"
#include "accesor.h"
#include "pagechecks.h"

namespace {

using datest::AdapterPath;
using datest::MofString;
namespace wb = winplat::wbem;

constexpr wchar_t kGuid[] = L"{9D3C7E21-5B6A-4C8F-A1E2-3F4B5C6D7E80}";

class AdapterChecks : public datest::AdapterQueriesTest {
 protected:
  // The two setting classes derive from Sulan_AdapterSetting, so the text of that class has to
  // come before theirs in the same MOF.
  void SetUp() override {
    AdapterQueriesTest::SetUp();
    AddMof(std::wstring(datest::kAdapterSettingClass) + LR"mof(
class Sulan_AdapterSettingEnum : Sulan_AdapterSetting
{
  uint32 CurrentValue;
  uint32 DefaultValue;
  string PossibleValues[];
  string DescriptionMap[];
};
class Sulan_AdapterSettingString : Sulan_AdapterSetting
{
  string CurrentValue;
  string DefaultValue;
  uint32 MaxLength;
};
)mof");
  }

  // The parent id ties the setting to the adapter under test. The current value should be one of
  // the listed 0 to 3; the tests use 0, 1 and 3.
  static void AddEnumSetting(const wchar_t* pszCaption, DWORD dwCurrent) {
    AddMof(L"instance of Sulan_AdapterSettingEnum { Caption = " + MofString(pszCaption) + L"; ParentId = " +
           MofString(kGuid) + L"; ParentType = \"NIC\"; Description = \"x\"; CurrentValue = " +
           std::to_wstring(dwCurrent) + L"; DefaultValue = 0; PossibleValues = {\"0\", \"1\", \"2\", \"3\"}; "
           L"DescriptionMap = {\"Off\", \"On\", \"Two\", \"Three\"}; };");
  }

  // DefaultValue and MaxLength are left out and so stay null. The test that uses this setting
  // depends on its caption.
  static void AddStringSetting(const wchar_t* pszCaption) {
    AddMof(L"instance of Sulan_AdapterSettingString { Caption = " + MofString(pszCaption) + L"; ParentId = " +
           MofString(kGuid) + L"; ParentType = \"NIC\"; Description = \"x\"; CurrentValue = \"a\"; };");
  }

  // Two provider methods are answered: one reports the three parts of iSCSI support as booleans,
  // the other the running state as a number.
  void AnswerISCSI(bool bOS, bool bPatch, bool bHotFix, long long nStatus) {
    Answer(L"IsiSCSISupported",
           {{L"bIsiSCSIOS", wb::Value::Bool(bOS)}, {L"bIsiSCSIPatch", wb::Value::Bool(bPatch)},
            {L"bIsiSCSIHotFix", wb::Value::Bool(bHotFix)}});
    Answer(L"IsiSCSIEnabled", {{L"iSCSIStatus", wb::Value::Int(CIM_UINT32, nStatus)}});
  }

  void ReplaceAdapter(const std::wstring& wsProperties) {
    // The result of the delete is not checked, because on the first row of a test there is no
    // adapter to remove yet.
    sim::wbem::DeleteInstance(datest::kProviderNamespace, datest::AdapterRelPath(kGuid));
    AddAdapter(kGuid, wsProperties);
  }

  // The fixture keeps ownership; the pointer is only lent to the functions under test.
  CAccesor* Accesor() { return m_pAccesor.get(); }
  const std::wstring m_sPath = AdapterPath(kGuid);
};

// The status is more than a plain number to compare: 34 is 32 + 2 and must count as enabled just
// as 2 does. An empty capability list means no 10 gigabit but says nothing about the status.
TEST_F(AdapterChecks, CapabilityAndStatusQuestions) {
  const struct {
    const char* pszWhat;
    const wchar_t* pszProperties;
    bool b10G;
    bool bEnabled;
  } kCases[] = {
      {"10 gigabit, enabled", L"Capabilities = {35}; AdapterStatus = 2;", true, true},
      {"gigabit, disabled", L"Capabilities = {34}; AdapterStatus = 0;", false, false},
      {"no codes, enabled and linked", L"Capabilities = {}; AdapterStatus = 34;", false, true},
  };
  for (const auto& c : kCases) {
    ReplaceAdapter(c.pszProperties);
    EXPECT_EQ(IsAdapter10GBCapable(m_sPath, Accesor()), c.b10G) << c.pszWhat;
    EXPECT_EQ(IsAdapterDeviceEnabled(m_sPath, Accesor()), c.bEnabled) << c.pszWhat;
  }
}

// States 2 and 3 count as running, 1 does not. Of the three support flags only the patch is
// varied; the other two stay true.
TEST_F(AdapterChecks, ISCSINeedsTheCapabilityCompleteSupportAndARunningState) {
  const struct {
    const char* pszWhat;
    const wchar_t* pszCodes;
    bool bPatch;
    long long nStatus;
    bool bExpected;
  } kCases[] = {
      {"running", L"{63}", true, 2, true},
      {"booted over iSCSI", L"{63}", true, 3, true},
      {"not running", L"{63}", true, 1, false},
      {"without the patch", L"{63}", false, 2, false},
      {"without the capability", L"{35}", true, 2, false},
  };
  for (const auto& c : kCases) {
    ReplaceAdapter(std::wstring(L"Capabilities = ") + c.pszCodes + L";");
    AnswerISCSI(true, c.bPatch, true, c.nStatus);
    // Clearing the journal on each pass leaves only the calls of the last row for the check after
    // the loop. The row without the capability therefore has to stay last.
    sim::wbem::ClearJournal();
    EXPECT_EQ(IsiSCSI_EnabledOnThisAdapter(Accesor(), m_sPath), c.bExpected) << c.pszWhat;
  }
  // Without the capability the provider is not asked about iSCSI.
  EXPECT_TRUE(MethodCalls(L"IsiSCSIEnabled").empty());
}

// The settings are added directly to the provider, and a later question has to see what was added
// after an earlier one.
TEST_F(AdapterChecks, SettingQuestionsReadTheSettingsAfresh) {
  AddAdapter(kGuid);
  AddEnumSetting(L"FCoEBootEnabled", 1);
  AddEnumSetting(L"FCoEBootConfigured", 0);
  AddEnumSetting(L"LowPowerState", 3);
  EXPECT_TRUE(IsFCoE_EnabledOnThisAdapter(Accesor(), m_sPath));
  EXPECT_FALSE(IsFCoE_ConfiguredOnThisAdapter(Accesor(), m_sPath));
  DWORD dwValue = 0;
  EXPECT_TRUE(LowPowerState(Accesor(), m_sPath, &dwValue));
  // The value handed back is the number itself, not its text Three from the description map.
  EXPECT_EQ(dwValue, 3u);
  // Keywords without "*" are the older naming.
  EXPECT_FALSE(UsingStandardSettings(m_sPath, Accesor()));
  // The same question was just answered with no, so a remembered list of settings would fail the
  // next check.
  AddStringSetting(L"*NetworkAddress");
  EXPECT_TRUE(UsingStandardSettings(m_sPath, Accesor()));

  Answer(L"IsFcoePagingFileLocatedOnTarget", {{L"bHasRemotePagingFile", wb::Value::Bool(true)}});
  EXPECT_TRUE(IsFCoE_RemotePagingFile(Accesor(), m_sPath));
  // The second answer replaces the first, which shows that the paging file question is asked again
  // each time.
  Answer(L"IsFcoePagingFileLocatedOnTarget", {{L"bHasRemotePagingFile", wb::Value::Bool(false)}});
  EXPECT_FALSE(IsFCoE_RemotePagingFile(Accesor(), m_sPath));
}

TEST_F(AdapterChecks, EveryQuestionIsNoWithoutAnAnswer) {
  // No accessor, and then an adapter the provider does not have.
  for (CAccesor* pAccesor : {static_cast<CAccesor*>(nullptr), Accesor()}) {
    const std::string sWhat = pAccesor ? "unknown adapter" : "no accessor";
    // The 7 is a marker: a question that fails must leave the caller's value as it was.
    DWORD dwValue = 7;
    EXPECT_FALSE(IsAdapter10GBCapable(m_sPath, pAccesor)) << sWhat;
    EXPECT_FALSE(IsAdapterDeviceEnabled(m_sPath, pAccesor)) << sWhat;
    EXPECT_FALSE(IsiSCSI_EnabledOnThisAdapter(pAccesor, m_sPath)) << sWhat;
    EXPECT_FALSE(IsFCoE_EnabledOnThisAdapter(pAccesor, m_sPath)) << sWhat;
    EXPECT_FALSE(IsFCoE_ConfiguredOnThisAdapter(pAccesor, m_sPath)) << sWhat;
    EXPECT_FALSE(LowPowerState(pAccesor, m_sPath, &dwValue)) << sWhat;
    EXPECT_EQ(dwValue, 7u) << sWhat;
    // This question gets an empty path, not the path of the missing adapter.
    EXPECT_FALSE(UsingStandardSettings(L"", pAccesor)) << sWhat;
  }
  EXPECT_TRUE(Logged("GetAdapterDynamicInfo() call FAILED"));
  // A path without a device GUID cannot name a setting.
  EXPECT_FALSE(IsFCoE_EnabledOnThisAdapter(Accesor(), L"not a path"));
  // Here the method call itself fails, and an error from the provider must read as no.
  sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE, 0, 1, L"IsFcoePagingFileLocatedOnTarget");
  EXPECT_FALSE(IsFCoE_RemotePagingFile(Accesor(), m_sPath));
}

}  // namespace
