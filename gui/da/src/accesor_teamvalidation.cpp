// The provider's checks of a change that concerns a team, a member of a team or a VLAN:
// a setting of a teamed port checked by its team, a setting of a team or of a VLAN, and
// a new member list of a team.
#include <atlbase.h>

#include "accesor.h"
#include "accesor_settingvalues.h"
#include "adapter.h"
#include "providermethod.h"
#include "qordebug.h"
#include "team.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_teamvalidation.cpp";
const wchar_t kValidateSetting[] = L"ValidateSetting";
const wchar_t kGetValidateSettingLine[] = L"GetMethod -> L_METHOD_TEAMOFADAPTERS_VALIDATESETTING";
const wchar_t kExecValidateSettingLine[] = L"ExecMethod -> wsTeamID, L_METHOD_TEAMOFADAPTERS_VALIDATESETTING";

const providermethod::Class kTeamClass{L"Sulan_TeamOfAdapters", L"GetObject -> L_CLASS_SULAN_TEAMOFADAPTERS", true};
const providermethod::Class kVlanClass{L"Sulan_VLAN", L"GetObject -> L_CLASS_SULAN_VLAN", true};

const providermethod::Validation kSettingOfMember{
    .cMethod = {.pszName = kValidateSetting,
                .pClass = &kTeamClass,
                .pszGetMethodLine = kGetValidateSettingLine,
                .pszExecMethodLine = kExecValidateSettingLine,
                .eFailing = providermethod::Failing::kAnyOtherThanOK,
                .pszClassFetchedLine = L"Pass 3",
                .pszDefinitionReadLine = L"Pass 4",
                .bNeedsDefinition = true},
    .pszReadFailureLine = L"ValidateSetSetting() - GetPropertyWarningMessages -> pWbemClassObject_OutParams - failed.",
};

// A failed call is read as an answer: normally it left none, and the read fails.
const providermethod::Validation kSettingOfTeam{
    .cMethod = {.pszName = kValidateSetting,
                .pClass = &kTeamClass,
                .pszGetMethodLine = kGetValidateSettingLine,
                .pszExecMethodLine = kExecValidateSettingLine,
                .eFailing = providermethod::Failing::kAnyOtherThanOK,
                .bNeedsDefinition = true,
                .bFailedExecEnds = false},
    .pszReadFailureLine =
        L"ValidateSetSettingOnTeam() - GetPropertyWarningMessages -> pWbemClassObject_OutParams - failed.",
};

const providermethod::Validation kSettingOfVlan{
    .cMethod = {.pszName = kValidateSetting,
                .pClass = &kVlanClass,
                .pszGetMethodLine = L"GetMethod -> L_METHOD_VLAN_VALIDATESETTING",
                .pszExecMethodLine = L"ExecMethod -> L_CLASS_SULAN_VLAN, L_METHOD_VLAN_VALIDATESETTING",
                .eFailing = providermethod::Failing::kAnyOtherThanOK,
                .bNeedsDefinition = true},
    .pszReadFailureLine =
        L"ValidateSetSettingOnVlan() - GetPropertyWarningMessages -> pWbemClassObject_OutParams - failed.",
    .bNeedsOutParams = true,
};

// As a team's setting, a failed call is read as an answer.
const providermethod::Validation kNewMembers{
    .cMethod = {.pszName = L"ValidateAddAdapters",
                .pClass = &kTeamClass,
                .pszGetMethodLine = L"GetMethod -> L_METHOD_TEAMOFADAPTERS_VALIDATEADDADAPTERS",
                .pszExecMethodLine = L"ExecMethod -> wsTeamID, L_METHOD_TEAMOFADAPTERS_VALIDATEADDADAPTERS",
                .eFailing = providermethod::Failing::kAnyOtherThanOK,
                .bNeedsDefinition = true,
                .bFailedExecEnds = false},
    .pszReadFailureLine = L"ValidateAddAdapters() - GetPropertyWarningMessages -> pWbemClassObject_OutParams - failed.",
};

