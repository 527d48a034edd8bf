// Loading the settings of an adapter, a team or a VLAN: one query of the device's setting
// class by parent, one typed setting per instance; and the direct read of one enumerated
// adapter setting by its object path.
#include <atlbase.h>

#include "accesor.h"
#include "accesor_settingvalues.h"
#include "qordebug.h"
#include "qorwmiutils.h"
#include "querysupport.h"
#include "settingtypes.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_settings_load.cpp";

constexpr DWORD kAllData = CAccesor::kPartialDataAll;
constexpr DWORD kSriovData = 1024;
constexpr DWORD kVmqData = 256;

// A new setting of the kind, filled by the kind's loader; the caller owns it whatever
// the result.
using LoadKind = HRESULT (*)(CAccesor& cAccesor, IWbemClassObject* pInstance, CSetting*& pSetting);

template <class TSetting, HRESULT (CAccesor::*Loader)(IWbemClassObject*, TSetting*)>
HRESULT NewLoaded(CAccesor& cAccesor, IWbemClassObject* pInstance, CSetting*& pSetting) {
  auto* pNew = new TSetting;
  pSetting = pNew;
  return (cAccesor.*Loader)(pInstance, pNew);
}

// The kind of an instance is the first of these words its class name holds: so a list
// of texts is never read as a text or a multiple selection.
struct SettingKind {
  const wchar_t* pszWord;
  const wchar_t* pszLoader;
  LoadKind pfnLoad;
};
const SettingKind kKinds[] = {
    {L"Int", L"GetIntSetting", NewLoaded<CSettingInt, &CAccesor::GetIntSetting>},
    {L"MultiString", L"GetMultiStringSetting", NewLoaded<CSettingMultiString, &CAccesor::GetMultiStringSetting>},
    {L"String", L"GetStringSetting", NewLoaded<CSettingString, &CAccesor::GetStringSetting>},
    {L"Enum", L"GetEnumSetting", NewLoaded<CSettingEnum, &CAccesor::GetEnumSetting>},
    {L"Slider", L"GetSliderSetting", NewLoaded<CSettingSlider, &CAccesor::GetSliderSetting>},
    {L"Multi", L"GetMultiSetting", NewLoaded<CSettingMultiSelection, &CAccesor::GetMultiSetting>},
};

const SettingKind* KindOfClass(const std::wstring& wsClass) {
  for (const SettingKind& cKind : kKinds)
    if (wsClass.find(cKind.pszWord) != std::wstring::npos) return &cKind;
  return nullptr;
}

// A system property's text. S_FALSE: the value is null, and the instance is passed over.
HRESULT ReadSystemText(IWbemClassObject* pInstance, const wchar_t* pszName, std::wstring& wsText) {
  _bstr_t bstrValue;
  bool bIsNull = true;
  HRESULT hRes = CQorWMI::GetPropertyAsString(pInstance, pszName, bstrValue, &bIsNull);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetSettingFromClassOnAdapter() - call to GetPropertyAsString() failed.");
    return hRes;
  }
  if (bIsNull) {
    gTAVODebug.Error(kSourceFile, __LINE__,
                     L"GetSettingFromClassOnAdapter() - call to GetPropertyAsString() returned NULL.");
    return S_FALSE;
  }
  wsText = static_cast<const wchar_t*>(bstrValue) ? static_cast<const wchar_t*>(bstrValue) : L"";
  return S_OK;
}

// One instance into the list. Anything but S_OK ends the enumeration with that result;
// an instance that cannot be a setting is passed over.
HRESULT AppendSetting(CAccesor& cAccesor, IWbemClassObject* pInstance, CSettings& rSettings) {
  std::wstring wsClass, wsPath;
  HRESULT hRes = ReadSystemText(pInstance, L"__CLASS", wsClass);
  if (hRes == S_OK) hRes = ReadSystemText(pInstance, L"__PATH", wsPath);
  if (hRes != S_OK) return hRes == S_FALSE ? S_OK : hRes;

  const SettingKind* pKind = KindOfClass(wsClass);
  if (!pKind) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetSettingFromClassOnAdapter() - unable to find setting (%s).",
                     wsClass.c_str());
    return S_OK;
  }
  CSetting* pSetting = nullptr;
  hRes = pKind->pfnLoad(cAccesor, pInstance, pSetting);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetSettingFromClassOnAdapter() - call to %s() failed.", pKind->pszLoader);
    delete pSetting;
    return hRes;
  }
  gTAVODebug.Print(L"%s", wsPath.c_str());
  pSetting->m_sPath = wsPath;
  rSettings.push_back(pSetting);
  return hRes;
}

