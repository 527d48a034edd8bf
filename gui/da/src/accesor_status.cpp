// The live state of an adapter, its warning bits, the enabled members of a team and the
// default prefix of team names.
#include <atlbase.h>
#include <comutil.h>

#include <new>

#include "accesor.h"
#include "querysupport.h"
#include "adapter.h"
#include "adapterstatus.h"
#include "qordebug.h"
#include "qorwmiutils.h"
#include "team.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_status.cpp";
const wchar_t kAdapterClass[] = L"Sulan_PhysicalEthernetAdapter";
const wchar_t kTeamClass[] = L"Sulan_TeamOfAdapters";
// What the provider sends for the dynamic information and for the status alone.
const DWORD kDynamicInfoMask = 72;
const DWORD kStatusMask = 64;
const UINT kHardwareAlarmsMask = 1;
const UINT kBootWarningsMask = 2;

// The prefix each query puts before the state it decided.
const wchar_t kDynamicInfoExit[] = L"Exit CAccesor::GetAdapterDynamicInfo";
const wchar_t kStatusExit[] = L"Exit CAccesor::GetAdapterStatus";

const wchar_t* const kStateTexts[] = {L"Hardware Missing", L"Disabled", L"Not onnected", L"Connected"};

// AdapterStatus into the state part of the record; a value that cannot be read counts
// as 0.
void DecodeAdapterStatus(IWbemClassObject* pInstance, CAdapterDynamicInfo& rInfo, const wchar_t* pszExitLine) {
  LONG lStatus = 0;
  bool bIsNull = false;
  CQorWMI::GetPropertyAsLong(pInstance, L"AdapterStatus", lStatus, &bIsNull);
  const DWORD dwStatus = static_cast<DWORD>(lStatus);
  bool bHardwareMissing = false;
  if (!bIsNull) {
    rInfo.m_bLinkUp = (dwStatus & C_ADAPTER_STATUS_LINK_UP) != 0;
    if (!rInfo.m_bLinkUp) rInfo.m_bStatusBit12 = (dwStatus & C_ADAPTER_STATUS_0x1000) != 0;
    rInfo.m_bStatusBit3 = (dwStatus & C_ADAPTER_STATUS_0x8) != 0;
    rInfo.m_bEnabled = (dwStatus & C_ADAPTER_STATUS_ENABLED) != 0;
    bHardwareMissing = (dwStatus & C_ADAPTER_STATUS_HW_MISSING) != 0;
  } else {
    rInfo.m_bLinkUp = false;
    rInfo.m_bStatusBit3 = false;
    rInfo.m_bEnabled = false;
  }
  if (bHardwareMissing)
    rInfo.m_nState = C_ADAPTER_STATE_HARDWARE_MISSING;
  else if (!rInfo.m_bEnabled)
    rInfo.m_nState = C_ADAPTER_STATE_DISABLED;
  else
    rInfo.m_nState = rInfo.m_bLinkUp ? C_ADAPTER_STATE_CONNECTED : C_ADAPTER_STATE_NOT_CONNECTED;
  gTAVODebug.Print(L"%s Status is %s", pszExitLine, kStateTexts[rInfo.m_nState]);
}

// What the enabled adapter's details read: one that cannot be read is logged and
// leaves its member, as a null one does.
querysupport::Failure DetailFailure(int nLine, const wchar_t* pszText) { return {kSourceFile, nLine, pszText}; }

void ReadWord(IWbemClassObject* pInstance, const wchar_t* pszProperty, WORD& nValue, int nLine,
              const wchar_t* pszFailure) {
  LONG lValue = nValue;
  querysupport::Long(pInstance, pszProperty, lValue, DetailFailure(nLine, pszFailure));
  nValue = static_cast<WORD>(lValue);
}

// What only an enabled adapter reports: its status values, EEE and extended status.
void ReadEnabledDetails(CAccesor& cAccesor, IWbemClassObject* pInstance, CAdapter& rAdapter) {
  CAdapterDynamicInfo& rInfo = *rAdapter.m_pAdapterDynamicInfo;
  ReadWord(pInstance, L"StatusInfo", rInfo.m_nStatusInfo, __LINE__,
           L"GetPropertyAsLong -> pInstanceHandle, L_PROP_ETHERNETADAPTER_STATUSINFO");
  ReadWord(pInstance, L"Availability", rInfo.m_nAvailability, __LINE__,
           L"GetPropertyAsLong -> pInstanceHandle, L_PROP_ETHERNETADAPTER_AVAILABILITY");
  ReadWord(pInstance, L"HardwareStatus", rInfo.m_nHardwareStatus, __LINE__,
           L"GetPropertyAsLong -> pInstanceHandle, L_PROP_ETHERNETADAPTER_HARDWARESTATUS");
  querysupport::Text(pInstance, L"Status", rInfo.m_sStatus,
                     DetailFailure(__LINE__, L"GetPropertyAsString -> pInstanceHandle, L_PROP_ETHERNETADAPTER_STATUS"));
  LONG lEEE = static_cast<LONG>(rInfo.m_nEEE);
  querysupport::Long(pInstance, L"EEE", lEEE,
                     DetailFailure(__LINE__, L"GetPropertyAsLong -> pInstanceHandle, L_PROP_ETHERNETADAPTER_EEE"));
  rInfo.m_nEEE = static_cast<DWORD>(lEEE);
  ATL::CComBSTR bstrClass(kAdapterClass);
  rInfo.m_sEEEText = cAccesor.GetDisplayStringFromValueMap(pInstance, bstrClass.m_str, L"EEE");

  ULONGLONG ullExtendedStatus = 0;
  bool bIsNull = true;
  if (SUCCEEDED(CQorWMI::GetPropertyAsUINT64(pInstance, L"ExtendedStatus", ullExtendedStatus, &bIsNull)) &&
      !bIsNull && (ullExtendedStatus & 1) != 0)
    rAdapter.m_bExtendedStatus = true;
}

