#pragma once
// The Power Management tab of a partition of a partitioned port. No list of the page
// manager holds it: the object frees itself once the sheet has released its pages.
#include <windows.h>

#include <atldlgs.h>
#include <setupapi.h>

#include <memory>

#include "commonadapdeviceinfo.h"
#include "deviceinfo.h"
#include "pagelifetime.h"
#include "tabs_ids.h"

class CPowerMgmtPageNPAR : public WTL::CAxPropertyPageImpl<CPowerMgmtPageNPAR>,
                           public CPageLifetime<CPowerMgmtPageNPAR> {
 public:
  enum { IDD = IDD_POWERMGMT_NPAR_PAGE };
  using CPageLifetime<CPowerMgmtPageNPAR>::PropPageCallback;

  // The device kind is not kept.
  CPowerMgmtPageNPAR(const wchar_t* pszTitle, UINT uDeviceKind, CCommonAdapDeviceInfo* pAdapter);
  ~CPowerMgmtPageNPAR() override;

  BEGIN_MSG_MAP(CPowerMgmtPageNPAR)
    CHAIN_MSG_MAP(WTL::CAxPropertyPageImpl<CPowerMgmtPageNPAR>)
    REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  void SetDeviceInfo(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
    if (m_pDeviceInfo) m_pDeviceInfo->Set(hDevInfo, pDevInfoData);
  }
  void SetCommonAdapDeviceInfo(CCommonAdapDeviceInfo* pAdapter) {
    if (pAdapter) m_AdapterInfo = *pAdapter;
  }
  // Nobody else deletes it.
  void OnSheetPagesReleased() { delete this; }

  std::unique_ptr<CDeviceInfo> m_pDeviceInfo;
  CCommonAdapDeviceInfo m_AdapterInfo;
  UINT m_nDeviceState = 0;
  bool m_bRefreshRequested = false;
};
