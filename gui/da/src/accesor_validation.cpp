// Validating setting changes with the provider: a list of an adapter's settings in one
// call, one setting by its own provider object, and that check followed by the write.
#include <atlbase.h>
#include <atlsafe.h>

#include "accesor.h"
#include "accesor_settingvalues.h"
#include "providermethod.h"
#include "qordebug.h"
#include "qorwmiutils.h"
#include "settingtypes.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_validation.cpp";

// The value of a setting as SettingObj carries it: the texts of a list of texts, else
// the one text of its current value.
std::vector<std::wstring> SettingValueList(const CSetting& cSetting) {
  std::vector<std::wstring> vTexts;
  if (cSetting.GetType() == SETTING_TYPE_MULTISTRING)
    cSetting.GetCurrentVal(vTexts);
  else
    vTexts.push_back(cSetting.GetCurrentValueString());
  return vTexts;
}

// The provider's SettingObj of each setting, in list order, as VT_ARRAY | VT_UNKNOWN.
HRESULT SettingObjArray(IWbemClassObject* pSettingObjClass, const std::vector<CSetting*>& vSettings,
                        CComVariant& vArray) {
  CComSafeArray<IUnknown*> saSettings;
  if (FAILED(saSettings.Create(static_cast<ULONG>(vSettings.size()), 0))) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(NULL == pSafeArray) -> Create fail");
    return E_FAIL;
  }
  for (size_t i = 0; i < vSettings.size(); ++i) {
    CComPtr<IWbemClassObject> pSettingObj;
    HRESULT hRes = pSettingObjClass->SpawnInstance(0, &pSettingObj);
    if (FAILED(hRes) || !pSettingObj) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"SpawnInstance -> SettingObj");
      return FAILED(hRes) ? hRes : static_cast<HRESULT>(WBEM_E_FAILED);
    }
    CComVariant vValueList;
    if (FAILED(TextArrayVariant(SettingValueList(*vSettings[i]), vValueList))) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"(NULL == pSafeArray) -> Create fail");
      return E_FAIL;
    }
    CComVariant vName(vSettings[i]->m_sName.c_str());
    CComVariant vType(static_cast<int>(vSettings[i]->GetType()));
    pSettingObj->Put(L"SettingName", 0, &vName, 0);
    pSettingObj->Put(L"SettingValueList", 0, &vValueList, 0);
    pSettingObj->Put(L"SettingType", 0, &vType, 0);
    saSettings.SetAt(static_cast<LONG>(i), pSettingObj.p, TRUE);
  }
  vArray.Clear();
  vArray.vt = VT_ARRAY | VT_UNKNOWN;
  vArray.parray = saSettings.Detach();
  return S_OK;
}

// The provider object that checks a setting of the kind, and its in-parameter. The
// provider has no check for a multiple selection.
struct KindValidation {
  SettingType eType;
  providermethod::Class cClass;
  const wchar_t* pszParameter;
};
const KindValidation kKindValidations[] = {
    {SETTING_TYPE_ENUM, {L"Sulan_AdapterSettingEnum", nullptr, true}, L"CurrentValue"},
    {SETTING_TYPE_STRING, {L"Sulan_AdapterSettingString", nullptr, true}, L"CurrentValue"},
    {SETTING_TYPE_INT, {L"Sulan_AdapterSettingInt", nullptr, true}, L"CurrentValue"},
    {SETTING_TYPE_SLIDER, {L"Sulan_AdapterSettingSlider", nullptr, true}, L"CurrentValue"},
    {SETTING_TYPE_MULTISTRING, {L"Sulan_AdapterSettingMultiString", nullptr, true}, L"CurrentValues"},
};

const providermethod::Class kAdapterClass{L"Sulan_PhysicalEthernetAdapter", nullptr, true};

const providermethod::Validation kSettingsValidation{
    .cMethod = {.pszName = L"ValidateSettingsModification",
                .pClass = &kAdapterClass,
                .pszExecMethodLine = L"ExecMethod -> wsAdapterID, QOR_METHOD_VALIDATE_SETTINGS_MODIFICATION",
                .eFailing = providermethod::Failing::kAnyOtherThanOK,
                .bNeedsDefinition = true},
    .pszReadFailureLine =
        L"ValidateSettingsModification - GetPropertyWarningMessages -> pWbemClassObject_OutParams - failed.",
    .bReturnsReaderResult = true,
};

// The class is the setting kind's.
const providermethod::Validation kSettingValidation{
    .cMethod = {.pszName = L"ValidateSettingModification",
                .pszExecMethodLine = L"ExecMethod -> wsAdapterID, QOR2_WMI_METHOD_VALIDATE_SETTING_MODIFICATION",
                .eFailing = providermethod::Failing::kAnyOtherThanOK,
                .bNeedsDefinition = true},
    .pszReadFailureLine =
        L"ValidateSettingModification - GetPropertyWarningMessages -> pWbemClassObject_OutParams - failed.",
};

const KindValidation* ValidationOfKind(SettingType eType) {
  for (const KindValidation& cKind : kKindValidations)
    if (cKind.eType == eType) return &cKind;
  return nullptr;
}

