// The hardware record of an adapter: which property feeds which field, what a null or
// failing property leaves, and the rules of the bus, the PHY and the network addresses.
#include <sim/faults.h>
#include <sim/wbem.h>

#include <functional>
#include <memory>
#include <string>

#include "accesor.h"
#include "adapterpciinfo.h"
#include "netservice_fixture.h"

namespace {

using datest::CallContextText;
using datest::Narrow;

const wchar_t kRelPath[] = L"Sulan_PhysicalEthernetAdapter.DeviceID=\"{A1}\"";
const wchar_t kPath[] = L"\\\\WIN-HOST\\ROOT\\BramoxQOR2:Sulan_PhysicalEthernetAdapter.DeviceID=\"{A1}\"";

const wchar_t kAdapterMof[] =
    LR"mof(
#pragma namespace("\\\\.\\ROOT\\BramoxQOR2")
class Sulan_PhysicalEthernetAdapter
{
  [key] string DeviceID;
  [ValueMap{"9792"}, Values{"N-2640 Controller"}] uint32 ControllerID;
  string MediaTypeString;
  uint32 MediaType;
  [ValueMap{"0", "1", "3", "4"}, Values{"Unknown", "PCI", "PCI Express", "PCI express"}] uint32 BusType;
  [ValueMap{"3"}, Values{"8.0 GT/s"}] uint32 NegotiatedLinkSpeed;
  [ValueMap{"8"}, Values{"x8"}] uint32 NegotiatedLinkWidth;
  [ValueMap{"0", "1"}, Values{"Port 1", "Port 2"}] uint32 PortNumber;
  [ValueMap{"0", "2"}, Values{"None", "P-41 PHY"}] uint32 PHYDevice;
  sint32 PartitionNumber;
  string PartNumber;
  string OTPVersion;
  string NetworkAddresses[];
  string PermanentAddress;
  string SanMacAddress;
  string PCIDeviceID;
  string ETrackID;
  string NVMVersion;
  string KFRPackageName;
  string KFRPackageVersion;
  string NetlistVersion;
  string KFRPackageTrackId;
  sint32 DeviceStatus;
};
instance of Sulan_PhysicalEthernetAdapter
{
  DeviceID = "{A1}";
  ControllerID = 9792;
  MediaTypeString = "QSFP+";
  MediaType = 4;
  BusType = 3;
  NegotiatedLinkSpeed = 3;
  NegotiatedLinkWidth = 8;
  PortNumber = 1;
  PHYDevice = 2;
  PartitionNumber = 2;
  PartNumber = "G12345-001";
  OTPVersion = "1.2";
  NetworkAddresses = {"00B5A0264010", "00B5A0264011"};
  PermanentAddress = "00B5A0FFFFFF";
  SanMacAddress = "00B5A0264020";
  PCIDeviceID = "1583";
  ETrackID = "0x80001234";
  NVMVersion = "8.40";
  KFRPackageName = "Default";
  KFRPackageVersion = "1.3.4";
  NetlistVersion = "1.1";
  KFRPackageTrackId = "0xC0000001";
  DeviceStatus = 4;
};
)mof";

// A record whose every field tells whether the read reached it.
AdapterPCIInfo EarlierRecord() {
  AdapterPCIInfo info;
  for (CQorString* pText :
       {&info.ControllerID, &info.MediaTypeString, &info.CurrentMACAddress, &info.HardwareMACAddress,
        &info.SanMacAddress, &info.PHYDevice, &info.PartNumber, &info.OTPVersion, &info.BusType,
        &info.NegotiatedLinkSpeed, &info.NegotiatedLinkWidth, &info.PortNumber, &info.PCIDeviceID, &info.ETrackID,
        &info.NVMVersion, &info.KFRPackageName, &info.KFRPackageVersion, &info.NetlistVersion, &info.KFRPackageTrackId})
    *pText = L"earlier";
  info.MediaType = 7;
  info.PartitionNumber = 5;
  info.DeviceStatus = 9;
  return info;
}

class HardwareInfo : public datest::NetServiceTest {
 protected:
  void SetUp() override {
    NetServiceTest::SetUp();
    Connect();
  }
  void LoadClasses() override { LoadMof(kAdapterMof); }

