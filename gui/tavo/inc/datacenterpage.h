#pragma once
// The Data Center tab of an adapter. This form of the page holds what the page manager
// reaches: the adapter's NetCfgInstanceID as the page was made with it (the page's key,
// kept after the window is gone), the adapter identity (emptied with the window), the
// device of the call that made it, the adapter's Advanced page, the device state and
// the refresh request.
#include <windows.h>

#include <atldlgs.h>
#include <setupapi.h>

#include <memory>

#include "commonadapdeviceinfo.h"
#include "deviceinfo.h"
#include "pagelifetime.h"
#include "qorstring.h"
#include "tabs_ids.h"

class CAdvSettingPage;

class CDataCenterPage : public WTL::CAxPropertyPageImpl<CDataCenterPage>, public CPageLifetime<CDataCenterPage> {
 public:
  enum { IDD = IDD_DATACENTER_PAGE };
  using CPageLifetime<CDataCenterPage>::PropPageCallback;

  CDataCenterPage(const wchar_t* pszTitle, CCommonAdapDeviceInfo* pAdapter);
  ~CDataCenterPage() override;

  BEGIN_MSG_MAP(CDataCenterPage)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    CHAIN_MSG_MAP(WTL::CAxPropertyPageImpl<CDataCenterPage>)
    REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  void SetDeviceInfo(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
    if (m_pDeviceInfo) m_pDeviceInfo->Set(hDevInfo, pDevInfoData);
  }
  void SetCommonAdapDeviceInfo(CCommonAdapDeviceInfo* pAdapter) {
    if (pAdapter) m_AdapterInfo = *pAdapter;
  }
  void AssignAdvancedTab(CAdvSettingPage* pAdvancedPage) { m_pAdvancedPage = pAdvancedPage; }
  void GetNetCfgInstanceID(CQorString& wsNetCfgInstanceID) const { wsNetCfgInstanceID = m_sNetCfgInstanceID; }
  // Empties the adapter identity; the key stays.
  void ResetDevNetCfgInstance() { m_AdapterInfo.SetCommonAdapDeviceInfo(L"", L""); }

  std::unique_ptr<CDeviceInfo> m_pDeviceInfo;
  CCommonAdapDeviceInfo m_AdapterInfo;
  CQorString m_sNetCfgInstanceID;
  // A page the manager owns; the Data Center tab only reaches it.
  CAdvSettingPage* m_pAdvancedPage = nullptr;
  UINT m_nDeviceState = 0;
  bool m_bRefreshRequested = false;

 private:
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
};
