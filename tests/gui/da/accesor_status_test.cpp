// The live state of an adapter, its warning bits, the enabled members of a team and the
// default team-name prefix.
#include "adapter.h"
#include "adapter_queries_fixture.h"
#include "adapterstatus.h"

namespace {

using datest::AdapterPath;
using datest::AdapterQueriesTest;
namespace wb = winplat::wbem;

constexpr wchar_t kGuid[] = L"{EF82C97D-E255-42F5-85CB-5FE5ABBF10CD}";

class AdapterStatus : public AdapterQueriesTest {
 protected:
  std::wstring m_sPath = AdapterPath(kGuid);
};

TEST_F(AdapterStatus, TheStatusBitsDecideTheStateInTheirOrderOfPrecedence) {
  const struct {
    const wchar_t* pszStatus;
    DWORD dwState;
    bool bLinkUp;
    bool bEnabled;
    bool bBit12;
    bool bBit3;
    const char* pszLine;
  } kCases[] = {
      {L"34", C_ADAPTER_STATE_CONNECTED, true, true, false, false, "Connected"},          // 0x22
      {L"4098", C_ADAPTER_STATE_NOT_CONNECTED, false, true, true, false, "Not onnected"},  // 0x1002
      {L"4130", C_ADAPTER_STATE_CONNECTED, true, true, false, false, "Connected"},        // 0x1022
      {L"38", C_ADAPTER_STATE_HARDWARE_MISSING, true, true, false, false, "Hardware Missing"},  // 0x26
      {L"10", C_ADAPTER_STATE_NOT_CONNECTED, false, true, false, true, "Not onnected"},  // 0xA
      {L"0", C_ADAPTER_STATE_DISABLED, false, false, false, false, "Disabled"},
      {L"NULL", C_ADAPTER_STATE_DISABLED, false, false, false, false, "Disabled"},
  };
  for (const auto& c : kCases) {
    AddAdapter(kGuid, std::wstring(L"AdapterStatus = ") + c.pszStatus + L"; SpeedString = \"1 Gbps\";");
    for (bool bStatusOnly : {false, true}) {
      const std::string sWhat = datest::Narrow(c.pszStatus) + (bStatusOnly ? " status" : " dynamic");
      CAdapter cAdapter;
      HRESULT hRes = bStatusOnly ? m_pAccesor->GetAdapterStatus(m_sPath, cAdapter)
                                 : m_pAccesor->GetAdapterDynamicInfo(m_sPath, cAdapter);
      ASSERT_EQ(hRes, S_OK) << sWhat;
      ASSERT_NE(cAdapter.m_pAdapterDynamicInfo, nullptr) << sWhat;
      const CAdapterDynamicInfo& cInfo = *cAdapter.m_pAdapterDynamicInfo;
      EXPECT_EQ(cInfo.m_nState, c.dwState) << sWhat;
      EXPECT_EQ(cInfo.m_bLinkUp, c.bLinkUp) << sWhat;
      EXPECT_EQ(cInfo.m_bEnabled, c.bEnabled) << sWhat;
      EXPECT_EQ(cInfo.m_bStatusBit12, c.bBit12) << sWhat;
      EXPECT_EQ(cInfo.m_bStatusBit3, c.bBit3) << sWhat;
      EXPECT_EQ(cInfo.m_sSpeedString, bStatusOnly ? L"" : L"1 Gbps") << sWhat;
      EXPECT_EQ(cAdapter.m_sAdapterID, bStatusOnly ? L"" : m_sPath) << sWhat;
      EXPECT_TRUE(Logged(std::string("Exit CAccesor::") + (bStatusOnly ? "GetAdapterStatus" : "GetAdapterDynamicInfo") +
                         " Status is " + c.pszLine))
          << sWhat;
    }
  }
}

TEST_F(AdapterStatus, OnlyAnEnabledAdapterReportsItsStatusValues) {
  const wchar_t kDetails[] =
      L"SpeedString = \"10 Gbps\"; StatusInfo = 3; Availability = 5; HardwareStatus = 2; Status = \"OK\"; "
      L"EEE = 4; ExtendedStatus = 3; ";
  AddAdapter(kGuid, std::wstring(kDetails) + L"AdapterStatus = 2;");
  CAdapter cEnabled;
  ASSERT_EQ(m_pAccesor->GetAdapterDynamicInfo(m_sPath, cEnabled), S_OK);
  const CAdapterDynamicInfo& cInfo = *cEnabled.m_pAdapterDynamicInfo;
  EXPECT_EQ(cInfo.m_nStatusInfo, 3);
  EXPECT_EQ(cInfo.m_nAvailability, 5);
  EXPECT_EQ(cInfo.m_nHardwareStatus, 2);
  EXPECT_EQ(cInfo.m_sStatus, L"OK");
  EXPECT_EQ(cInfo.m_nEEE, 4u);
  EXPECT_EQ(cInfo.m_sEEEText, L"Enabled, active") << "the Values entry where ValueMap holds \"4\"";
  EXPECT_TRUE(cEnabled.m_bExtendedStatus);

  AddAdapter(kGuid, std::wstring(kDetails) + L"AdapterStatus = 0;");
  CAdapter cDisabled;
  ASSERT_EQ(m_pAccesor->GetAdapterDynamicInfo(m_sPath, cDisabled), S_OK);
  const CAdapterDynamicInfo& cNone = *cDisabled.m_pAdapterDynamicInfo;
  EXPECT_EQ(cNone.m_nStatusInfo + cNone.m_nAvailability + cNone.m_nHardwareStatus + cNone.m_nEEE, 0u);
  EXPECT_EQ(cNone.m_sStatus, L"");
  EXPECT_EQ(cNone.m_sEEEText, L"");
  EXPECT_FALSE(cDisabled.m_bExtendedStatus);

  AddAdapter(kGuid, L"AdapterStatus = 34; ExtendedStatus = 2;");
  CAdapter cKept;
  cKept.m_bExtendedStatus = true;
  ASSERT_EQ(m_pAccesor->GetAdapterDynamicInfo(m_sPath, cKept), S_OK);
  EXPECT_TRUE(cKept.m_bExtendedStatus) << "bit 0 clear never sets it back";
}

TEST_F(AdapterStatus, TheQueriesNarrowTheContextForTheirFetchOnly) {
  AddAdapter(kGuid, L"AdapterStatus = 34;");
  CAdapter cDynamic;
  ASSERT_EQ(m_pAccesor->GetAdapterDynamicInfo(m_sPath, cDynamic), S_OK);
  CAdapter cStatus;
  ASSERT_EQ(m_pAccesor->GetAdapterStatus(m_sPath, cStatus), S_OK);
  std::vector<std::wstring> vMasks;
  for (const sim::wbem::Call& cCall : sim::wbem::Calls(L"GetObject"))
    if (cCall.target == m_sPath) vMasks.push_back(datest::CallContextText(cCall, L"Sulan_PartialData"));
  EXPECT_EQ(vMasks, (std::vector<std::wstring>{L"72", L"64"}));
  EXPECT_EQ(CurrentContext(*m_pAccesor, L"Sulan_PartialData"), L"-1");

  sim::wbem::FailCall(L"GetObject", WBEM_E_NOT_FOUND);
  CAdapter cFailed;
  EXPECT_EQ(m_pAccesor->GetAdapterDynamicInfo(m_sPath, cFailed), WBEM_E_NOT_FOUND);
  EXPECT_EQ(cFailed.m_pAdapterDynamicInfo, nullptr);
  EXPECT_EQ(CurrentContext(*m_pAccesor, L"Sulan_PartialData"), L"-1");
  EXPECT_TRUE(Logged("GetObject -> wsAdapterID"));
}

TEST_F(AdapterStatus, ARecordWithDynamicInformationOrAnEmptyPathIsRefused) {
  AddAdapter(kGuid, L"AdapterStatus = 34;");
  CAdapter cAdapter;
  ASSERT_EQ(m_pAccesor->GetAdapterStatus(m_sPath, cAdapter), S_OK);
  CAdapterDynamicInfo* pFirst = cAdapter.m_pAdapterDynamicInfo;
  EXPECT_EQ(m_pAccesor->GetAdapterDynamicInfo(m_sPath, cAdapter), E_FAIL);
  EXPECT_EQ(m_pAccesor->GetAdapterStatus(m_sPath, cAdapter), E_FAIL);
  EXPECT_EQ(cAdapter.m_pAdapterDynamicInfo, pFirst);
  CAdapter cEmpty;
  EXPECT_EQ(m_pAccesor->GetAdapterDynamicInfo(L"", cEmpty), E_FAIL);
  EXPECT_EQ(CountLogged("((wsAdapterID.empty()) || (NULL != rAdapter.m_pAdapterDynamicInfo))"), 3u);

  sim::wbem::FailPropertyRead(L"SpeedString", WBEM_E_ACCESS_DENIED);
  EXPECT_EQ(m_pAccesor->GetAdapterDynamicInfo(m_sPath, cEmpty), WBEM_E_ACCESS_DENIED);
  EXPECT_EQ(cEmpty.m_pAdapterDynamicInfo, nullptr) << "nothing is created before the speed is read";
}

TEST_F(AdapterStatus, WarningsComeUnderTheCallersMaskAndAreZeroUnlessTheCallSucceeds) {
  AddAdapter(kGuid);
  Answer(L"GetAdapterWarnings", {{L"dwAdapterWarnings", wb::Value::Int(CIM_UINT64, 0x2008)}});
  const struct {
    const char* pszWhat;
    std::function<HRESULT(CAccesor&, ULONGLONG*)> fnRun;
    const wchar_t* pszMask;
  } kForms[] = {
      {"62", [this](CAccesor& a, ULONGLONG* p) { return a.GetAdapterWarnings(m_sPath, 62, p); }, L"62"},
      {"hardware alarms", [this](CAccesor& a, ULONGLONG* p) { return a.GetAdapterHardwareAlarms(m_sPath, p); }, L"1"},
      {"boot warnings", [this](CAccesor& a, ULONGLONG* p) { return a.GetAdapterBootWarnings(m_sPath, p); }, L"2"},
  };
  for (const auto& c : kForms) {
    sim::wbem::ClearJournal();
    ULONGLONG ullBits = 1;
    EXPECT_EQ(c.fnRun(*m_pAccesor, &ullBits), S_OK) << c.pszWhat;
    EXPECT_EQ(ullBits, 0x2008u) << c.pszWhat;
    auto vCalls = MethodCalls(L"GetAdapterWarnings");
    ASSERT_EQ(vCalls.size(), 1u) << c.pszWhat;
    EXPECT_EQ(vCalls[0].target, m_sPath);
    EXPECT_EQ(datest::CallContextText(vCalls[0], L"Sulan_PartialData"), c.pszMask) << c.pszWhat;
  }

  sim::wbem::ClearJournal();
  ULONGLONG ullBits = 1;
  ASSERT_EQ(m_pAccesor->GetAdapterWarnings(m_sPath, 128, &ullBits), S_OK);
  auto vCalls = MethodCalls(L"GetAdapterWarnings");
  ASSERT_EQ(vCalls.size(), 1u);
  EXPECT_EQ(datest::CallContextText(vCalls[0], L"GET_EXT_KEYS_ONLY"), L"TRUE") << "bit 0x80 asks for keys only";

  const struct {
    const char* pszWhat;
    std::function<void()> fnArm;
    const wchar_t* pszPath;
    HRESULT hExpected;
  } kFailures[] = {
      {"empty path", [] {}, L"", E_FAIL},
      {"method", [] { sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE); }, nullptr,
       WBEM_E_PROVIDER_FAILURE},
      {"answer", [] { sim::wbem::FailPropertyRead(L"dwAdapterWarnings", WBEM_E_NOT_FOUND); }, nullptr,
       WBEM_E_NOT_FOUND},
      {"null answer", [this] { Answer(L"GetAdapterWarnings", {}); }, nullptr, S_OK},
  };
  for (const auto& c : kFailures) {
    c.fnArm();
    ullBits = 1;
    EXPECT_EQ(m_pAccesor->GetAdapterWarnings(c.pszPath ? c.pszPath : m_sPath, 64, &ullBits), c.hExpected)
        << c.pszWhat;
    EXPECT_EQ(ullBits, 0u) << c.pszWhat;
    EXPECT_EQ(CurrentContext(*m_pAccesor, L"Sulan_PartialData"), L"-1") << c.pszWhat;
    EXPECT_EQ(CurrentContext(*m_pAccesor, L"GET_EXT_KEYS_ONLY"), L"FALSE") << c.pszWhat;
  }
  CAccesor cUnconnected(L"127.0.0.1");
  EXPECT_EQ(cUnconnected.GetAdapterWarnings(m_sPath, 1, &ullBits), WBEM_E_FAILED);
  EXPECT_TRUE(Logged("GetAdapterWarnings() - pIWbemService or pIWbemContext is NULL)"));
}

