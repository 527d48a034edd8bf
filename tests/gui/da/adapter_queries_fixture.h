#pragma once
// A connected CAccesor over a small provider of adapters, teams and their memberships,
// whose methods answer what the test gives them.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "accesor.h"
#include "accesor_fixture.h"
#include "provider_classes.h"

namespace datest {

inline constexpr wchar_t kComputerName[] = L"WIN-HOST";

inline std::wstring AdapterRelPath(const std::wstring& sGuid) {
  return L"Sulan_PhysicalEthernetAdapter.CreationClassName=\"Sulan_PhysicalEthernetAdapter\",DeviceID=\"" + sGuid +
         L"\",SystemCreationClassName=\"Win32_ComputerSystem\",SystemName=\"" + kComputerName + L"\"";
}
inline std::wstring FullPath(const std::wstring& sRelPath) {
  return std::wstring(L"\\\\") + kComputerName + L"\\ROOT\\BramoxQOR2:" + sRelPath;
}
inline std::wstring AdapterPath(const std::wstring& sGuid) { return FullPath(AdapterRelPath(sGuid)); }
inline std::wstring TeamPath(const std::wstring& sName) {
  return FullPath(L"Sulan_TeamOfAdapters.Name=\"" + sName + L"\"");
}

// A MOF string literal of the text.
inline std::wstring MofString(const std::wstring& sText) {
  std::wstring sLiteral = L"\"";
  for (wchar_t ch : sText) {
    if (ch == L'"' || ch == L'\\') sLiteral += L'\\';
    sLiteral += ch;
  }
  return sLiteral + L"\"";
}

inline std::wstring QueriesMof() {
  return InProviderNamespace(LR"mof(
class Sulan_NetService
{
  [key] string Name;
  uint32 GetAdapterState([in] string Adapter, [out] uint32 State);
  uint32 GetAdapterStateBitmask([in] string Adapter, [out] uint32 State);
};
instance of Sulan_NetService { Name = "BramoxQOR2"; };

class Sulan_PhysicalEthernetAdapter
{
  [key] string CreationClassName;
  [key] string DeviceID;
  [key] string SystemCreationClassName;
  [key] string SystemName;
  string Name;
  string Caption;
  string OriginalDisplayName;
  string SlotID;
  uint32 Capabilities[];
  uint32 AdapterStatus;
  uint64 ExtendedStatus;
  string SpeedString;
  string Status;
  uint16 StatusInfo;
  uint16 Availability;
  uint16 HardwareStatus;
  [ValueMap{"0", "2", "4"}, Values{"Not supported", "Enabled, not active", "Enabled, active"}]
  uint32 EEE;
  string Labels[];

  uint32 GetAdapterWarnings([out] uint64 dwAdapterWarnings);
  uint32 GetHbaPath([out] string HbaPath);
  uint32 GetNDISVersion([out] uint32 dwMajorVersion, [out] uint32 dwMinorVersion);
  uint32 IsiSCSIEnabled([out] uint32 iSCSIStatus);
  uint32 IsiSCSISupported([out] boolean bIsiSCSIOS, [out] boolean bIsiSCSIPatch, [out] boolean bIsiSCSIHotFix);
  uint32 IsFcoePagingFileLocatedOnTarget([out] boolean bHasRemotePagingFile);
  uint32 IdentifyAdapter([in] uint32 nSeconds);
};

class Sulan_TeamOfAdapters
{
  [key] string Name;
  string Caption;
  [ValueMap{"0", "1", "2", "3", "4", "5", "6"},
   Values{"Active-Standby Failover", "Transmit and Receive Balancing", "Static Aggregation",
          "LACP Aggregation (802.3ad)", "Dual-Switch Failover", "Per-VM Balancing", "Transmit-Only Balancing"}]
  sint32 TeamingMode;
  string TeamMacAddress;
  boolean BoundToHyperV;
  boolean VLANBoundToHyperV;
  [Values{"TEAM: "}] string TeamPrefix;
};

)mof" + std::wstring(kTeamedMemberAdapterClass));
}

// Answers the methods the test scripted with their out-parameters (ReturnValue 0 unless
// scripted) and can hand out a team's membership references in reverse order.
class QueriesProvider : public NetServiceProvider {
 public:
  HRESULT ExecMethod(wb::Namespace& ns, const wb::CallContext& call, const wb::ObjectPath& target,
                     const wb::MethodDef& method, const wb::Object* in, wb::ObjectPtr& out) override {
    auto itAnswer = m_answers.find(method.name);
    if (itAnswer == m_answers.end()) return NetServiceProvider::ExecMethod(ns, call, target, method, in, out);
    if (wb::Value* pReturn = out->Find(L"ReturnValue")) *pReturn = wb::Value::Int(CIM_UINT32, 0);
    for (const auto& [sName, vValue] : itAnswer->second)
      if (wb::Value* pOut = out->Find(sName)) *pOut = vValue;
    return WBEM_S_NO_ERROR;
  }

