/*
 * Sets up a property page object that keeps its own copy of the caller's adapter data; a null
 * adapter leaves that member as its default constructor made it.
 */
#include "qor2tavolinkpage.h"

#include <new>

#include "qordebug.h"

CLinkPage::CLinkPage(const wchar_t* pszTitle, CCommonAdapDeviceInfo* pAdapter, bool bAdvancedTabHidden,
                     bool bNoPowerMgmt)
    : WTL::CAxPropertyPageImpl<CLinkPage>(pszTitle),
      m_pDeviceInfo(new (std::nothrow) CDeviceInfo),
      m_bAdvancedTabHidden(bAdvancedTabHidden),
      m_bNoPowerMgmt(bNoPowerMgmt) {
  CQorFunctionTrace trace(L"CLinkPage::CLinkPage");
  if (pAdapter) m_AdapterInfo = *pAdapter;
}

CLinkPage::~CLinkPage() { CQorFunctionTrace trace(L"CLinkPage::~CLinkPage"); }
