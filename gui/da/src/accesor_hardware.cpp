// The hardware description of one adapter, from its own provider instance.
#include "accesor.h"

#include <atlbase.h>
#include <comutil.h>
#include <stdio.h>

#include <iterator>
#include <vector>

#include "qordebug.h"
#include "qorwmiutils.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_hardware.cpp";

const wchar_t kAdapterClass[] = L"Sulan_PhysicalEthernetAdapter";
// Compared as the provider spells it: any other text is another bus.
const wchar_t kPciExpress[] = L"PCI Express";
// The current and the hardware address.
const UINT kNetworkAddressCount = 2;

// A text field takes the property's text whenever there is one, an empty one included.
HRESULT ReadText(IWbemClassObject* pAdapterInstance, const wchar_t* pszProperty, CQorString& wsField,
                 const wchar_t* pszFailureLine) {
  _bstr_t bstrValue;
  bool bIsNull = true;
  HRESULT hRes = CQorWMI::GetPropertyAsString(pAdapterInstance, pszProperty, bstrValue, &bIsNull);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", pszFailureLine);
    return hRes;
  }
  if (!bIsNull) wsField = static_cast<const wchar_t*>(bstrValue);
  return S_OK;
}

// nValue keeps the caller's preset when the property is null.
HRESULT ReadNumber(IWbemClassObject* pAdapterInstance, const wchar_t* pszProperty, int& nValue, bool& bIsNull,
                   const wchar_t* pszFailureLine) {
  bIsNull = true;
  HRESULT hRes = CQorWMI::GetPropertyAsInt(pAdapterInstance, pszProperty, nValue, &bIsNull);
  if (hRes != S_OK) gTAVODebug.Error(kSourceFile, __LINE__, L"%s", pszFailureLine);
  return hRes;
}

// The texts read after the MAC addresses, in the order they are read.
constexpr struct {
  const wchar_t* pszProperty;
  CQorString AdapterPCIInfo::*pField;
  const wchar_t* pszFailureLine;
} kTrailingTexts[] = {
    {L"SanMacAddress", &AdapterPCIInfo::SanMacAddress,
     L"GetPropertyAsString -> pAdapterInstance, L_PROP_ETHERNETADAPTER_SAN_MAC_ADDRESS"},
    {L"PCIDeviceID", &AdapterPCIInfo::PCIDeviceID, L"GetPropertyAsString -> pAdapterInstance, L_PROP_PCI_DEVICE_ID"},
    {L"ETrackID", &AdapterPCIInfo::ETrackID, L"GetPropertyAsString -> pAdapterInstance, L_PROP_ETRACK_ID"},
    {L"NVMVersion", &AdapterPCIInfo::NVMVersion, L"GetPropertyAsString -> pAdapterInstance, L_PROP_NVM_VERSION"},
    {L"KFRPackageName", &AdapterPCIInfo::KFRPackageName,
     L"GetPropertyAsString -> pAdapterInstance, L_PROP_KFRPACKAGE_NAME"},
    {L"KFRPackageVersion", &AdapterPCIInfo::KFRPackageVersion,
     L"GetPropertyAsString -> pAdapterInstance, L_PROP_KFRPACKAGE_VERSION"},
    {L"NetlistVersion", &AdapterPCIInfo::NetlistVersion,
     L"GetPropertyAsString -> pAdapterInstance, L_PROP_NETLIST_VERSION"},
    {L"KFRPackageTrackId", &AdapterPCIInfo::KFRPackageTrackId,
     L"GetPropertyAsString -> pAdapterInstance, L_PROP_KFRPACKAGE_TRACKID"},
};

