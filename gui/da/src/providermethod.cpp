#include "providermethod.h"

#include "accesor.h"
#include "qordebug.h"
#include "querysupport.h"
#include "qorwmiutils.h"

namespace providermethod {

const Class kCoreService{L"Sulan_NetService", L"GetObject -> L_CLASS_SULAN_CORESERVICE", false};
const Class kEthernetAdapter{L"Sulan_PhysicalEthernetAdapter", L"GetObject -> L_CLASS_SULAN_ETHERNETADAPTER", true};

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\providermethod.cpp";

bool Failed(Failing eFailing, HRESULT hRes) {
  return eFailing == Failing::kAnyOtherThanOK ? hRes != S_OK : FAILED(hRes);
}
bool Failed(const Method& cMethod, HRESULT hRes) { return Failed(cMethod.eFailing, hRes); }

void LogGetObject(const Class& cClass, bool bNullClass) {
  if (!cClass.pszGetObjectLine)
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetObject -> %s", cClass.pszName);
  else if (bNullClass)
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s -> NULL", cClass.pszGetObjectLine);
  else
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", cClass.pszGetObjectLine);
}

HRESULT GetInParameters(const CAccesorCall& cCall, const Method& cMethod,
                        ATL::CComPtr<IWbemClassObject>& pInParameters) {
  const Class& cClass = *cMethod.pClass;
  ATL::CComPtr<IWbemClassObject> pClass;
  HRESULT hRes = cCall.Service()->GetObject(_bstr_t(cClass.pszName), 0,
                                            cClass.bFetchWithContext ? cCall.Context() : nullptr, &pClass, nullptr);
  if (Failed(cMethod, hRes)) {
    LogGetObject(cClass, false);
    return hRes;
  }
  if (cMethod.pszClassFetchedLine) gTAVODebug.Print(L"%s", cMethod.pszClassFetchedLine);
  if (!pClass) {
    LogGetObject(cClass, true);
    return WBEM_E_FAILED;
  }
  ATL::CComPtr<IWbemClassObject> pOutDefinition;
  hRes = pClass->GetMethod(cMethod.pszName, 0, &pInParameters,
                           cMethod.bWithOutDefinitionAndCallResult ? &pOutDefinition : nullptr);
  const bool bMissing = !Failed(cMethod, hRes) && !pInParameters && cMethod.bNeedsDefinition;
  if (Failed(cMethod, hRes) || bMissing) {
    if (cMethod.pszGetMethodLine)
      gTAVODebug.Error(kSourceFile, __LINE__, L"%s", cMethod.pszGetMethodLine);
    else
      gTAVODebug.Error(kSourceFile, __LINE__, L"GetMethod -> %s, %s", cClass.pszName, cMethod.pszName);
    return bMissing ? static_cast<HRESULT>(WBEM_E_FAILED) : hRes;
  }
  if (cMethod.pszDefinitionReadLine) gTAVODebug.Print(L"%s", cMethod.pszDefinitionReadLine);
  return hRes;
}

// The target is asked for only once the in-parameters are in place.
HRESULT Exec(const CAccesorCall& cCall, const Method& cMethod, const InParameters& fnInParameters,
             const std::function<HRESULT(_bstr_t&)>& fnTarget, ATL::CComPtr<IWbemClassObject>& pOutParams) {
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); Failed(cMethod, hRes)) return hRes;

  ATL::CComPtr<IWbemClassObject> pInParameters;
  if (cMethod.pClass) {
    if (HRESULT hRes = GetInParameters(cCall, cMethod, pInParameters); Failed(cMethod, hRes)) return hRes;
  }
  if (fnInParameters) {
    if (HRESULT hRes = fnInParameters(pInParameters); Failed(cMethod, hRes)) return hRes;
  }
  _bstr_t bstrObjectPath;
  if (HRESULT hRes = fnTarget(bstrObjectPath); Failed(cMethod, hRes)) return hRes;

  pOutParams.Release();
  ATL::CComPtr<IWbemCallResult> pCallResult;
  HRESULT hRes = cCall.Service()->ExecMethod(bstrObjectPath, _bstr_t(cMethod.pszName), 0, cCall.Context(),
                                             pInParameters, &pOutParams,
                                             cMethod.bWithOutDefinitionAndCallResult ? &pCallResult : nullptr);
  if (!Failed(cMethod, hRes)) return hRes;
  if (cMethod.pszExecMethodLine)
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", cMethod.pszExecMethodLine);
  else
    gTAVODebug.Error(kSourceFile, __LINE__, L"ExecMethod -> %s, %s",
                     bstrObjectPath.length() ? static_cast<const wchar_t*>(bstrObjectPath) : L"", cMethod.pszName);
  return cMethod.bFailedExecEnds ? hRes : S_OK;
}

}  // namespace