  static void Set(const wchar_t* pszProperty, const wchar_t* pszMofValue) {
    ASSERT_TRUE(sim::wbem::SetProperty(datest::kProviderNamespace, kRelPath, pszProperty, pszMofValue))
        << Narrow(pszProperty);
  }
};

TEST_F(HardwareInfo, EveryFieldComesFromItsProperty) {
  AdapterPCIInfo info;
  ASSERT_EQ(m_pAccesor->GetAdapterPCIInfo(kPath, info), S_OK);
  EXPECT_EQ(info.ControllerID, L"N-2640 Controller");
  EXPECT_EQ(info.MediaTypeString, L"QSFP+");
  EXPECT_EQ(info.MediaType, 4);
  EXPECT_EQ(info.CurrentMACAddress, L"00B5A0FFFFFF") << "the permanent address replaces the first entry";
  EXPECT_EQ(info.HardwareMACAddress, L"00B5A0264011");
  EXPECT_EQ(info.SanMacAddress, L"00B5A0264020");
  EXPECT_EQ(info.PHYDevice, L"P-41 PHY");
  EXPECT_EQ(info.PartNumber, L"G12345-001");
  EXPECT_EQ(info.OTPVersion, L"1.2");
  EXPECT_EQ(info.BusType, L"PCI Express");
  EXPECT_EQ(info.NegotiatedLinkSpeed, L"8.0 GT/s");
  EXPECT_EQ(info.NegotiatedLinkWidth, L"x8");
  EXPECT_EQ(info.PortNumber, L"Port 2");
  EXPECT_EQ(info.PCIDeviceID, L"1583");
  EXPECT_EQ(info.ETrackID, L"0x80001234");
  EXPECT_EQ(info.NVMVersion, L"8.40");
  EXPECT_EQ(info.KFRPackageName, L"Default");
  EXPECT_EQ(info.KFRPackageVersion, L"1.3.4");
  EXPECT_EQ(info.NetlistVersion, L"1.1");
  EXPECT_EQ(info.KFRPackageTrackId, L"0xC0000001");
  EXPECT_EQ(info.PartitionNumber, 2);
  EXPECT_EQ(info.DeviceStatus, 4);
  EXPECT_TRUE(Logged("current MAC address: 00B5A0264010 harware MAC address: 00B5A0264011"))
      << "the line shows the two entries of the array";

  // The instance comes whole, whatever mask an earlier operation left.
  std::vector<sim::wbem::Call> vCalls = sim::wbem::Calls(L"GetObject");
  ASSERT_FALSE(vCalls.empty());
  EXPECT_EQ(vCalls[0].target, kPath);
  EXPECT_EQ(CallContextText(vCalls[0], L"Sulan_PartialData"), L"-1");
  EXPECT_EQ(CallContextText(vCalls[0], L"GET_EXT_CLIENT_REQUEST"), L"FALSE");
  EXPECT_TRUE(Logged("ENTRY:  CAccesor::GetAdapterPCIInfo"));
}

TEST_F(HardwareInfo, OnlyAPciExpressBusReadsTheLinkTexts) {
  struct Case {
    const wchar_t* pszBus;
    const wchar_t* pszBusText;
    const wchar_t* pszSpeed;
    const wchar_t* pszWidth;
  } cases[] = {
      {L"3", L"PCI Express", L"8.0 GT/s", L"x8"},
      {L"1", L"PCI", L"earlier", L""},
      {L"4", L"PCI express", L"earlier", L""},
      {L"2", L"", L"earlier", L""},  // a value the class maps to no text
      {L"NULL", L"", L"earlier", L""},
  };
  for (const Case& c : cases) {
    Set(L"BusType", c.pszBus);
    AdapterPCIInfo info = EarlierRecord();
    EXPECT_EQ(m_pAccesor->GetAdapterPCIInfo(kPath, info), S_OK) << Narrow(c.pszBus);
    EXPECT_EQ(info.BusType, c.pszBusText) << Narrow(c.pszBus);
    EXPECT_EQ(info.NegotiatedLinkSpeed, c.pszSpeed) << Narrow(c.pszBus);
    EXPECT_EQ(info.NegotiatedLinkWidth, c.pszWidth) << Narrow(c.pszBus);
  }
  EXPECT_TRUE(Logged("BusType is not PCI Express - did not get the NegLinkWidth"));
  AdapterPCIInfo fresh;
  ASSERT_EQ(m_pAccesor->GetAdapterPCIInfo(kPath, fresh), S_OK);
  EXPECT_TRUE(fresh.NegotiatedLinkSpeed.empty() && fresh.NegotiatedLinkWidth.empty());
}

