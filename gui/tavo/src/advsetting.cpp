#include "advsetting.h"

#include <new>

#include "qordebug.h"

CAdvSettingPage::CAdvSettingPage(const wchar_t* pszTitle, UINT uDeviceKind, CCommonAdapDeviceInfo* pAdapter,
                                 CTeamDeviceInfo* pTeam, CVLANDeviceInfo* pVLAN, UINT uParentKind)
    : WTL::CAxPropertyPageImpl<CAdvSettingPage>(pszTitle),
      m_pDeviceInfo(new (std::nothrow) CDeviceInfo),
      m_nDeviceKind(uDeviceKind),
      m_nParentKind(uParentKind) {
  CQorFunctionTrace trace(L"CAdvSettingPage::CAdvSettingPage");
  if (uDeviceKind == DEVICE_KIND_ADAPTER && pAdapter) m_CommonAdapDeviceInfo = *pAdapter;
  if (uDeviceKind == DEVICE_KIND_TEAM && pTeam) m_TeamDeviceInfo = *pTeam;
  if (uDeviceKind == DEVICE_KIND_VLAN && pVLAN) m_VLANDeviceInfo = *pVLAN;
}

CAdvSettingPage::~CAdvSettingPage() { CQorFunctionTrace trace(L"CAdvSettingPage::~CAdvSettingPage"); }

void CAdvSettingPage::SetCommonAdapDeviceInfo(CCommonAdapDeviceInfo* pAdapter) {
  if (pAdapter) m_CommonAdapDeviceInfo = *pAdapter;
}

void CAdvSettingPage::SetVLANDeviceInfo(CVLANDeviceInfo* pVLAN) {
  if (pVLAN) m_VLANDeviceInfo = *pVLAN;
}

void CAdvSettingPage::GetDevNetCfgInstance(std::wstring& wsNetCfgInstanceID) const {
  GetNetCfgInstanceOfKind(m_nDeviceKind, m_CommonAdapDeviceInfo, m_TeamDeviceInfo, m_VLANDeviceInfo,
                          wsNetCfgInstanceID);
}

void CAdvSettingPage::ResetDevNetCfgInstance() {
  switch (m_nDeviceKind) {
    case DEVICE_KIND_ADAPTER: m_CommonAdapDeviceInfo.SetCommonAdapDeviceInfo(L"", L""); break;
    case DEVICE_KIND_TEAM:
      m_TeamDeviceInfo.m_szNetCfgInstanceID[0] = L'\0';
      m_TeamDeviceInfo.m_sTeamUniqueID.clear();
      break;
    case DEVICE_KIND_VLAN: m_VLANDeviceInfo.SetVLANDeviceInfo(L"", L""); break;
    default: break;
  }
}

LRESULT CAdvSettingPage::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  ResetDevNetCfgInstance();
  bHandled = FALSE;
  return 0;
}
