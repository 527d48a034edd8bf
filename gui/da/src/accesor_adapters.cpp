// The adapters the provider knows, the ports on the card of one adapter, and the two
// identities of an adapter: its device GUID and its object path.
#include <atlbase.h>
#include <comutil.h>

#include <memory>
#include <new>

#include "accesor.h"
#include "querysupport.h"
#include "adapter.h"
#include "adapterport.h"
#include "adapterstatus.h"
#include "qordebug.h"
#include "qorobjectpath.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_adapters.cpp";
const wchar_t kAdapterClass[] = L"Sulan_PhysicalEthernetAdapter";
const wchar_t kMemberClass[] = L"Sulan_TeamedMemberAdapter";
// What the provider sends of an adapter: keys and names, plus the dynamic information
// and the capabilities when they are wanted.
const DWORD kAdapterNamesMask = 1;
const DWORD kDynamicInfoBit = 64;
const DWORD kCapabilitiesBit = 8;
// Keys and names together with the status, for the ports of a card.
const DWORD kPortsMask = 65;

HRESULT ReadEnumeratedAdapter(CAccesor& cAccesor, IWbemClassObject* pIAdapter_Instance, bool bDynamicInfo,
                              bool bCapabilities, CAdapter& rAdapter) {
  HRESULT hRes = querysupport::RequiredText(
      pIAdapter_Instance, L"__PATH", rAdapter.m_sAdapterID,
      {kSourceFile, __LINE__, L"GetPropertyAsString -> pIAdapter_Instance, L_SULAN_PATH"},
      {kSourceFile, __LINE__, L"GetPropertyAsString -> pIAdapter_Instance, L_SULAN_PATH -> NULL"});
  if (FAILED(hRes) ||
      FAILED(hRes = querysupport::Text(
                 pIAdapter_Instance, L"Name", rAdapter.m_sName,
                 {kSourceFile, __LINE__, L"GetPropertyAsString -> pIAdapter_Instance, L_PROP_ETHERNETADAPTER_NAME"})) ||
      FAILED(hRes = querysupport::Text(
                 pIAdapter_Instance, L"OriginalDisplayName", rAdapter.m_sOriginalDisplayName,
                 {kSourceFile, __LINE__, L"GetPropertyAsString -> pIAdapter_Instance, L_PROP_ETHERNETADAPTER_ORIGNAME"})) ||
      FAILED(hRes = querysupport::Text(
                 pIAdapter_Instance, L"DeviceID", rAdapter.m_sDeviceID,
                 {kSourceFile, __LINE__, L"GetPropertyAsString -> pIAdapter_Instance, L_PROP_ETHERNETADAPTER_DEVICEID"})))
    return hRes;
  // A record without these parts is still worth listing.
  if (bDynamicInfo) cAccesor.PopulateAdapterDynamicInfo(pIAdapter_Instance, rAdapter);
  if (bCapabilities) cAccesor.PopulateAdapterCapabilities(pIAdapter_Instance, rAdapter);
  return S_OK;
}

// The team of a port, from the first membership reference of the port; not teamed when
// there is none.
HRESULT ReadTeamOfPort(const CAccesorCall& cCall, const CQorString& sPortPath, CAdapterPort& rPort) {
  gTAVODebug.Print(L"Exec for Team");
  ATL::CComPtr<IEnumWbemClassObject> pEnumTeamMembers;
  HRESULT hRes = querysupport::ExecAssociationQuery(cCall, L"REFERENCES OF", sPortPath, kMemberClass, pEnumTeamMembers,
                                                    {kSourceFile, __LINE__, L"ExecQuery -> BSTR_QUERY_REFERENCE"});
  if (FAILED(hRes)) return hRes;
  if (!pEnumTeamMembers) return S_OK;
  ATL::CComPtr<IWbemClassObject> pTeamMemberInstance;
  hRes = querysupport::NextObject(pEnumTeamMembers, pTeamMemberInstance,
                                  {kSourceFile, __LINE__, L"pEnumTeamMembers -> Next failed"});
  if (FAILED(hRes)) return hRes;
  if (hRes != S_OK || !pTeamMemberInstance) {
    gTAVODebug.Print(L"pTeamMemberInstance == NULL");
    return S_OK;
  }
  rPort.m_bIsTeamed = true;
  return querysupport::RequiredText(
      pTeamMemberInstance, L"GroupComponent", rPort.m_sTeamPath,
      {kSourceFile, __LINE__, L"GetPropertyAsString -> pTeamMemberInstance, L_PROP_TEAMEDMEMBERADAPTER_GRPCOMP"},
      {kSourceFile, __LINE__, L"GetPropertyAsString -> pTeamMemberInstance, L_PROP_TEAMEDMEMBERADAPTER_GRPCOMP -> NULL"});
}

