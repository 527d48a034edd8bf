#pragma once
// A core service Sulan_NetService that answers the partition and warning methods as a
// test sets them up: the partitions of one port, the warnings of the bandwidth check
// and the system's warnings with their ReturnValue. What the connection sent is read
// from the WMI stand-in's journal.
#include <sim/faults.h>
#include <sim/wbem.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "accesor.h"
#include "accesor_fixture.h"
#include "provider_classes.h"

namespace datest {

// The classes as the provider declares them; sMethods replaces the core service's
// methods for the tests of a provider that declares them otherwise.
inline std::wstring PortMof(const std::wstring& sMethods = {}) {
  std::wstring sMof = kWarningMessageClass;
  sMof +=
      L"class Sulan_Partition { string DeviceGuid; string Name; uint32 PortNumber; uint32 PartitionNumber;\n"
      L"  uint32 MaxBWPercent; uint32 MinBWPercent; };\n"
      L"class Sulan_NetService\n{\n  [key] string Name;\n";
  sMof += sMethods.empty()
              ? L"  uint32 BeginApply([out] sint32 ClientSetHandle);\n"
                L"  uint32 Apply([in] sint32 ClientSetHandle, [out] uint32 FollowupAction);\n"
                L"  uint32 GetPartitionsForPort([in] string szDeviceID,\n"
                L"      [out, EmbeddedInstance(\"Sulan_Partition\")] object Partitions[]);\n"
                L"  uint32 ValidateAndSetBandwidthsForPort([in, EmbeddedInstance(\"Sulan_Partition\")] object "
                L"Partitions[],\n"
                L"      [in] sint32 SetValuesOnNoError,\n"
                L"      [out, EmbeddedInstance(\"Sulan_WarningMessage\")] object WarningMessages[]);\n"
                L"  uint32 GetWendixWarnings([out, EmbeddedInstance(\"Sulan_WarningMessage\")] object "
                L"WarningMessages[]);\n"
              : sMethods;
  sMof += L"};\ninstance of Sulan_NetService { Name = \"BramoxQOR2\"; };\n";
  return InProviderNamespace(sMof);
}

struct PortPartition {
  std::wstring sGuid;
  std::wstring sName;
  long long nPort;
  long long nNumber;
  long long nMax;
  long long nMin;
};

struct Warning {
  long long nCode;
  std::wstring sText;
  long long nAction;
};

class PortProvider : public NetServiceProvider {
 public:
  HRESULT ExecMethod(wb::Namespace& ns, const wb::CallContext& call, const wb::ObjectPath& target,
                     const wb::MethodDef& method, const wb::Object* in, wb::ObjectPtr& out) override {
    if (method.name == L"GetPartitionsForPort") {
      *out->Find(L"Partitions") = m_bNullPartitions ? wb::Value::Null(CIM_OBJECT | CIM_FLAG_ARRAY)
                                                    : wb::Value::Array(CIM_OBJECT, PartitionObjects(ns));
      return Answer(out, 0);
    }
    if (method.name == L"ValidateAndSetBandwidthsForPort") {
      *out->Find(L"WarningMessages") = wb::Value::Array(CIM_OBJECT, WarningObjects(ns, m_vBandwidthWarnings));
      return Answer(out, 0);
    }
    if (method.name == L"GetWendixWarnings") {
      *out->Find(L"WarningMessages") = wb::Value::Array(CIM_OBJECT, WarningObjects(ns, m_vSystemWarnings));
      return Answer(out, m_nReturnValue);
    }
    return NetServiceProvider::ExecMethod(ns, call, target, method, in, out);
  }

  std::vector<PortPartition> m_vPort;
  bool m_bNullPartitions = false;
  std::vector<Warning> m_vBandwidthWarnings;
  std::vector<Warning> m_vSystemWarnings;
  long long m_nReturnValue = 0;

 private:
  static HRESULT Answer(wb::ObjectPtr& out, long long nReturnValue) {
    *out->Find(L"ReturnValue") = wb::Value::Int(CIM_UINT32, nReturnValue);
    return WBEM_S_NO_ERROR;
  }

  static void Set(wb::Object& cObject, const wchar_t* pszName, wb::Value cValue) { *cObject.Find(pszName) = cValue; }

  std::vector<wb::Scalar> PartitionObjects(wb::Namespace& ns) const {
    std::vector<wb::Scalar> vItems;
    for (const PortPartition& c : m_vPort) {
      wb::ObjectPtr pObject = wb::NewInstance(ns.FindClass(L"Sulan_Partition"));
      Set(*pObject, L"DeviceGuid", wb::Value::Text(c.sGuid));
      Set(*pObject, L"Name", wb::Value::Text(c.sName));
      Set(*pObject, L"PortNumber", wb::Value::Int(CIM_UINT32, c.nPort));
      Set(*pObject, L"PartitionNumber", wb::Value::Int(CIM_UINT32, c.nNumber));
      Set(*pObject, L"MaxBWPercent", wb::Value::Int(CIM_UINT32, c.nMax));
      Set(*pObject, L"MinBWPercent", wb::Value::Int(CIM_UINT32, c.nMin));
      vItems.emplace_back(wb::ObjectRef(pObject));
    }
    return vItems;
  }

  static std::vector<wb::Scalar> WarningObjects(wb::Namespace& ns, const std::vector<Warning>& vWarnings) {
    std::vector<wb::Scalar> vItems;
    for (const Warning& c : vWarnings) {
      wb::ObjectPtr pObject = wb::NewInstance(ns.FindClass(L"Sulan_WarningMessage"));
      Set(*pObject, L"ErrorCode", wb::Value::Int(CIM_UINT32, c.nCode));
      Set(*pObject, L"MessageText", wb::Value::Text(c.sText));
      Set(*pObject, L"MessageType", wb::Value::Int(CIM_UINT32, 0x30));
      Set(*pObject, L"MessageAction", wb::Value::Int(CIM_UINT32, c.nAction));
      Set(*pObject, L"reserved", wb::Value::Int(CIM_SINT32, 0));
      Set(*pObject, L"reserved2", wb::Value::Text(L""));
      vItems.emplace_back(wb::ObjectRef(pObject));
    }
    return vItems;
  }
};

class NetServiceTest : public ConnectionTest {
 protected:
  // What a test needs beside the core service, loaded with it into each new world.
  virtual void LoadClasses() {}

  void Connect(const std::wstring& sMethods = {}) {
    LoadMof(PortMof(sMethods).c_str());
    LoadClasses();
    {
      std::lock_guard cGuard(wb::RepositoryLock());
      wb::FindNamespace(kProviderNamespace)->SetProvider(m_pPort);
    }
    ConnectionTest::Connect();
  }
  // A world of its own for each case of a table.
  void Reconnect(const std::wstring& sMethods = {}) {
    Disconnect();
    RestartWorld();
    std::vector<PortPartition> vPort = m_pPort->m_vPort;
    m_pPort = std::make_shared<PortProvider>();
    m_pPort->m_vPort = vPort;
    Connect(sMethods);
  }
  void TearDown() override {
    Disconnect();
    sim::faults::Clear();
    ConnectionTest::TearDown();
  }

  std::shared_ptr<PortProvider> m_pPort = std::make_shared<PortProvider>();
};

}  // namespace datest