HRESULT PutSettingAndValue(IWbemClassObject* pInParams, const std::wstring& wsSettingName, DWORD dwValue) {
  ATL::CComVariant vSettingName(wsSettingName.c_str());
  HRESULT hRes = providermethod::PutInParameter(pInParams, L"SettingName", vSettingName,
                                                L"Put -> L_PARAM_TEAMOFADAPTERS_VALIDATESETTING_SETTINGNAME");
  if (hRes != S_OK) return hRes;
  ATL::CComVariant vValue(static_cast<int>(dwValue));
  return providermethod::PutInParameter(pInParams, L"Value", vValue,
                                        L"Put -> L_PARAM_TEAMOFADAPTERS_VALIDATESETTING_SETTINGVALUE");
}

// A check of one setting's value alone.
HRESULT RunSettingCheck(CAccesor& cAccesor, const providermethod::Validation& cValidation, const std::wstring& wsTarget,
                        const std::wstring& wsSettingName, DWORD dwValue, std::vector<WarningMessage>& vWarnings) {
  CAccesorCall cCall(cAccesor);
  return providermethod::ExecValidation(cCall, cValidation, wsTarget, vWarnings, [&](IWbemClassObject* pInParams) {
    return PutSettingAndValue(pInParams, wsSettingName, dwValue);
  });
}

}  // namespace

HRESULT CAccesor::ValidateSetSetting(const std::wstring& wsAdapterID, bool* pbTeamed, const std::wstring& wsSettingName,
                                     DWORD dwValue, std::vector<WarningMessage>& vWarnings) {
  CQorFunctionTrace trace(L"CAccesor::ValidateSetSetting");
  std::wstring wsTeamID;
  HRESULT hRes = GetTeamOfPort(wsAdapterID, pbTeamed, wsTeamID, L"EnumerateOtherPortOfAdapter() call FAILED");
  if (hRes != S_OK || !*pbTeamed) return hRes;
  CAccesorCall cCall(*this);
  return providermethod::ExecValidation(cCall, kSettingOfMember, wsTeamID, vWarnings, [&](IWbemClassObject* pInParams) {
    ATL::CComVariant vAdapter(wsAdapterID.c_str());
    HRESULT hPut = providermethod::PutInParameter(pInParams, L"Adapter", vAdapter,
                                                  L"Put -> L_PARAM_TEAMOFADAPTERS_VALIDATESETTING_ADAPTERID");
    return hPut != S_OK ? hPut : PutSettingAndValue(pInParams, wsSettingName, dwValue);
  });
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
  if (uTeamingMode > CTeam::kHighestTeamingMode) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"team mode is not valid)");
    return E_FAIL;
  }
  // A slot without a record names no adapter.
  std::vector<std::wstring> vAdapterIDs;
  for (const CAdapter* pAdapter : rNewMembers)
    if (pAdapter) vAdapterIDs.push_back(pAdapter->m_sAdapterID);
  CAccesorCall cCall(*this);
  return providermethod::ExecValidation(cCall, kNewMembers, wsTeamID, vWarnings, [&](IWbemClassObject* pInParams) {
    ATL::CComVariant vAdapters;
    if (FAILED(TextArrayVariant(vAdapterIDs, vAdapters))) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"(NULL == pSafeArray) -> Create fail");
      return E_FAIL;
    }
    HRESULT hPut = providermethod::PutInParameter(pInParams, L"Adapters", vAdapters,
                                                  L"Put -> L_PARAM_TEAMOFADAPTERS_VALIDATEMODIFY_ADAPTERS");
    if (hPut != S_OK) return hPut;
    ATL::CComVariant vTeamingMode(static_cast<int>(uTeamingMode));
    return providermethod::PutInParameter(pInParams, L"TeamingMode", vTeamingMode,
                                          L"Put -> L_PARAM_TEAMOFADAPTERS_VALIDATEADDADAPTERS_TEAMINGMODE",
                                          providermethod::Failing::kErrorsOnly);
  });
}
