// Teams of adapters, their members and the primary member, as the provider reports them.
#include <atlbase.h>
#include <comutil.h>

#include <memory>
#include <new>
#include <string_view>

#include "accesor.h"
#include "querysupport.h"
#include "qordebug.h"
#include "team.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_teams.cpp";
const wchar_t kTeamClass[] = L"Sulan_TeamOfAdapters";
const wchar_t kAdapterClass[] = L"Sulan_PhysicalEthernetAdapter";
const wchar_t kMemberClass[] = L"Sulan_TeamedMemberAdapter";
// The provider answers the adapters of a team with their keys and names alone.
const DWORD kMemberAdaptersMask = 1;
const querysupport::Failure kTeamCaptionFailure{kSourceFile, __LINE__,
                                                L"GetPropertyAsString -> pTeamInstance, L_PROP_TEAMOFADAPTERS_CAPTION"};

// What a team's record holds apart from the Hyper-V flags, in the order both team
// queries read it.
HRESULT ReadTeamRecord(CAccesor& cAccesor, IWbemClassObject* pTeamInstance, CTeam& rTeam) {
  HRESULT hRes = querysupport::RequiredText(
      pTeamInstance, L"__PATH", rTeam.m_sPath,
      {kSourceFile, __LINE__, L"GetPropertyAsString -> pTeamInstance, L_SULAN_PATH"},
      {kSourceFile, __LINE__, L"GetPropertyAsString -> pTeamInstance, L_SULAN_PATH -> NULL"});
  if (FAILED(hRes) ||
      FAILED(hRes = querysupport::Text(
                 pTeamInstance, L"Name", rTeam.m_sName,
                 {kSourceFile, __LINE__, L"GetPropertyAsString -> pTeamInstance, L_PROP_TEAMOFADAPTERS_NAME"})) ||
      FAILED(hRes = querysupport::Text(pTeamInstance, L"Caption", rTeam.m_sCaption, kTeamCaptionFailure)))
    return hRes;

  LONG lTeamingMode = 0;
  bool bIsNull = true;
  hRes = querysupport::Long(
      pTeamInstance, L"TeamingMode", lTeamingMode,
      {kSourceFile, __LINE__, L"GetPropertyAsLong -> pTeamInstance, L_PROP_TEAMOFADAPTERS_TEAMINGMODE"}, &bIsNull);
  if (FAILED(hRes)) return hRes;
  if (!bIsNull) {
    rTeam.m_nTeamingMode = CAccesor::CheckTeamingMode(&lTeamingMode);
    ATL::CComBSTR bstrClass(kTeamClass);
    rTeam.m_sTeamingModeText = cAccesor.GetDisplayStringFromValueMap(pTeamInstance, bstrClass.m_str, L"TeamingMode");
  }
  return querysupport::Text(pTeamInstance, L"TeamMacAddress", rTeam.m_sTeamMacAddress,
                            {kSourceFile, __LINE__, L"GetPropertyAsString -> pTeamInstance, L_PROP_TEAMOFADAPTERS_MAC"});
}

// A null flag is false.
HRESULT ReadHyperVFlag(IWbemClassObject* pTeamInstance, const wchar_t* pszProperty, bool& bValue,
                       const querysupport::Failure& cFailure) {
  bool bRead = false;
  HRESULT hRes = querysupport::Bool(pTeamInstance, pszProperty, bRead, cFailure);
  if (SUCCEEDED(hRes)) bValue = bRead;
  return hRes;
}

