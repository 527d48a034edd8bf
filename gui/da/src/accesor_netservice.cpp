#include "accesor_netservice.h"

#include "qordebug.h"
#include "qorwmiutils.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_netservice.cpp";

const wchar_t kCoreServiceClass[] = L"Sulan_NetService";

}  // namespace

HRESULT GetNetServiceInParameters(IWbemServices* pIWbemService, const CQorNetServiceMethod& cMethod,
                                  ATL::CComPtr<IWbemClassObject>& pInParameters) {
  ATL::CComPtr<IWbemClassObject> pClass;
  HRESULT hRes = pIWbemService->GetObject(ATL::CComBSTR(kCoreServiceClass), 0, nullptr, &pClass, nullptr);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetObject -> L_CLASS_SULAN_CORESERVICE");
    return hRes;
  }
  if (!pClass) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetObject -> L_CLASS_SULAN_CORESERVICE -> NULL");
    return WBEM_E_FAILED;
  }
  hRes = pClass->GetMethod(cMethod.pszName, 0, &pInParameters, nullptr);
  if (hRes != S_OK) gTAVODebug.Error(kSourceFile, __LINE__, L"%s", cMethod.pszGetMethodLine);
  return hRes;
}

HRESULT GetNetServicePath(CAccesor& cAccesor, _bstr_t& bstrObjectPath) {
  ATL::CComPtr<IWbemClassObject> pSulanService;
  pSulanService.Attach(cAccesor.GetNetService());
  if (!pSulanService) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(pSulanService == NULL)");
    return WBEM_E_FAILED;
  }
  bool bIsNull = false;
  HRESULT hRes = CQorWMI::GetPropertyAsString(pSulanService, L"__PATH", bstrObjectPath, &bIsNull);
  if (hRes != S_OK) gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyAsString -> pSulanService, L_SULAN_PATH");
  return hRes;
}

HRESULT ExecNetServiceMethod(const CAccesorCall& cCall, const CQorNetServiceMethod& cMethod,
                             const _bstr_t& bstrObjectPath, IWbemClassObject* pInParameters,
                             ATL::CComPtr<IWbemClassObject>& pOutParameters) {
  HRESULT hRes = cCall.Service()->ExecMethod(bstrObjectPath, ATL::CComBSTR(cMethod.pszName), 0, cCall.Context(),
                                             pInParameters, &pOutParameters, nullptr);
  if (hRes != S_OK) gTAVODebug.Error(kSourceFile, __LINE__, L"%s", cMethod.pszExecMethodLine);
  return hRes;
}
