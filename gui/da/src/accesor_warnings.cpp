#include "accesor.h"

#include "providermethod.h"
#include "qordebug.h"
#include "qorwmiutils.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_warnings.cpp";

const providermethod::Method kGetWendixWarnings{
    .pszName = L"GetWendixWarnings",
    .pClass = &providermethod::kCoreService,
    .pszGetMethodLine = L"GetMethod -> L_METHOD_GETALLWARNINGS",
    .pszExecMethodLine = L"ExecMethod -> bstrObjectPath, L_METHOD_GETALLWARNINGS",
    .eFailing = providermethod::Failing::kAnyOtherThanOK,
};

}  // namespace

HRESULT CAccesor::GetWarnings(DWORD dwMask, std::vector<WarningMessage>& vWarnings) {
  CQorFunctionTrace trace(L"CAccesor::GetWarnings");
  CAccesorCall cCall(*this);
  HRESULT hRes = cCall.Check(kSourceFile, __LINE__);
  if (hRes != S_OK) return hRes;
  // The mask narrows this call alone: the scope gives the connection all data back.
  CPartialDataScope cPartialData(*this, cCall.Context(), dwMask, 0);

  ATL::CComPtr<IWbemClassObject> pOutParams;
  hRes = providermethod::ExecOnCoreService(*this, cCall, kGetWendixWarnings, pOutParams);
  if (hRes != S_OK) return hRes;

  LONG lReturnValue = 0;
  bool bIsNull = false;
  hRes = CQorWMI::GetPropertyAsLong(pOutParams, L"ReturnValue", lReturnValue, &bIsNull);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__,
                     L"GetWarnings() - GetPropertyAsLong -> pAdapter_OutParams, L_METHOD_RETURN");
    return hRes;
  }
  if (lReturnValue != 0) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetWarnings() -> unable to retrieve warnings");
    return S_OK;
  }
  hRes = CQorWMI::GetPropertyWarningMessages(pOutParams, L"WarningMessages", vWarnings);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyWarningMessages -> pAdapter_OutParams, WarningMessages");
    return hRes;
  }
  return S_OK;
}
