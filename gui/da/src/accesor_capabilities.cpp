// The capability flags of an adapter, from the capability codes its instance lists.
#include <atlbase.h>
#include <comutil.h>

#include <iterator>
#include <new>

#include "accesor.h"
#include "adapter.h"
#include "qordebug.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_capabilities.cpp";
const LONG kPowerManagementCode = 50;

// Each provider code sets exactly one flag (by its position in the block); codes not
// listed set nothing.
constexpr struct {
  LONG nCode;
  UINT nFlag;
} kCapabilityCodes[] = {
    {3, 5},   {4, 7},   {5, 8},   {8, 12},  {9, 11},  {10, 10}, {12, 9},  {32, 14}, {33, 15}, {34, 16},
    {35, 17}, {36, 6},  {37, 19}, {39, 20}, {41, 0},  {43, 1},  {44, 2},  {46, 3},  {47, 23}, {50, 4},
    {54, 24}, {55, 25}, {56, 26}, {57, 21}, {60, 22}, {61, 27}, {62, 28}, {63, 29}, {65, 30}, {66, 31},
    {68, 13}, {70, 32}, {71, 33}, {75, 18}, {76, 34}, {78, 35}, {84, 36},
};
static_assert(std::size(kCapabilityCodes) == AdapterCapabilities::kFlagCount);

void SetFlagOfCode(AdapterCapabilities& cCapabilities, LONG nCode) {
  for (const auto& cEntry : kCapabilityCodes) {
    if (cEntry.nCode != nCode) continue;
    cCapabilities.SetFlag(cEntry.nFlag, true);
    if (nCode == kPowerManagementCode) gTAVODebug.Print(L"  ACCESOR!!!!!!! C_ETHERNET_ADAPTER_CAPABILITY_POWER_MGMT");
    return;
  }
}

}  // namespace

HRESULT CAccesor::GetAdapterCapabilities(const std::wstring& wsAdapterID, CAdapter& rAdapter) {
  CQorFunctionTrace cTrace(L"CAccesor::GetAdapterCapabilities");
  if (wsAdapterID.empty() || rAdapter.m_pAdapterCapabilities) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"((wsAdapterID.empty()) || (NULL != rAdapter.m_pAdapterCapabilities))");
    return E_FAIL;
  }
  CAccesorCall cCall(*this);
  if (HRESULT hRes = cCall.Check(kSourceFile, __LINE__); FAILED(hRes)) return hRes;
  // The capability codes come only with all data.
  ChangeContext(cCall.Context(), kPartialDataAll, 0);

  ATL::CComPtr<IWbemClassObject> pInstance;
  HRESULT hRes = cCall.Service()->GetObject(_bstr_t(wsAdapterID.c_str()), 0, cCall.Context(), &pInstance, nullptr);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetObject(_bstr_t(wsAdapterID.c_str())");
    return hRes;
  }
  return PopulateAdapterCapabilities(pInstance, rAdapter);
}

HRESULT CAccesor::PopulateAdapterCapabilities(IWbemClassObject* pInstance, CAdapter& rAdapter) {
  CQorFunctionTrace cTrace(L"CAccesor::PopulateAdapterCapabilities");
  ATL::CComPtr<IWbemClassObject> pAdapter(pInstance);
  if (!pAdapter) return E_FAIL;
  ATL::CComVariant vAdapterCapabilities;
  HRESULT hRes = pAdapter->Get(L"Capabilities", 0, &vAdapterCapabilities, nullptr, nullptr);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Get - L_PROP_ETHERNETADAPTER_CAPABILITIES");
    return hRes;
  }
  if (vAdapterCapabilities.vt != (VT_ARRAY | VT_I4)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"vAdapterCapabilities.vt - NA");
    return WBEM_E_FAILED;
  }
  SAFEARRAY* pArrayValues = vAdapterCapabilities.parray;
  if (!pArrayValues) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"vAdapterCapabilities.parray - EMPTY");
    return WBEM_E_FAILED;
  }
  LONG lLBoundValues = 0;
  LONG lUBoundValues = -1;
  hRes = SafeArrayGetLBound(pArrayValues, 1, &lLBoundValues);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"hRes = SafeArrayGetLBound(pArrayValues , 1, &lLBoundValues)");
    return WBEM_E_FAILED;
  }
  hRes = SafeArrayGetUBound(pArrayValues, 1, &lUBoundValues);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"hRes = SafeArrayGetUBound(pArrayValues , 1, &lUBoundValues)");
    return WBEM_E_FAILED;
  }

  AdapterCapabilities* pCapabilities = new (std::nothrow) AdapterCapabilities;
  if (!pCapabilities) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"pAdapterCapabilities == NULL");
    return E_OUTOFMEMORY;
  }
  delete rAdapter.m_pAdapterCapabilities;
  rAdapter.m_pAdapterCapabilities = pCapabilities;
  for (LONG lIndex = lLBoundValues; lIndex <= lUBoundValues; ++lIndex) {
    LONG lCode = 0;
    hRes = SafeArrayGetElement(pArrayValues, &lIndex, &lCode);
    if (SUCCEEDED(hRes)) SetFlagOfCode(*pCapabilities, lCode);
  }
  return hRes;
}
