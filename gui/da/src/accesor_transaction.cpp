#include "accesor.h"

#include "providermethod.h"
#include "qordebug.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_transaction.cpp";

const wchar_t kClientSetHandle[] = L"ClientSetHandle";

const providermethod::Method kBeginApply{
    .pszName = L"BeginApply",
    .pClass = &providermethod::kCoreService,
    .pszGetMethodLine = L"GetMethod -> L_METHOD_NET_APPLY_BEGIN",
    .pszExecMethodLine = L"ExecMethod -> bstrObjectPath, L_METHOD_NET_APPLY_BEGIN",
    .eFailing = providermethod::Failing::kAnyOtherThanOK,
    .bWithOutDefinitionAndCallResult = true,
};

const providermethod::Method kApply{
    .pszName = L"Apply",
    .pClass = &providermethod::kCoreService,
    .pszGetMethodLine = L"GetMethod -> L_METHOD_NET_APPLY_DONE",
    .pszExecMethodLine = L"ExecMethod -> bstrObjectPath L_METHOD_NET_APPLY_DONE",
    .eFailing = providermethod::Failing::kAnyOtherThanOK,
    .bWithOutDefinitionAndCallResult = true,
};

HRESULT ReadOutParameter(IWbemClassObject* pOutParams, const wchar_t* pszName, const wchar_t* pszFailureLine,
                         VARIANT* pvValue) {
  HRESULT hRes = pOutParams ? pOutParams->Get(pszName, 0, pvValue, nullptr, nullptr)
                             : static_cast<HRESULT>(WBEM_E_NOT_FOUND);
  if (hRes != S_OK) gTAVODebug.Error(kSourceFile, __LINE__, L"%s", pszFailureLine);
  return hRes;
}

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

HRESULT CAccesor::BeginApply() {
  HRESULT hRes = S_OK;
  CQorFunctionTrace trace(L"CAccesor::BeginApply", &hRes);
  CAccesorCall cCall(*this);
  ATL::CComPtr<IWbemClassObject> pOutParams;
  hRes = providermethod::ExecOnCoreService(*this, cCall, kBeginApply, pOutParams);
  if (hRes != S_OK) return hRes;
  ATL::CComVariant vHandle;
  hRes = ReadOutParameter(pOutParams, kClientSetHandle, L"Get -> L_PARAM_NET_CLIENTSETHANDLE", &vHandle);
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
  ATL::CComPtr<IWbemClassObject> pOutParams;
  // The handle goes into the in-parameter definition itself.
  HRESULT hRes = providermethod::ExecOnCoreService(
      *this, cCall, kApply, pOutParams, [this](IWbemClassObject* pInParams) {
        ATL::CComVariant vHandle(static_cast<int>(m_dwClientSetId));
        HRESULT hPut = pInParams ? pInParams->Put(kClientSetHandle, 0, &vHandle, 0) : static_cast<HRESULT>(WBEM_E_NOT_FOUND);
        if (hPut != S_OK) gTAVODebug.Error(kSourceFile, __LINE__, L"Put -> L_PARAM_NET_CLIENTSETHANDLE");
        return hPut;
      });
  if (hRes != S_OK) return hRes;
  ATL::CComVariant vFollowupAction;
  hRes = ReadOutParameter(pOutParams, L"FollowupAction", L"Get -> L_PARAM_NET_FOLLOWUPACTION", &vFollowupAction);
  if (hRes != S_OK) return hRes;
  m_dwClientSetId = 0;
  *pbReboot = AsksForRestart(vFollowupAction);
  hRes = SetClientSetId(cCall.Context(), 0);
  gTAVODebug.Print(L"Exit CAccesor::ApplyDone");
  return hRes;
}
