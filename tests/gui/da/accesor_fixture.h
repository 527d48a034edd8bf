#pragma once
// A provider for the connection's tests: the core service Sulan_NetService in a
// namespace of the repository, whose BeginApply hands out client-set handles from 7 on
// and whose Apply answers a FollowupAction the test chooses. The calls and their
// context values are read from the WMI stand-in's journal.
#include <sim/com.h>
#include <sim/wbem.h>

#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>

#include "accesor.h"
#include "da_fixture.h"
#include "wbem/provider.h"
#include "wbem/repository.h"

namespace datest {

namespace wb = winplat::wbem;

// How BeginApply's ClientSetHandle is declared: as the provider declares it, or as a text.
enum class HandleType { Number, Text };

inline std::wstring NetServiceMof(const std::wstring& sNamespace, HandleType eHandle = HandleType::Number,
                                  bool bWithInstance = true) {
  std::wstring sEscaped;
  for (wchar_t ch : sNamespace) sEscaped += ch == L'\\' ? L"\\\\" : std::wstring(1, ch);
  std::wstring sMof = L"#pragma namespace(\"\\\\\\\\.\\\\" + sEscaped + L"\")\n";
  sMof += L"class Sulan_NetService\n{\n  [key] string Name;\n";
  sMof += eHandle == HandleType::Number ? L"  uint32 BeginApply([out] sint32 ClientSetHandle);\n"
                                        : L"  uint32 BeginApply([out] string ClientSetHandle);\n";
  sMof += L"  uint32 Apply([in] sint32 ClientSetHandle, [out] uint32 FollowupAction);\n};\n";
  if (bWithInstance) sMof += L"instance of Sulan_NetService { Name = \"BramoxQOR2\"; };\n";
  return sMof;
}

// Hooks run under the repository's lock, so the fields need no lock of their own.
class NetServiceProvider : public wb::Provider {
 public:
  HRESULT ExecMethod(wb::Namespace& ns, const wb::CallContext& call, const wb::ObjectPath& target,
                     const wb::MethodDef& method, const wb::Object* in, wb::ObjectPtr& out) override {
    if (method.name == L"BeginApply") {
      wb::Value* pHandle = out->Find(L"ClientSetHandle");
      long long nHandle = m_nNextHandle++;
      *pHandle = pHandle->type == CIM_STRING ? wb::Value::Text(std::to_wstring(nHandle))
                                             : wb::Value::Int(CIM_SINT32, nHandle);
      return WBEM_S_NO_ERROR;
    }
    if (method.name == L"Apply") {
      *out->Find(L"FollowupAction") =
          m_nFollowupAction ? wb::Value::Int(CIM_UINT32, *m_nFollowupAction) : wb::Value::Null(CIM_UINT32);
      return WBEM_S_NO_ERROR;
    }
    return Provider::ExecMethod(ns, call, target, method, in, out);
  }

  long long m_nNextHandle = 7;
  std::optional<long long> m_nFollowupAction = 0;  // none: a null answer
};

// A context value as text: "absent", TRUE or FALSE, or the number.
inline std::wstring ContextText(IWbemContext* pContext, const wchar_t* pszName) {
  ATL::CComVariant vValue;
  if (FAILED(pContext->GetValue(pszName, 0, &vValue))) return L"absent";
  if (vValue.vt == VT_BOOL) {
    if (vValue.boolVal == VARIANT_TRUE) return L"TRUE";
    return vValue.boolVal == VARIANT_FALSE ? L"FALSE" : L"bad VT_BOOL";
  }
  if (vValue.vt == VT_I4) return std::to_wstring(vValue.lVal);
  return L"type " + std::to_wstring(vValue.vt);
}

// The same as the provider saw it in a call of the journal.
inline std::wstring CallContextText(const sim::wbem::Call& cCall, const wchar_t* pszName) {
  const sim::wbem::Value* pValue = cCall.Context(pszName);
  if (!pValue) return L"absent";
  return pValue->null ? L"NULL" : pValue->Text();
}

class AccesorTest : public DataAccessTest {
 protected:
  void TearDown() override {
    // Each CAccesor configures the data-access log; the next test starts it afresh.
    gAccesorDebug.~CQorDebug();
    new (&gAccesorDebug) CQorDebug();
    DataAccessTest::TearDown();
  }

  void InstallNetService(const std::wstring& sNamespace = kProviderNamespace, HandleType eHandle = HandleType::Number,
                         bool bWithInstance = true) {
    LoadMof(NetServiceMof(sNamespace, eHandle, bWithInstance).c_str());
    std::lock_guard cGuard(wb::RepositoryLock());
    wb::FindNamespace(sNamespace)->SetProvider(m_pProvider);
  }

  static std::vector<sim::wbem::Call> MethodCalls(const wchar_t* pszMethod) {
    return sim::wbem::Calls(L"ExecMethod", pszMethod);
  }

  // What the connection's context holds now, fetched as an operation would.
  static std::wstring CurrentContext(CAccesor& cAccesor, const wchar_t* pszName) {
    ATL::CComPtr<IWbemContext> pContext;
    pContext.Attach(cAccesor.GetContext());
    return pContext ? ContextText(pContext, pszName) : L"no context";
  }

  std::shared_ptr<NetServiceProvider> m_pProvider = std::make_shared<NetServiceProvider>();
};

// A connection made once the test's machine is in place, ended with the test.
class ConnectionTest : public AccesorTest {
 protected:
  void TearDown() override {
    Disconnect();
    AccesorTest::TearDown();
  }

  // The journal starts after the connection. A failed connection is a fatal failure, so
  // that one made in SetUp skips the test's body.
  CAccesor& Connect() {
    m_pAccesor = std::make_unique<CAccesor>(L"127.0.0.1");
    [this] { ASSERT_EQ(m_pAccesor->InitAccesor(), S_OK); }();
    sim::wbem::ClearJournal();
    return *m_pAccesor;
  }

  void Disconnect() {
    if (m_pAccesor) m_pAccesor->UninitAccesor();
    m_pAccesor.reset();
  }

  std::unique_ptr<CAccesor> m_pAccesor;
};

}  // namespace datest
