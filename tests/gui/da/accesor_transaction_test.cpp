// The apply transaction: BeginApply and ApplyDone against the provider's core service,
// the restart answer, and each failure of the calls they make.
#include <sim/faults.h>
#include <sim/wbem.h>

#include <functional>
#include <memory>
#include <optional>

#include "accesor.h"
#include "accesor_fixture.h"
#include "provider_classes.h"

namespace {

using datest::CallContextText;

const wchar_t kCorePath[] = L"\\\\WIN-HOST\\ROOT\\BramoxQOR2:Sulan_NetService.Name=\"BramoxQOR2\"";

// The core service's class as a provider might declare it wrongly.
std::wstring CoreServiceClass(const wchar_t* pszMethods) {
  return datest::InProviderNamespace(std::wstring(L"class Sulan_NetService\n{\n  [key] string Name;\n") + pszMethods +
                                     L"};\n");
}

class Transaction : public datest::ConnectionTest {
 protected:
  void Connect(datest::HandleType eHandle = datest::HandleType::Number) {
    InstallNetService(datest::kProviderNamespace, eHandle);
    ConnectionTest::Connect();
  }
};

TEST_F(Transaction, BeginApplyThenApplyDoneAsksForARestart) {
  Connect();
  m_pProvider->m_nFollowupAction = 2;
  ASSERT_EQ(m_pAccesor->BeginApply(), S_OK);
  EXPECT_EQ(CurrentContext(*m_pAccesor, L"ClientSetId"), L"7");
  bool bReboot = false;
  ASSERT_EQ(m_pAccesor->ApplyDone(&bReboot), S_OK);
  EXPECT_TRUE(bReboot);
  EXPECT_EQ(CurrentContext(*m_pAccesor, L"ClientSetId"), L"0") << "the transaction is closed";

  std::vector<sim::wbem::Call> vBegins = MethodCalls(L"BeginApply");
  ASSERT_EQ(vBegins.size(), 1u);
  EXPECT_EQ(vBegins[0].target, kCorePath) << "the core service's own path";
  EXPECT_EQ(CallContextText(vBegins[0], L"ClientSetId"), L"0") << "BeginApply runs outside the new set";
  EXPECT_EQ(vBegins[0].flags, 0);
  std::vector<sim::wbem::Call> vApplies = MethodCalls(L"Apply");
  ASSERT_EQ(vApplies.size(), 1u);
  EXPECT_EQ(vApplies[0].target, kCorePath);
  ASSERT_TRUE(vApplies[0].In(L"ClientSetHandle"));
  EXPECT_EQ(vApplies[0].In(L"ClientSetHandle")->Number(), 7);
  EXPECT_EQ(CallContextText(vApplies[0], L"ClientSetId"), L"7");
  EXPECT_THAT(Log(), testing::IsSupersetOf({"ENTRY:  CAccesor::BeginApply", "Enter CAccesor::ApplyDone",
                                           "Exit CAccesor::ApplyDone"}));
}

TEST_F(Transaction, TheRestartAnswerIsTheFollowupAction) {
  Connect();
  struct Case {
    std::optional<long long> nFollowupAction;
    bool bReboot;
  } cases[] = {{0, false}, {2, true}, {std::nullopt, false}, {0x80000000, true}};
  for (const Case& c : cases) {
    m_pProvider->m_nFollowupAction = c.nFollowupAction;
    ASSERT_EQ(m_pAccesor->BeginApply(), S_OK);
    bool bReboot = !c.bReboot;
    EXPECT_EQ(m_pAccesor->ApplyDone(&bReboot), S_OK);
    EXPECT_EQ(bReboot, c.bReboot) << c.nFollowupAction.value_or(-1);
  }
}

TEST_F(Transaction, ApplyDoneWithoutATransactionSendsHandleZero) {
  Connect();
  m_pProvider->m_nFollowupAction = 2;
  bool bReboot = false;
  EXPECT_EQ(m_pAccesor->ApplyDone(&bReboot), S_OK);
  EXPECT_TRUE(bReboot);
  EXPECT_EQ(MethodCalls(L"Apply").at(0).In(L"ClientSetHandle")->Number(), 0);
}

TEST_F(Transaction, ASecondBeginApplyReplacesTheHandle) {
  Connect();
  ASSERT_EQ(m_pAccesor->BeginApply(), S_OK);
  ASSERT_EQ(m_pAccesor->BeginApply(), S_OK);
  std::vector<sim::wbem::Call> vBegins = MethodCalls(L"BeginApply");
  ASSERT_EQ(vBegins.size(), 2u);
  EXPECT_EQ(CallContextText(vBegins[1], L"ClientSetId"), L"7") << "the provider sees the first set";
  EXPECT_EQ(CurrentContext(*m_pAccesor, L"ClientSetId"), L"8");
}

// A handle of another type would leave the writes that follow outside any client set.
TEST_F(Transaction, AHandleThatIsNotANumberIsAFailure) {
  Connect(datest::HandleType::Text);
  EXPECT_EQ(m_pAccesor->BeginApply(), WBEM_E_FAILED);
  EXPECT_TRUE(Logged("BeginApply -> ClientSetHandle is of type 8, not VT_I4"));
  EXPECT_EQ(CurrentContext(*m_pAccesor, L"ClientSetId"), L"0");
}

TEST_F(Transaction, EachFailingStepKeepsTheTransactionAsItWas) {
  struct Case {
    const char* pszWhat;
    bool bApply;  // else BeginApply
    std::function<void()> arm;
    HRESULT hRes;
    const char* pszLine;
  } cases[] = {
      {"service fetch", false, [] { sim::faults::Fail("GetInterfaceFromGlobal", E_OUTOFMEMORY); }, WBEM_E_FAILED,
       "((pIWbemService == NULL) || (pIWbemContext == NULL))"},
      {"context fetch", true, [] { sim::faults::Fail("GetInterfaceFromGlobal", E_OUTOFMEMORY, 1); }, WBEM_E_FAILED,
       "((pIWbemService == NULL) || (pIWbemContext == NULL))"},
      {"class", false,
       [] { sim::wbem::FailCall(L"GetObject", WBEM_E_ACCESS_DENIED, 0, 1, L"Sulan_NetService"); },
       WBEM_E_ACCESS_DENIED, "GetObject -> L_CLASS_SULAN_CORESERVICE"},
      {"BeginApply not declared", false,
       [] { sim::wbem::LoadMofText(CoreServiceClass(L"  uint32 Apply([in] sint32 ClientSetHandle);\n")); },
       WBEM_E_NOT_FOUND, "GetMethod -> L_METHOD_NET_APPLY_BEGIN"},
      {"Apply not declared", true,
       [] { sim::wbem::LoadMofText(CoreServiceClass(L"  uint32 BeginApply([out] sint32 ClientSetHandle);\n")); },
       WBEM_E_NOT_FOUND, "GetMethod -> L_METHOD_NET_APPLY_DONE"},
      {"Apply without a handle to take", true,
       [] { sim::wbem::LoadMofText(CoreServiceClass(L"  uint32 Apply([out] uint32 FollowupAction);\n")); },
       WBEM_E_NOT_FOUND, "Put -> L_PARAM_NET_CLIENTSETHANDLE"},
      {"core-service instance", true, [] { sim::faults::Fail("GetInterfaceFromGlobal", E_OUTOFMEMORY, 2); },
       WBEM_E_FAILED, "(pSulanService == NULL)"},
      {"its path", false, [] { sim::wbem::FailPropertyRead(L"__PATH", WBEM_E_FAILED); }, WBEM_E_FAILED,
       "GetPropertyAsString -> pSulanService, L_SULAN_PATH"},
      {"BeginApply", false,
       [] { sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE, 0, 1, L"BeginApply"); },
       WBEM_E_PROVIDER_FAILURE, "ExecMethod -> bstrObjectPath, L_METHOD_NET_APPLY_BEGIN"},
      {"Apply with a status code", true,
       [] { sim::wbem::FailCall(L"ExecMethod", WBEM_S_TIMEDOUT, 0, 1, L"Apply"); }, WBEM_S_TIMEDOUT,
       "ExecMethod -> bstrObjectPath L_METHOD_NET_APPLY_DONE"},
      {"the handle", false, [] { sim::wbem::FailPropertyRead(L"ClientSetHandle", WBEM_E_NOT_FOUND); },
       WBEM_E_NOT_FOUND, "Get -> L_PARAM_NET_CLIENTSETHANDLE"},
      {"the follow-up action", true, [] { sim::wbem::FailPropertyRead(L"FollowupAction", WBEM_E_NOT_FOUND); },
       WBEM_E_NOT_FOUND, "Get -> L_PARAM_NET_FOLLOWUPACTION"},
  };
  for (const Case& c : cases) {
    Disconnect();
    RestartWorld();
    m_pProvider = std::make_shared<datest::NetServiceProvider>();
    m_pProvider->m_nFollowupAction = 2;
    Connect();
    // A transaction is open before each ApplyDone, none before each BeginApply.
    if (c.bApply) {
      ASSERT_EQ(m_pAccesor->BeginApply(), S_OK) << c.pszWhat;
    }
    const std::wstring sBefore = c.bApply ? L"7" : L"0";
    c.arm();
    bool bReboot = true;
    EXPECT_EQ(c.bApply ? m_pAccesor->ApplyDone(&bReboot) : m_pAccesor->BeginApply(), c.hRes) << c.pszWhat;
    EXPECT_TRUE(Logged(c.pszLine)) << c.pszWhat << ": " << c.pszLine;
    if (c.bApply) {
      EXPECT_FALSE(bReboot) << c.pszWhat;
    }
    sim::faults::Clear();
    EXPECT_EQ(CurrentContext(*m_pAccesor, L"ClientSetId"), sBefore) << c.pszWhat;
  }
}

}  // namespace