TEST_F(HardwareInfo, NumbersAndTheirDefaults) {
  struct Case {
    const wchar_t* pszProperty;
    const wchar_t* pszMofValue;
    std::function<std::wstring(const AdapterPCIInfo&)> field;
    const wchar_t* pszExpected;
  } cases[] = {
      {L"PHYDevice", L"0", [](auto& i) { return i.PHYDevice; }, L""},  // though the class names 0 "None"
      {L"PHYDevice", L"NULL", [](auto& i) { return i.PHYDevice; }, L""},
      {L"PartitionNumber", L"NULL", [](auto& i) { return std::to_wstring(i.PartitionNumber); }, L"-1"},
      {L"PartitionNumber", L"-1", [](auto& i) { return std::to_wstring(i.PartitionNumber); }, L"-1"},
      {L"MediaType", L"NULL", [](auto& i) { return std::to_wstring(i.MediaType); }, L"0"},
      {L"DeviceStatus", L"NULL", [](auto& i) { return std::to_wstring(i.DeviceStatus); }, L"9"},
      {L"DeviceStatus", L"-1", [](auto& i) { return std::to_wstring(i.DeviceStatus); }, L"9"},
  };
  for (const Case& c : cases) {
    Reconnect();
    Set(c.pszProperty, c.pszMofValue);
    AdapterPCIInfo info = EarlierRecord();
    EXPECT_EQ(m_pAccesor->GetAdapterPCIInfo(kPath, info), S_OK) << Narrow(c.pszProperty);
    EXPECT_EQ(c.field(info), c.pszExpected) << Narrow(c.pszProperty) << " = " << Narrow(c.pszMofValue);
    if (std::wstring(c.pszProperty) == L"PHYDevice") {
      EXPECT_TRUE(Logged("The Value Reurned is empty NVal is Zero ")) << Narrow(c.pszMofValue);
    }
  }
}

TEST_F(HardwareInfo, TheNetworkAddresses) {
  struct Case {
    const char* pszWhat;
    const wchar_t* pszAddresses;
    const wchar_t* pszPermanent;
    HRESULT hRes;
    const wchar_t* pszCurrent;
    const wchar_t* pszHardware;
    const wchar_t* pszSanMac;  // read after them
    const char* pszLine;
  } cases[] = {
      {"two and no permanent address", L"{\"00B5A0264010\", \"00B5A0264011\"}", L"NULL", S_OK, L"00B5A0264010",
       L"00B5A0264011", L"00B5A0264020", "current MAC address: 00B5A0264010 harware MAC address: 00B5A0264011"},
      {"three", L"{\"1\", \"2\", \"3\"}", L"NULL", S_OK, L"earlier", L"earlier", L"00B5A0264020",
       "ERROR: Invalid program state. Wrong number of MAC addresses."},
      {"one, and a permanent address", L"{\"1\"}", L"\"00B5A0FFFFFF\"", S_OK, L"00B5A0FFFFFF", L"earlier",
       L"00B5A0264020", "ERROR: Invalid program state. Wrong number of MAC addresses."},
      {"none", L"{}", L"NULL", S_OK, L"earlier", L"earlier", L"00B5A0264020", nullptr},
      {"no array", L"NULL", L"NULL", S_OK, L"earlier", L"earlier", L"00B5A0264020",
       "GetPropertyArray -> L_PROP_ETHERNETADAPTER_NETWORKADDRESSES"},
      // The empty one could be either: the other is not taken for the current address.
      {"two, the first empty", L"{\"\", \"00B5A0264011\"}", L"\"00B5A0FFFFFF\"", WBEM_E_FAILED, L"earlier", L"earlier",
       L"earlier", "GetPropertyArray -> L_PROP_ETHERNETADAPTER_NETWORKADDRESSES: empty entry"},
      {"two, the second empty", L"{\"00B5A0264010\", \"\"}", L"\"00B5A0FFFFFF\"", WBEM_E_FAILED, L"earlier", L"earlier",
       L"earlier", "GetPropertyArray -> L_PROP_ETHERNETADAPTER_NETWORKADDRESSES: empty entry"},
  };
  for (const Case& c : cases) {
    Reconnect();
    Set(L"NetworkAddresses", c.pszAddresses);
    Set(L"PermanentAddress", c.pszPermanent);
    AdapterPCIInfo info = EarlierRecord();
    EXPECT_EQ(m_pAccesor->GetAdapterPCIInfo(kPath, info), c.hRes) << c.pszWhat;
    EXPECT_EQ(info.CurrentMACAddress, c.pszCurrent) << c.pszWhat;
    EXPECT_EQ(info.HardwareMACAddress, c.pszHardware) << c.pszWhat;
    EXPECT_EQ(info.SanMacAddress, c.pszSanMac) << c.pszWhat;
    EXPECT_EQ(info.OTPVersion, L"1.2") << c.pszWhat << ": read before them";
    if (c.pszLine) {
      EXPECT_TRUE(Logged(c.pszLine)) << c.pszWhat << ": " << c.pszLine;
    } else {
      EXPECT_EQ(CountLogged("MAC address"), 0u) << c.pszWhat;
    }
  }
}