// One port of the card for an enumerated instance; none (and S_OK) when its hardware is
// missing.
HRESULT ReadPort(const CAccesorCall& cCall, IWbemClassObject* pIEnumNetEthernetAdapter_Instance,
                 std::unique_ptr<CAdapterPort>& pPort) {
  LONG lStatus = 0;
  bool bIsNull = true;
  HRESULT hRes = querysupport::Long(
      pIEnumNetEthernetAdapter_Instance, L"AdapterStatus", lStatus,
      {kSourceFile, __LINE__, L"GetPropertyAsLong -> pIEnumNetEthernetAdapter_Instance, L_PROP_ETHERNETADAPTER_STATUS"},
      &bIsNull);
  if (FAILED(hRes)) return hRes;
  if (bIsNull) {
    gTAVODebug.Error(kSourceFile, __LINE__,
                     L"GetPropertyAsLong -> pIEnumNetEthernetAdapter_Instance, L_PROP_ETHERNETADAPTER_STATUS -> NULL");
    return WBEM_E_FAILED;
  }
  gTAVODebug.Print(L"Adapter Status = %d", static_cast<int>(lStatus));
  if ((static_cast<DWORD>(lStatus) & C_ADAPTER_STATUS_HW_MISSING) != 0) {
    gTAVODebug.Print(L"Hardware is realy Missing");
    return S_OK;
  }
  gTAVODebug.Print(L"Hardware is present");

  CQorString sPortPath;
  if (FAILED(hRes = querysupport::RequiredText(
                 pIEnumNetEthernetAdapter_Instance, L"__PATH", sPortPath,
                 {kSourceFile, __LINE__, L"GetPropertyAsString -> pIEnumNetEthernetAdapter_Instance, L_SULAN_PATH"},
                 {kSourceFile, __LINE__,
                  L"GetPropertyAsString -> pIEnumNetEthernetAdapter_Instance, L_SULAN_PATH -> NULL"})))
    return hRes;
  gTAVODebug.Print(L"Got path");

  std::unique_ptr<CAdapterPort> pNew(new (std::nothrow) CAdapterPort);
  if (!pNew) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Mem alloc problem in CAdapterPort *pAdapterPort");
    return WBEM_E_FAILED;
  }
  pNew->m_sAdapterPath = sPortPath;
  // A broken membership query must not pass for "not teamed".
  if (FAILED(hRes = ReadTeamOfPort(cCall, sPortPath, *pNew))) return hRes;
  pPort = std::move(pNew);
  return S_OK;
}

HRESULT ReadPorts(IEnumWbemClassObject* pIEnumNetEthernetAdapter, const CAccesorCall& cCall, CAdapterPorts& rPorts) {
  gTAVODebug.Print(L"Start Enumeration");
  for (;;) {
    ATL::CComPtr<IWbemClassObject> pIEnumNetEthernetAdapter_Instance;
    HRESULT hRes = querysupport::NextObject(pIEnumNetEthernetAdapter, pIEnumNetEthernetAdapter_Instance,
                                            {kSourceFile, __LINE__, L"pIEnumNetEthernetAdapter -> Next failed"});
    if (hRes != S_OK) return SUCCEEDED(hRes) ? S_OK : hRes;
    gTAVODebug.Print(L"In Enum NEXT ");
    if (!pIEnumNetEthernetAdapter_Instance) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"pIEnumNetEthernetAdapter_Instance -> NULL");
      return WBEM_E_FAILED;
    }
    std::unique_ptr<CAdapterPort> pPort;
    if (FAILED(hRes = ReadPort(cCall, pIEnumNetEthernetAdapter_Instance, pPort))) return hRes;
    if (pPort) rPorts.push_back(pPort.release());
  }
}

}  // namespace

