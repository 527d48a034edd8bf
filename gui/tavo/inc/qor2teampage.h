#pragma once
// The Teaming tab of an adapter. This form of the page holds what the page manager
// reaches: the adapter it serves (whose NetCfgInstanceID is the page's key, empty once
// the window is gone), the device of the call that made it, the device state and the
// refresh request.
#include <windows.h>

#include <atldlgs.h>
#include <setupapi.h>

#include <memory>

#include "commonadapdeviceinfo.h"
#include "deviceinfo.h"
#include "pagelifetime.h"
#include "tabs_ids.h"

class CQOR2TeamPage : public WTL::CAxPropertyPageImpl<CQOR2TeamPage>, public CPageLifetime<CQOR2TeamPage> {
 public:
  enum { IDD = IDD_TEAMING_PAGE };
  using CPageLifetime<CQOR2TeamPage>::PropPageCallback;

  CQOR2TeamPage(const wchar_t* pszTitle, CCommonAdapDeviceInfo* pAdapter);
  ~CQOR2TeamPage() override;

  BEGIN_MSG_MAP(CQOR2TeamPage)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    CHAIN_MSG_MAP(WTL::CAxPropertyPageImpl<CQOR2TeamPage>)
    REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  void SetDeviceInfo(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
    if (m_pDeviceInfo) m_pDeviceInfo->Set(hDevInfo, pDevInfoData);
  }
  void ResetNetCfgInstance_ForAdapter() { m_AdapterInfo.SetCommonAdapDeviceInfo(L"", L""); }

  std::unique_ptr<CDeviceInfo> m_pDeviceInfo;
  CCommonAdapDeviceInfo m_AdapterInfo;
  UINT m_nDeviceState = 0;
  bool m_bRefreshRequested = false;

 private:
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
};