// The Link tab reads into the same record each time it opens a dialog.
TEST_F(HardwareInfo, AReReadKeepsWhatTheProviderNoLongerGives) {
  AdapterPCIInfo info;
  ASSERT_EQ(m_pAccesor->GetAdapterPCIInfo(kPath, info), S_OK);
  for (const wchar_t* pszProperty : {L"MediaTypeString", L"PartNumber", L"PermanentAddress", L"NVMVersion",
                                     L"KFRPackageTrackId", L"DeviceStatus", L"NetworkAddresses"})
    Set(pszProperty, L"NULL");
  Set(L"SanMacAddress", L"\"\"");
  Set(L"PartitionNumber", L"NULL");
  ASSERT_EQ(m_pAccesor->GetAdapterPCIInfo(kPath, info), S_OK);
  EXPECT_EQ(info.MediaTypeString, L"QSFP+");
  EXPECT_EQ(info.PartNumber, L"G12345-001");
  EXPECT_EQ(info.CurrentMACAddress, L"00B5A0FFFFFF");
  EXPECT_EQ(info.HardwareMACAddress, L"00B5A0264011");
  EXPECT_EQ(info.NVMVersion, L"8.40");
  EXPECT_EQ(info.KFRPackageTrackId, L"0xC0000001");
  EXPECT_EQ(info.DeviceStatus, 4);
  EXPECT_EQ(info.SanMacAddress, L"") << "an empty text is a value";
  EXPECT_EQ(info.PartitionNumber, -1) << "the partition number is reset before each read";
}