  HRESULT GetInstances(wb::Namespace& ns, const wb::CallContext& call, const wb::ClassDef& cls, bool deep,
                       std::vector<wb::ObjectRef>& out) override {
    HRESULT hRes = NetServiceProvider::GetInstances(ns, call, cls, deep, out);
    if (cls.IsAssociation() && m_nLinkListings++ == m_nReversedListing) std::reverse(out.begin(), out.end());
    return hRes;
  }

  std::map<std::wstring, wb::NamedValues> m_answers;
  // Which listing of the association's instances (0 the first) comes reversed.
  int m_nReversedListing = -1;
  int m_nLinkListings = 0;
};

class AdapterQueriesTest : public ConnectionTest {
 protected:
  void SetUp() override {
    AccesorTest::SetUp();
    m_pProvider = m_pQueries;
    LoadMof(QueriesMof().c_str());
    {
      std::lock_guard cGuard(wb::RepositoryLock());
      wb::FindNamespace(kProviderNamespace)->SetProvider(m_pProvider);
    }
    Connect();
  }

  // Instances in MOF, added to the provider's namespace.
  static void AddMof(const std::wstring& sMof) {
    LoadMof(InProviderNamespace(sMof).c_str());
  }

  // An adapter with that GUID and further property assignments ("Name = \"x\"; ...").
  static void AddAdapter(const std::wstring& sGuid, const std::wstring& sProperties = L"") {
    AddMof(L"instance of Sulan_PhysicalEthernetAdapter { CreationClassName = \"Sulan_PhysicalEthernetAdapter\"; "
           L"DeviceID = " + MofString(sGuid) + L"; SystemCreationClassName = \"Win32_ComputerSystem\"; "
           L"SystemName = \"WIN-HOST\"; " + sProperties + L" };");
  }

  static void AddTeam(const std::wstring& sName, const std::wstring& sProperties = L"") {
    AddMof(L"instance of Sulan_TeamOfAdapters { Name = " + MofString(sName) + L"; " + sProperties + L" };");
  }

  static void AddMembership(const std::wstring& sTeam, const std::wstring& sAdapterGuid,
                            const std::wstring& sProperties = L"") {
    AddMof(L"instance of Sulan_TeamedMemberAdapter { GroupComponent = " + MofString(TeamPath(sTeam)) +
           L"; PartComponent = " + MofString(AdapterPath(sAdapterGuid)) + L"; " + sProperties + L" };");
  }

  // The out-parameters the method answers with from now on.
  void Answer(const std::wstring& sMethod, wb::NamedValues vOut) {
    std::lock_guard cGuard(wb::RepositoryLock());
    m_pQueries->m_answers[sMethod] = std::move(vOut);
  }

  std::shared_ptr<QueriesProvider> m_pQueries = std::make_shared<QueriesProvider>();
};

}  // namespace datest
