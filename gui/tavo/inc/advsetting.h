#pragma once
// The Advanced tab of an adapter, a team or a VLAN. This form of the page holds what the
// page manager reaches: the identity of its device (whose NetCfgInstanceID is the page's
// key, empty once the window is gone), the device-information record of the call that
// made it, the device state and the refresh request.
#include <windows.h>

#include <atldlgs.h>
#include <setupapi.h>

#include <memory>
#include <string>

#include "commonadapdeviceinfo.h"
#include "qorstring.h"
#include "deviceinfo.h"
#include "pagelifetime.h"
#include "tabs_ids.h"
#include "teamdeviceinfo.h"
#include "vlandeviceinfo.h"

class CSetting;

class CAdvSettingPage : public WTL::CAxPropertyPageImpl<CAdvSettingPage>, public CPageLifetime<CAdvSettingPage> {
 public:
  enum { IDD = IDD_ADVANCED_PAGE };
  using CPageLifetime<CAdvSettingPage>::PropPageCallback;

  // Only the identity of the page's kind is kept; uParentKind, a VLAN's parent kind, is
  // kept and read by nothing.
  CAdvSettingPage(const wchar_t* pszTitle, UINT uDeviceKind, CCommonAdapDeviceInfo* pAdapter, CTeamDeviceInfo* pTeam,
                  CVLANDeviceInfo* pVLAN, UINT uParentKind);
  ~CAdvSettingPage() override;

  BEGIN_MSG_MAP(CAdvSettingPage)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    CHAIN_MSG_MAP(WTL::CAxPropertyPageImpl<CAdvSettingPage>)
    REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  void SetDeviceInfo(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
    if (m_pDeviceInfo) m_pDeviceInfo->Set(hDevInfo, pDevInfoData);
  }
  void SetCommonAdapDeviceInfo(CCommonAdapDeviceInfo* pAdapter);
  void SetVLANDeviceInfo(CVLANDeviceInfo* pVLAN);
  // The page's key: the NetCfgInstanceID of its kind's identity; any other kind leaves
  // wsNetCfgInstanceID as it was.
  void GetDevNetCfgInstance(std::wstring& wsNetCfgInstanceID) const;
  void ResetDevNetCfgInstance();

  // The page's working setting of that name (without regard to case), pending change
  // or not; null when there is none. The page keeps it.
  CSetting* GetModifiedAdvancedSetting(CQorString sName);
  // Whether losing a team's connectivity is acceptable (Yes and No, owned by hOwner):
  // the caption, the text, a blank line and the second text, by string id. With
  // bRemember, a Yes is remembered and not asked again on this page. uReserved is not read.
  BOOL PromptTeamConnectivityLoss(HWND hOwner, UINT uTextId, UINT uCaptionId, UINT uSecondTextId, UINT uReserved,
                                  bool bRemember);

  std::unique_ptr<CDeviceInfo> m_pDeviceInfo;
  CCommonAdapDeviceInfo m_CommonAdapDeviceInfo;
  CTeamDeviceInfo m_TeamDeviceInfo;
  CVLANDeviceInfo m_VLANDeviceInfo;
  UINT m_nDeviceKind;
  UINT m_nParentKind;
  // Written by the page manager's refresh; codes of DEVICE_STATE_*.
  UINT m_nDeviceState = 0;
  bool m_bRefreshRequested = false;

 private:
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

  bool m_bConnectivityLossAccepted = false;
};