// An array that cannot be read, or that does not hold the two addresses, leaves both
// fields as they were; only an empty address among two is a failure. The array reader
// leaves empty entries out, so which of the two is missing is not known, and nothing is
// stored rather than the hardware address as the current one.
HRESULT ReadNetworkAddresses(IWbemClassObject* pAdapterInstance, AdapterPCIInfo& info) {
  std::vector<_bstr_t> vAddresses;
  UINT uCount = 0;
  if (CQorWMI::GetPropertyArray(pAdapterInstance, L"NetworkAddresses", vAddresses, &uCount) != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyArray -> L_PROP_ETHERNETADAPTER_NETWORKADDRESSES");
    return S_OK;
  }
  if (uCount == 0) return S_OK;
  if (uCount != kNetworkAddressCount) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"ERROR: Invalid program state. Wrong number of MAC addresses.");
    return S_OK;
  }
  if (vAddresses.size() != kNetworkAddressCount) {
    gTAVODebug.Error(kSourceFile, __LINE__,
                     L"GetPropertyArray -> L_PROP_ETHERNETADAPTER_NETWORKADDRESSES: empty entry");
    return WBEM_E_FAILED;
  }
  info.CurrentMACAddress = static_cast<const wchar_t*>(vAddresses[0]);
  info.HardwareMACAddress = static_cast<const wchar_t*>(vAddresses[1]);
  wchar_t szLine[256] = {};
  _snwprintf_s(szLine, std::size(szLine), _TRUNCATE, L"current MAC address: %s harware MAC address: %s",
               info.CurrentMACAddress.c_str(), info.HardwareMACAddress.c_str());
  gTAVODebug.Print(L"%s", szLine);
  return S_OK;
}

// Reads in the provider's order; a failing read ends the reading, so the fields before
// it hold their new values and the later ones their old ones.
class CAdapterPCIReader {
 public:
  CAdapterPCIReader(CAccesor& cAccesor, IWbemClassObject* pAdapterInstance, AdapterPCIInfo& info)
      : m_cAccesor(cAccesor), m_pAdapterInstance(pAdapterInstance), m_info(info), m_bstrClassName(kAdapterClass) {}

  HRESULT Read() {
    HRESULT hRes = ReadControllerAndBus();
    if (hRes == S_OK) hRes = ReadNumbers();
    if (hRes == S_OK) hRes = ReadTexts();
    if (hRes == S_OK) hRes = ReadDeviceStatus();
    return hRes;
  }

 private:
  // Empty whenever the class maps the value to no text.
  CQorString ValueMapText(const wchar_t* pszProperty) {
    return m_cAccesor.GetDisplayStringFromValueMap(m_pAdapterInstance, m_bstrClassName.m_str, pszProperty).c_str();
  }

  HRESULT ReadControllerAndBus() {
    m_info.ControllerID = ValueMapText(L"ControllerID");
    HRESULT hRes = ReadText(m_pAdapterInstance, L"MediaTypeString", m_info.MediaTypeString,
                            L"GetPropertyAsString -> pAdapterInstance, L_PROP_PCI_MEDIATYPE_STRING");
    if (hRes != S_OK) return hRes;
    m_info.BusType = ValueMapText(L"BusType");
    gTAVODebug.Print(L"BusType: %s", m_info.BusType.c_str());
    // Only a PCI Express bus negotiates a link; another bus keeps the earlier speed text.
    if (m_info.BusType == kPciExpress) {
      m_info.NegotiatedLinkWidth = ValueMapText(L"NegotiatedLinkWidth");
      m_info.NegotiatedLinkSpeed = ValueMapText(L"NegotiatedLinkSpeed");
    } else {
      m_info.NegotiatedLinkWidth.ClearString();
      gTAVODebug.Print(L"BusType is not PCI Express - did not get the NegLinkWidth");
    }
    m_info.PortNumber = ValueMapText(L"PortNumber");
    return S_OK;
  }

