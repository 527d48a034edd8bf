// The partitions of a port and their bandwidth shares through the provider's core
// service: what is read, what is sent for which partition, and each failing step.
#include <sim/faults.h>
#include <sim/wbem.h>

#include <functional>
#include <string>
#include <vector>

#include "accesor.h"
#include "netservice_fixture.h"

namespace {

using datest::CallContextText;
using datest::Narrow;
using datest::NetServiceTest;
using datest::PortPartition;

const wchar_t kCorePath[] = L"\\\\WIN-HOST\\ROOT\\BramoxQOR2:Sulan_NetService.Name=\"BramoxQOR2\"";
const wchar_t kDevice[] = L"{A1B2C3D4-0000-4000-8000-000000000001}";

const std::vector<PortPartition> kTwoPartitions = {
    {L"{P1}", L"Partition one", 0, 1, 100, 25},
    {L"{P2}", L"Partition two", 0, 2, 80, 75},
};

Partition Request(const wchar_t* pszGuid, int nMin, int nMax) {
  Partition cPartition;
  cPartition.DeviceGuid = pszGuid;
  cPartition.MinBWPercent = nMin;
  cPartition.MaxBWPercent = nMax;
  return cPartition;
}

WarningMessage Held(const wchar_t* pszText) {
  WarningMessage cWarning;
  cWarning.MessageText = pszText;
  return cWarning;
}

class Partitions : public NetServiceTest {
 protected:
  void SetUp() override {
    NetServiceTest::SetUp();
    m_pPort->m_vPort = kTwoPartitions;
    Connect();
  }