TEST_F(HardwareInfo, AFailingStepEndsTheReadWithItsResult) {
  struct Case {
    const char* pszWhat;
    std::wstring sPath;
    std::function<void()> arm;
    HRESULT hRes;
    const char* pszLine;
    // The last field the read changed, and the first it left.
    std::function<bool(const AdapterPCIInfo&)> reached;
  } cases[] = {
      {"empty path", L"", [] {}, E_FAIL, "(wsAdapterID.empty())", [](auto& i) { return i.ControllerID == L"earlier"; }},
      {"service", kPath, [] { sim::faults::Fail("GetInterfaceFromGlobal", E_OUTOFMEMORY); }, WBEM_E_FAILED,
       "((pIWbemService == NULL) || (pIWbemContext == NULL))", [](auto& i) { return i.ControllerID == L"earlier"; }},
      {"instance", kPath,
       [] { sim::wbem::FailCall(L"GetObject", WBEM_E_NOT_FOUND, 0, 1, L"Sulan_PhysicalEthernetAdapter"); },
       WBEM_E_NOT_FOUND, "GetObject -> wsAdapterID", [](auto& i) { return i.ControllerID == L"earlier"; }},
      {"MediaTypeString", kPath, [] { sim::wbem::FailPropertyRead(L"MediaTypeString", WBEM_E_FAILED); }, WBEM_E_FAILED,
       "GetPropertyAsString -> pAdapterInstance, L_PROP_PCI_MEDIATYPE_STRING",
       [](auto& i) { return i.ControllerID == L"N-2640 Controller" && i.BusType == L"earlier"; }},
      {"PHYDevice", kPath, [] { sim::wbem::FailPropertyRead(L"PHYDevice", WBEM_E_FAILED); }, WBEM_E_FAILED,
       "GetPropertyAsInt -> pAdapterInstance, L_PROP_PCI_PHYDEVICE",
       [](auto& i) { return i.PortNumber == L"Port 2" && i.PHYDevice == L"earlier" && i.PartitionNumber == 5; }},
      {"PartitionNumber", kPath, [] { sim::wbem::FailPropertyRead(L"PartitionNumber", WBEM_E_FAILED); }, WBEM_E_FAILED,
       "GetPropertyAsInt -> pAdapterInstance, L_PROP_PCI_PARTITION_NUMBER",
       [](auto& i) { return i.PHYDevice == L"P-41 PHY" && i.PartitionNumber == -1 && i.MediaType == 7; }},
      {"MediaType", kPath, [] { sim::wbem::FailPropertyRead(L"MediaType", WBEM_E_FAILED); }, WBEM_E_FAILED,
       "GetPropertyAsInt -> pAdapterInstance, L_PROP_PCI_MEDIATYPE",
       [](auto& i) { return i.PartitionNumber == 2 && i.MediaType == 7 && i.PartNumber == L"earlier"; }},
      {"NetworkAddresses", kPath, [] { sim::wbem::FailPropertyRead(L"NetworkAddresses", WBEM_E_FAILED); }, S_OK,
       "GetPropertyArray -> L_PROP_ETHERNETADAPTER_NETWORKADDRESSES",
       [](auto& i) { return i.HardwareMACAddress == L"earlier" && i.DeviceStatus == 4; }},
      {"PermanentAddress", kPath, [] { sim::wbem::FailPropertyRead(L"PermanentAddress", WBEM_E_FAILED); },
       WBEM_E_FAILED, "GetPropertyAsString -> pAdapterInstance, L_PROP_ETHERNETADAPTER_PERMANENTADDRESS",
       [](auto& i) { return i.CurrentMACAddress == L"00B5A0264010" && i.SanMacAddress == L"earlier"; }},
      {"ETrackID", kPath, [] { sim::wbem::FailPropertyRead(L"ETrackID", WBEM_E_FAILED); }, WBEM_E_FAILED,
       "GetPropertyAsString -> pAdapterInstance, L_PROP_ETRACK_ID",
       [](auto& i) { return i.PCIDeviceID == L"1583" && i.ETrackID == L"earlier" && i.NVMVersion == L"earlier"; }},
      {"KFRPackageTrackId", kPath, [] { sim::wbem::FailPropertyRead(L"KFRPackageTrackId", WBEM_E_FAILED); },
       WBEM_E_FAILED, "GetPropertyAsString -> pAdapterInstance, L_PROP_KFRPACKAGE_TRACKID",
       [](auto& i) { return i.NetlistVersion == L"1.1" && i.DeviceStatus == 9; }},
      {"DeviceStatus", kPath, [] { sim::wbem::FailPropertyRead(L"DeviceStatus", WBEM_E_FAILED); }, WBEM_E_FAILED,
       "GetPropertyAsInt -> pAdapterInstance, L_PROP_DEVICE_STATUS",
       [](auto& i) { return i.KFRPackageTrackId == L"0xC0000001" && i.DeviceStatus == 9; }},
  };
  for (const Case& c : cases) {
    c.arm();
    AdapterPCIInfo info = EarlierRecord();
    EXPECT_EQ(m_pAccesor->GetAdapterPCIInfo(c.sPath, info), c.hRes) << c.pszWhat;
    EXPECT_TRUE(Logged(c.pszLine)) << c.pszWhat << ": " << c.pszLine;
    EXPECT_TRUE(c.reached(info)) << c.pszWhat;
    sim::faults::Clear();
  }
}

}  // namespace