// Until the enumerator runs dry (S_OK) or a step fails, whose result then stands: the
// settings read before stay in the list, but the caller learns that it is not complete.
HRESULT AppendSettings(CAccesor& cAccesor, IEnumWbemClassObject* pEnumerator, CSettings& rSettings) {
  for (;;) {
    CComPtr<IWbemClassObject> pInstance;
    HRESULT hRes = querysupport::NextObject(
        pEnumerator, pInstance,
        {kSourceFile, __LINE__, L"GetSettingFromClassOnAdapter() - call to IEnumWbemClassObject->Next Failed."});
    if (FAILED(hRes)) return hRes;
    if (!pInstance) return S_OK;
    if (HRESULT hAppended = AppendSetting(cAccesor, pInstance, rSettings); hAppended != S_OK) return hAppended;
    if (hRes != S_OK) return S_OK;
  }
}

const wchar_t* OrEmpty(const wchar_t* pszText) { return pszText ? pszText : L""; }

std::wstring SettingsQuery(const _bstr_t& bstrClassName, const _bstr_t& bstrParentId, const _bstr_t& bstrCaption) {
  std::wstring wsQuery = L"SELECT * FROM ";
  wsQuery += static_cast<const wchar_t*>(bstrClassName);
  wsQuery += L" WHERE ParentId = " + querysupport::WqlString(OrEmpty(bstrParentId));
  if (bstrCaption.length()) wsQuery += L" AND Caption= " + querysupport::WqlString(OrEmpty(bstrCaption));
  return wsQuery;
}


const wchar_t* AdapterParentId(const CQorObjectPath& cPath) {
  const wchar_t* pszDeviceId = nullptr;
  return GetDeviceIdFromPath(cPath, &pszDeviceId) ? pszDeviceId : nullptr;
}
const wchar_t* TeamParentId(const CQorObjectPath& cPath) { return GetClassOrNameFromPath(false, cPath); }
const wchar_t* VlanParentId(const CQorObjectPath& cPath) { return GetAdapterIdFromPath(cPath); }

// What tells the three kinds of device apart when their settings are loaded.
struct DeviceSettings {
  const wchar_t* pszClass;
  const wchar_t* (*pfnParentId)(const CQorObjectPath& cPath);
  const wchar_t* pszEmptyPathLine;
  const wchar_t* pszFailedLine;
};

// The list is emptied once the path is there; a path without the parent's key gives an
// empty parent id, which the query refuses.
HRESULT LoadDeviceSettings(CAccesor& cAccesor, const DeviceSettings& cDevice, const std::wstring& wsDevicePath,
                           CSettings& rSettings, DWORD dwMask) {
  if (wsDevicePath.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", cDevice.pszEmptyPathLine);
    return E_FAIL;
  }
  rSettings.RemoveAll();
  CQorObjectPath cPath;
  if (!cPath.Parse(wsDevicePath.c_str())) return E_FAIL;
  HRESULT hRes = cAccesor.GetSettingFromClassOnAdapter(cDevice.pszClass, OrEmpty(cDevice.pfnParentId(cPath)), L"",
                                                       rSettings, dwMask);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", cDevice.pszFailedLine);
    return hRes;
  }
  return S_OK;
}

}  // namespace

HRESULT CAccesor::GetSettingFromClassOnAdapter(_bstr_t bstrClassName, _bstr_t bstrParentId, _bstr_t bstrCaption,
                                               CSettings& rSettings, DWORD dwMask) {
  CQorFunctionTrace trace(L"CAccesor::GetSettingFromClassOnAdapter");
  if (!bstrClassName.length() || !bstrParentId.length()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"FillSettings -> Parameter Invalid");
    return WBEM_E_FAILED;
  }
  CAccesorCall cCall(*this);
  if (HRESULT hCheck = cCall.Check(kSourceFile, __LINE__); hCheck != S_OK) return hCheck;

  // Inside an open transaction the query joins its client set; a client set of its own
  // would leave the open one behind, and the writes made in it with it.
  const bool bOwnTransaction = m_dwClientSetId == 0;
  if (bOwnTransaction) BeginApply();
  CPartialDataScope cNarrowed(*this, cCall.Context(), dwMask, m_dwClientSetId);

  const std::wstring wsQuery = SettingsQuery(bstrClassName, bstrParentId, bstrCaption);
  gTAVODebug.Print(L"%s", wsQuery.c_str());
  CComPtr<IEnumWbemClassObject> pEnumerator;
  HRESULT hRes =
      cCall.Service()->ExecQuery(_bstr_t(L"WQL"), _bstr_t(wsQuery.c_str()), 0, cCall.Context(), &pEnumerator);
  if (hRes == S_OK) {
    hRes = AppendSettings(*this, pEnumerator, rSettings);
  } else {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Failed ExecQuery:");
    gTAVODebug.Print(L"%s", wsQuery.c_str());
  }
  if (bOwnTransaction) {
    bool bReboot = false;
    ApplyDone(&bReboot);
  }
  return hRes;
}

