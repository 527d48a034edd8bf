/*
 * Makes the page of one adapter, whose NetCfgInstanceID is copied as the page's key at
 * construction and reset when the window is destroyed; without an adapter no key is copied.
 */
#include "datacenterpage.h"

#include <new>
#include <string>

#include "qordebug.h"

CDataCenterPage::CDataCenterPage(const wchar_t* pszTitle, CCommonAdapDeviceInfo* pAdapter)
    : WTL::CAxPropertyPageImpl<CDataCenterPage>(pszTitle), m_pDeviceInfo(new (std::nothrow) CDeviceInfo) {
  CQorFunctionTrace trace(L"CDataCenterPage::CDataCenterPage");
  if (pAdapter) {
    std::wstring wsNetCfgInstanceID;
    pAdapter->GetNetCfgInstanceID(wsNetCfgInstanceID);
    m_sNetCfgInstanceID = wsNetCfgInstanceID;
  }
}

CDataCenterPage::~CDataCenterPage() { CQorFunctionTrace trace(L"CDataCenterPage::~CDataCenterPage"); }

LRESULT CDataCenterPage::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  ResetDevNetCfgInstance();
  // Lets the message map go on with the message.
  bHandled = FALSE;
  return 0;
}