InParameters TextInParameter(const wchar_t* pszName, const std::wstring& wsValue) {
  return [pszName, wsValue](IWbemClassObject* pInParameters) {
    if (pInParameters) {
      ATL::CComVariant vValue(wsValue.c_str());
      pInParameters->Put(pszName, 0, &vValue, 0);
    }
    return S_OK;
  };
}

HRESULT PutInParameter(IWbemClassObject* pInParameters, const wchar_t* pszName, VARIANT& vValue,
                       const wchar_t* pszFailureLine, Failing eFailing) {
  HRESULT hRes = pInParameters->Put(pszName, 0, &vValue, 0);
  if (!Failed(eFailing, hRes)) return S_OK;
  if (pszFailureLine)
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", pszFailureLine);
  else
    gTAVODebug.Error(kSourceFile, __LINE__, L"Put -> %s", pszName);
  return hRes;
}

HRESULT GetCoreServicePath(CAccesor& cAccesor, const Method& cMethod, _bstr_t& bstrObjectPath) {
  ATL::CComPtr<IWbemClassObject> pSulanService;
  pSulanService.Attach(cAccesor.GetNetService());
  if (!pSulanService) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(pSulanService == NULL)");
    return WBEM_E_FAILED;
  }
  bool bIsNull = false;
  HRESULT hRes = CQorWMI::GetPropertyAsString(pSulanService, L"__PATH", bstrObjectPath, &bIsNull);
  if (Failed(cMethod, hRes)) gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyAsString -> pSulanService, L_SULAN_PATH");
  return hRes;
}

HRESULT ExecOnCoreService(CAccesor& cAccesor, const CAccesorCall& cCall, const Method& cMethod,
                          ATL::CComPtr<IWbemClassObject>& pOutParams, const InParameters& fnInParameters) {
  return Exec(
      cCall, cMethod, fnInParameters,
      [&](_bstr_t& bstrObjectPath) { return GetCoreServicePath(cAccesor, cMethod, bstrObjectPath); }, pOutParams);
}

HRESULT ExecOnObject(const CAccesorCall& cCall, const Method& cMethod, const _bstr_t& bstrObjectPath,
                     ATL::CComPtr<IWbemClassObject>& pOutParams, const InParameters& fnInParameters) {
  return Exec(
      cCall, cMethod, fnInParameters,
      [&](_bstr_t& bstrTarget) {
        bstrTarget = bstrObjectPath;
        return S_OK;
      },
      pOutParams);
}

HRESULT ExecOnAdapter(CAccesor& cAccesor, const std::wstring& wsAdapterID, const Method& cMethod,
                      ATL::CComPtr<IWbemClassObject>& pOutParams, const InParameters& fnInParameters) {
  if (wsAdapterID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(wsAdapterID.empty())");
    return E_FAIL;
  }
  CAccesorCall cCall(cAccesor);
  return ExecOnObject(cCall, cMethod, _bstr_t(wsAdapterID.c_str()), pOutParams, fnInParameters);
}

HRESULT ExecValidation(const CAccesorCall& cCall, const Validation& cValidation, const std::wstring& wsTarget,
                       std::vector<WarningMessage>& vWarnings, const InParameters& fnInParameters) {
  ATL::CComPtr<IWbemClassObject> pOutParams;
  HRESULT hRes = ExecOnObject(cCall, cValidation.cMethod, _bstr_t(wsTarget.c_str()), pOutParams, fnInParameters);
  if (Failed(cValidation.cMethod, hRes)) return hRes;
  if (!pOutParams && cValidation.bNeedsOutParams) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Outparam of method is NULL");
    return WBEM_E_FAILED;
  }
  hRes = CQorWMI::GetPropertyWarningMessages(pOutParams, L"WarningMessages", vWarnings);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", cValidation.pszReadFailureLine);
    return hRes;
  }
  return cValidation.bReturnsReaderResult ? hRes : S_OK;
}

HRESULT ReadReturnValue(IWbemClassObject* pOutParams) {
  LONG lIgnored = 0;
  return querysupport::Long(pOutParams, L"ReturnValue", lIgnored,
                            {kSourceFile, __LINE__, L"GetPropertyAsLong -> pAdapter_OutParams, L_METHOD_RETURN"});
}

}  // namespace providermethod
