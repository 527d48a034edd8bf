#pragma once
// The Link tab of an adapter. This form of the page holds what the page manager and the
// tab builders reach: the adapter it serves (whose NetCfgInstanceID is the page's key,
// kept after the window is gone), the device of the call that made it, the Advanced
// and Power Management pages of the same adapter, the device state, the refresh
// request and the flags of a diagnostics run and an identify blink.
#include <windows.h>

#include <atldlgs.h>
#include <setupapi.h>

#include <memory>

#include "commonadapdeviceinfo.h"
#include "deviceinfo.h"
#include "pagelifetime.h"
#include "tabs_ids.h"

class CAdvSettingPage;
class CPowerMgmtPage;

class CLinkPage : public WTL::CAxPropertyPageImpl<CLinkPage>, public CPageLifetime<CLinkPage> {
 public:
  enum { IDD = IDD_LINK_PAGE };
  using CPageLifetime<CLinkPage>::PropPageCallback;

  CLinkPage(const wchar_t* pszTitle, CCommonAdapDeviceInfo* pAdapter, bool bAdvancedTabHidden, bool bNoPowerMgmt);
  ~CLinkPage() override;

  BEGIN_MSG_MAP(CLinkPage)
    CHAIN_MSG_MAP(WTL::CAxPropertyPageImpl<CLinkPage>)
    REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  void SetDeviceInfo(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
    if (m_pDeviceInfo) m_pDeviceInfo->Set(hDevInfo, pDevInfoData);
  }
  void AssignSettingDataContainer(CAdvSettingPage* pAdvancedPage) { m_pAdvancedPage = pAdvancedPage; }
  void AssignPowerMgmtContainer(CPowerMgmtPage* pPowerMgmtPage) { m_pPowerMgmtPage = pPowerMgmtPage; }

  // A diagnostics run or an identify blink works on the page.
  bool IsWorkerRunning() const { return m_bDiagnosticsRunning || m_bIdentifyRunning; }

  std::unique_ptr<CDeviceInfo> m_pDeviceInfo;
  CCommonAdapDeviceInfo m_AdapterInfo;
  bool m_bAdvancedTabHidden;
  bool m_bNoPowerMgmt;
  // Pages the manager owns; the Link tab only reaches them.
  CAdvSettingPage* m_pAdvancedPage = nullptr;
  CPowerMgmtPage* m_pPowerMgmtPage = nullptr;
  UINT m_nDeviceState = 0;
  bool m_bRefreshRequested = false;
  bool m_bDiagnosticsRunning = false;
  bool m_bIdentifyRunning = false;
};
