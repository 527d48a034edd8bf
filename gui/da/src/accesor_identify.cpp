// Starting and stopping the identification light of an adapter.
#include "accesor.h"
#include "providermethod.h"
#include "qordebug.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_identify.cpp";

const providermethod::Method kIdentifyAdapter{
    .pszName = L"IdentifyAdapter",
    .pClass = &providermethod::kEthernetAdapter,
    .pszGetMethodLine = L"GetMethod -> L_METHOD_ETHERNETADAPTER_IDENTIFY",
    .pszExecMethodLine = L"ExecMethod -> wsAdapterID, L_METHOD_ETHERNETADAPTER_IDENTIFY",
    .eFailing = providermethod::Failing::kErrorsOnly,
};

HRESULT PutDuration(IWbemClassObject* pInParams, UINT nSeconds) {
  HRESULT hRes = WBEM_E_FAILED;
  if (pInParams) {
    ATL::CComVariant vSeconds(static_cast<LONG>(nSeconds), VT_I4);
    hRes = pInParams->Put(L"nSeconds", 0, &vSeconds, 0);
  }
  if (FAILED(hRes)) gTAVODebug.Error(kSourceFile, __LINE__, L"Put -> L_PARAM_ETHERNETADAPTER_IDENTIFY_TIME");
  return hRes;
}

}  // namespace

HRESULT CAccesor::IdentifyAdapter(const std::wstring& wsAdapterID, UINT nSeconds) {
  CQorFunctionTrace cTrace(L"CAccesor::IdentifyAdapter");
  ATL::CComPtr<IWbemClassObject> pOutParams;
  HRESULT hRes = providermethod::ExecOnAdapter(
      *this, wsAdapterID, kIdentifyAdapter, pOutParams,
      [nSeconds](IWbemClassObject* pInParams) { return PutDuration(pInParams, nSeconds); });
  if (FAILED(hRes)) return hRes;
  // The provider's own answer does not decide: the dialog only needs the call to have run.
  hRes = providermethod::ReadReturnValue(pOutParams);
  return FAILED(hRes) ? hRes : S_OK;
}