// A member of the team for one associated adapter instance; null (and S_OK) for an
// instance without a path.
HRESULT ReadMember(IWbemServices* pService, IWbemContext* pContext, IWbemClassObject* pAdapterInstance,
                   const std::wstring& wsTeamID, std::unique_ptr<CTeamedAdapter>& pMember) {
  CQorString sPath;
  bool bIsNull = true;
  HRESULT hRes = querysupport::Text(pAdapterInstance, L"__PATH", sPath,
                                    {kSourceFile, __LINE__, L"GetPropertyAsString -> pAdapterInstance, L_SULAN_PATH"},
                                    &bIsNull);
  if (FAILED(hRes) || bIsNull) return hRes;

  std::unique_ptr<CTeamedAdapter> pNew(new (std::nothrow) CTeamedAdapter);
  if (!pNew) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"pTeamedAdapter == NULL");
    return E_FAIL;
  }
  pNew->m_sAdapterID = sPath;
  pNew->m_sTeamID = wsTeamID;
  if (FAILED(hRes = querysupport::Text(pAdapterInstance, L"Caption", pNew->m_sCaption,
                                       {kSourceFile, __LINE__,
                                        L"GetPropertyAsString -> pAdapterInstance, L_PROP_ETHERNETADAPTER_DISPLAYNAME"})) ||
      FAILED(hRes = querysupport::Text(pAdapterInstance, L"OriginalDisplayName", pNew->m_sOriginalDisplayName,
                                       {kSourceFile, __LINE__,
                                        L"GetPropertyAsString -> pAdapterInstance, L_PROP_ETHERNETADAPTER_ORIGNAME"})) ||
      FAILED(hRes = querysupport::Text(pAdapterInstance, L"DeviceID", pNew->m_sDeviceID,
                                       {kSourceFile, __LINE__,
                                        L"GetPropertyAsString -> pAdapterInstance, L_PROP_ETHERNETADAPTER_DEVICEID"})))
    return hRes;

  ATL::CComPtr<IWbemClassObject> pTeamInstance;
  hRes = pService->GetObject(_bstr_t(wsTeamID.c_str()), 0, pContext, &pTeamInstance, nullptr);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetObject -> wsTeamID");
    return hRes;
  }
  if (FAILED(hRes = querysupport::Text(pTeamInstance, L"Caption", pNew->m_sTeamCaption, kTeamCaptionFailure)))
    return hRes;
  pMember = std::move(pNew);
  return hRes;
}

// The member that the k-th membership reference names. The walk starts at member k,
// where references that arrive in member order are found at once, and goes round the
// whole list, so a reference that arrives out of order (or after one that named no
// member) still finds its member. An empty DeviceID names no adapter.
CTeamedAdapter* FindMemberOfReference(CTeamedAdapters& rMembers, size_t nReference, const wchar_t* pszPartComponent) {
  const size_t nMembers = rMembers.size();
  if (nMembers == 0) return nullptr;
  const std::wstring_view wsPartComponent(pszPartComponent);
  for (size_t nStep = 0; nStep < nMembers; ++nStep) {
    const size_t nIndex = (nReference + nStep) % nMembers;
    CTeamedAdapter* pMember = rMembers[nIndex];
    if (!pMember || pMember->m_sDeviceID.empty()) continue;
    if (wsPartComponent.find(std::wstring_view(pMember->m_sDeviceID)) == std::wstring_view::npos) continue;
    gTAVODebug.Print(L"Found adapter at index:%d", static_cast<int>(nIndex));
    return pMember;
  }
  return nullptr;
}

// The member's function in its team (1: primary); a null one leaves nValue.
HRESULT ReadAdapterFunction(IWbemClassObject* pTeamMemberInstance, int& nValue, bool* pbIsNull = nullptr) {
  return querysupport::Int(
      pTeamMemberInstance, L"AdapterFunction", nValue,
      {kSourceFile, __LINE__, L"GetPropertyAsInt -> pTeamMemberInstance, L_PROP_TEAMEDMEMBERADAPTER_PRIORITY"},
      pbIsNull);
}

// The function and status of a member in its team, from its membership reference.
HRESULT ReadMembership(CAccesor& cAccesor, IWbemClassObject* pTeamMemberInstance, CTeamedAdapter& rMember) {
  int nValue = static_cast<int>(rMember.m_nAdapterFunction);
  HRESULT hRes = ReadAdapterFunction(pTeamMemberInstance, nValue);
  if (FAILED(hRes)) return hRes;
  rMember.m_nAdapterFunction = static_cast<DWORD>(nValue);
  hRes = querysupport::Int(
      pTeamMemberInstance, L"AdapterStatus", nValue,
      {kSourceFile, __LINE__, L"GetPropertyAsInt -> pTeamMemberInstance, L_PROP_TEAMEDMEMBERADAPTER_STATUS"});
  if (FAILED(hRes)) return hRes;
  ATL::CComBSTR bstrClass(kMemberClass);
  rMember.m_sAdapterStatusText =
      cAccesor.GetDisplayStringFromValueMap(pTeamMemberInstance, bstrClass.m_str, L"AdapterStatus");
  return hRes;
}

