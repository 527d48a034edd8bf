// The core service's state of an adapter: GetAdapterState and GetAdapterStateBitmask.
#include "adapter_queries_fixture.h"

namespace {

using datest::AdapterQueriesTest;
namespace wb = winplat::wbem;

constexpr wchar_t kGuid[] = L"{05DCD7D6-11C4-4846-A431-7645DD1A5ABD}";
constexpr UINT kPreset = 0xFFFFFFFF;

using StateQuery = HRESULT (CAccesor::*)(const std::wstring&, UINT*);

struct StateMethod {
  const wchar_t* pszMethod;
  StateQuery pfnQuery;
};
const StateMethod kMethods[] = {
    {L"GetAdapterState", &CAccesor::GetAdapterState},
    {L"GetAdapterStateBitmask", &CAccesor::GetAdapterStateBitmask},
};

class AdapterState : public AdapterQueriesTest {};

TEST_F(AdapterState, BothMethodsRunOnTheCoreServiceWithTheGuidAndGiveStateUnchanged) {
  const struct {
    const char* pszWhat;
    wb::Value vState;
    UINT uExpected;
  } kCases[] = {
      {"recovery mode", wb::Value::Int(CIM_UINT32, 3), 3},
      {"all three bits", wb::Value::Int(CIM_UINT32, 7), 7},
      {"no answer", wb::Value::Null(CIM_UINT32), 0xFFFFFFFF},
  };
  for (const StateMethod& cMethod : kMethods) {
    for (const auto& c : kCases) {
      Answer(cMethod.pszMethod, {{L"State", c.vState}});
      sim::wbem::ClearJournal();
      UINT uState = 12345;
      EXPECT_EQ((m_pAccesor.get()->*cMethod.pfnQuery)(kGuid, &uState), S_OK) << c.pszWhat;
      EXPECT_EQ(uState, c.uExpected) << c.pszWhat;
      auto vCalls = MethodCalls(cMethod.pszMethod);
      ASSERT_EQ(vCalls.size(), 1u) << c.pszWhat;
      EXPECT_EQ(vCalls[0].target, L"\\\\WIN-HOST\\ROOT\\BramoxQOR2:Sulan_NetService.Name=\"BramoxQOR2\"");
      ASSERT_NE(vCalls[0].In(L"Adapter"), nullptr);
      EXPECT_EQ(vCalls[0].In(L"Adapter")->Text(), kGuid);
    }
  }
}

TEST_F(AdapterState, AnEmptyIdentifierGoesToTheProviderUnchanged) {
  Answer(L"GetAdapterState", {{L"State", wb::Value::Int(CIM_UINT32, 1)}});
  UINT uState = kPreset;
  EXPECT_EQ(m_pAccesor->GetAdapterState(L"", &uState), S_OK);
  EXPECT_EQ(uState, 1u);
  ASSERT_EQ(MethodCalls(L"GetAdapterState").size(), 1u);
  EXPECT_EQ(MethodCalls(L"GetAdapterState")[0].In(L"Adapter")->Text(), L"");
}

// Before the method has run the caller's preset stays; after it, a failed read leaves
// every bit set.
TEST_F(AdapterState, FailuresReturnTheFailingCallsCode) {
  const struct {
    const char* pszWhat;
    void (*pfnArm)();
    HRESULT hExpected;
    UINT uExpected;
    const char* pszLine;
  } kCases[] = {
      {"class fetch", [] { sim::wbem::FailCall(L"GetObject", WBEM_E_ACCESS_DENIED); }, WBEM_E_ACCESS_DENIED, 77,
       "GetObject -> L_CLASS_SULAN_CORESERVICE"},
      {"status code of the class fetch, which is no failure", [] { sim::wbem::FailCall(L"GetObject", WBEM_S_FALSE); },
       WBEM_E_FAILED, 77, "GetObject -> L_CLASS_SULAN_CORESERVICE -> NULL"},
      {"method", [] { sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE); }, WBEM_E_PROVIDER_FAILURE, 77,
       "ExecMethod -> pSulanService, GetAdapterState"},
      {"State read", [] { sim::wbem::FailPropertyRead(L"State", WBEM_E_NOT_FOUND); }, WBEM_E_NOT_FOUND, kPreset,
       "GetPropertyAsLong -> pOutParams, State"},
      {"service path read", [] { sim::wbem::FailPropertyRead(L"__PATH", WBEM_E_FAILED); }, WBEM_E_FAILED, 77,
       "GetPropertyAsString -> pSulanService, L_SULAN_PATH"},
  };
  Answer(L"GetAdapterState", {{L"State", wb::Value::Int(CIM_UINT32, 3)}});
  for (const auto& c : kCases) {
    c.pfnArm();
    UINT uState = 77;
    EXPECT_EQ(m_pAccesor->GetAdapterState(kGuid, &uState), c.hExpected) << c.pszWhat;
    EXPECT_EQ(uState, c.uExpected) << c.pszWhat;
    EXPECT_TRUE(Logged(c.pszLine)) << c.pszWhat;
  }
}

TEST_F(AdapterState, WithoutTheCoreServiceOrAConnectionTheStateIsUntouched) {
  ASSERT_TRUE(sim::wbem::DeleteInstance(datest::kProviderNamespace, L"Sulan_NetService.Name=\"BramoxQOR2\""));
  CAccesor cWithoutService(L"127.0.0.1");
  ASSERT_EQ(cWithoutService.InitAccesor(), S_OK);
  UINT uState = kPreset;
  EXPECT_EQ(cWithoutService.GetAdapterStateBitmask(kGuid, &uState), WBEM_E_FAILED);
  EXPECT_EQ(uState, kPreset);
  EXPECT_TRUE(Logged("(pSulanService == NULL)"));
  cWithoutService.UninitAccesor();

  CAccesor cUnconnected(L"127.0.0.1");
  EXPECT_EQ(cUnconnected.GetAdapterState(kGuid, &uState), WBEM_E_FAILED);
  EXPECT_EQ(uState, kPreset);
  EXPECT_TRUE(Logged("((pIWbemService == NULL) || (pIWbemContext == NULL))"));
  EXPECT_TRUE(MethodCalls(L"GetAdapterStateBitmask").empty());
}

}  // namespace