TEST_F(AdapterStatus, EnabledMembersAreCountedAndTheLastStatusReadIsTheResult) {
  constexpr wchar_t kTeam[] = L"{TEAM}";
  AddTeam(kTeam);
  AddAdapter(L"{M1}", L"AdapterStatus = 34;");
  AddAdapter(L"{M2}", L"AdapterStatus = 0;");
  AddAdapter(L"{M3}", L"AdapterStatus = 2;");
  for (const wchar_t* pszMember : {L"{M1}", L"{M2}", L"{M3}"}) AddMembership(kTeam, pszMember);

  UINT uCount = 9;
  ASSERT_EQ(m_pAccesor->GetNumberEnabledMembers(datest::TeamPath(kTeam), &uCount), S_OK);
  EXPECT_EQ(uCount, 2u);

  // The third member's fetch (after the team's, one per member) fails.
  const size_t nGetObjectsBefore = 3 + 2;
  sim::wbem::FailCall(L"GetObject", WBEM_E_NOT_FOUND, static_cast<int>(nGetObjectsBefore));
  EXPECT_EQ(m_pAccesor->GetNumberEnabledMembers(datest::TeamPath(kTeam), &uCount), WBEM_E_NOT_FOUND);
  EXPECT_EQ(uCount, 1u);
  EXPECT_TRUE(Logged("GetAdapterStatus() call FAILED"));

  UINT uNone = 9;
  EXPECT_EQ(m_pAccesor->GetNumberEnabledMembers(L"", &uNone), E_FAIL);
  EXPECT_EQ(uNone, 0u);
  EXPECT_TRUE(Logged("GetMemberAdapters() call FAILED"));
  AddTeam(L"{EMPTY}");
  EXPECT_EQ(m_pAccesor->GetNumberEnabledMembers(datest::TeamPath(L"{EMPTY}"), &uNone), S_OK);
  EXPECT_EQ(uNone, 0u);
}

TEST_F(AdapterStatus, TheTeamNamePrefixIsTheFirstValueOfItsQualifier) {
  std::wstring sPrefix = L"old";
  ASSERT_EQ(m_pAccesor->GetTeamNamePrefix(sPrefix), S_OK);
  EXPECT_EQ(sPrefix, L"TEAM: ");
  auto vGets = sim::wbem::Calls(L"GetObject");
  ASSERT_EQ(vGets.size(), 1u);
  EXPECT_EQ(vGets[0].flags, WBEM_FLAG_USE_AMENDED_QUALIFIERS);

  sim::wbem::FailCall(L"GetObject", WBEM_E_ACCESS_DENIED);
  sPrefix = L"kept";
  EXPECT_EQ(m_pAccesor->GetTeamNamePrefix(sPrefix), WBEM_E_ACCESS_DENIED);
  EXPECT_EQ(sPrefix, L"kept");
}

}  // namespace