HRESULT ReadMemberships(CAccesor& cAccesor, IEnumWbemClassObject* pEnumTeamMembers, CTeamedAdapters& rMembers) {
  size_t nReference = 0;
  for (;;) {
    ATL::CComPtr<IWbemClassObject> pTeamMemberInstance;
    HRESULT hRes = querysupport::NextObject(pEnumTeamMembers, pTeamMemberInstance,
                                            {kSourceFile, __LINE__, L"pEnumTeamMembers -> Next failed"});
    if (hRes != S_OK) return SUCCEEDED(hRes) ? S_OK : hRes;
    if (!pTeamMemberInstance) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"pEnumTeamMembers -> Next-> NULL");
      return WBEM_E_FAILED;
    }
    CQorString sPartComponent;
    bool bIsNull = true;
    hRes = querysupport::Text(
        pTeamMemberInstance, L"PartComponent", sPartComponent,
        {kSourceFile, __LINE__, L"GetPropertyAsString -> pTeamMemberInstance, L_PROP_TEAMEDMEMBERADAPTER_PARTCOMP"},
        &bIsNull);
    if (FAILED(hRes)) return hRes;
    if (bIsNull) continue;
    const wchar_t* pszPartComponent = sPartComponent.c_str();
    CTeamedAdapter* pMember = FindMemberOfReference(rMembers, nReference++, pszPartComponent);
    if (!pMember) {
      gTAVODebug.Print(L"ERROR:  Unable to locate the device ID %s in the adapter array!", pszPartComponent);
      continue;
    }
    if (FAILED(hRes = ReadMembership(cAccesor, pTeamMemberInstance, *pMember))) return hRes;
  }
}

}  // namespace

DWORD CAccesor::CheckTeamingMode(const LONG* plTeamingMode) {
  if (!plTeamingMode || *plTeamingMode < 0 || *plTeamingMode > static_cast<LONG>(CTeam::kHighestTeamingMode)) return CTeam::kNoTeamingMode;
  return static_cast<DWORD>(*plTeamingMode);
}

HRESULT CAccesor::EnumerateTeams(CTeams& rTeams) {
  gTAVODebug.Print(L"Enter CAccesor::EnumerateTeams");
  if (!rTeams.empty()) rTeams.clear();
  CAccesorCall cCall(*this);
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); FAILED(hRes)) return hRes;

  ATL::CComPtr<IEnumWbemClassObject> pEnumTeams;
  HRESULT hRes = cCall.Service()->CreateInstanceEnum(_bstr_t(kTeamClass), 0, cCall.Context(), &pEnumTeams);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"CreateInstanceEnum -> L_CLASS_SULAN_TEAMOFADAPTERS");
    return hRes;
  }
  for (;;) {
    ATL::CComPtr<IWbemClassObject> pTeamInstance;
    hRes = querysupport::NextObject(pEnumTeams, pTeamInstance, {kSourceFile, __LINE__, L"pEnumTeams -> Next failed"});
    if (FAILED(hRes)) return hRes;
    if (hRes != S_OK || !pTeamInstance) break;
    std::unique_ptr<CTeam> pTeam(new (std::nothrow) CTeam);
    if (!pTeam) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"pTeam == NULL");
      return E_FAIL;
    }
    if (FAILED(hRes = ReadTeamRecord(*this, pTeamInstance, *pTeam))) return hRes;
    rTeams.push_back(pTeam.release());
    gTAVODebug.Print(L"In loop CAccesor::EnumerateTeams");
  }
  gTAVODebug.Print(L"Exit CAccesor::EnumerateTeams");
  return S_OK;
}

