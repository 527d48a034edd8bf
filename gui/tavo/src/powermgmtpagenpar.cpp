/*
 * Builds a power management page that copies the adapter data when given any; m_pDeviceInfo is
 * null if its allocation fails, and the device kind is ignored.
 */
#include "powermgmtpagenpar.h"

#include <new>

#include "qordebug.h"

CPowerMgmtPageNPAR::CPowerMgmtPageNPAR(const wchar_t* pszTitle, UINT, CCommonAdapDeviceInfo* pAdapter)
    : WTL::CAxPropertyPageImpl<CPowerMgmtPageNPAR>(pszTitle), m_pDeviceInfo(new (std::nothrow) CDeviceInfo) {
  CQorFunctionTrace trace(L"CPowerMgmtPageNPAR::CPowerMgmtPageNPAR");
  if (pAdapter) m_AdapterInfo = *pAdapter;
}

CPowerMgmtPageNPAR::~CPowerMgmtPageNPAR() { CQorFunctionTrace trace(L"CPowerMgmtPageNPAR::~CPowerMgmtPageNPAR"); }
