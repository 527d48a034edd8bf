// The VLANs of an adapter, of a team or of any parent, and a VLAN's object path.
#include <comutil.h>

#include <new>

#include "accesor.h"
#include "qordebug.h"
#include "qorobjectpath.h"
#include "querysupport.h"
#include "vlan.h"

namespace {

using querysupport::Failure;

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_vlans.cpp";
const wchar_t kVlanClass[] = L"Sulan_VLAN";
// The VLAN's names and numbers, without its settings.
const DWORD kVlansMask = 1;

// The VLANs of the parent that the adapter or team form found in its id.
HRESULT EnumerateVLANsOfParent(CAccesor& cAccesor, const std::wstring& wsComponentID, CVLANs& rVLANs,
                               const wchar_t* pszExitLine) {
  if (wsComponentID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(wsComponentID.empty())");
    return E_FAIL;
  }
  HRESULT hRes = cAccesor.EnumerateVLANsOfComponent(wsComponentID, rVLANs);
  if (hRes != WBEM_S_NO_ERROR) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(WBEM_S_NO_ERROR != hRes)");
    return hRes;
  }
  gTAVODebug.Print(L"%s", pszExitLine);
  return S_OK;
}

}  // namespace

HRESULT CAccesor::EnumerateVLANsOfAdapter(const std::wstring& wsAdapterID, CVLANs& rVLANs) {
  gTAVODebug.Print(L"Entry CAccesor::EnumerateVLANsOfAdapter");
  if (wsAdapterID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(wsAdapterID.empty())");
    return E_FAIL;
  }
  CQorObjectPath cPath;
  if (!cPath.Parse(wsAdapterID.c_str())) return E_FAIL;
  const wchar_t* pszDeviceID = nullptr;
  GetDeviceIdFromPath(cPath, &pszDeviceID);
  return EnumerateVLANsOfParent(*this, pszDeviceID ? pszDeviceID : L"", rVLANs,
                                L"Exit CAccesor::EnumerateVLANsOfAdapter");
}

HRESULT CAccesor::EnumerateVLANsOfTeam(const std::wstring& wsTeamID, CVLANs& rVLANs) {
  gTAVODebug.Print(L"Entry CAccesor::EnumerateVLANsOfTeam");
  if (wsTeamID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(wsTeamID.empty())");
    return E_FAIL;
  }
  // An id that is no object path is taken as the team's Name itself. A path without a
  // Name names no team: an empty parent would list the VLANs of the whole machine.
  std::wstring wsComponentID = wsTeamID;
  CQorObjectPath cPath;
  if (cPath.Parse(wsTeamID.c_str())) {
    const wchar_t* pszName = GetClassOrNameFromPath(false, cPath);
    wsComponentID = pszName ? pszName : L"";
  }
  return EnumerateVLANsOfParent(*this, wsComponentID, rVLANs, L"Exit CAccesor::EnumerateVLANsOfTeam");
}

HRESULT CAccesor::EnumerateVLANsOfComponent(const std::wstring& wsComponentID, CVLANs& rVLANs) {
  gTAVODebug.Print(L"Entry CAccesor::EnumerateVLANsOfComponent");
  CAccesorCall cCall(*this);
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); hRes != S_OK) return hRes;

  // An empty parent lists every VLAN of the machine.
  std::wstring wsQuery = std::wstring(L"SELECT * FROM ") + kVlanClass;
  if (!wsComponentID.empty()) wsQuery += L" WHERE ParentID = " + querysupport::WqlString(wsComponentID);
  gTAVODebug.Print(L"%s", wsQuery.c_str());

  CPartialDataScope cNarrowed(*this, cCall.Context(), kVlansMask, 0);
  ATL::CComPtr<IEnumWbemClassObject> pIEnumVLAN;
  HRESULT hRes = cCall.Service()->ExecQuery(_bstr_t(L"WQL"), _bstr_t(wsQuery.c_str()), 0, cCall.Context(), &pIEnumVLAN);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"ExecQuery -> SELECT * FROM VLAN");
    return hRes;
  }
  for (;;) {
    ATL::CComPtr<IWbemClassObject> pVLANInstance;
    hRes = querysupport::NextObject(pIEnumVLAN, pVLANInstance, {kSourceFile, __LINE__, L"pIEnumVLAN->Next FAILED"});
    if (FAILED(hRes)) return hRes;
    if (hRes != S_OK || !pVLANInstance) break;
    gTAVODebug.Print(L"pIEnumVLAN->Next");

    CQorString sPath;
    bool bIsNull = true;
    hRes = querysupport::Text(pVLANInstance, L"__PATH", sPath,
                              {kSourceFile, __LINE__, L"GetPropertyAsString -> pVLANInstance, L_SULAN_PATH"}, &bIsNull);
    if (FAILED(hRes)) return hRes;
    if (bIsNull) continue;

    CVLAN* pVLANInfo = new (std::nothrow) CVLAN;
    if (!pVLANInfo) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"(pVLANInfo == NULL)");
      return WBEM_E_FAILED;
    }
    HRESULT hRead = GetVLANInfo(pVLANInstance.Detach(), pVLANInfo);
    if (hRead != WBEM_S_NO_ERROR) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"(Res != WBEM_S_NO_ERROR)");
      delete pVLANInfo;
      return hRead;
    }
    rVLANs.push_back(pVLANInfo);
  }
  gTAVODebug.Print(L"Exit CAccesor::EnumerateVLANsOfComponent");
  return S_OK;
}

