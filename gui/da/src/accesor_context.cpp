#include "accesor.h"

#include "qordebug.h"

namespace {

// The provider reads the names exactly as written, without leading underscores.
void SetFlag(IWbemContext* pContext, const wchar_t* pszName, bool bValue) {
  ATL::CComVariant vValue(bValue);
  pContext->SetValue(pszName, 0, &vValue);
}

void SetNumber(IWbemContext* pContext, const wchar_t* pszName, DWORD dwValue) {
  ATL::CComVariant vValue(static_cast<int>(dwValue));
  pContext->SetValue(pszName, 0, &vValue);
}

}  // namespace

IWbemContext* CAccesor::GetContext() {
  ATL::CComPtr<IWbemContext> pContext;
  pContext.Attach(
      static_cast<IWbemContext*>(FetchFromGlobal(m_dwContext, IID_IWbemContext, L"GetContext", L"m_dwContext")));
  if (!pContext) return nullptr;
  SetNumber(pContext, L"ClientSetId", m_dwClientSetId);
  return pContext.Detach();
}

HRESULT CAccesor::ChangeContext(IWbemContext* pContext, DWORD dwMask, DWORD dwClientSetId) {
  HRESULT hRes = S_OK;
  CQorFunctionTrace trace(L"CAccesor::ChangeContext", &hRes);
  if (!pContext) return hRes;
  if (dwMask == kPartialDataAll) {
    gTAVODebug.Print(L" Unset Partial Retrieval!!");
    SetFlag(pContext, L"GET_EXT_CLIENT_REQUEST", false);
    SetFlag(pContext, L"GET_EXTENSIONS", false);
    SetFlag(pContext, L"GET_EXT_KEYS_ONLY", false);
    SetNumber(pContext, L"Sulan_PartialData", kPartialDataAll);
  } else {
    gTAVODebug.Print(L"Setting for partial data!!");
    SetFlag(pContext, L"GET_EXT_CLIENT_REQUEST", true);
    SetFlag(pContext, L"GET_EXTENSIONS", true);
    if (dwMask & kPartialDataKeysOnly) {
      gTAVODebug.Print(L"Keys only!!");
      SetFlag(pContext, L"GET_EXT_KEYS_ONLY", true);
    } else {
      gTAVODebug.Print(L"Else Partial Retrieval!!");
      SetNumber(pContext, L"Sulan_PartialData", dwMask);
    }
  }
  if (dwClientSetId != 0) SetNumber(pContext, L"ClientSetId", dwClientSetId);
  return hRes;
}

CAccesorCall::CAccesorCall(CAccesor& cAccesor) {
  m_pService.Attach(cAccesor.GetWbemService());
  m_pContext.Attach(cAccesor.GetContext());
}

HRESULT CAccesorCall::Check(const wchar_t* pszSourceFile, int nLine) const {
  if (m_pService && m_pContext) return S_OK;
  gTAVODebug.Error(pszSourceFile, nLine, L"((pIWbemService == NULL) || (pIWbemContext == NULL))");
  return WBEM_E_FAILED;
}

CPartialDataScope::CPartialDataScope(CAccesor& cAccesor, IWbemContext* pContext, DWORD dwMask, DWORD dwClientSetId)
    : m_cAccesor(cAccesor), m_pContext(pContext) {
  m_cAccesor.ChangeContext(m_pContext, dwMask, dwClientSetId);
}

CPartialDataScope::~CPartialDataScope() { m_cAccesor.ChangeContext(m_pContext, CAccesor::kPartialDataAll, 0); }