  HRESULT ReadNumbers() {
    int nValue = 0;
    bool bIsNull = true;
    HRESULT hRes = ReadNumber(m_pAdapterInstance, L"PHYDevice", nValue, bIsNull,
                              L"GetPropertyAsInt -> pAdapterInstance, L_PROP_PCI_PHYDEVICE");
    if (hRes != S_OK) return hRes;
    // PHY 0 is no PHY, whatever text the class gives it.
    if (!bIsNull && nValue != 0) {
      m_info.PHYDevice = ValueMapText(L"PHYDevice");
      gTAVODebug.Print(L"PHYDevice: %s", m_info.PHYDevice.c_str());
    } else {
      m_info.PHYDevice.ClearString();
      gTAVODebug.Print(L"The Value Reurned is empty NVal is Zero ");
    }

    m_info.PartitionNumber = -1;
    nValue = -1;
    hRes = ReadNumber(m_pAdapterInstance, L"PartitionNumber", nValue, bIsNull,
                      L"GetPropertyAsInt -> pAdapterInstance, L_PROP_PCI_PARTITION_NUMBER");
    if (hRes != S_OK) return hRes;
    if (!bIsNull) m_info.PartitionNumber = nValue;

    nValue = 0;
    hRes = ReadNumber(m_pAdapterInstance, L"MediaType", nValue, bIsNull,
                      L"GetPropertyAsInt -> pAdapterInstance, L_PROP_PCI_MEDIATYPE");
    if (hRes == S_OK) m_info.MediaType = nValue;
    return hRes;
  }

  HRESULT ReadTexts() {
    HRESULT hRes = ReadText(m_pAdapterInstance, L"PartNumber", m_info.PartNumber,
                            L"GetPropertyAsString -> pAdapterInstance, L_PROP_PCI_PARTNUMBER");
    if (hRes != S_OK) return hRes;
    hRes = ReadText(m_pAdapterInstance, L"OTPVersion", m_info.OTPVersion,
                    L"GetPropertyAsString -> pAdapterInstance, L_PROP_PCI_OTPVERSION");
    if (hRes != S_OK) return hRes;
    hRes = ReadNetworkAddresses(m_pAdapterInstance, m_info);
    if (hRes != S_OK) return hRes;
    // The permanent address, where there is one, is what the user sees as the adapter's.
    hRes = ReadText(m_pAdapterInstance, L"PermanentAddress", m_info.CurrentMACAddress,
                    L"GetPropertyAsString -> pAdapterInstance, L_PROP_ETHERNETADAPTER_PERMANENTADDRESS");
    if (hRes != S_OK) return hRes;
    for (const auto& cText : kTrailingTexts) {
      hRes = ReadText(m_pAdapterInstance, cText.pszProperty, m_info.*cText.pField, cText.pszFailureLine);
      if (hRes != S_OK) return hRes;
    }
    return S_OK;
  }

  // Unlike PartitionNumber, a status the provider does not give leaves the earlier one.
  HRESULT ReadDeviceStatus() {
    int nValue = -1;
    bool bIsNull = true;
    HRESULT hRes = ReadNumber(m_pAdapterInstance, L"DeviceStatus", nValue, bIsNull,
                              L"GetPropertyAsInt -> pAdapterInstance, L_PROP_DEVICE_STATUS");
    if (hRes == S_OK && !bIsNull && nValue != -1) m_info.DeviceStatus = nValue;
    return hRes;
  }

  CAccesor& m_cAccesor;
  IWbemClassObject* m_pAdapterInstance;
  AdapterPCIInfo& m_info;
  ATL::CComBSTR m_bstrClassName;
};

}  // namespace

HRESULT CAccesor::GetAdapterPCIInfo(const std::wstring& wsAdapterID, AdapterPCIInfo& info) {
  CQorFunctionTrace trace(L"CAccesor::GetAdapterPCIInfo");
  if (wsAdapterID.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"(wsAdapterID.empty())");
    return E_FAIL;
  }
  CAccesorCall cCall(*this);
  HRESULT hRes = cCall.Check(kSourceFile, __LINE__);
  if (hRes != S_OK) return hRes;
  // The hardware properties come only with the whole instance.
  ChangeContext(cCall.Context(), kPartialDataAll, 0);
  ATL::CComPtr<IWbemClassObject> pAdapterInstance;
  hRes = cCall.Service()->GetObject(ATL::CComBSTR(wsAdapterID.c_str()), 0, cCall.Context(), &pAdapterInstance, nullptr);
  if (FAILED(hRes) || !pAdapterInstance) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetObject -> wsAdapterID");
    return FAILED(hRes) ? hRes : E_FAIL;
  }
  ChangeContext(cCall.Context(), kPartialDataAll, 0);
  return CAdapterPCIReader(*this, pAdapterInstance, info).Read();
}
