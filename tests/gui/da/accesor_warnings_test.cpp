// The provider's warnings about the whole system: the caller's mask narrows that one
// call, and the connection is back to all data however the call ends.
#include <sim/faults.h>
#include <sim/wbem.h>

#include <functional>
#include <string>
#include <vector>

#include "accesor.h"
#include "netservice_fixture.h"

namespace {

using datest::CallContextText;
using datest::NetServiceTest;

const wchar_t kDevice[] = L"{A1B2C3D4-0000-4000-8000-000000000001}";

class Warnings : public NetServiceTest {
 protected:
  void SetUp() override {
    NetServiceTest::SetUp();
    Connect();
  }

  // The partial-retrieval values a later call of the connection that sets no mask of
  // its own carries.
  std::wstring LaterCallsMask() {
    sim::wbem::ClearJournal();
    std::vector<Partition> vPartitions;
    m_pAccesor->GetPartitionsForPort(kDevice, vPartitions);
    std::vector<sim::wbem::Call> vCalls = MethodCalls(L"GetPartitionsForPort");
    if (vCalls.size() != 1) return L"calls: " + std::to_wstring(vCalls.size());
    return CallContextText(vCalls[0], L"Sulan_PartialData") + L" " +
           CallContextText(vCalls[0], L"GET_EXT_CLIENT_REQUEST") + L" " +
           CallContextText(vCalls[0], L"GET_EXT_KEYS_ONLY");
  }
};

const wchar_t kAllData[] = L"-1 FALSE FALSE";
// A context that was never narrowed holds none of them.
const wchar_t kNeverNarrowed[] = L"absent absent absent";

TEST_F(Warnings, TheWarningsFollowTheOnesTheListHeldAndTheMaskNarrowsOnlyThisCall) {
  m_pPort->m_vSystemWarnings = {{0x31000063, L"first", 0}, {0x3300009D, L"second", 1}};
  std::vector<WarningMessage> vWarnings(1);
  vWarnings[0].MessageText = L"held before";
  ASSERT_EQ(m_pAccesor->GetWarnings(3, vWarnings), S_OK);
  ASSERT_EQ(vWarnings.size(), 3u);
  EXPECT_EQ(vWarnings[0].MessageText, L"held before");
  EXPECT_EQ(static_cast<DWORD>(vWarnings[1].ErrorCode), 0x31000063u);
  EXPECT_EQ(vWarnings[1].MessageText, L"first");
  EXPECT_EQ(vWarnings[1].MessageType, 0x30);
  EXPECT_EQ(vWarnings[2].MessageText, L"second");
  EXPECT_EQ(vWarnings[2].MessageAction, 1);

  std::vector<sim::wbem::Call> vCalls = MethodCalls(L"GetWendixWarnings");
  ASSERT_EQ(vCalls.size(), 1u);
  EXPECT_EQ(vCalls[0].target, L"\\\\WIN-HOST\\ROOT\\BramoxQOR2:Sulan_NetService.Name=\"BramoxQOR2\"");
  EXPECT_EQ(vCalls[0].flags, 0);
  EXPECT_EQ(CallContextText(vCalls[0], L"Sulan_PartialData"), L"3");
  EXPECT_EQ(CallContextText(vCalls[0], L"GET_EXT_CLIENT_REQUEST"), L"TRUE");
  EXPECT_EQ(LaterCallsMask(), kAllData);
  EXPECT_TRUE(Logged("ENTRY:  CAccesor::GetWarnings"));
}

TEST_F(Warnings, NoWarningsAndAProviderThatCannotGiveThemAddNothing) {
  std::vector<WarningMessage> vWarnings;
  EXPECT_EQ(m_pAccesor->GetWarnings(3, vWarnings), S_OK);
  EXPECT_TRUE(vWarnings.empty());

  m_pPort->m_vSystemWarnings = {{0x31000063, L"not to be read", 0}};
  m_pPort->m_nReturnValue = 5;
  EXPECT_EQ(m_pAccesor->GetWarnings(3, vWarnings), S_OK);
  EXPECT_TRUE(vWarnings.empty());
  EXPECT_TRUE(Logged("GetWarnings() -> unable to retrieve warnings"));
  EXPECT_EQ(LaterCallsMask(), kAllData);
}

TEST_F(Warnings, AKeysOnlyMaskIsUndoneToo) {
  std::vector<WarningMessage> vWarnings;
  ASSERT_EQ(m_pAccesor->GetWarnings(0x80, vWarnings), S_OK);
  EXPECT_EQ(CallContextText(MethodCalls(L"GetWendixWarnings").at(0), L"GET_EXT_KEYS_ONLY"), L"TRUE");
  EXPECT_EQ(LaterCallsMask(), kAllData);
}

TEST_F(Warnings, EveryWayOutGivesTheConnectionAllDataBack) {
  struct Case {
    const char* pszWhat;
    std::function<void()> arm;
    HRESULT hRes;
    const char* pszLine;
    std::wstring sMethods = {};  // none: the provider's own
  } cases[] = {
      {"service fetch", [] { sim::faults::Fail("GetInterfaceFromGlobal", E_OUTOFMEMORY); }, WBEM_E_FAILED,
       "((pIWbemService == NULL) || (pIWbemContext == NULL))"},
      {"class", [] { sim::wbem::FailCall(L"GetObject", WBEM_E_ACCESS_DENIED, 0, 1, L"Sulan_NetService"); },
       WBEM_E_ACCESS_DENIED, "GetObject -> L_CLASS_SULAN_CORESERVICE"},
      {"GetWendixWarnings not declared", [] {}, WBEM_E_NOT_FOUND, "GetMethod -> L_METHOD_GETALLWARNINGS",
       L"  uint32 GetPartitionsForPort([in] string szDeviceID,\n"
       L"      [out, EmbeddedInstance(\"Sulan_Partition\")] object Partitions[]);\n"},
      {"core-service instance", [] { sim::faults::Fail("GetInterfaceFromGlobal", E_OUTOFMEMORY, 2); }, WBEM_E_FAILED,
       "(pSulanService == NULL)"},
      {"its path", [] { sim::wbem::FailPropertyRead(L"__PATH", WBEM_E_FAILED); }, WBEM_E_FAILED,
       "GetPropertyAsString -> pSulanService, L_SULAN_PATH"},
      {"GetWendixWarnings",
       [] { sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE, 0, 1, L"GetWendixWarnings"); },
       WBEM_E_PROVIDER_FAILURE, "ExecMethod -> bstrObjectPath, L_METHOD_GETALLWARNINGS"},
      {"status code of GetWendixWarnings",
       [] { sim::wbem::FailCall(L"ExecMethod", WBEM_S_TIMEDOUT, 0, 1, L"GetWendixWarnings"); }, WBEM_S_TIMEDOUT,
       "ExecMethod -> bstrObjectPath, L_METHOD_GETALLWARNINGS"},
      {"ReturnValue", [] { sim::wbem::FailPropertyRead(L"ReturnValue", WBEM_E_NOT_FOUND); }, WBEM_E_NOT_FOUND,
       "GetWarnings() - GetPropertyAsLong -> pAdapter_OutParams, L_METHOD_RETURN"},
      {"WarningMessages", [] { sim::wbem::FailPropertyRead(L"WarningMessages", WBEM_E_NOT_FOUND); }, WBEM_E_NOT_FOUND,
       "GetPropertyWarningMessages -> pAdapter_OutParams, WarningMessages"},
  };
  for (const Case& c : cases) {
    Reconnect(c.sMethods);
    c.arm();
    std::vector<WarningMessage> vWarnings;
    EXPECT_EQ(m_pAccesor->GetWarnings(3, vWarnings), c.hRes) << c.pszWhat;
    EXPECT_TRUE(Logged(c.pszLine)) << c.pszWhat << ": " << c.pszLine;
    EXPECT_TRUE(vWarnings.empty()) << c.pszWhat;
    sim::faults::Clear();
    EXPECT_THAT(LaterCallsMask(), testing::AnyOf(kAllData, kNeverNarrowed)) << c.pszWhat;
  }
}

}  // namespace
