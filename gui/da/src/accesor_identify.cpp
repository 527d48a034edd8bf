// Starting and stopping the identification light of an adapter.
#include "accesor.h"
#include "adaptermethod.h"
#include "qordebug.h"

namespace {

const adaptermethod::Method kIdentifyAdapter{L"IdentifyAdapter", L"L_METHOD_ETHERNETADAPTER_IDENTIFY", true,
                                             L"nSeconds", L"L_PARAM_ETHERNETADAPTER_IDENTIFY_TIME"};

}  // namespace

HRESULT CAccesor::IdentifyAdapter(const std::wstring& wsAdapterID, UINT nSeconds) {
  CQorFunctionTrace cTrace(L"CAccesor::IdentifyAdapter");
  ATL::CComPtr<IWbemClassObject> pOutParams;
  HRESULT hRes = adaptermethod::Exec(*this, wsAdapterID, kIdentifyAdapter, static_cast<LONG>(nSeconds), pOutParams);
  if (FAILED(hRes)) return hRes;
  // The provider's own answer does not decide: the dialog only needs the call to have run.
  hRes = adaptermethod::ReadReturnValue(pOutParams);
  return FAILED(hRes) ? hRes : S_OK;
}