HRESULT CAccesor::EnumerateAdapters(CAdapters& rAdapters) {
  CQorFunctionTrace cTrace(L"CAccesor::EnumerateAdapters");
  return EnumerateAdaptersWithDetails(rAdapters, false, false);
}

HRESULT CAccesor::EnumerateAdaptersWithDetails(CAdapters& rAdapters, bool bDynamicInfo, bool bCapabilities) {
  CQorFunctionTrace cTrace(L"CAccesor::EnumerateAdaptersWithDetails");
  if (!rAdapters.empty()) rAdapters.RemoveAll();
  CAccesorCall cCall(*this);
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); FAILED(hRes)) return hRes;

  DWORD dwMask = kAdapterNamesMask;
  if (bDynamicInfo) dwMask += kDynamicInfoBit;
  if (bCapabilities) dwMask += kCapabilitiesBit;
  ATL::CComPtr<IEnumWbemClassObject> pIEnumAdapters;
  HRESULT hRes = S_OK;
  {
    CPartialDataScope cNarrowed(*this, cCall.Context(), dwMask, 0);
    hRes = cCall.Service()->CreateInstanceEnum(_bstr_t(kAdapterClass), 0, cCall.Context(), &pIEnumAdapters);
  }
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"CreateInstanceEnum -> L_CLASS_SULAN_ETHERNETADAPTER");
    return hRes;
  }
  while (pIEnumAdapters) {
    ATL::CComPtr<IWbemClassObject> pIAdapter_Instance;
    hRes = querysupport::NextObject(pIEnumAdapters, pIAdapter_Instance,
                                    {kSourceFile, __LINE__, L"pIEnumAdapters -> Next failed"});
    if (FAILED(hRes)) return hRes;
    if (hRes != S_OK || !pIAdapter_Instance) break;
    std::unique_ptr<CAdapter> pAdapter(new (std::nothrow) CAdapter);
    if (!pAdapter) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"pAdapter == NULL");
      return E_FAIL;
    }
    hRes = ReadEnumeratedAdapter(*this, pIAdapter_Instance, bDynamicInfo, bCapabilities, *pAdapter);
    if (FAILED(hRes)) return hRes;
    rAdapters.push_back(pAdapter.release());
  }
  return S_OK;
}

HRESULT CAccesor::EnumerateOtherPortOfAdapter(const std::wstring& wsAdapterID, CAdapterPorts& rPorts) {
  CQorFunctionTrace cTrace(L"CAccesor::EnumerateOtherPortOfAdapter");
  if (wsAdapterID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(wsAdapterID.empty())");
    return E_FAIL;
  }
  CAccesorCall cCall(*this);
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); FAILED(hRes)) return hRes;

  gTAVODebug.Print(L"Get Obj");
  ATL::CComPtr<IWbemClassObject> pInstanceHandle;
  HRESULT hRes = querysupport::GetNarrowedObject(*this, cCall, wsAdapterID, kAdapterNamesMask, pInstanceHandle,
                                                 {kSourceFile, __LINE__, L"GetObject -> wsAdapterID"});
  if (FAILED(hRes)) return hRes;
  gTAVODebug.Print(L"Get SlotID ");
  CQorString sSlotID;
  if (FAILED(hRes = querysupport::RequiredText(
                 pInstanceHandle, L"SlotID", sSlotID,
                 {kSourceFile, __LINE__, L"GetPropertyAsString -> pInstanceHandle, L_PROP_ETHERNETADAPTER_SLOTID"},
                 {kSourceFile, __LINE__,
                  L"GetPropertyAsString -> pInstanceHandle, L_PROP_ETHERNETADAPTER_SLOTID -> NULL"})))
    return hRes;

  gTAVODebug.Print(L"Get other adapters");
  const std::wstring wsQuery = std::wstring(L"SELECT * FROM ") + kAdapterClass + L" WHERE SlotID = " +
                               querysupport::WqlString(sSlotID);
  // The status of every port comes with its names; the mask holds through the
  // membership queries of the ports too.
  CPartialDataScope cNarrowed(*this, cCall.Context(), kPortsMask, 0);
  ATL::CComPtr<IEnumWbemClassObject> pIEnumNetEthernetAdapter;
  hRes = cCall.Service()->ExecQuery(_bstr_t(L"WQL"), _bstr_t(wsQuery.c_str()), 0, cCall.Context(),
                                    &pIEnumNetEthernetAdapter);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"ExecQuery -> SELECT * FROM ADAPTER FOR SLOTID");
    return hRes;
  }
  if (!pIEnumNetEthernetAdapter) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"ExecQuery -> SELECT * FROM ADAPTER FOR SLOTID -> FAIL");
    return S_OK;
  }
  return ReadPorts(pIEnumNetEthernetAdapter, cCall, rPorts);
}

