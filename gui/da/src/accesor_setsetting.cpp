// Writing a setting: its current value into the provider instance, stored back with
// PutInstance inside the caller's transaction; the baseline follows a stored value only.
#include <atlbase.h>

#include "accesor.h"
#include "accesor_settingvalues.h"
#include "qordebug.h"
#include "setting.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_setsetting.cpp";

// The number writer updates only; the text writers return at once and wait for the
// status. Both keep the amended qualifiers.
constexpr LONG kNumberPutFlags = static_cast<LONG>(WBEM_FLAG_UPDATE_ONLY) | WBEM_FLAG_USE_AMENDED_QUALIFIERS;
constexpr LONG kTextPutFlags = WBEM_FLAG_RETURN_IMMEDIATELY | WBEM_FLAG_USE_AMENDED_QUALIFIERS;

}  // namespace

HRESULT CAccesor::SetSetting(const std::wstring& wsSettingID, CSetting& rSetting) {
  CQorFunctionTrace trace(L"CAccesor::SetSetting");
  gTAVODebug.Print(L"CAccesor::SetSetting wsSettingID=%s", wsSettingID.c_str());
  if (wsSettingID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(wsSettingID.empty())");
    return E_FAIL;
  }
  CAccesorCall cCall(*this);
  if (HRESULT hCheck = cCall.Check(kSourceFile, __LINE__); hCheck != S_OK) return hCheck;
  IWbemServices* pIWbemService = cCall.Service();
  IWbemContext* pIWbemContext = cCall.Context();
  CComPtr<IWbemClassObject> pSettingInstance;
  HRESULT hRes = pIWbemService->GetObject(_bstr_t(wsSettingID.c_str()), 0, pIWbemContext, &pSettingInstance, nullptr);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetObject -> wsSettingID");
    return hRes;
  }

  bool bHasValue = false;
  const wchar_t* pszWriteFailure = L"SetPropertyAsString -> pSettingInstance, L_PROP_SETTING_CURRENT_VALUE";
  switch (rSetting.GetType()) {
    case SETTING_TYPE_STRING: {
      std::wstring wsCurrVal;
      if ((bHasValue = rSetting.GetCurrentVal(wsCurrVal))) {
        _bstr_t bstrName(L"CurrentValue");
        _bstr_t bstrValue(wsCurrVal.c_str());
        hRes = SetPropertyAsString(pSettingInstance, bstrName, bstrValue);
      }
      break;
    }
    case SETTING_TYPE_MULTISTRING: {
      std::vector<std::wstring> vCurrVals;
      if ((bHasValue = rSetting.GetCurrentVal(vCurrVals))) {
        _bstr_t bstrName(L"CurrentValues");
        hRes = SetPropertyAsString(pSettingInstance, bstrName, vCurrVals);
      }
      break;
    }
    default: {
      DWORD dwCurrVal = 0;
      pszWriteFailure = L"SetPropertyAsLong -> pSettingInstance, L_PROP_SETTING_CURRENT_VALUE";
      if ((bHasValue = rSetting.GetCurrentVal(&dwCurrVal))) {
        _bstr_t bstrName(L"CurrentValue");
        hRes = SetPropertyAsLong(pSettingInstance, bstrName, &dwCurrVal);
      }
      break;
    }
  }
  if (!bHasValue) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(rSetting.GetCurrentVal(wsCurrVal))");
    return WBEM_E_FAILED;
  }
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", pszWriteFailure);
    return hRes;
  }
  rSetting.SaveBaseline();
  return S_OK;
}

HRESULT CAccesor::SetPropertyAsLong(IWbemClassObject* pInstance, _bstr_t& rbstrName, DWORD* pdwValue) {
  if (!pInstance || !pdwValue) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"SetPropertyAsLong -> pInstance == NULL");
    return E_FAIL;
  }
  CComVariant vValue(static_cast<int>(*pdwValue));
  return PutSettingValue(pInstance, rbstrName, vValue, kNumberPutFlags, L"SetPropertyAsLong");
}

HRESULT CAccesor::SetPropertyAsString(IWbemClassObject* pInstance, _bstr_t& rbstrName, _bstr_t& rbstrValue) {
  CQorFunctionTrace trace(L"CAccesor::SetPropertyAsString");
  if (!pInstance) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"SetPropertyAsString -> pInstance == NULL");
    return E_FAIL;
  }
  CComVariant vValue(static_cast<const wchar_t*>(rbstrValue) ? static_cast<const wchar_t*>(rbstrValue) : L"");
  return PutSettingValue(pInstance, rbstrName, vValue, kTextPutFlags, L"SetPropertyAsString");
}

HRESULT CAccesor::SetPropertyAsString(IWbemClassObject* pInstance, _bstr_t& rbstrName,
                                      std::vector<std::wstring>& vValues) {
  if (!pInstance) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"SetPropertyAsString -> pInstance == NULL");
    return E_FAIL;
  }
  CComVariant vValue;
  if (FAILED(TextArrayVariant(vValues, vValue))) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(NULL == pSafeArray) -> Create fail");
    return E_FAIL;
  }
  return PutSettingValue(pInstance, rbstrName, vValue, kTextPutFlags, L"SetPropertyAsString");
}

HRESULT CAccesor::PutSettingValue(IWbemClassObject* pInstance, const _bstr_t& bstrName, VARIANT& vValue, LONG lFlags,
                                  const wchar_t* pszWriter) {
  CAccesorCall cCall(*this);
  IWbemServices* pIWbemService = cCall.Service();
  IWbemContext* pIWbemContext = cCall.Context();
  if (!pIWbemService || !pIWbemContext) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s -> ((pIWbemService == NULL) || (pIWbemContext == NULL))", pszWriter);
    return WBEM_E_FAILED;
  }
  HRESULT hRes = pInstance->Put(bstrName, 0, &vValue, 0);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s -> pInstance->Put, rbstrName", pszWriter);
    return hRes;
  }
  // The provider's answer to the value is the final status of the call.
  CComPtr<IWbemCallResult> pCallResult;
  hRes = pIWbemService->PutInstance(pInstance, lFlags, pIWbemContext, &pCallResult);
  if (pCallResult) {
    HRESULT hStatus = hRes;
    HRESULT hWait = pCallResult->GetCallStatus(WBEM_INFINITE, &hStatus);
    hRes = FAILED(hWait) ? hWait : hStatus;
  }
  return hRes;
}
