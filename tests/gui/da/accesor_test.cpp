// The provider connection: namespace and locale, privileges, the registrations in the
// Global Interface Table and their revocation, copies, and threads with their own
// connection.
#include "accesor.h"

#include <sim/com.h>
#include <sim/faults.h>
#include <sim/registry.h>
#include <sim/system.h>

#include <optional>
#include <thread>

#include "accesor_fixture.h"

namespace {

using datest::AccesorTest;
using datest::Narrow;

const wchar_t kProductKey[] = L"HKLM\\SOFTWARE\\BRAMOX\\NETWORK_SERVICES\\QOR2";
const wchar_t kProvidersKey[] = L"HKLM\\SOFTWARE\\BRAMOX\\NETWORK_SERVICES\\QOR2\\WMI\\Providers";
const wchar_t kModuleKey[] = L"HKLM\\SOFTWARE\\BRAMOX\\NETWORK_SERVICES\\TAVO";

const char kRevokeLines[][64] = {
    "RevokeNetService -> ((0 == m_dwNetService) || (m_pGIT == NULL))",
    "RevokeWbemContext -> ((0 == m_dwContext) || (m_pGIT == NULL))",
    "RevokeWbemService -> ((0 == m_dwService) || (m_pGIT == NULL))",
};

class Connection : public AccesorTest {
 protected:
  // The one ConnectServer call of the test: its namespace text and locale.
  static sim::wbem::Call TheConnection() {
    std::vector<sim::wbem::Call> vCalls = sim::wbem::Calls(L"ConnectServer");
    EXPECT_EQ(vCalls.size(), 1u);
    return vCalls.empty() ? sim::wbem::Call{} : vCalls.front();
  }
};

TEST_F(Connection, ConnectsToTheProvidersNamespaceAndRegistersItsInterfaces) {
  InstallNetService();
  auto* pAccesor = new CAccesor(L"127.0.0.1");
  ASSERT_EQ(pAccesor->InitAccesor(), S_OK);
  sim::wbem::Call cConnect = TheConnection();
  EXPECT_EQ(cConnect.target, L"\\\\127.0.0.1\\ROOT\\BramoxQOR2");
  EXPECT_EQ(cConnect.locale, L"") << "no LCID and no forced language: no locale";
  EXPECT_EQ(sim::wbem::Calls(L"CreateInstanceEnum").at(0).target, L"Sulan_NetService");
  for (const sim::com::BlanketCall& cBlanket : sim::com::ProxyBlankets()) {
    EXPECT_EQ(cBlanket.authnSvc, static_cast<DWORD>(RPC_C_AUTHN_WINNT));
    EXPECT_EQ(cBlanket.authzSvc, static_cast<DWORD>(RPC_C_AUTHZ_NONE));
    EXPECT_FALSE(cBlanket.principal);
    EXPECT_EQ(cBlanket.authnLevel, static_cast<DWORD>(RPC_C_AUTHN_LEVEL_CALL));
    EXPECT_EQ(cBlanket.impLevel, static_cast<DWORD>(RPC_C_IMP_LEVEL_IMPERSONATE));
    EXPECT_FALSE(cBlanket.authInfo);
    EXPECT_EQ(cBlanket.capabilities, static_cast<DWORD>(EOAC_NONE));
  }
  EXPECT_EQ(sim::com::ProxyBlankets().size(), 2u) << "the new service, and its fetch to find the core service";
  EXPECT_TRUE(sim::system::PrivilegeEnabled(L"SeShutdownPrivilege").value_or(false))
      << "the token's privileges are enabled";

  ATL::CComPtr<IWbemServices> pService;
  pService.Attach(pAccesor->GetWbemService());
  EXPECT_TRUE(pService);
  EXPECT_EQ(sim::com::ProxyBlankets().size(), 3u) << "each fetch sets the blanket on its proxy";
  ATL::CComPtr<IWbemClassObject> pNetService;
  pNetService.Attach(pAccesor->GetNetService());
  ASSERT_TRUE(pNetService);
  ATL::CComVariant vName;
  EXPECT_EQ(pNetService->Get(L"Name", 0, &vName, nullptr, nullptr), S_OK);
  EXPECT_STREQ(vName.bstrVal, L"BramoxQOR2");
  pService.Release();
  pNetService.Release();

  EXPECT_EQ(pAccesor->UninitAccesor(), S_OK);
  delete pAccesor;
  EXPECT_EQ(sim::com::LiveObjects(), 0u) << "the revocations released what the table held";
  EXPECT_THAT(Log(), testing::IsSupersetOf({"Enter InitAccesor", "Enter CreateNetServices", "Exit CreateNetServices",
                                           "Create Context - Exit InitAccesor", "Exit InitAccesor",
                                           "Enter UninitAccesor", "Exit UninitAccesor", "~CAccesor"}));
  EXPECT_EQ(CountLogged("Revoke"), 0u);
}

TEST_F(Connection, TheLocaleComesFromTheForcedLanguageOrTheLcidValue) {
  struct Case {
    const char* pszWhat;
    std::optional<DWORD> dwForcedLanguage;
    std::optional<std::wstring> sLcid;
    const wchar_t* pszLocale;
    HRESULT hRes;
  } cases[] = {
      {"neither", {}, {}, L"", S_OK},
      {"forced German", 1031, {}, L"MS_407", S_OK},
      {"the forced language wins", 1031, L"409", L"MS_407", S_OK},
      {"LCID", {}, L"40C", L"MS_40C", S_OK},
      {"an empty LCID, which the locator refuses", {}, L"", L"MS_", WBEM_E_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    RestartWorld();
    InstallNetService();
    if (c.dwForcedLanguage) sim::registry::SetDword(kModuleKey, L"ForcedLanguage", *c.dwForcedLanguage);
    if (c.sLcid) sim::registry::SetString(kProductKey, L"LCID", *c.sLcid);
    CAccesor cAccesor(L"127.0.0.1");
    EXPECT_EQ(cAccesor.InitAccesor(), c.hRes) << c.pszWhat;
    EXPECT_EQ(TheConnection().locale, c.pszLocale) << c.pszWhat;
    if (*c.pszLocale) {
      EXPECT_TRUE(Logged(Narrow(c.pszLocale))) << c.pszWhat;
    }
    if (FAILED(c.hRes)) {
      EXPECT_TRUE(Logged("Could not connect to namespace.")) << c.pszWhat;
    }
    cAccesor.UninitAccesor();
  }
}

TEST_F(Connection, TheNamespaceFollowsTheRegistry) {
  struct Case {
    const char* pszWhat;
    bool bProvidersKey;
    const wchar_t* pszValue;
    const wchar_t* pszNamespace;  // where the provider is, relative to ROOT
  } cases[] = {
      {"a custom namespace", true, L"Custom", L"Custom"},
      {"no Providers key", false, nullptr, L"BramoxQOR2"},
      {"a Providers key without the value", true, nullptr, L"BramoxQOR2"},
  };
  for (const Case& c : cases) {
    RestartWorld();
    InstallNetService(std::wstring(L"ROOT\\") + c.pszNamespace);
    if (c.bProvidersKey) sim::registry::CreateKey(kProvidersKey);
    if (c.pszValue) sim::registry::SetString(kProvidersKey, L"Namespace", c.pszValue);
    CAccesor cAccesor(L"127.0.0.1");
    EXPECT_EQ(cAccesor.InitAccesor(), S_OK) << c.pszWhat;
    EXPECT_EQ(TheConnection().target, std::wstring(L"\\\\127.0.0.1\\ROOT\\") + c.pszNamespace) << c.pszWhat;
    cAccesor.UninitAccesor();
  }
}

TEST_F(Connection, AFailedConnectionLeavesNothingRegistered) {
  struct Case {
    const char* pszWhat;
    void (*arm)();
    HRESULT hRes;
    const char* pszLine;
  } cases[] = {
      {"process token", [] { sim::faults::Fail("OpenProcessToken", ERROR_ACCESS_DENIED); }, WBEM_E_ACCESS_DENIED,
       nullptr},
      {"privilege list", [] { sim::faults::Fail("GetTokenInformation", ERROR_ACCESS_DENIED, 1); },
       WBEM_E_ACCESS_DENIED, nullptr},
      {"memory for the list", [] { sim::faults::Fail("LocalAlloc", ERROR_NOT_ENOUGH_MEMORY); }, WBEM_E_OUT_OF_MEMORY,
       nullptr},
      {"adjusting", [] { sim::faults::Fail("AdjustTokenPrivileges", ERROR_ACCESS_DENIED); }, WBEM_E_ACCESS_DENIED,
       nullptr},
      {"locator", [] { sim::faults::Fail("CoCreateInstance", REGDB_E_CLASSNOTREG); }, REGDB_E_CLASSNOTREG,
       "Failed to create IWbemLocator object."},
      {"ConnectServer", [] { sim::wbem::FailCall(L"ConnectServer", WBEM_E_ACCESS_DENIED); }, WBEM_E_ACCESS_DENIED,
       "Could not connect to namespace."},
      {"blanket", [] { sim::faults::Fail("CoSetProxyBlanket", E_ACCESSDENIED); }, E_ACCESSDENIED,
       "Could not set proxy blanket."},
      {"Global Interface Table", [] { sim::faults::Fail("CoCreateInstance", E_OUTOFMEMORY, 1); }, WBEM_E_FAILED,
       "MarshalWbemService -> CoCreateInstance -> CLSID_StdGlobalInterfaceTable"},
      {"registering the service", [] { sim::faults::Fail("RegisterInterfaceInGlobal", E_OUTOFMEMORY); },
       WBEM_E_FAILED, "GetWbemService -> ((0 == m_dwService) || (m_pGIT == NULL))"},
      {"fetching the service back", [] { sim::faults::Fail("GetInterfaceFromGlobal", E_OUTOFMEMORY); },
       WBEM_E_FAILED, "pIWbemService == NULL"},
      {"the fetched proxy's blanket", [] { sim::faults::Fail("CoSetProxyBlanket", E_ACCESSDENIED, 1); },
       WBEM_E_FAILED, "Unable to create net service"},
      {"enumerating the core service",
       [] { sim::wbem::FailCall(L"CreateInstanceEnum", WBEM_E_PROVIDER_FAILURE); }, WBEM_E_PROVIDER_FAILURE,
       "pIWbemService->CreateInstanceEnum failed"},
      {"context", [] { sim::faults::Fail("CoCreateInstance", E_OUTOFMEMORY, 2); }, E_OUTOFMEMORY, nullptr},
  };
  for (const Case& c : cases) {
    RestartWorld();
    InstallNetService();
    c.arm();
    auto* pAccesor = new CAccesor(L"127.0.0.1");
    EXPECT_EQ(pAccesor->InitAccesor(), c.hRes) << c.pszWhat;
    if (c.pszLine) {
      EXPECT_GT(CountLogged(c.pszLine), 0u) << c.pszWhat << ": " << c.pszLine;
    }
    EXPECT_TRUE(Logged("Exit InitAccesor")) << c.pszWhat;
    sim::faults::Clear();
    EXPECT_EQ(pAccesor->BeginApply(), WBEM_E_FAILED) << c.pszWhat;
    delete pAccesor;
    EXPECT_EQ(sim::com::LiveObjects(), 0u) << c.pszWhat << ": a registration was left behind";
  }
}

// Registrations that fail after the service was found still report success; the
// operations that need what is missing fail.
TEST_F(Connection, AMissingCoreServiceOrContextShowsInTheOperations) {
  struct Case {
    const char* pszWhat;
    bool bWithInstance;
    int nFailedRegistration;  // -1: none
    const char* pszLine;
  } cases[] = {
      {"no core-service instance", false, -1, "GetNetService -> ((0 == m_dwNetService) || (m_pGIT == NULL))"},
      {"the core service not registered", true, 1,
       "GetNetService -> ((0 == m_dwNetService) || (m_pGIT == NULL))"},
      {"the context not registered", true, 2, "((pIWbemService == NULL) || (pIWbemContext == NULL))"},
  };
  for (const Case& c : cases) {
    RestartWorld();
    InstallNetService(datest::kProviderNamespace, datest::HandleType::Number, c.bWithInstance);
    if (c.nFailedRegistration >= 0) sim::faults::Fail("RegisterInterfaceInGlobal", E_OUTOFMEMORY, c.nFailedRegistration);
    CAccesor cAccesor(L"127.0.0.1");
    EXPECT_EQ(cAccesor.InitAccesor(), S_OK) << c.pszWhat;
    EXPECT_EQ(cAccesor.BeginApply(), WBEM_E_FAILED) << c.pszWhat;
    EXPECT_TRUE(Logged(c.pszLine)) << c.pszWhat;
    EXPECT_TRUE(MethodCalls(L"BeginApply").empty()) << c.pszWhat;
    cAccesor.UninitAccesor();
  }
}

TEST_F(Connection, UninitAccesorWithoutRegistrationsWritesALinePerCookie) {
  InstallNetService();
  CAccesor cFailed(L"127.0.0.1");
  sim::wbem::FailCall(L"ConnectServer", WBEM_E_ACCESS_DENIED);
  ASSERT_NE(cFailed.InitAccesor(), S_OK);
  EXPECT_EQ(cFailed.UninitAccesor(), S_OK);
  for (const char* pszLine : kRevokeLines) EXPECT_EQ(CountLogged(pszLine), 1u) << pszLine;

  CAccesor cAccesor(L"127.0.0.1");
  ASSERT_EQ(cAccesor.InitAccesor(), S_OK);
  EXPECT_EQ(cAccesor.UninitAccesor(), S_OK);
  for (const char* pszLine : kRevokeLines) EXPECT_EQ(CountLogged(pszLine), 1u) << "the first Uninit: " << pszLine;
  EXPECT_EQ(cAccesor.UninitAccesor(), S_OK) << "a second UninitAccesor";
  for (const char* pszLine : kRevokeLines) EXPECT_EQ(CountLogged(pszLine), 2u) << "the second Uninit: " << pszLine;
  EXPECT_EQ(cAccesor.InitAccesor(), S_OK) << "the object connects again";
  EXPECT_EQ(cAccesor.UninitAccesor(), S_OK);
}

TEST_F(Connection, ACopySharesTheRegistrationsAndTheClientSet) {
  InstallNetService();
  CAccesor cSource(L"127.0.0.1");
  ASSERT_EQ(cSource.InitAccesor(), S_OK);
  ASSERT_EQ(cSource.BeginApply(), S_OK);
  {
    CAccesor cCopy(cSource);
    bool bReboot = true;
    EXPECT_EQ(cCopy.ApplyDone(&bReboot), S_OK) << "the copy closes the source's transaction";
    EXPECT_EQ(MethodCalls(L"Apply").at(0).In(L"ClientSetHandle")->Number(), 7);
    EXPECT_EQ(cCopy.UninitAccesor(), S_OK);
  }
  EXPECT_EQ(cSource.BeginApply(), WBEM_E_FAILED) << "the copy's UninitAccesor ended the source's registrations";
  EXPECT_TRUE(Logged("GetWbemService -> GetInterfaceFromGlobal failed (0x80070057)"));
  EXPECT_EQ(cSource.UninitAccesor(), S_OK);
}

TEST_F(Connection, EachConstructionRestartsTheDataAccessLog) {
  InstallProduct(1);
  const std::wstring sLog = qortest::InInstalledDir(L"Gui_Accesor.txt");
  {
    CAccesor cAccesor(L"127.0.0.1");
  }
  ASSERT_TRUE(sim::files::Exists(sLog));
  sim::files::WriteBytes(sLog, "left from before\r\n");
  CAccesor cAccesor(L"127.0.0.1");
  EXPECT_EQ(sim::files::ReadBytes(sLog), "") << "created or truncated, and never written";
}

// Every thread that talks to the provider builds its own connection; interfaces reach
// another apartment only through the Global Interface Table.
TEST_F(Connection, AnotherThreadUsesItsOwnConnection) {
  InstallNetService();
  CAccesor cMain(L"127.0.0.1");
  ASSERT_EQ(cMain.InitAccesor(), S_OK);
  ASSERT_EQ(cMain.BeginApply(), S_OK);
  ATL::CComPtr<IWbemServices> pMainService;
  pMainService.Attach(cMain.GetWbemService());
  ASSERT_TRUE(pMainService);

  DWORD dwWorkerThread = 0;
  HRESULT hWrongThread = S_OK;
  HRESULT hCopyBegin = E_FAIL;
  std::thread cWorker([&] {
    datest::ComThread cCom(COINIT_APARTMENTTHREADED);
    ASSERT_EQ(cCom.result, S_OK);
    dwWorkerThread = GetCurrentThreadId();
    hWrongThread = sim::com::CheckApartment(pMainService);
    auto* pAccesor = new CAccesor(L"127.0.0.1");
    ASSERT_EQ(pAccesor->InitAccesor(), S_OK);
    ASSERT_EQ(pAccesor->BeginApply(), S_OK);
    bool bReboot = true;
    EXPECT_EQ(pAccesor->ApplyDone(&bReboot), S_OK);
    EXPECT_EQ(pAccesor->UninitAccesor(), S_OK);
    delete pAccesor;
    // A copy of the main thread's connection fetches its interfaces for this apartment.
    CAccesor cCopy(cMain);
    hCopyBegin = cCopy.BeginApply();
  });
  cWorker.join();
  EXPECT_EQ(hWrongThread, RPC_E_WRONG_THREAD) << "a pointer of the main thread's apartment";
  EXPECT_EQ(hCopyBegin, S_OK);
  pMainService.Release();

  std::vector<sim::wbem::Call> vBegins = MethodCalls(L"BeginApply");
  ASSERT_EQ(vBegins.size(), 3u);
  EXPECT_EQ(vBegins[1].threadId, dwWorkerThread);
  EXPECT_EQ(datest::CallContextText(vBegins[1], L"ClientSetId"), L"0")
      << "the worker's connection has a client set of its own";
  std::vector<sim::wbem::Call> vApplies = MethodCalls(L"Apply");
  ASSERT_EQ(vApplies.size(), 1u);
  EXPECT_EQ(vApplies[0].In(L"ClientSetHandle")->Number(), 8);
  EXPECT_EQ(CurrentContext(cMain, L"ClientSetId"), L"7") << "the main thread's transaction is still open";
  EXPECT_EQ(cMain.UninitAccesor(), S_OK);
}

}  // namespace
