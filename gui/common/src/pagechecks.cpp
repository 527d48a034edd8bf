#include "pagechecks.h"

#include "accesor.h"
#include "adapter.h"
#include "ostype.h"
#include "qordebug.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\common\\src\\pagechecks.cpp";
const UINT kNDIS6 = 6;

}  // namespace

bool IsNDIS6_DriverLoaded(const std::wstring& wsAdapterID, CAccesor* pAccesor) {
  CQorFunctionTrace trace(L"IsNDIS6_DriverLoaded");
  if (!COSType().IsVistaOrLater()) return false;
  if (!pAccesor) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"IsNDIS6_DriverLoaded():: Accesor Null");
    return false;
  }
  UINT uMajorVersion = 0;
  UINT uMinorVersion = 0;
  HRESULT hRes = pAccesor->GetNDIS_Version(wsAdapterID, &uMajorVersion, &uMinorVersion);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"IsNDIS6_DriverLoaded() - GetNDIS_Version() FAILED:  Error = %x", hRes);
    return false;
  }
  // A version the provider leaves out reads as 0xFFFFFFFF, which says nothing of NDIS 6.
  return uMajorVersion >= kNDIS6 && uMajorVersion != 0xFFFFFFFF;
}

bool IsKesta100Adapter(CAccesor* pAccesor, std::wstring wsAdapterID) {
  CQorFunctionTrace trace(L"IsKesta100Adapter");
  if (!pAccesor) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"IsKesta100Adapter():: Accesor Null");
    return false;
  }
  CAdapter cAdapter;
  HRESULT hRes = pAccesor->GetAdapterCapabilities(wsAdapterID, cAdapter);
  if (FAILED(hRes) || !cAdapter.m_pAdapterCapabilities) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterCapabilities failed 0x%X", hRes);
    return false;
  }
  const AdapterCapabilities& cCapabilities = *cAdapter.m_pAdapterCapabilities;
  const bool bNegativeMatchFor10_100 = cCapabilities.C_ETHERNET_ADAPTER_CAPABILITY_SPEED_GIGABIT ||
                                       cCapabilities.C_ETHERNET_ADAPTER_CAPABILITY_SPEED_10G;
  if (bNegativeMatchFor10_100) gTAVODebug.Print(L"IsKesta100Adapter():: bNegativeMatchFor10_100");
  const bool bPositiveMatchFor10_100 = cCapabilities.C_ETHERNET_ADAPTER_CAPABILITY_SPEED_10_100_A ||
                                       cCapabilities.C_ETHERNET_ADAPTER_CAPABILITY_SPEED_10_100_B;
  if (bPositiveMatchFor10_100) gTAVODebug.Print(L"IsKesta100Adapter():: bPositiveMatchFor10_100");
  return bPositiveMatchFor10_100 && !bNegativeMatchFor10_100;
}