HRESULT CAccesor::GetAdapterID(const std::wstring& wsDeviceGUID, std::wstring& wsAdapterID) {
  CQorFunctionTrace cTrace(L"CAccesor::GetAdapterID");
  BSTR bstrRelativePath = nullptr;
  BuildAdapterObjectPath(FALSE, wsDeviceGUID.c_str(), &bstrRelativePath, ePhysicalAdapterPath);
  const _bstr_t bstrOwned(bstrRelativePath, false);
  AddNamespacePrefix(bstrOwned.length() ? static_cast<const wchar_t*>(bstrOwned) : L"", wsAdapterID);
  gTAVODebug.Print(L"Adapter Path from WMI Is ");
  gTAVODebug.Print(L"%s", wsAdapterID.c_str());
  return S_OK;
}

HRESULT CAccesor::GetGUI(const std::wstring& wsAdapterID, std::wstring& wsDeviceGUID) {
  CQorFunctionTrace cTrace(L"CAccesor::GetGUI");
  CQorObjectPath cPath;
  const wchar_t* pszDeviceId = nullptr;
  if (!cPath.Parse(wsAdapterID.c_str()) || !GetDeviceIdFromPath(cPath, &pszDeviceId) || !pszDeviceId) {
    wsDeviceGUID.clear();
    return WBEM_E_FAILED;
  }
  wsDeviceGUID = pszDeviceId;
  return S_OK;
}

HRESULT CAccesor::GetAdapterBasicInfo(const std::wstring& wsAdapterID, CAdapter& rAdapter) {
  CQorFunctionTrace cTrace(L"CAccesor::GetAdapterBasicInfo");
  if (wsAdapterID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(wsAdapterID.empty())");
    return E_FAIL;
  }
  CAccesorCall cCall(*this);
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); FAILED(hRes)) return hRes;

  ATL::CComPtr<IWbemClassObject> pInstanceHandle;
  HRESULT hRes = querysupport::GetNarrowedObject(*this, cCall, wsAdapterID, kAdapterNamesMask, pInstanceHandle,
                                                 {kSourceFile, __LINE__, L"GetObject -> wsAdapterID"});
  if (FAILED(hRes)) return hRes;
  if (FAILED(hRes = querysupport::Text(
                 pInstanceHandle, L"Name", rAdapter.m_sName,
                 {kSourceFile, __LINE__, L"GetPropertyAsString -> pInstanceHandle, L_PROP_ETHERNETADAPTER_NAME"})))
    return hRes;
  rAdapter.m_sAdapterID = wsAdapterID;
  rAdapter.m_bExtendedStatus = false;
  rAdapter.m_bReserved = false;
  if (FAILED(hRes = querysupport::Text(
                 pInstanceHandle, L"OriginalDisplayName", rAdapter.m_sOriginalDisplayName,
                 {kSourceFile, __LINE__, L"GetPropertyAsString -> pInstanceHandle, L_PROP_ETHERNETADAPTER_ORIGNAME"})) ||
      FAILED(hRes = querysupport::Text(
                 pInstanceHandle, L"DeviceID", rAdapter.m_sDeviceID,
                 {kSourceFile, __LINE__, L"GetPropertyAsString -> pInstanceHandle, L_PROP_ETHERNETADAPTER_DEVICEID"})) ||
      FAILED(hRes = querysupport::Text(
                 pInstanceHandle, L"SlotID", rAdapter.m_sSlotID,
                 {kSourceFile, __LINE__, L"GetPropertyAsString -> pInstanceHandle, L_PROP_ETHERNETADAPTER_SLOTID"})))
    return hRes;
  return S_OK;
}