HRESULT CAccesor::GetMemberAdapters(const std::wstring& wsTeamID, CTeamedAdapters& rMembers) {
  CQorFunctionTrace cTrace(L"CAccesor::GetMemberAdapters");
  if (wsTeamID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(wsTeamID.empty())");
    return E_FAIL;
  }
  if (!rMembers.empty()) rMembers.clear();
  CAccesorCall cCall(*this);
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); FAILED(hRes)) return hRes;

  ATL::CComPtr<IEnumWbemClassObject> pEnumAdapters;
  HRESULT hRes = S_OK;
  {
    CPartialDataScope cNarrowed(*this, cCall.Context(), kMemberAdaptersMask, 0);
    hRes = querysupport::ExecAssociationQuery(cCall, L"ASSOCIATORS OF", wsTeamID, kAdapterClass, pEnumAdapters,
                                              {kSourceFile, __LINE__, L"ExecQuery -> ASSOC RESCLASS = PHYADAP"});
  }
  if (FAILED(hRes)) return hRes;
  while (pEnumAdapters) {
    ATL::CComPtr<IWbemClassObject> pAdapterInstance;
    hRes = querysupport::NextObject(pEnumAdapters, pAdapterInstance,
                                    {kSourceFile, __LINE__, L"pEnumAdapters -> Next failed"});
    if (FAILED(hRes)) return hRes;
    if (hRes != S_OK || !pAdapterInstance) break;
    std::unique_ptr<CTeamedAdapter> pMember;
    if (FAILED(hRes = ReadMember(cCall.Service(), cCall.Context(), pAdapterInstance, wsTeamID, pMember))) return hRes;
    if (!pMember) continue;
    rMembers.push_back(pMember.release());
    gTAVODebug.Print(L"In loop CAccesor::GetMemberAdapters");
  }

  ATL::CComPtr<IEnumWbemClassObject> pEnumTeamMembers;
  hRes = querysupport::ExecAssociationQuery(cCall, L"REFERENCES OF", wsTeamID, kMemberClass, pEnumTeamMembers,
                                            {kSourceFile, __LINE__, L"ExecQuery -> REF RESCLASS = TEAMEDMEMADAPT"});
  if (FAILED(hRes)) return hRes;
  gTAVODebug.Print(L"Exec Query for Class Sulan_teamedMemberAdapter was Successful");
  if (!pEnumTeamMembers) return S_OK;
  pEnumTeamMembers->Reset();
  return ReadMemberships(*this, pEnumTeamMembers, rMembers);
}

HRESULT CAccesor::GetTeamInfo(const std::wstring& wsTeamID, CTeam& rTeam) {
  CQorFunctionTrace cTrace(L"CAccesor::GetTeamInfo");
  if (wsTeamID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(wsTeamID.empty())");
    return E_FAIL;
  }
  CAccesorCall cCall(*this);
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); FAILED(hRes)) return hRes;

  ATL::CComPtr<IWbemClassObject> pTeamInstance;
  HRESULT hRes = cCall.Service()->GetObject(_bstr_t(wsTeamID.c_str()), 0, cCall.Context(), &pTeamInstance, nullptr);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetObject -> wsTeamID");
    return hRes;
  }
  if (FAILED(hRes = ReadTeamRecord(*this, pTeamInstance, rTeam)) ||
      FAILED(hRes = ReadHyperVFlag(
                 pTeamInstance, L"BoundToHyperV", rTeam.m_bBoundToHyperV,
                 {kSourceFile, __LINE__, L"GetPropertyAsBool -> pTeamInstance, L_PROP_TEAMOFADAPTERS_BOUNDTOHYPERV"})) ||
      FAILED(hRes = ReadHyperVFlag(pTeamInstance, L"VLANBoundToHyperV", rTeam.m_bVLANBoundToHyperV,
                                   {kSourceFile, __LINE__,
                                    L"GetPropertyAsBool -> pTeamInstance, L_PROP_TEAMOFADAPTERS_VLANBOUNDTOHYPERV"})))
    return hRes;
  return S_OK;
}

HRESULT CAccesor::IsPrimaryTeamMember(const std::wstring& wsAdapterID, bool* pbPrimary) {
  if (wsAdapterID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(wsAdapterID.empty())");
    return E_FAIL;
  }
  CAccesorCall cCall(*this);
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); FAILED(hRes)) return hRes;

  ATL::CComPtr<IEnumWbemClassObject> pEnumTeamMembers;
  HRESULT hRes =
      querysupport::ExecAssociationQuery(cCall, L"REFERENCES OF", wsAdapterID, kMemberClass, pEnumTeamMembers,
                                         {kSourceFile, __LINE__, L"ExecQuery -> REF RESCLASS = TEAMEDMEMADAPT"});
  if (FAILED(hRes)) return hRes;
  gTAVODebug.Print(L"Query Passed!!!");
  while (pEnumTeamMembers) {
    ATL::CComPtr<IWbemClassObject> pTeamMemberInstance;
    hRes = querysupport::NextObject(pEnumTeamMembers, pTeamMemberInstance,
                                    {kSourceFile, __LINE__, L"pEnumTeamMembers -> Next failed"});
    if (FAILED(hRes)) return hRes;
    if (hRes != S_OK || !pTeamMemberInstance) return S_OK;
    int nFunction = 0;
    bool bIsNull = true;
    if (FAILED(hRes = ReadAdapterFunction(pTeamMemberInstance, nFunction, &bIsNull))) return hRes;
    if (!bIsNull) *pbPrimary = nFunction == static_cast<int>(CTeamedAdapter::kPrimaryFunction);
  }
  return S_OK;
}