// The current value in the form the kind's check takes: a number, a text or a list.
HRESULT CurrentValueVariant(const CSetting& cSetting, CComVariant& vValue) {
  switch (cSetting.GetType()) {
    case SETTING_TYPE_STRING: {
      std::wstring wsValue;
      cSetting.GetCurrentVal(wsValue);
      vValue = wsValue.c_str();
      return S_OK;
    }
    case SETTING_TYPE_MULTISTRING: {
      std::vector<std::wstring> vValues;
      cSetting.GetCurrentVal(vValues);
      if (FAILED(TextArrayVariant(vValues, vValue))) {
        gTAVODebug.Error(kSourceFile, __LINE__, L"(NULL == pSafeArray) -> Create fail");
        return E_FAIL;
      }
      return S_OK;
    }
    default: {
      DWORD dwValue = 0;
      cSetting.GetCurrentVal(&dwValue);
      vValue = static_cast<int>(dwValue);
      return S_OK;
    }
  }
}

// The in-parameters of ValidateSettingsModification: the settings as SettingObj
// instances and the caller's number.
HRESULT PutSettingsInputs(const CAccesorCall& cCall, IWbemClassObject* pInParams, const std::vector<CSetting*>& vSettings,
                          int bSetValues) {
  CComPtr<IWbemClassObject> pSettingObjClass;
  HRESULT hRes = cCall.Service()->GetObject(_bstr_t(L"SettingObj"), 0, cCall.Context(), &pSettingObjClass, nullptr);
  if (hRes != S_OK || !pSettingObjClass) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetObject -> SettingObj");
    return hRes != S_OK ? hRes : static_cast<HRESULT>(WBEM_E_FAILED);
  }
  CComVariant vSettingsArray;
  if ((hRes = SettingObjArray(pSettingObjClass, vSettings, vSettingsArray)) != S_OK) return hRes;
  hRes = providermethod::PutInParameter(pInParams, L"settings", vSettingsArray,
                                        L"Put -> QOR_PARAM_VALIDATE_SETTINGS_MODIFICATION_SETTINGS");
  vSettingsArray.Clear();
  if (hRes != S_OK) return hRes;
  CComVariant vSetValues(bSetValues);
  return providermethod::PutInParameter(pInParams, L"bSetValues", vSetValues,
                                        L"Put -> QOR_PARAM_VALIDATE_SETTINGS_MODIFICATION_SAVE");
}

}  // namespace

HRESULT CAccesor::ValidateSettingsModification(const std::wstring& wsAdapterID, CSettings& rSettings,
                                               std::vector<WarningMessage>& vWarnings, int bSetValues) {
  CQorFunctionTrace trace(L"CAccesor::ValidateSettingsModification");
  // A slot without a setting has nothing to check.
  std::vector<CSetting*> vSettings;
  for (CSetting* pSetting : rSettings)
    if (pSetting) vSettings.push_back(pSetting);
  if (vSettings.empty()) return S_OK;

  CAccesorCall cCall(*this);
  return providermethod::ExecValidation(
      cCall, kSettingsValidation, wsAdapterID, vWarnings,
      [&](IWbemClassObject* pInParams) { return PutSettingsInputs(cCall, pInParams, vSettings, bSetValues); });
}

HRESULT CAccesor::ValidateSettingModification(const CQorString& wsAdapterGuid, CSetting& rSetting,
                                              std::vector<WarningMessage>& vWarnings) {
  const KindValidation* pKind = ValidationOfKind(rSetting.GetType());
  if (!pKind) return WBEM_E_FAILED;
  CComVariant vValue;
  HRESULT hRes = CurrentValueVariant(rSetting, vValue);
  if (hRes != S_OK) return hRes;

  const std::wstring wsTarget = AdapterSettingPath(pKind->cClass.pszName, rSetting.m_sName, wsAdapterGuid);
  providermethod::Validation cValidation = kSettingValidation;
  cValidation.cMethod.pClass = &pKind->cClass;
  CAccesorCall cCall(*this);
  hRes = providermethod::ExecValidation(cCall, cValidation, wsTarget, vWarnings, [&](IWbemClassObject* pInParams) {
    return providermethod::PutInParameter(pInParams, pKind->pszParameter, vValue);
  });
  if (hRes != S_OK) return hRes;
  gTAVODebug.Print(L"Exiting CAccesor::ValidateSettingModification");
  return S_OK;
}

HRESULT CAccesor::ValidateAndSetSetting(const CQorString& wsAdapterGuid, CSetting& rSetting,
                                        std::vector<WarningMessage>& vWarnings, bool bSetValue) {
  CQorFunctionTrace trace(L"CAccesor::ValidateAndSetSetting");
  // A check that did not happen allows nothing, and the caller must learn so.
  HRESULT hRes = ValidateSettingModification(wsAdapterGuid, rSetting, vWarnings);
  if (hRes != S_OK) return hRes;
  if (!bSetValue) return S_OK;
  for (const WarningMessage& cWarning : vWarnings)
    if (cWarning.MessageAction == 1) return S_OK;
  hRes = SetSetting(rSetting.m_sPath, rSetting);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"SetSetting() returned failure.");
    return hRes;
  }
  return S_OK;
}