bool RefusesRecord(const std::wstring& wsAdapterID, const CAdapter& rAdapter) {
  if (!wsAdapterID.empty() && !rAdapter.m_pAdapterDynamicInfo) return false;
  gTAVODebug.Error(kSourceFile, __LINE__, L"((wsAdapterID.empty()) || (NULL != rAdapter.m_pAdapterDynamicInfo))");
  return true;
}

}  // namespace

HRESULT CAccesor::GetAdapterDynamicInfo(const std::wstring& wsAdapterID, CAdapter& rAdapter) {
  CQorFunctionTrace cTrace(L"CAccesor::GetAdapterDynamicInfo");
  if (RefusesRecord(wsAdapterID, rAdapter)) return E_FAIL;
  CAccesorCall cCall(*this);
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); FAILED(hRes)) return hRes;
  ATL::CComPtr<IWbemClassObject> pInstance;
  if (HRESULT hRes = querysupport::GetNarrowedObject(*this, cCall, wsAdapterID, kDynamicInfoMask, pInstance,
                                                     {kSourceFile, __LINE__, L"GetObject -> wsAdapterID"});
      FAILED(hRes))
    return hRes;
  rAdapter.m_sAdapterID = wsAdapterID;
  return PopulateAdapterDynamicInfo(pInstance, rAdapter);
}

HRESULT CAccesor::PopulateAdapterDynamicInfo(IWbemClassObject* pInstance, CAdapter& rAdapter) {
  ATL::CComPtr<IWbemClassObject> pAdapter(pInstance);
  CQorString sSpeed;
  HRESULT hRes = querysupport::Text(
      pAdapter, L"SpeedString", sSpeed,
      {kSourceFile, __LINE__, L"GetPropertyAsString -> pInstanceHandle, L_PROP_ETHERNETADAPTER_SPEEDSTRING"});
  if (FAILED(hRes)) return hRes;
  CAdapterDynamicInfo* pInfo = new (std::nothrow) CAdapterDynamicInfo;
  if (!pInfo) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"pAdapterDynamicInfo == NULL");
    return E_OUTOFMEMORY;
  }
  delete rAdapter.m_pAdapterDynamicInfo;
  rAdapter.m_pAdapterDynamicInfo = pInfo;
  pInfo->m_sSpeedString = sSpeed;

  DecodeAdapterStatus(pAdapter, *pInfo, kDynamicInfoExit);
  if (pInfo->m_nState == C_ADAPTER_STATE_NOT_CONNECTED || pInfo->m_nState == C_ADAPTER_STATE_CONNECTED)
    ReadEnabledDetails(*this, pAdapter, rAdapter);
  return S_OK;
}

HRESULT CAccesor::GetAdapterStatus(const std::wstring& wsAdapterID, CAdapter& rAdapter) {
  CQorFunctionTrace cTrace(L"CAccesor::GetAdapterStatus");
  if (RefusesRecord(wsAdapterID, rAdapter)) return E_FAIL;
  CAccesorCall cCall(*this);
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); FAILED(hRes)) return hRes;
  ATL::CComPtr<IWbemClassObject> pInstance;
  if (HRESULT hRes = querysupport::GetNarrowedObject(*this, cCall, wsAdapterID, kStatusMask, pInstance,
                                                     {kSourceFile, __LINE__, L"GetObject -> wsAdapterID"});
      FAILED(hRes))
    return hRes;

  CAdapterDynamicInfo* pInfo = new (std::nothrow) CAdapterDynamicInfo;
  if (!pInfo) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"pAdapterDynamicInfo == NULL");
    return E_OUTOFMEMORY;
  }
  rAdapter.m_pAdapterDynamicInfo = pInfo;
  DecodeAdapterStatus(pInstance, *pInfo, kStatusExit);
  return S_OK;
}

