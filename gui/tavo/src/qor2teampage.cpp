/*
 * Sets up a property page with its own copy of any adapter data and calls a reset when the window
 * is destroyed.
 */
#include "qor2teampage.h"

#include <new>

#include "qordebug.h"

CQOR2TeamPage::CQOR2TeamPage(const wchar_t* pszTitle, CCommonAdapDeviceInfo* pAdapter)
    : WTL::CAxPropertyPageImpl<CQOR2TeamPage>(pszTitle), m_pDeviceInfo(new (std::nothrow) CDeviceInfo) {
  CQorFunctionTrace trace(L"CQOR2TeamPage::CQOR2TeamPage");
  if (pAdapter) m_AdapterInfo = *pAdapter;
}

CQOR2TeamPage::~CQOR2TeamPage() { CQorFunctionTrace trace(L"CQOR2TeamPage::~CQOR2TeamPage"); }

LRESULT CQOR2TeamPage::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  ResetNetCfgInstance_ForAdapter();
  // FALSE lets ATL go on handling the message.
  bHandled = FALSE;
  return 0;
}