HRESULT CAccesor::GetVLANInfo(IWbemClassObject* pInstance, CVLAN* pVLANInfo) {
  ATL::CComPtr<IWbemClassObject> pVLANInstance;
  pVLANInstance.Attach(pInstance);

  HRESULT hRes = querysupport::RequiredText(
      pVLANInstance, L"__PATH", pVLANInfo->m_sPath,
      {kSourceFile, __LINE__, L"GetPropertyAsString -> pVLANInstance, L_SULAN_PATH"},
      {kSourceFile, __LINE__, L"GetPropertyAsString -> pVLANInstance, L_SULAN_PATH -> NULL"});
  if (FAILED(hRes)) return hRes;
  const struct {
    const wchar_t* pszProperty;
    CQorString& sMember;
    Failure cFailure;
  } kTexts[] = {
      {L"Caption",
       pVLANInfo->m_sCaption,
       {kSourceFile, __LINE__, L"GetPropertyAsString -> pVLANInstance, L_PROP_VLAN_CAPTION"}},
      {L"Name", pVLANInfo->m_sName, {kSourceFile, __LINE__, L"GetPropertyAsString -> pVLANInstance, L_PROP_VLAN_NAME"}},
      {L"ParentID",
       pVLANInfo->m_sParentID,
       {kSourceFile, __LINE__, L"GetPropertyAsString -> pVLANInstance, L_PROP_VLAN_PARENTID"}},
      {L"VLANName",
       pVLANInfo->m_sVLANName,
       {kSourceFile, __LINE__, L"GetPropertyAsString -> pVLANInstance, L_PROP_VLAN_VLANNAME"}},
  };
  for (const auto& cText : kTexts)
    if (FAILED(hRes = querysupport::Text(pVLANInstance, cText.pszProperty, cText.sMember, cText.cFailure))) return hRes;

  LONG lVLANNumber = pVLANInfo->m_nVLANNumber;
  if (FAILED(hRes = querysupport::Long(
                 pVLANInstance, L"VLANNumber", lVLANNumber,
                 {kSourceFile, __LINE__, L"GetPropertyAsLong -> pVLANInstance, L_PROP_VLAN_VLANNUMBER"})))
    return hRes;
  pVLANInfo->m_nVLANNumber = lVLANNumber;
  int nStatusInfo = static_cast<int>(pVLANInfo->m_nStatusInfo);
  if (FAILED(hRes =
                 querysupport::Int(pVLANInstance, L"StatusInfo", nStatusInfo,
                                   {kSourceFile, __LINE__, L"GetPropertyAsInt -> pVLANInstance,L_PARAM_VLAN_STATUS "})))
    return hRes;
  pVLANInfo->m_nStatusInfo = static_cast<UINT>(nStatusInfo);
  gTAVODebug.Print(L"Exiting CAccesor::GetVLANInfo Private ");
  return WBEM_S_NO_ERROR;
}

HRESULT CAccesor::GetVLANID(const std::wstring& wsGUID, std::wstring& wsVLANID) {
  CQorFunctionTrace trace(L"CAccesor::GetVLANID");
  if (wsGUID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(wsGUID.empty())");
    return E_FAIL;
  }
  ATL::CComBSTR bstrRelativePath;
  BuildVlanObjectPath(FALSE, wsGUID.c_str(), &bstrRelativePath);
  const std::wstring wsRelativePath = bstrRelativePath ? bstrRelativePath.m_str : L"";
  gTAVODebug.Print(L"VLAN WMI Object ID is ");
  std::wstring wsFullPath;
  AddNamespacePrefix(wsRelativePath, wsFullPath);
  gTAVODebug.Print(L"%s", wsFullPath.c_str());
  wsVLANID = wsRelativePath;
  return S_OK;
}
