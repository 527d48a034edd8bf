#include "accesor.h"

#include <comutil.h>

#include "qordebug.h"
#include "qorwmiutils.h"

// The texts of one method of the provider's core service and of its log lines.
struct CQorCoreServiceMethod {
  const wchar_t* pszName;
  const wchar_t* pszOutParameter;
  bool bSendsClientSet;
  const wchar_t* pszGetMethodLine;
  const wchar_t* pszExecMethodLine;
  const wchar_t* pszGetLine;
};

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_transaction.cpp";

const wchar_t kCoreServiceClass[] = L"Sulan_NetService";
const wchar_t kClientSetHandle[] = L"ClientSetHandle";

const CQorCoreServiceMethod kBeginApply = {
    L"BeginApply",
    kClientSetHandle,
    false,
    L"GetMethod -> L_METHOD_NET_APPLY_BEGIN",
    L"ExecMethod -> bstrObjectPath, L_METHOD_NET_APPLY_BEGIN",
    L"Get -> L_PARAM_NET_CLIENTSETHANDLE",
};

const CQorCoreServiceMethod kApply = {
    L"Apply",
    L"FollowupAction",
    true,
    L"GetMethod -> L_METHOD_NET_APPLY_DONE",
    L"ExecMethod -> bstrObjectPath L_METHOD_NET_APPLY_DONE",
    L"Get -> L_PARAM_NET_FOLLOWUPACTION",
};

HRESULT SetClientSetId(IWbemContext* pContext, LONG lClientSetId) {
  ATL::CComVariant vClientSetId(static_cast<int>(lClientSetId));
  return pContext->SetValue(L"ClientSetId", 0, &vClientSetId);
}

// The low 32 bits of the provider's answer, whatever integer type or text carries it; a
// null answer counts as 0.
bool AsksForRestart(const VARIANT& vFollowupAction) {
  ATL::CComVariant vNumber;
  if (FAILED(VariantChangeType(&vNumber, &vFollowupAction, 0, VT_I8))) return false;
  return static_cast<ULONG>(static_cast<ULONGLONG>(vNumber.llVal)) != 0;
}

}  // namespace

// Every check takes any result other than 0 as a failure, positive status codes
// included; what was obtained is released on every way out.
HRESULT CAccesor::CallCoreServiceMethod(const CQorCoreServiceMethod& cMethod, CAccesorCall& cCall, VARIANT* pvOut) {
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); hRes != S_OK) return hRes;

  ATL::CComPtr<IWbemClassObject> pClass;
  HRESULT hRes = cCall.Service()->GetObject(ATL::CComBSTR(kCoreServiceClass), 0, nullptr, &pClass, nullptr);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetObject -> L_CLASS_SULAN_CORESERVICE");
    return hRes;
  }
  if (!pClass) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetObject -> L_CLASS_SULAN_CORESERVICE -> NULL");
    return WBEM_E_FAILED;
  }

  ATL::CComPtr<IWbemClassObject> pInParameters;
  ATL::CComPtr<IWbemClassObject> pOutDefinition;
  hRes = pClass->GetMethod(cMethod.pszName, 0, &pInParameters, &pOutDefinition);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", cMethod.pszGetMethodLine);
    return hRes;
  }
  // The handle goes into the in-parameter definition itself; no instance is spawned.
  if (cMethod.bSendsClientSet) {
    ATL::CComVariant vHandle(static_cast<int>(m_dwClientSetId));
    hRes = pInParameters ? pInParameters->Put(kClientSetHandle, 0, &vHandle, 0) : WBEM_E_NOT_FOUND;
    if (hRes != S_OK) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"Put -> L_PARAM_NET_CLIENTSETHANDLE");
      return hRes;
    }
  }

  ATL::CComPtr<IWbemClassObject> pSulanService;
  pSulanService.Attach(GetNetService());
  if (!pSulanService) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(pSulanService == NULL)");
    return WBEM_E_FAILED;
  }
  _bstr_t bstrObjectPath;
  bool bIsNull = false;
  hRes = CQorWMI::GetPropertyAsString(pSulanService, L"__PATH", bstrObjectPath, &bIsNull);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyAsString -> pSulanService, L_SULAN_PATH");
    return hRes;
  }

  pOutDefinition.Release();
  ATL::CComPtr<IWbemClassObject> pOutParameters;
  ATL::CComPtr<IWbemCallResult> pCallResult;
  hRes = cCall.Service()->ExecMethod(bstrObjectPath, ATL::CComBSTR(cMethod.pszName), 0, cCall.Context(),
                                     pInParameters, &pOutParameters, &pCallResult);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", cMethod.pszExecMethodLine);
    return hRes;
  }
  hRes = pOutParameters ? pOutParameters->Get(cMethod.pszOutParameter, 0, pvOut, nullptr, nullptr) : WBEM_E_NOT_FOUND;
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", cMethod.pszGetLine);
    return hRes;
  }
  return S_OK;
}

HRESULT CAccesor::BeginApply() {
  HRESULT hRes = S_OK;
  CQorFunctionTrace trace(L"CAccesor::BeginApply", &hRes);
  CAccesorCall cCall(*this);
  ATL::CComVariant vHandle;
  hRes = CallCoreServiceMethod(kBeginApply, cCall, &vHandle);
  if (hRes != S_OK) return hRes;
  // Without a handle the writes that follow would not belong to any client set.
  if (vHandle.vt != VT_I4) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"BeginApply -> ClientSetHandle is of type %d, not VT_I4", vHandle.vt);
    hRes = WBEM_E_FAILED;
    return hRes;
  }
  m_dwClientSetId = static_cast<DWORD>(vHandle.lVal);
  hRes = SetClientSetId(cCall.Context(), vHandle.lVal);
  return hRes;
}

HRESULT CAccesor::ApplyDone(bool* pbReboot) {
  *pbReboot = false;
  gTAVODebug.Print(L"Enter CAccesor::ApplyDone");
  CAccesorCall cCall(*this);
  ATL::CComVariant vFollowupAction;
  HRESULT hRes = CallCoreServiceMethod(kApply, cCall, &vFollowupAction);
  if (hRes != S_OK) return hRes;
  m_dwClientSetId = 0;
  *pbReboot = AsksForRestart(vFollowupAction);
  hRes = SetClientSetId(cCall.Context(), 0);
  gTAVODebug.Print(L"Exit CAccesor::ApplyDone");
  return hRes;
}
