// Context values: the partial-data masks, the client set stamped into every call, and an
// operation's narrowing that is undone however the operation ends.
#include <sim/wbem.h>

#include "accesor.h"
#include "accesor_fixture.h"

namespace {

using datest::AccesorTest;
using datest::CallContextText;
using datest::ContextText;

const wchar_t* const kNames[] = {L"GET_EXT_CLIENT_REQUEST", L"GET_EXTENSIONS", L"GET_EXT_KEYS_ONLY",
                                 L"Sulan_PartialData", L"ClientSetId"};

std::vector<std::wstring> Values(IWbemContext* pContext) {
  std::vector<std::wstring> vValues;
  for (const wchar_t* pszName : kNames) vValues.push_back(ContextText(pContext, pszName));
  return vValues;
}

class ContextValues : public AccesorTest {
 protected:
  void SetUp() override {
    AccesorTest::SetUp();
    ASSERT_EQ(m_pContext.CoCreateInstance(CLSID_WbemContext, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  }

  CAccesor m_cAccesor{L"127.0.0.1"};
  ATL::CComPtr<IWbemContext> m_pContext;
};

TEST_F(ContextValues, EachMaskSetsItsValues) {
  struct Case {
    DWORD dwMask;
    DWORD dwClientSetId;
    std::vector<std::wstring> vValues;  // in the order of kNames
    const char* pszLine;
  } cases[] = {
      {0xFFFFFFFF, 0, {L"FALSE", L"FALSE", L"FALSE", L"-1", L"absent"}, " Unset Partial Retrieval!!"},
      {0x80, 0, {L"TRUE", L"TRUE", L"TRUE", L"absent", L"absent"}, "Keys only!!"},
      {0x81, 0, {L"TRUE", L"TRUE", L"TRUE", L"absent", L"absent"}, "Keys only!!"},
      {256, 7, {L"TRUE", L"TRUE", L"absent", L"256", L"7"}, "Else Partial Retrieval!!"},
      {72, 0, {L"TRUE", L"TRUE", L"absent", L"72", L"absent"}, "Setting for partial data!!"},
  };
  for (const Case& c : cases) {
    ATL::CComPtr<IWbemContext> pContext;
    ASSERT_EQ(pContext.CoCreateInstance(CLSID_WbemContext, nullptr, CLSCTX_INPROC_SERVER), S_OK);
    EXPECT_EQ(m_cAccesor.ChangeContext(pContext, c.dwMask, c.dwClientSetId), S_OK) << c.dwMask;
    EXPECT_EQ(Values(pContext), c.vValues) << c.dwMask;
    EXPECT_TRUE(Logged(c.pszLine)) << c.dwMask;
  }
  EXPECT_THAT(Log(), testing::Contains("ENTRY:  CAccesor::ChangeContext"));
  EXPECT_EQ(m_cAccesor.ChangeContext(nullptr, 256, 7), S_OK) << "a null context changes nothing";
}

// Only the mask for all data clears both kinds of narrowing.
TEST_F(ContextValues, NarrowingsAccumulateUntilAllData) {
  m_cAccesor.ChangeContext(m_pContext, 0x80, 0);
  m_cAccesor.ChangeContext(m_pContext, 256, 0);
  EXPECT_EQ(Values(m_pContext), (std::vector<std::wstring>{L"TRUE", L"TRUE", L"TRUE", L"256", L"absent"}));
  m_cAccesor.ChangeContext(m_pContext, 0xFFFFFFFF, 0);
  m_cAccesor.ChangeContext(m_pContext, 64, 5);
  m_cAccesor.ChangeContext(m_pContext, 0x80, 0);
  EXPECT_EQ(Values(m_pContext), (std::vector<std::wstring>{L"TRUE", L"TRUE", L"TRUE", L"64", L"5"}))
      << "client set 0 leaves the one set before";
  m_cAccesor.ChangeContext(m_pContext, 0xFFFFFFFF, 0);
  EXPECT_EQ(Values(m_pContext), (std::vector<std::wstring>{L"FALSE", L"FALSE", L"FALSE", L"-1", L"5"}));
}

class ContextOfCalls : public AccesorTest {
 protected:
  void SetUp() override {
    AccesorTest::SetUp();
    InstallNetService();
    ASSERT_EQ(m_cAccesor.InitAccesor(), S_OK);
  }
  void TearDown() override {
    m_cAccesor.UninitAccesor();
    AccesorTest::TearDown();
  }

  // An operation as the data-access layer writes them: it narrows the context for its
  // query and leaves early when the query fails.
  HRESULT NarrowedQuery(DWORD dwMask) {
    CAccesorCall cCall(m_cAccesor);
    if (HRESULT hRes = cCall.Check(L"test", __LINE__); hRes != S_OK) return hRes;
    CPartialDataScope cNarrowed(m_cAccesor, cCall.Context(), dwMask, 0);
    ATL::CComPtr<IEnumWbemClassObject> pEnumerator;
    HRESULT hRes = cCall.Service()->ExecQuery(ATL::CComBSTR(L"WQL"), ATL::CComBSTR(L"SELECT * FROM Sulan_NetService"),
                                              0, cCall.Context(), &pEnumerator);
    if (FAILED(hRes)) return hRes;
    ATL::CComPtr<IWbemClassObject> pObject;
    ULONG uReturned = 0;
    return pEnumerator->Next(WBEM_INFINITE, 1, &pObject, &uReturned);
  }

  CAccesor m_cAccesor{L"127.0.0.1"};
};

TEST_F(ContextOfCalls, EveryCallCarriesTheOpenClientSet) {
  EXPECT_EQ(CurrentContext(m_cAccesor, L"ClientSetId"), L"0") << "outside a transaction";
  ASSERT_EQ(m_cAccesor.BeginApply(), S_OK);
  EXPECT_EQ(NarrowedQuery(1), S_OK);
  EXPECT_EQ(CallContextText(sim::wbem::Calls(L"ExecQuery").at(0), L"ClientSetId"), L"7");
  bool bReboot = false;
  ASSERT_EQ(m_cAccesor.ApplyDone(&bReboot), S_OK);
  EXPECT_EQ(CurrentContext(m_cAccesor, L"ClientSetId"), L"0");
}

TEST_F(ContextOfCalls, ANarrowedOperationLeavesAllDataBehindOnEveryWayOut) {
  struct Case {
    const char* pszWhat;
    DWORD dwMask;
    bool bQueryFails;
    HRESULT hRes;
  } cases[] = {
      {"success", 256, false, S_OK},
      {"the query fails", 256, true, WBEM_E_PROVIDER_FAILURE},
      {"keys only, the query fails", 0x80, true, WBEM_E_PROVIDER_FAILURE},
  };
  for (const Case& c : cases) {
    sim::wbem::ClearJournal();
    if (c.bQueryFails) sim::wbem::FailCall(L"ExecQuery", WBEM_E_PROVIDER_FAILURE);
    EXPECT_EQ(NarrowedQuery(c.dwMask), c.hRes) << c.pszWhat;
    std::vector<sim::wbem::Call> vQueries = sim::wbem::Calls(L"ExecQuery");
    ASSERT_EQ(vQueries.size(), 1u) << c.pszWhat;
    EXPECT_EQ(CallContextText(vQueries[0], L"GET_EXT_CLIENT_REQUEST"), L"TRUE") << c.pszWhat;
    ATL::CComPtr<IWbemContext> pContext;
    pContext.Attach(m_cAccesor.GetContext());
    EXPECT_EQ(Values(pContext), (std::vector<std::wstring>{L"FALSE", L"FALSE", L"FALSE", L"-1", L"0"})) << c.pszWhat;
  }
}

}  // namespace
