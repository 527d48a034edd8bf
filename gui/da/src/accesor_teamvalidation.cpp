// The provider's checks of a change that concerns a team, a member of a team or a VLAN:
// a setting of a teamed port checked by its team, a setting of a team or of a VLAN, and
// a new member list of a team.
#include <atlbase.h>
#include <comutil.h>

#include <functional>

#include "accesor.h"
#include "accesor_settingvalues.h"
#include "adapter.h"
#include "qordebug.h"
#include "qorwmiutils.h"
#include "team.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_teamvalidation.cpp";
const wchar_t kTeamClass[] = L"Sulan_TeamOfAdapters";
const wchar_t kVlanClass[] = L"Sulan_VLAN";
const wchar_t kValidateSetting[] = L"ValidateSetting";
const wchar_t kValidateAddAdapters[] = L"ValidateAddAdapters";
const UINT kLastTeamingMode = 6;

// How one check goes: its class and method, its log lines, and which of its failures end it.
struct CheckSteps {
  const wchar_t* pszClass;
  const wchar_t* pszClassLine;
  const wchar_t* pszClassNullLine;
  const wchar_t* pszClassPassLine;  // or null
  const wchar_t* pszMethod;
  const wchar_t* pszMethodLine;
  const wchar_t* pszMethodPassLine;  // or null
  const wchar_t* pszExecLine;
  // Otherwise the warnings are read from whatever the failed call left, normally nothing.
  bool bFailedCallEnds;
  // A call that answers without out-parameters fails with WBEM_E_FAILED.
  bool bNeedsOutParams;
  const wchar_t* pszReadLine;
};

const CheckSteps kSettingOfMember = {
    kTeamClass,
    L"GetObject -> L_CLASS_SULAN_TEAMOFADAPTERS",
    L"GetObject -> L_CLASS_SULAN_TEAMOFADAPTERS -> NULL",
    L"Pass 3",
    kValidateSetting,
    L"GetMethod -> L_METHOD_TEAMOFADAPTERS_VALIDATESETTING",
    L"Pass 4",
    L"ExecMethod -> wsTeamID, L_METHOD_TEAMOFADAPTERS_VALIDATESETTING",
    true,
    false,
    L"ValidateSetSetting() - GetPropertyWarningMessages -> pWbemClassObject_OutParams - failed.",
};

const CheckSteps kSettingOfTeam = {
    kTeamClass,
    L"GetObject -> L_CLASS_SULAN_TEAMOFADAPTERS",
    L"GetObject -> L_CLASS_SULAN_TEAMOFADAPTERS -> NULL",
    nullptr,
    kValidateSetting,
    L"GetMethod -> L_METHOD_TEAMOFADAPTERS_VALIDATESETTING",
    nullptr,
    L"ExecMethod -> wsTeamID, L_METHOD_TEAMOFADAPTERS_VALIDATESETTING",
    false,
    false,
    L"ValidateSetSettingOnTeam() - GetPropertyWarningMessages -> pWbemClassObject_OutParams - failed.",
};

const CheckSteps kSettingOfVlan = {
    kVlanClass,
    L"GetObject -> L_CLASS_SULAN_VLAN",
    L"GetObject -> L_CLASS_SULAN_VLAN -> NULL",
    nullptr,
    kValidateSetting,
    L"GetMethod -> L_METHOD_VLAN_VALIDATESETTING",
    nullptr,
    L"ExecMethod -> L_CLASS_SULAN_VLAN, L_METHOD_VLAN_VALIDATESETTING",
    true,
    true,
    L"ValidateSetSettingOnVlan() - GetPropertyWarningMessages -> pWbemClassObject_OutParams - failed.",
};

const CheckSteps kNewMembers = {
    kTeamClass,
    L"GetObject -> L_CLASS_SULAN_TEAMOFADAPTERS",
    L"GetObject -> L_CLASS_SULAN_TEAMOFADAPTERS -> NULL",
    nullptr,
    kValidateAddAdapters,
    L"GetMethod -> L_METHOD_TEAMOFADAPTERS_VALIDATEADDADAPTERS",
    nullptr,
    L"ExecMethod -> wsTeamID, L_METHOD_TEAMOFADAPTERS_VALIDATEADDADAPTERS",
    false,
    false,
    L"ValidateAddAdapters() - GetPropertyWarningMessages -> pWbemClassObject_OutParams - failed.",
};

