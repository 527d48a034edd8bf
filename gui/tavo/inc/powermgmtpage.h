#pragma once
// The Power Management tab of an adapter. This form of the page holds what the page
// manager reaches: the identity of its device (whose NetCfgInstanceID is the page's
// key, empty once the window is gone), the device of the call that made it, the device
// state and the refresh request.
#include <windows.h>

#include <atldlgs.h>
#include <setupapi.h>

#include <memory>
#include <string>

#include "commonadapdeviceinfo.h"
#include "deviceinfo.h"
#include "pagelifetime.h"
#include "tabs_ids.h"
#include "teamdeviceinfo.h"
#include "vlandeviceinfo.h"

class CPowerMgmtPage : public WTL::CAxPropertyPageImpl<CPowerMgmtPage>, public CPageLifetime<CPowerMgmtPage> {
 public:
  enum { IDD = IDD_POWERMGMT_PAGE };
  using CPageLifetime<CPowerMgmtPage>::PropPageCallback;

  CPowerMgmtPage(const wchar_t* pszTitle, UINT uDeviceKind, CCommonAdapDeviceInfo* pAdapter, CTeamDeviceInfo* pTeam,
                 CVLANDeviceInfo* pVLAN);
  ~CPowerMgmtPage() override;

  BEGIN_MSG_MAP(CPowerMgmtPage)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    CHAIN_MSG_MAP(WTL::CAxPropertyPageImpl<CPowerMgmtPage>)
    REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  void SetDeviceInfo(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
    if (m_pDeviceInfo) m_pDeviceInfo->Set(hDevInfo, pDevInfoData);
  }
  void SetCommonAdapDeviceInfo(CCommonAdapDeviceInfo* pAdapter) {
    if (pAdapter) m_AdapterInfo = *pAdapter;
  }
  // The page's key, by its device kind; another kind leaves wsNetCfgInstanceID as it was.
  void GetDevNetCfgInstance(std::wstring& wsNetCfgInstanceID) const {
    GetNetCfgInstanceOfKind(m_nDeviceKind, m_AdapterInfo, m_TeamDeviceInfo, m_VLANDeviceInfo, wsNetCfgInstanceID);
  }
  // Empties the adapter identity of an adapter's page, so that its key becomes empty.
  void ResetDevNetCfgInstance();

  std::unique_ptr<CDeviceInfo> m_pDeviceInfo;
  UINT m_nDeviceKind;
  CCommonAdapDeviceInfo m_AdapterInfo;
  CTeamDeviceInfo m_TeamDeviceInfo;
  CVLANDeviceInfo m_VLANDeviceInfo;
  UINT m_nDeviceState = 0;
  bool m_bRefreshRequested = false;

 private:
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
};