HRESULT CAccesor::GetAdapterWarnings(const std::wstring& wsAdapterID, UINT uMask, ULONGLONG* pullWarnings) {
  CQorFunctionTrace cTrace(L"CAccesor::GetAdapterWarnings");
  *pullWarnings = 0;
  if (wsAdapterID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterWarnings() - wsAdapterID is empty");
    return E_FAIL;
  }
  CAccesorCall cCall(*this);
  if (!cCall.Service() || !cCall.Context()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterWarnings() - pIWbemService or pIWbemContext is NULL)");
    return WBEM_E_FAILED;
  }
  // The mask tells the provider which checks to run.
  CPartialDataScope cNarrowed(*this, cCall.Context(), uMask, 0);
  ATL::CComPtr<IWbemClassObject> pOutParams;
  HRESULT hRes = cCall.Service()->ExecMethod(_bstr_t(wsAdapterID.c_str()), _bstr_t(L"GetAdapterWarnings"), 0,
                                             cCall.Context(), nullptr, &pOutParams, nullptr);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__,
                     L"GetAdapterWarnings() - ExecMethod failed -> wsAdapterID, "
                     L"L_METHOD_ETHERNETADAPTER_GET_ADAPTER_WARNINGS");
    return hRes;
  }
  ULONGLONG ullWarnings = 0;
  bool bIsNull = true;
  hRes = CQorWMI::GetPropertyAsUINT64(pOutParams, L"dwAdapterWarnings", ullWarnings, &bIsNull);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__,
                     L"GetAdapterWarnings() - GetPropertyAsUINT64 -> pOutParams, L_PARAM_ETHERNETADAPTER_ADAPTER_WARNINGS");
    return hRes;
  }
  if (!bIsNull) *pullWarnings = ullWarnings;
  return S_OK;
}

HRESULT CAccesor::GetAdapterHardwareAlarms(const std::wstring& wsAdapterID, ULONGLONG* pullAlarms) {
  return GetAdapterWarnings(wsAdapterID, kHardwareAlarmsMask, pullAlarms);
}

HRESULT CAccesor::GetAdapterBootWarnings(const std::wstring& wsAdapterID, ULONGLONG* pullWarnings) {
  return GetAdapterWarnings(wsAdapterID, kBootWarningsMask, pullWarnings);
}

HRESULT CAccesor::GetNumberEnabledMembers(const std::wstring& wsTeamID, UINT* puCount) {
  CQorFunctionTrace cTrace(L"CAccesor::GetNumberEnabledMembers");
  *puCount = 0;
  CTeamedAdapters cMembers;
  HRESULT hRes = GetMemberAdapters(wsTeamID, cMembers);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetMemberAdapters() call FAILED");
    return hRes;
  }
  CAdapter cMemberAdapter;
  for (const CTeamedAdapter* pMember : cMembers) {
    if (!pMember) continue;
    hRes = GetAdapterStatus(pMember->m_sAdapterID, cMemberAdapter);
    if (FAILED(hRes)) gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterStatus() call FAILED");
    if (cMemberAdapter.m_pAdapterDynamicInfo && cMemberAdapter.m_pAdapterDynamicInfo->m_bEnabled) ++*puCount;
    delete cMemberAdapter.m_pAdapterDynamicInfo;
    cMemberAdapter.m_pAdapterDynamicInfo = nullptr;
  }
  return hRes;
}

HRESULT CAccesor::GetTeamNamePrefix(std::wstring& wsPrefix) {
  CAccesorCall cCall(*this);
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); FAILED(hRes)) return hRes;
  ATL::CComPtr<IWbemClassObject> pClassDef;
  HRESULT hRes = cCall.Service()->GetObject(_bstr_t(kTeamClass), WBEM_FLAG_USE_AMENDED_QUALIFIERS, cCall.Context(),
                                            &pClassDef, nullptr);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetObject -> L_CLASS_SULAN_TEAMOFADAPTERS");
    return hRes;
  }
  if (!pClassDef) return S_OK;
  ATL::CComPtr<IWbemQualifierSet> pIQualifierSet;
  hRes = pClassDef->GetPropertyQualifierSet(L"TeamPrefix", &pIQualifierSet);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Class_Def GetPropertyQualifierSet() FAILED!!! hRes");
    return hRes;
  }
  ATL::CComVariant vValues;
  hRes = pIQualifierSet->Get(L"Values", 0, &vValues, nullptr);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"  pIQualifierSet->Get() FAILED!!! hRes");
    return hRes;
  }
  if ((vValues.vt & VT_ARRAY) == 0 || !vValues.parray || (vValues.vt & ~VT_ARRAY) != VT_BSTR) return E_FAIL;
  LONG lLBound = 0;
  if (FAILED(hRes = SafeArrayGetLBound(vValues.parray, 1, &lLBound))) return hRes;
  ATL::CComBSTR bstrPrefix;
  if (FAILED(hRes = SafeArrayGetElement(vValues.parray, &lLBound, &bstrPrefix))) return hRes;
  if (bstrPrefix.Length() != 0) wsPrefix.assign(bstrPrefix.m_str, bstrPrefix.Length());
  return S_OK;
}
