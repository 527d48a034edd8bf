// The operating state of an adapter as the provider's core service reports it.
#include <atlbase.h>
#include <comutil.h>

#include "accesor.h"
#include "qordebug.h"
#include "qorwmiutils.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_state.cpp";
const wchar_t kNetServiceClass[] = L"Sulan_NetService";

// Both state methods take the adapter's NetCfgInstanceId and answer State; the caller's
// variable is written only once the method has run.
HRESULT RunStateMethod(CAccesor& cAccesor, const wchar_t* pszMethod, const std::wstring& wsAdapter, UINT* puState) {
  CAccesorCall cCall(cAccesor);
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); FAILED(hRes)) return hRes;

  ATL::CComPtr<IWbemClassObject> pClass;
  HRESULT hRes = cCall.Service()->GetObject(_bstr_t(kNetServiceClass), 0, nullptr, &pClass, nullptr);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetObject -> L_CLASS_SULAN_CORESERVICE");
    return hRes;
  }
  if (!pClass) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetObject -> L_CLASS_SULAN_CORESERVICE -> NULL");
    return WBEM_E_FAILED;
  }

  ATL::CComPtr<IWbemClassObject> pInParams;
  ATL::CComPtr<IWbemClassObject> pOutDefinition;
  hRes = pClass->GetMethod(pszMethod, 0, &pInParams, &pOutDefinition);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetMethod -> %s", pszMethod);
    return hRes;
  }
  pOutDefinition.Release();

  ATL::CComPtr<IWbemClassObject> pSulanService;
  pSulanService.Attach(cAccesor.GetNetService());
  if (!pSulanService) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(pSulanService == NULL)");
    return WBEM_E_FAILED;
  }
  _bstr_t bstrServicePath;
  bool bIsNull = false;
  hRes = CQorWMI::GetPropertyAsString(pSulanService, L"__PATH", bstrServicePath, &bIsNull);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyAsString -> pSulanService, L_SULAN_PATH");
    return hRes;
  }

  // A refused argument shows in the provider's answer, so the call goes on.
  if (pInParams) {
    ATL::CComVariant vAdapter(wsAdapter.c_str());
    pInParams->Put(L"Adapter", 0, &vAdapter, 0);
  }

  ATL::CComPtr<IWbemClassObject> pOutParams;
  ATL::CComPtr<IWbemCallResult> pCallResult;
  hRes = cCall.Service()->ExecMethod(bstrServicePath, _bstr_t(pszMethod), 0, cCall.Context(), pInParams, &pOutParams,
                                   &pCallResult);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"ExecMethod -> pSulanService, %s", pszMethod);
    return hRes;
  }

  LONG lState = static_cast<LONG>(0xFFFFFFFF);
  *puState = static_cast<UINT>(lState);
  hRes = CQorWMI::GetPropertyAsLong(pOutParams, L"State", lState, &bIsNull);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyAsLong -> pOutParams, State");
    return hRes;
  }
  *puState = static_cast<UINT>(lState);
  return S_OK;
}

}  // namespace

HRESULT CAccesor::GetAdapterState(const std::wstring& wsNetCfgInstanceID, UINT* puState) {
  CQorFunctionTrace cTrace(L"CAccesor::GetAdapterState");
  return RunStateMethod(*this, L"GetAdapterState", wsNetCfgInstanceID, puState);
}

HRESULT CAccesor::GetAdapterStateBitmask(const std::wstring& wsNetCfgInstanceID, UINT* puState) {
  CQorFunctionTrace cTrace(L"CAccesor::GetAdapterStateBitmask");
  return RunStateMethod(*this, L"GetAdapterStateBitmask", wsNetCfgInstanceID, puState);
}
