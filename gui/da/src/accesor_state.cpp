// The operating state of an adapter as the provider's core service reports it.
#include "accesor.h"
#include "providermethod.h"
#include "qordebug.h"
#include "qorwmiutils.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_state.cpp";

const providermethod::Method kGetAdapterState{
    .pszName = L"GetAdapterState",
    .pClass = &providermethod::kCoreService,
    .pszGetMethodLine = L"GetMethod -> GetAdapterState",
    .pszExecMethodLine = L"ExecMethod -> pSulanService, GetAdapterState",
    .eFailing = providermethod::Failing::kErrorsOnly,
    .bWithOutDefinitionAndCallResult = true,
};

const providermethod::Method kGetAdapterStateBitmask{
    .pszName = L"GetAdapterStateBitmask",
    .pClass = &providermethod::kCoreService,
    .pszGetMethodLine = L"GetMethod -> GetAdapterStateBitmask",
    .pszExecMethodLine = L"ExecMethod -> pSulanService, GetAdapterStateBitmask",
    .eFailing = providermethod::Failing::kErrorsOnly,
    .bWithOutDefinitionAndCallResult = true,
};

// Both state methods take the adapter's NetCfgInstanceId and answer State; the caller's
// variable is written only once the method has run.
HRESULT RunStateMethod(CAccesor& cAccesor, const providermethod::Method& cMethod, const std::wstring& wsAdapter,
                       UINT* puState) {
  CAccesorCall cCall(cAccesor);
  ATL::CComPtr<IWbemClassObject> pOutParams;
  HRESULT hRes = providermethod::ExecOnCoreService(cAccesor, cCall, cMethod, pOutParams,
                                                   providermethod::TextInParameter(L"Adapter", wsAdapter));
  if (FAILED(hRes)) return hRes;

  LONG lState = static_cast<LONG>(0xFFFFFFFF);
  *puState = static_cast<UINT>(lState);
  bool bIsNull = false;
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
  return RunStateMethod(*this, kGetAdapterState, wsNetCfgInstanceID, puState);
}

HRESULT CAccesor::GetAdapterStateBitmask(const std::wstring& wsNetCfgInstanceID, UINT* puState) {
  CQorFunctionTrace cTrace(L"CAccesor::GetAdapterStateBitmask");
  return RunStateMethod(*this, kGetAdapterStateBitmask, wsNetCfgInstanceID, puState);
}