// One in-parameter; any result but S_OK fails unless bOnlyNegativeFails.
HRESULT PutParameter(IWbemClassObject* pInParams, const wchar_t* pszName, VARIANT& vValue, const wchar_t* pszLine,
                     bool bOnlyNegativeFails = false) {
  HRESULT hRes = pInParams->Put(pszName, 0, &vValue, 0);
  if (bOnlyNegativeFails ? FAILED(hRes) : hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", pszLine);
    return hRes;
  }
  return S_OK;
}

HRESULT PutSettingAndValue(IWbemClassObject* pInParams, const std::wstring& wsSettingName, DWORD dwValue) {
  ATL::CComVariant vSettingName(wsSettingName.c_str());
  HRESULT hRes = PutParameter(pInParams, L"SettingName", vSettingName,
                              L"Put -> L_PARAM_TEAMOFADAPTERS_VALIDATESETTING_SETTINGNAME");
  if (hRes != S_OK) return hRes;
  ATL::CComVariant vValue(static_cast<int>(dwValue));
  return PutParameter(pInParams, L"Value", vValue, L"Put -> L_PARAM_TEAMOFADAPTERS_VALIDATESETTING_SETTINGVALUE");
}

// The provider's check: its class's method, filled by the caller's step, run on the
// target; its warnings appended. The method's own return value is not read.
HRESULT RunCheck(CAccesor& cAccesor, const CheckSteps& cSteps, const std::wstring& wsTarget,
                 const std::function<HRESULT(IWbemClassObject*)>& fnSetInputs, std::vector<WarningMessage>& vWarnings) {
  CAccesorCall cCall(cAccesor);
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); hRes != S_OK) return hRes;

  ATL::CComPtr<IWbemClassObject> pClass;
  HRESULT hRes = cCall.Service()->GetObject(_bstr_t(cSteps.pszClass), 0, cCall.Context(), &pClass, nullptr);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", cSteps.pszClassLine);
    return hRes;
  }
  if (cSteps.pszClassPassLine) gTAVODebug.Print(L"%s", cSteps.pszClassPassLine);
  if (!pClass) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", cSteps.pszClassNullLine);
    return WBEM_E_FAILED;
  }
  ATL::CComPtr<IWbemClassObject> pInParams;
  hRes = pClass->GetMethod(cSteps.pszMethod, 0, &pInParams, nullptr);
  if (hRes != S_OK || !pInParams) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", cSteps.pszMethodLine);
    return hRes != S_OK ? hRes : WBEM_E_FAILED;
  }
  if (cSteps.pszMethodPassLine) gTAVODebug.Print(L"%s", cSteps.pszMethodPassLine);
  if ((hRes = fnSetInputs(pInParams)) != S_OK) return hRes;

  ATL::CComPtr<IWbemClassObject> pOutParams;
  hRes = cCall.Service()->ExecMethod(_bstr_t(wsTarget.c_str()), _bstr_t(cSteps.pszMethod), 0, cCall.Context(),
                                     pInParams, &pOutParams, nullptr);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", cSteps.pszExecLine);
    if (cSteps.bFailedCallEnds) return hRes;
  } else if (!pOutParams && cSteps.bNeedsOutParams) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Outparam of method is NULL");
    return WBEM_E_FAILED;
  }
  hRes = CQorWMI::GetPropertyWarningMessages(pOutParams, L"WarningMessages", vWarnings);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", cSteps.pszReadLine);
    return hRes;
  }
  return S_OK;
}

// A check of one setting's value alone.
HRESULT RunSettingCheck(CAccesor& cAccesor, const CheckSteps& cSteps, const std::wstring& wsTarget,
                        const std::wstring& wsSettingName, DWORD dwValue, std::vector<WarningMessage>& vWarnings) {
  return RunCheck(
      cAccesor, cSteps, wsTarget,
      [&](IWbemClassObject* pInParams) { return PutSettingAndValue(pInParams, wsSettingName, dwValue); }, vWarnings);
}

}  // namespace

