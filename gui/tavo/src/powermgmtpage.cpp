/*
 * Keeps a power management page's own copies of the adapter, team and VLAN data it is opened for,
 * and resets the adapter's copy when the window is destroyed.
 */
#include "powermgmtpage.h"

#include <new>

#include "qordebug.h"

// Null pointers leave the matching member default-built. m_pDeviceInfo is null if the allocation
// fails.
CPowerMgmtPage::CPowerMgmtPage(const wchar_t* pszTitle, UINT uDeviceKind, CCommonAdapDeviceInfo* pAdapter,
                               CTeamDeviceInfo* pTeam, CVLANDeviceInfo* pVLAN)
    : WTL::CAxPropertyPageImpl<CPowerMgmtPage>(pszTitle),
      m_pDeviceInfo(new (std::nothrow) CDeviceInfo),
      m_nDeviceKind(uDeviceKind) {
  CQorFunctionTrace trace(L"CPowerMgmtPage::CPowerMgmtPage");
  if (pAdapter) m_AdapterInfo = *pAdapter;
  if (pTeam) m_TeamDeviceInfo = *pTeam;
  if (pVLAN) m_VLANDeviceInfo = *pVLAN;
}

CPowerMgmtPage::~CPowerMgmtPage() { CQorFunctionTrace trace(L"CPowerMgmtPage::~CPowerMgmtPage"); }

void CPowerMgmtPage::ResetDevNetCfgInstance() {
  if (m_nDeviceKind == DEVICE_KIND_ADAPTER) m_AdapterInfo.SetCommonAdapDeviceInfo(L"", L"");
}

LRESULT CPowerMgmtPage::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  ResetDevNetCfgInstance();
  // Lets the message go on to the base class's handling.
  bHandled = FALSE;
  return 0;
}