HRESULT CAccesor::GetSettingFromClassOnAdapter(_bstr_t bstrClassName, _bstr_t bstrParentId, _bstr_t bstrCaption,
                                               CSettings& rSettings) {
  return GetSettingFromClassOnAdapter(bstrClassName, bstrParentId, bstrCaption, rSettings, kAllData);
}

HRESULT CAccesor::GetAdapterSettings(const std::wstring& wsAdapterID, CSettings& rSettings, DWORD dwMask) {
  CQorFunctionTrace trace(L"CAccesor::GetAdapterSettings");
  static const DeviceSettings kAdapter = {L"Sulan_AdapterSetting", AdapterParentId, L"(wsAdapterID.empty())",
                                          L"Error for -> L_CLASS_SULAN_ADAPTER_SETTING"};
  return LoadDeviceSettings(*this, kAdapter, wsAdapterID, rSettings, dwMask);
}

HRESULT CAccesor::GetAdapterSettings(const std::wstring& wsAdapterID, CSettings& rSettings) {
  return GetAdapterSettings(wsAdapterID, rSettings, kAllData);
}

HRESULT CAccesor::GetAdapterSriovSettings(std::wstring wsAdapterID, CSettings& rSettings) {
  return GetAdapterSettings(wsAdapterID, rSettings, kSriovData);
}

HRESULT CAccesor::GetAdapterVMQSettings(std::wstring wsAdapterID, CSettings& rSettings) {
  return GetAdapterSettings(wsAdapterID, rSettings, kVmqData);
}

HRESULT CAccesor::GetTeamSettings(const std::wstring& wsTeamID, CSettings& rSettings) {
  CQorFunctionTrace trace(L"CAccesor::GetTeamSettings");
  static const DeviceSettings kTeam = {L"Sulan_TeamSetting", TeamParentId, L"(wsTeamID.empty())",
                                       L"Error for -> L_CLASS_SULAN_TEAM_SETTING"};
  return LoadDeviceSettings(*this, kTeam, wsTeamID, rSettings, kAllData);
}

HRESULT CAccesor::GetVlanSettings(const std::wstring& wsVlanID, CSettings& rSettings) {
  CQorFunctionTrace trace(L"CAccesor::GetVlanSettings");
  static const DeviceSettings kVlan = {L"Sulan_VLANSetting", VlanParentId, L"(wsVlanID.empty())",
                                       L"Error for -> L_CLASS_SULAN_VLAN_SETTING"};
  return LoadDeviceSettings(*this, kVlan, wsVlanID, rSettings, kAllData);
}

HRESULT CAccesor::GetAdapterSettingAsync(const std::wstring& wsAdapterGuid, CSetting* pSetting) {
  CQorFunctionTrace trace(L"CAccesor::GetAdapterSettingAsync");
  HRESULT hRes = WBEM_E_FAILED;
  if (!pSetting) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterSettingAsync() -> setting is invalid");
    return hRes;
  }
  if (wsAdapterGuid.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterSettingAsync() -> adapter guid is invalid");
    return hRes;
  }
  CSettingEnum* pSettingEnum = SettingCast<CSettingEnum>(pSetting);
  if (!pSettingEnum) {
    gTAVODebug.Error(kSourceFile, __LINE__,
                     L"GetAdapterSettingAsync() -> this function currenlty only support ENUM settings.");
    return hRes;
  }
  pSettingEnum->Clear();
  if (pSettingEnum->m_sName.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterSettingAsync() -> setting name is invalid.");
    return hRes;
  }
  CAccesorCall cCall(*this);
  if (!cCall.Service() || !cCall.Context()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterSettingAsync() - IWbemServices or IWbemContext is invalid");
    return hRes;
  }

  const std::wstring wsPath = AdapterSettingPath(L"Sulan_AdapterSettingEnum", pSettingEnum->m_sName, wsAdapterGuid);
  CComPtr<IWbemClassObject> pInstance;
  CComPtr<IWbemCallResult> pCallResult;
  hRes = cCall.Service()->GetObject(_bstr_t(wsPath.c_str()), 0, cCall.Context(), &pInstance, &pCallResult);
  if (hRes == S_OK && pCallResult) {
    HRESULT hStatus = S_OK;
    hRes = pCallResult->GetCallStatus(WBEM_INFINITE, &hStatus);
    if (hRes == S_OK) hRes = hStatus;
  }
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterSettingAsync() -> call to GetObject failed.");
    return hRes;
  }
  return GetEnumSetting(pInstance, pSettingEnum);
}