  // The shares the bandwidth method received, "guid min-max" per partition.
  static std::vector<std::string> SentShares() {
    std::vector<std::string> vShares;
    std::vector<sim::wbem::Call> vCalls = MethodCalls(L"ValidateAndSetBandwidthsForPort");
    if (vCalls.size() != 1 || !vCalls[0].In(L"Partitions")) return {"calls: " + std::to_string(vCalls.size())};
    for (const sim::wbem::Object& cObject : vCalls[0].In(L"Partitions")->objects)
      vShares.push_back(Narrow(cObject.Find(L"DeviceGuid")->Text() + L" " + cObject.Find(L"MinBWPercent")->Text() +
                               L"-" + cObject.Find(L"MaxBWPercent")->Text()));
    return vShares;
  }
};

TEST_F(Partitions, ThePortsPartitionsAreAppendedInTheProvidersOrder) {
  std::vector<Partition> vPartitions(1);
  vPartitions[0].Name = L"held before";
  ASSERT_EQ(m_pAccesor->GetPartitionsForPort(kDevice, vPartitions), S_OK);
  ASSERT_EQ(vPartitions.size(), 3u);
  EXPECT_EQ(vPartitions[0].Name, L"held before");
  EXPECT_EQ(vPartitions[1].DeviceGuid, L"{P1}");
  EXPECT_EQ(vPartitions[1].Name, L"Partition one");
  EXPECT_EQ(vPartitions[1].PortNumber, 0);
  EXPECT_EQ(vPartitions[1].PartitionNumber, 1);
  EXPECT_EQ(vPartitions[1].MaxBWPercent, 100);
  EXPECT_EQ(vPartitions[1].MinBWPercent, 25);
  EXPECT_EQ(vPartitions[2].DeviceGuid, L"{P2}");
  EXPECT_EQ(vPartitions[2].MinBWPercent, 75);

  std::vector<sim::wbem::Call> vCalls = MethodCalls(L"GetPartitionsForPort");
  ASSERT_EQ(vCalls.size(), 1u);
  EXPECT_EQ(vCalls[0].target, kCorePath);
  EXPECT_EQ(vCalls[0].flags, 0);
  ASSERT_TRUE(vCalls[0].In(L"szDeviceID"));
  EXPECT_EQ(vCalls[0].In(L"szDeviceID")->Text(), kDevice);
  EXPECT_THAT(Log(), testing::IsSupersetOf(
                         {"ENTRY:  CAccesor::GetPartitionsForPort", "ENTRY:  CAccesor::GetPartitionsWMIOutput"}));
}

TEST_F(Partitions, APortWithoutPartitionsSendsNothing) {
  m_pPort->m_vPort.clear();
  std::vector<Partition> vPartitions;
  EXPECT_EQ(m_pAccesor->GetPartitionsForPort(kDevice, vPartitions), S_OK);
  EXPECT_TRUE(vPartitions.empty());

  std::vector<WarningMessage> vWarnings;
  EXPECT_EQ(m_pAccesor->ValidateAndSetBandwidthsForPort(kDevice, vPartitions, vWarnings, 0), S_OK);
  EXPECT_TRUE(vWarnings.empty());
  EXPECT_TRUE(MethodCalls(L"ValidateAndSetBandwidthsForPort").empty());
  EXPECT_TRUE(Logged("GetPropertyPartitions -> SafeArray is empty!!"));
}

// Neither the device nor the partition number is compared: record i is for partition i.
TEST_F(Partitions, SharesAreMatchedByPositionOnly) {
  const std::vector<Partition> vRequests = {Request(L"{P2}", 70, 90), Request(L"{P1}", 30, 60)};
  std::vector<WarningMessage> vWarnings;
  ASSERT_EQ(m_pAccesor->ValidateAndSetBandwidthsForPort(kDevice, vRequests, vWarnings, 0), S_OK);
  EXPECT_THAT(SentShares(), testing::ElementsAre("{P1} 70-90", "{P2} 30-60"));

  std::vector<sim::wbem::Call> vCalls = MethodCalls(L"ValidateAndSetBandwidthsForPort");
  EXPECT_EQ(vCalls.at(0).target, kCorePath);
  ASSERT_TRUE(vCalls[0].In(L"SetValuesOnNoError"));
  EXPECT_EQ(vCalls[0].In(L"SetValuesOnNoError")->Number(), 0);
  ASSERT_EQ(MethodCalls(L"GetPartitionsForPort").size(), 1u) << "the port's partitions are read first";
  EXPECT_EQ(MethodCalls(L"GetPartitionsForPort")[0].In(L"szDeviceID")->Text(), kDevice);
}

TEST_F(Partitions, AListLongerThanThePortSendsItsFirstRecords) {
  const std::vector<Partition> vRequests = {Request(L"", 50, 100), Request(L"", 50, 100), Request(L"", 1, 1)};
  std::vector<WarningMessage> vWarnings;
  ASSERT_EQ(m_pAccesor->ValidateAndSetBandwidthsForPort(kDevice, vRequests, vWarnings, 0), S_OK);
  EXPECT_THAT(SentShares(), testing::ElementsAre("{P1} 50-100", "{P2} 50-100"));
}

// The list has no shares for the port's last partitions: nothing is guessed for them.
TEST_F(Partitions, AListShorterThanThePortIsRefusedBeforeTheProviderIsAsked) {
  const std::vector<Partition> vRequests = {Request(L"{P1}", 50, 100)};
  std::vector<WarningMessage> vWarnings = {Held(L"held before")};
  EXPECT_EQ(m_pAccesor->ValidateAndSetBandwidthsForPort(kDevice, vRequests, vWarnings, 2), E_INVALIDARG);
  EXPECT_TRUE(MethodCalls(L"ValidateAndSetBandwidthsForPort").empty());
  EXPECT_EQ(vWarnings.size(), 1u);
  EXPECT_TRUE(Logged("ValidateAndSetBandwidthsForPort -> 1 records for 2 partitions"));

  EXPECT_EQ(m_pAccesor->ValidateAndSetBandwidthsForPort(kDevice, {}, vWarnings, 2), E_INVALIDARG);
  EXPECT_TRUE(MethodCalls(L"ValidateAndSetBandwidthsForPort").empty());
}

TEST_F(Partitions, TheProvidersWarningsFollowTheOnesTheListHeld) {
  m_pPort->m_vBandwidthWarnings = {{0x36000001, L"shares do not add up", 1}, {0x34000008, L"restart", 0}};
  std::vector<WarningMessage> vWarnings = {Held(L"held before")};
  ASSERT_EQ(
      m_pAccesor->ValidateAndSetBandwidthsForPort(kDevice, {Request(L"", 10, 20), Request(L"", 10, 20)}, vWarnings, 0),
      S_OK)
      << "a warning that forbids the change is the caller's to act on";
  ASSERT_EQ(vWarnings.size(), 3u);
  EXPECT_EQ(vWarnings[0].MessageText, L"held before");
  EXPECT_EQ(static_cast<DWORD>(vWarnings[1].ErrorCode), 0x36000001u);
  EXPECT_EQ(vWarnings[1].MessageText, L"shares do not add up");
  EXPECT_EQ(vWarnings[1].MessageAction, 1);
  EXPECT_EQ(vWarnings[2].MessageText, L"restart");
}

// The Link tab's apply stores the shares inside its own transaction.
TEST_F(Partitions, StoringRunsInTheCallersClientSet) {
  ASSERT_EQ(m_pAccesor->BeginApply(), S_OK);
  std::vector<WarningMessage> vWarnings;
  ASSERT_EQ(m_pAccesor->ValidateAndSetBandwidthsForPort(kDevice, {Request(L"", 40, 100), Request(L"", 60, 100)},
                                                        vWarnings, 2),
            S_OK);
  std::vector<sim::wbem::Call> vCalls = MethodCalls(L"ValidateAndSetBandwidthsForPort");
  ASSERT_EQ(vCalls.size(), 1u);
  EXPECT_EQ(vCalls[0].In(L"SetValuesOnNoError")->Number(), 2);
  EXPECT_EQ(CallContextText(vCalls[0], L"ClientSetId"), L"7");
  EXPECT_EQ(CallContextText(MethodCalls(L"GetPartitionsForPort").at(0), L"ClientSetId"), L"7");
}

// Core services declared with less than the calls need, or otherwise than they send.
const std::wstring kOnlyPartitionsRead =
    L"  uint32 GetPartitionsForPort([in] string szDeviceID,\n"
    L"      [out, EmbeddedInstance(\"Sulan_Partition\")] object Partitions[]);\n";
std::wstring SendDeclaredAs(const wchar_t* pszPartitionsType, const wchar_t* pszSetValuesType) {
  return kOnlyPartitionsRead + L"  uint32 ValidateAndSetBandwidthsForPort([in" + pszPartitionsType +
         L" Partitions[],\n" + L"      [in] " + pszSetValuesType + L" SetValuesOnNoError,\n" +
         L"      [out, EmbeddedInstance(\"Sulan_WarningMessage\")] object WarningMessages[]);\n";
}

TEST_F(Partitions, EachFailingStepIsReturnedAndLogged) {
  enum Operation { Read, Send };
  struct Case {
    const char* pszWhat;
    Operation eOperation;
    std::function<void(datest::PortProvider&)> arm;
    HRESULT hRes;
    const char* pszLine;
    std::wstring sMethods = {};  // none: the provider's own
  } cases[] = {
      {"service fetch", Read, [](auto&) { sim::faults::Fail("GetInterfaceFromGlobal", E_OUTOFMEMORY); }, WBEM_E_FAILED,
       "((pIWbemService == NULL) || (pIWbemContext == NULL))"},
      {"context fetch of the send", Send, [](auto&) { sim::faults::Fail("GetInterfaceFromGlobal", E_OUTOFMEMORY, 1); },
       WBEM_E_FAILED, "((pIWbemService == NULL) || (pIWbemContext == NULL))"},
      {"context fetch of its read", Send, [](auto&) { sim::faults::Fail("GetInterfaceFromGlobal", E_OUTOFMEMORY, 3); },
       WBEM_E_FAILED, "((pIWbemService == NULL) || (pIWbemContext == NULL))"},
      {"class", Read, [](auto&) { sim::wbem::FailCall(L"GetObject", WBEM_E_ACCESS_DENIED, 0, 1, L"Sulan_NetService"); },
       WBEM_E_ACCESS_DENIED, "GetObject -> L_CLASS_SULAN_CORESERVICE"},
      {"status code of the class", Read,
       [](auto&) { sim::wbem::FailCall(L"GetObject", WBEM_S_FALSE, 0, 1, L"Sulan_NetService"); }, WBEM_S_FALSE,
       "GetObject -> L_CLASS_SULAN_CORESERVICE"},
      {"class for the send", Send,
       [](auto&) { sim::wbem::FailCall(L"GetObject", WBEM_E_ACCESS_DENIED, 1, 1, L"Sulan_NetService"); },
       WBEM_E_ACCESS_DENIED, "GetObject -> L_CLASS_SULAN_CORESERVICE"},
      {"GetPartitionsForPort not declared", Read, [](auto&) {}, WBEM_E_NOT_FOUND,
       "GetMethod -> QOR2_WMI_METHOD_GET_PARTITION_INFO", L"  uint32 BeginApply([out] sint32 ClientSetHandle);\n"},
      {"ValidateAndSetBandwidthsForPort not declared", Send, [](auto&) {}, WBEM_E_NOT_FOUND,
       "GetMethod -> QOR2_WMI_METHOD_VALIDATE_AND_SET_BANDWIDTHS", kOnlyPartitionsRead},
      {"core-service instance", Read, [](auto&) { sim::faults::Fail("GetInterfaceFromGlobal", E_OUTOFMEMORY, 2); },
       WBEM_E_FAILED, "(pSulanService == NULL)"},
      {"core-service instance for the send", Send,
       [](auto&) { sim::faults::Fail("GetInterfaceFromGlobal", E_OUTOFMEMORY, 5); }, WBEM_E_FAILED,
       "(pSulanService == NULL)"},
      {"its path", Read, [](auto&) { sim::wbem::FailPropertyRead(L"__PATH", WBEM_E_FAILED); }, WBEM_E_FAILED,
       "GetPropertyAsString -> pSulanService, L_SULAN_PATH"},
      {"its path for the send", Send, [](auto&) { sim::wbem::FailPropertyRead(L"__PATH", WBEM_E_FAILED, 1); },
       WBEM_E_FAILED, "GetPropertyAsString -> pSulanService, L_SULAN_PATH"},
      {"GetPartitionsForPort", Read,
       [](auto&) { sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE, 0, 1, L"GetPartitionsForPort"); },
       WBEM_E_PROVIDER_FAILURE, "ExecMethod -> bstrObjectPath, QOR2_WMI_METHOD_GET_PARTITION_INFO"},
      {"GetPartitionsForPort of the send", Send,
       [](auto&) { sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE, 0, 1, L"GetPartitionsForPort"); },
       WBEM_E_PROVIDER_FAILURE, "GetPartitionsWMIOutput() failed: 0x80041004"},
      {"Partitions read", Read, [](auto&) { sim::wbem::FailPropertyRead(L"Partitions", WBEM_E_NOT_FOUND); },
       WBEM_E_NOT_FOUND, "GetPropertyPartitions -> pOutParams, QOR_WMI_PARTITION_VARIABLE"},
      {"Partitions read for the send", Send,
       [](auto&) { sim::wbem::FailPropertyRead(L"Partitions", WBEM_E_NOT_FOUND); }, WBEM_E_NOT_FOUND,
       "GetPropertyPartitions() - pIWbemClassObject->Get() failed!"},
      {"Partitions null", Read, [](datest::PortProvider& c) { c.m_bNullPartitions = true; }, E_FAIL,
       "GetPropertyPartitions -> invalid data returned!!"},
      {"Partitions null for the send", Send, [](datest::PortProvider& c) { c.m_bNullPartitions = true; }, E_FAIL,
       "GetPropertyPartitions -> invalid data returned!!"},
      {"Partitions of another class", Send, [](auto&) {}, WBEM_E_TYPE_MISMATCH,
       "Put, QOR_WMI_PARTITION_VARIABLE failed", SendDeclaredAs(L"] string", L"sint32")},
      {"SetValuesOnNoError as a text", Send, [](auto&) {}, WBEM_E_TYPE_MISMATCH,
       "Put, QOR_WMI_SET_VALUES_ON_NO_ERROR failed",
       SendDeclaredAs(L", EmbeddedInstance(\"Sulan_Partition\")] object", L"string")},
      {"ValidateAndSetBandwidthsForPort", Send,
       [](auto&) {
         sim::wbem::FailCall(L"ExecMethod", WBEM_E_INVALID_PARAMETER, 0, 1, L"ValidateAndSetBandwidthsForPort");
       },
       WBEM_E_INVALID_PARAMETER, "ExecMethod -> bstrObjectPath, QOR2_WMI_METHOD_VALIDATE_AND_SET_BANDWIDTHS"},
      {"status code of ValidateAndSetBandwidthsForPort", Send,
       [](auto&) { sim::wbem::FailCall(L"ExecMethod", WBEM_S_TIMEDOUT, 0, 1, L"ValidateAndSetBandwidthsForPort"); },
       WBEM_S_TIMEDOUT, "ExecMethod -> bstrObjectPath, QOR2_WMI_METHOD_VALIDATE_AND_SET_BANDWIDTHS"},
      {"WarningMessages read", Send, [](auto&) { sim::wbem::FailPropertyRead(L"WarningMessages", WBEM_E_NOT_FOUND); },
       WBEM_E_NOT_FOUND, "GetPropertyWarningMessages - failed."},
  };
  for (const Case& c : cases) {
    Reconnect(c.sMethods);
    c.arm(*m_pPort);
    std::vector<Partition> vPartitions;
    std::vector<WarningMessage> vWarnings;
    const std::vector<Partition> vRequests = {Request(L"", 50, 100), Request(L"", 50, 100)};
    HRESULT hRes = c.eOperation == Read ? m_pAccesor->GetPartitionsForPort(kDevice, vPartitions)
                                        : m_pAccesor->ValidateAndSetBandwidthsForPort(kDevice, vRequests, vWarnings, 0);
    EXPECT_EQ(hRes, c.hRes) << c.pszWhat;
    EXPECT_TRUE(Logged(c.pszLine)) << c.pszWhat << ": " << c.pszLine;
    EXPECT_TRUE(vPartitions.empty() && vWarnings.empty()) << c.pszWhat;
    sim::faults::Clear();
  }
}

}  // namespace
