#include "adaptermethod.h"

#include <comutil.h>

#include "accesor.h"
#include "querysupport.h"
#include "qordebug.h"

namespace adaptermethod {
namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\adaptermethod.cpp";
const wchar_t kAdapterClass[] = L"Sulan_PhysicalEthernetAdapter";

HRESULT FetchInParams(IWbemServices* pIWbemService, IWbemContext* pIWbemContext, const Method& cMethod,
                      LONG lInValue, ATL::CComPtr<IWbemClassObject>& pInParams) {
  ATL::CComPtr<IWbemClassObject> pClass;
  HRESULT hRes = pIWbemService->GetObject(_bstr_t(kAdapterClass), 0, pIWbemContext, &pClass, nullptr);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetObject -> L_CLASS_SULAN_ETHERNETADAPTER");
    return hRes;
  }
  if (!pClass) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetObject -> L_CLASS_SULAN_ETHERNETADAPTER -> NULL");
    return WBEM_E_FAILED;
  }
  hRes = pClass->GetMethod(cMethod.pszName, 0, &pInParams, nullptr);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetMethod -> %s", cMethod.pszLogName);
    return hRes;
  }
  if (!cMethod.pszInName) return hRes;
  if (!pInParams) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Put -> %s", cMethod.pszInLogName);
    return WBEM_E_FAILED;
  }
  ATL::CComVariant vValue(lInValue, VT_I4);
  hRes = pInParams->Put(cMethod.pszInName, 0, &vValue, 0);
  if (FAILED(hRes)) gTAVODebug.Error(kSourceFile, __LINE__, L"Put -> %s", cMethod.pszInLogName);
  return hRes;
}

}  // namespace

HRESULT Exec(CAccesor& cAccesor, const std::wstring& wsAdapterID, const Method& cMethod, LONG lInValue,
             ATL::CComPtr<IWbemClassObject>& pOutParams) {
  if (wsAdapterID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(wsAdapterID.empty())");
    return E_FAIL;
  }
  CAccesorCall cCall(cAccesor);
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); FAILED(hRes)) return hRes;

  ATL::CComPtr<IWbemClassObject> pInParams;
  if (cMethod.bWithInParams) {
    HRESULT hRes = FetchInParams(cCall.Service(), cCall.Context(), cMethod, lInValue, pInParams);
    if (FAILED(hRes)) return hRes;
  }

  pOutParams.Release();
  HRESULT hRes = cCall.Service()->ExecMethod(_bstr_t(wsAdapterID.c_str()), _bstr_t(cMethod.pszName), 0, cCall.Context(),
                                           pInParams, &pOutParams, nullptr);
  if (FAILED(hRes)) gTAVODebug.Error(kSourceFile, __LINE__, L"ExecMethod -> wsAdapterID, %s", cMethod.pszLogName);
  return hRes;
}

HRESULT ReadReturnValue(IWbemClassObject* pOutParams) {
  LONG lIgnored = 0;
  return querysupport::Long(pOutParams, L"ReturnValue", lIgnored,
                            {kSourceFile, __LINE__, L"GetPropertyAsLong -> pAdapter_OutParams, L_METHOD_RETURN"});
}

}  // namespace adaptermethod
