#include "commonvlandeviceinfo.h"

#include "accesor.h"
#include "pagechecks.h"
#include "qordebug.h"
#include "qorsecure.h"
#include "team.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\common\\src\\commonvlandeviceinfo.cpp";

bool NeedsQoSMessage(const std::wstring& wsAdapterID, CAccesor* pAccesor) {
  if (IsNDIS6_DriverLoaded(wsAdapterID, pAccesor) && !IsKesta100Adapter(pAccesor, wsAdapterID)) return false;
  gTAVODebug.Print(L"Display QoS Message");
  return true;
}

}  // namespace

CCommonVLANDeviceInfo::CCommonVLANDeviceInfo()
    : m_nReserved(0), m_nParentKey(kParentNone), m_szParentNetCfgInstanceID{} {}

CCommonVLANDeviceInfo::~CCommonVLANDeviceInfo() = default;

void CCommonVLANDeviceInfo::GetParentKey(UINT* puParentKey) const { *puParentKey = m_nParentKey; }

void CCommonVLANDeviceInfo::GetParentNetCfgInstanceID(std::wstring& wsNetCfgInstanceID) const {
  wsNetCfgInstanceID = m_szParentNetCfgInstanceID;
}

void CCommonVLANDeviceInfo::GetParentUniqueID(std::wstring& wsUniqueID) const { wsUniqueID = m_sParentUniqueID; }

void CCommonVLANDeviceInfo::SetVLANParentDeviceInfo(const UINT* puParentKey, const wchar_t* pszParentNetCfgInstanceID,
                                                    const std::wstring& wsParentUniqueID) {
  const UINT uKind = puParentKey ? *puParentKey : kParentNone;
  m_nParentKey = (uKind == kParentAdapter || uKind == kParentTeam) ? uKind : kParentNone;
  if (pszParentNetCfgInstanceID)
    QorSafeCopy(kSourceFile, __LINE__, m_szParentNetCfgInstanceID, pszParentNetCfgInstanceID);
  m_sParentUniqueID = wsParentUniqueID;
  gTAVODebug.Print(L"SetVLANParentDeviceInfo m_szParentNetCfgInstanceID: %s", m_szParentNetCfgInstanceID);
  gTAVODebug.Print(L"SetVLANParentDeviceInfo m_sParentUniqueID: %s", m_sParentUniqueID.c_str());
}

void CCommonVLANDeviceInfo::SetDeviceInfo(HDEVINFO, PSP_DEVINFO_DATA) {}

bool CCommonVLANDeviceInfo::DisplayQoSMessage(std::wstring wsParentID, CAccesor* pAccesor) {
  bool bResult = false;
  CQorFunctionTrace trace(L"CCommonVLANDeviceInfo::DisplayQoSMessage", &bResult);
  CTeamedAdapters vMembers;
  // Without an accessor there are no members to ask; the checks of the parent itself
  // take a null accessor and answer for it.
  if (!pAccesor) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"DisplayQoSMessage():: Accesor Null");
  } else if (SUCCEEDED(pAccesor->GetMemberAdapters(wsParentID, vMembers))) {
    gTAVODebug.Print(L"Get Member Adapter did not fail");
    for (const CTeamedAdapter* pMember : vMembers) {
      if (pMember && NeedsQoSMessage(pMember->m_sAdapterID, pAccesor)) {
        bResult = true;
        return bResult;
      }
    }
    if (!vMembers.empty()) return bResult;
    gTAVODebug.Print(L"Only looking at one adapter on a team, perform IsNDIS6 check");
  } else {
    gTAVODebug.Print(L"Failure in Get Member Adapters - could be a single adapter and not a team");
  }
  bResult = NeedsQoSMessage(wsParentID, pAccesor);
  return bResult;
}