HRESULT CAccesor::ValidateSetSetting(const std::wstring& wsAdapterID, bool* pbTeamed, const std::wstring& wsSettingName,
                                     DWORD dwValue, std::vector<WarningMessage>& vWarnings) {
  CQorFunctionTrace trace(L"CAccesor::ValidateSetSetting");
  std::wstring wsTeamID;
  HRESULT hRes = GetTeamOfPort(wsAdapterID, pbTeamed, wsTeamID, L"EnumerateOtherPortOfAdapter() call FAILED");
  if (hRes != S_OK || !*pbTeamed) return hRes;
  return RunCheck(
      *this, kSettingOfMember, wsTeamID,
      [&](IWbemClassObject* pInParams) {
        ATL::CComVariant vAdapter(wsAdapterID.c_str());
        HRESULT hPut =
            PutParameter(pInParams, L"Adapter", vAdapter, L"Put -> L_PARAM_TEAMOFADAPTERS_VALIDATESETTING_ADAPTERID");
        return hPut != S_OK ? hPut : PutSettingAndValue(pInParams, wsSettingName, dwValue);
      },
      vWarnings);
}

HRESULT CAccesor::ValidateSetSettingOnTeam(const std::wstring& wsTeamID, const std::wstring& wsSettingName,
                                           DWORD dwValue, std::vector<WarningMessage>& vWarnings) {
  CQorFunctionTrace trace(L"CAccesor::ValidateSetSettingOnTeam");
  if (wsTeamID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(wsTeamID.empty())");
    return E_FAIL;
  }
  return RunSettingCheck(*this, kSettingOfTeam, wsTeamID, wsSettingName, dwValue, vWarnings);
}

HRESULT CAccesor::ValidateSetSettingOnVlan(const std::wstring& wsAdapterID, const std::wstring& wsSettingName,
                                           DWORD dwValue, std::vector<WarningMessage>& vWarnings) {
  CQorFunctionTrace trace(L"CAccesor::ValidateSetSettingOnVlan");
  if (wsAdapterID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(wsAdapterID.empty())");
    return E_FAIL;
  }
  std::wstring wsVLANID;
  HRESULT hRes = GetVLANID(wsAdapterID, wsVLANID);
  if (hRes != S_OK) return hRes;
  return RunSettingCheck(*this, kSettingOfVlan, wsVLANID, wsSettingName, dwValue, vWarnings);
}

HRESULT CAccesor::ValidateAddAdapters(const std::wstring& wsTeamID, UINT uTeamingMode, CTeamedAdapters&,
                                      CAdapters& rNewMembers, std::vector<WarningMessage>& vWarnings) {
  CQorFunctionTrace trace(L"CAccesor::ValidateAddAdapters");
  if (wsTeamID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(wsTeamID.empty())");
    return E_FAIL;
  }
  if (uTeamingMode > kLastTeamingMode) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"team mode is not valid)");
    return E_FAIL;
  }
  // A slot without a record names no adapter.
  std::vector<std::wstring> vAdapterIDs;
  for (const CAdapter* pAdapter : rNewMembers)
    if (pAdapter) vAdapterIDs.push_back(pAdapter->m_sAdapterID);
  return RunCheck(
      *this, kNewMembers, wsTeamID,
      [&](IWbemClassObject* pInParams) {
        ATL::CComVariant vAdapters;
        if (FAILED(TextArrayVariant(vAdapterIDs, vAdapters))) {
          gTAVODebug.Error(kSourceFile, __LINE__, L"(NULL == pSafeArray) -> Create fail");
          return E_FAIL;
        }
        HRESULT hPut =
            PutParameter(pInParams, L"Adapters", vAdapters, L"Put -> L_PARAM_TEAMOFADAPTERS_VALIDATEMODIFY_ADAPTERS");
        if (hPut != S_OK) return hPut;
        ATL::CComVariant vTeamingMode(static_cast<int>(uTeamingMode));
        return PutParameter(pInParams, L"TeamingMode", vTeamingMode,
                            L"Put -> L_PARAM_TEAMOFADAPTERS_VALIDATEADDADAPTERS_TEAMINGMODE", true);
      },
      vWarnings);
}
