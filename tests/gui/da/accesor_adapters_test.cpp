// The adapters of the provider, the ports on one card and the two identities of an
// adapter: EnumerateAdapters(WithDetails), EnumerateOtherPortOfAdapter, GetAdapterID,
// GetGUI and GetAdapterBasicInfo.
#include "adapter.h"
#include "adapter_queries_fixture.h"
#include "adapterport.h"
#include "adapterstatus.h"

namespace {

using datest::AdapterPath;
using datest::AdapterQueriesTest;
using datest::TeamPath;

constexpr wchar_t kCard[] = L"0000:3B:00";

class Adapters : public AdapterQueriesTest {
 protected:
  std::wstring PartialData(const sim::wbem::Call& cCall) { return datest::CallContextText(cCall, L"Sulan_PartialData"); }
  std::wstring CurrentPartialData() { return CurrentContext(*m_pAccesor, L"Sulan_PartialData"); }

  // One port of the card per line: GUID, AdapterStatus.
  void AddCard(std::initializer_list<std::pair<const wchar_t*, int>> vPorts, const wchar_t* pszSlot = kCard) {
    for (const auto& [pszGuid, nStatus] : vPorts)
      AddAdapter(pszGuid, L"SlotID = " + datest::MofString(pszSlot) + L"; AdapterStatus = " + std::to_wstring(nStatus) +
                              L";");
  }

  static std::vector<std::tuple<std::wstring, bool, std::wstring>> Ports(const CAdapterPorts& cPorts) {
    std::vector<std::tuple<std::wstring, bool, std::wstring>> vPorts;
    for (const CAdapterPort* pPort : cPorts) vPorts.emplace_back(pPort->m_sAdapterPath, pPort->m_bIsTeamed, pPort->m_sTeamPath);
    return vPorts;
  }
};

TEST_F(Adapters, EnumerationEmptiesTheListAndReadsTheNamesOfEveryAdapter) {
  CAdapters cAdapters;
  cAdapters.push_back(new CAdapter);
  ASSERT_EQ(m_pAccesor->EnumerateAdapters(cAdapters), S_OK);
  EXPECT_TRUE(cAdapters.empty()) << "no adapters";

  AddAdapter(L"{A}", L"Name = \"Ethernet\"; OriginalDisplayName = \"E-118\"; SlotID = \"0000:00:1F\"; "
                     L"Capabilities = {41}; AdapterStatus = 34;");
  AddAdapter(L"{B}");
  ASSERT_EQ(m_pAccesor->EnumerateAdapters(cAdapters), S_OK);
  ASSERT_EQ(cAdapters.size(), 2u);
  const CAdapter& cFirst = *cAdapters[0];
  EXPECT_EQ(cFirst.m_sAdapterID, AdapterPath(L"{A}"));
  EXPECT_EQ(cFirst.m_sName, L"Ethernet");
  EXPECT_EQ(cFirst.m_sOriginalDisplayName, L"E-118");
  EXPECT_EQ(cFirst.m_sDeviceID, L"{A}");
  EXPECT_EQ(cFirst.m_sSlotID, L"") << "the slot is not read here";
  EXPECT_EQ(cFirst.m_pAdapterCapabilities, nullptr);
  EXPECT_EQ(cFirst.m_pAdapterDynamicInfo, nullptr);
  EXPECT_EQ(cAdapters[1]->m_sName, L"") << "a null name leaves the field empty";
  auto vEnums = sim::wbem::Calls(L"CreateInstanceEnum");
  ASSERT_FALSE(vEnums.empty());
  EXPECT_EQ(PartialData(vEnums.back()), L"1");
  EXPECT_EQ(CurrentPartialData(), L"-1");
}

TEST_F(Adapters, DetailsAddTheDynamicInformationAndTheCapabilitiesOnRequest) {
  AddAdapter(L"{A}", L"Capabilities = {76}; AdapterStatus = 34; SpeedString = \"40 Gbps\";");
  AddAdapter(L"{B}", L"AdapterStatus = 0;");
  const struct {
    bool bDynamic;
    bool bCapabilities;
    const wchar_t* pszMask;
  } kCases[] = {{false, false, L"1"}, {true, false, L"65"}, {false, true, L"9"}, {true, true, L"73"}};
  for (const auto& c : kCases) {
    CAdapters cAdapters;
    sim::wbem::ClearJournal();
    ASSERT_EQ(m_pAccesor->EnumerateAdaptersWithDetails(cAdapters, c.bDynamic, c.bCapabilities), S_OK);
    EXPECT_EQ(PartialData(sim::wbem::Calls(L"CreateInstanceEnum").at(0)), c.pszMask);
    ASSERT_EQ(cAdapters.size(), 2u);
    EXPECT_EQ(cAdapters[0]->m_pAdapterDynamicInfo != nullptr, c.bDynamic) << datest::Narrow(c.pszMask);
    EXPECT_EQ(cAdapters[0]->m_pAdapterCapabilities != nullptr, c.bCapabilities) << datest::Narrow(c.pszMask);
    if (c.bDynamic) {
      EXPECT_EQ(cAdapters[0]->m_pAdapterDynamicInfo->m_nState, C_ADAPTER_STATE_CONNECTED);
    }
    if (c.bCapabilities) {
      EXPECT_TRUE(cAdapters[0]->m_pAdapterCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_NPAR);
      EXPECT_EQ(cAdapters[1]->m_pAdapterCapabilities, nullptr) << "no codes: listed without capabilities";
    }
  }
}

TEST_F(Adapters, AFailedReadEndsTheEnumerationWithTheRecordsBeforeIt) {
  AddAdapter(L"{A}");
  AddAdapter(L"{B}");
  CAdapters cAdapters;
  sim::wbem::FailPropertyRead(L"OriginalDisplayName", WBEM_E_ACCESS_DENIED, 1);
  EXPECT_EQ(m_pAccesor->EnumerateAdapters(cAdapters), WBEM_E_ACCESS_DENIED);
  ASSERT_EQ(cAdapters.size(), 1u);
  EXPECT_EQ(cAdapters[0]->m_sDeviceID, L"{A}");
  EXPECT_TRUE(Logged("GetPropertyAsString -> pIAdapter_Instance, L_PROP_ETHERNETADAPTER_ORIGNAME"));

  AddAdapter(L"{C}");
  sim::wbem::FailNext(WBEM_E_TRANSPORT_FAILURE, 1);
  EXPECT_EQ(m_pAccesor->EnumerateAdapters(cAdapters), WBEM_E_TRANSPORT_FAILURE) << "a short list is no answer";
  ASSERT_EQ(cAdapters.size(), 1u);
  EXPECT_EQ(cAdapters[0]->m_sDeviceID, L"{A}");
  EXPECT_TRUE(Logged("pIEnumAdapters -> Next failed"));

  sim::wbem::FailCall(L"CreateInstanceEnum", WBEM_E_PROVIDER_FAILURE);
  EXPECT_EQ(m_pAccesor->EnumerateAdapters(cAdapters), WBEM_E_PROVIDER_FAILURE);
  EXPECT_TRUE(cAdapters.empty());
  EXPECT_EQ(CurrentPartialData(), L"-1");
  CAccesor cUnconnected(L"127.0.0.1");
  EXPECT_EQ(cUnconnected.EnumerateAdapters(cAdapters), WBEM_E_FAILED);
}

TEST_F(Adapters, PortsOfTheCardComeWithTheirTeamAndWithoutTheMissingOnes) {
  AddCard({{L"{P1}", 0x22}, {L"{P2}", 0x2}, {L"{P3}", 0x26}, {L"{P4}", 0x0}});
  AddCard({{L"{OTHER}", 0x22}}, L"0000:5E:00");
  AddTeam(L"{T}");
  AddMembership(L"{T}", L"{P2}");
  CAdapterPorts cPorts;
  cPorts.push_back(new CAdapterPort{L"kept", false, L""});
  ASSERT_EQ(m_pAccesor->EnumerateOtherPortOfAdapter(AdapterPath(L"{P1}"), cPorts), S_OK);
  using Port = std::tuple<std::wstring, bool, std::wstring>;
  EXPECT_EQ(Ports(cPorts), (std::vector<Port>{{L"kept", false, L""},
                                              {AdapterPath(L"{P1}"), false, L""},
                                              {AdapterPath(L"{P2}"), true, TeamPath(L"{T}")},
                                              {AdapterPath(L"{P4}"), false, L""}}));
  auto vQueries = sim::wbem::Calls(L"ExecQuery");
  ASSERT_EQ(vQueries.size(), 4u) << "the card's ports, then one membership query per present port";
  EXPECT_EQ(vQueries[0].target, L"SELECT * FROM Sulan_PhysicalEthernetAdapter WHERE SlotID = \"0000:3B:00\"");
  EXPECT_EQ(vQueries[1].target,
            L"REFERENCES OF {" + AdapterPath(L"{P1}") + L"} WHERE ResultClass = Sulan_TeamedMemberAdapter");
  for (const auto& cQuery : vQueries) EXPECT_EQ(PartialData(cQuery), L"65");
  EXPECT_EQ(PartialData(sim::wbem::Calls(L"GetObject").at(0)), L"1");
  EXPECT_EQ(CurrentPartialData(), L"-1");
  EXPECT_TRUE(Logged("Hardware is realy Missing"));

  CAdapterPorts cMissing;
  ASSERT_EQ(m_pAccesor->EnumerateOtherPortOfAdapter(AdapterPath(L"{P3}"), cMissing), S_OK);
  EXPECT_EQ(cMissing.size(), 3u) << "a port whose hardware is missing is not in its own list";
}

TEST_F(Adapters, TheSlotGoesIntoTheQueryAsOneLiteral) {
  const wchar_t kOddSlot[] = L"5E\" OR SlotID <> \"\\";
  AddCard({{L"{P1}", 0x22}}, kOddSlot);
  AddCard({{L"{OTHER}", 0x22}}, L"0000:5E:00");
  CAdapterPorts cPorts;
  ASSERT_EQ(m_pAccesor->EnumerateOtherPortOfAdapter(AdapterPath(L"{P1}"), cPorts), S_OK);
  ASSERT_EQ(cPorts.size(), 1u);
  EXPECT_EQ(cPorts[0]->m_sAdapterPath, AdapterPath(L"{P1}"));
  EXPECT_EQ(sim::wbem::Calls(L"ExecQuery").at(0).target,
            L"SELECT * FROM Sulan_PhysicalEthernetAdapter WHERE SlotID = \"5E\\\" OR SlotID <> \\\"\\\\\"");
}

// A broken membership query must not make a teamed port look stand-alone, nor a broken
// port enumeration a card of one port.
TEST_F(Adapters, AFailedMembershipQueryOrPortStepIsReturnedWithThePortsBeforeIt) {
  AddCard({{L"{P1}", 0x22}, {L"{P2}", 0x22}});
  const struct {
    const char* pszWhat;
    void (*pfnArm)();
    HRESULT hExpected;
  } kCases[] = {
      {"query", [] { sim::wbem::FailCall(L"ExecQuery", WBEM_E_PROVIDER_FAILURE, 2); }, WBEM_E_PROVIDER_FAILURE},
      {"its first answer", [] { sim::wbem::FailNext(WBEM_E_TRANSPORT_FAILURE, 3); }, WBEM_E_TRANSPORT_FAILURE},
      {"the second port", [] { sim::wbem::FailNext(WBEM_E_TRANSPORT_FAILURE, 2); }, WBEM_E_TRANSPORT_FAILURE},
  };
  for (const auto& c : kCases) {
    c.pfnArm();
    CAdapterPorts cPorts;
    EXPECT_EQ(m_pAccesor->EnumerateOtherPortOfAdapter(AdapterPath(L"{P1}"), cPorts), c.hExpected) << c.pszWhat;
    ASSERT_EQ(cPorts.size(), 1u) << c.pszWhat;
    EXPECT_EQ(cPorts[0]->m_sAdapterPath, AdapterPath(L"{P1}")) << c.pszWhat;
    EXPECT_EQ(CurrentPartialData(), L"-1") << c.pszWhat;
  }
}

TEST_F(Adapters, EachFailureOfThePortQueryIsReturned) {
  AddCard({{L"{P1}", 0x22}});
  AddAdapter(L"{NOSLOT}");
  const struct {
    const char* pszWhat;
    void (*pfnArm)();
    const wchar_t* pszGuid;
    HRESULT hExpected;
  } kCases[] = {
      {"adapter fetch", [] { sim::wbem::FailCall(L"GetObject", WBEM_E_NOT_FOUND); }, L"{P1}", WBEM_E_NOT_FOUND},
      {"null slot", [] {}, L"{NOSLOT}", WBEM_E_FAILED},
      {"slot read", [] { sim::wbem::FailPropertyRead(L"SlotID", WBEM_E_ACCESS_DENIED); }, L"{P1}",
       WBEM_E_ACCESS_DENIED},
      {"ports query", [] { sim::wbem::FailCall(L"ExecQuery", WBEM_E_INVALID_QUERY); }, L"{P1}", WBEM_E_INVALID_QUERY},
      {"a port's status", [] { sim::wbem::FailPropertyRead(L"AdapterStatus", WBEM_E_FAILED); }, L"{P1}",
       WBEM_E_FAILED},
  };
  for (const auto& c : kCases) {
    c.pfnArm();
    CAdapterPorts cPorts;
    EXPECT_EQ(m_pAccesor->EnumerateOtherPortOfAdapter(AdapterPath(c.pszGuid), cPorts), c.hExpected) << c.pszWhat;
    EXPECT_TRUE(cPorts.empty()) << c.pszWhat;
    EXPECT_EQ(CurrentPartialData(), L"-1") << c.pszWhat;
  }
  CAdapterPorts cPorts;
  cPorts.push_back(new CAdapterPort);
  EXPECT_EQ(m_pAccesor->EnumerateOtherPortOfAdapter(L"", cPorts), E_FAIL);
  EXPECT_EQ(cPorts.size(), 1u);
}

TEST_F(Adapters, TheObjectPathAndTheGuidTurnIntoEachOther) {
  constexpr wchar_t kGuid[] = L"{05DCD7D6-11C4-4846-A431-7645DD1A5ABD}";
  AddAdapter(kGuid);
  std::wstring sPath;
  ASSERT_EQ(CAccesor::GetAdapterID(kGuid, sPath), S_OK);
  EXPECT_EQ(sPath, AdapterPath(kGuid));
  ATL::CComPtr<IWbemClassObject> pAdapter = GetObject(ConnectDirectly(), sPath.c_str());
  ATL::CComVariant vPath;
  ASSERT_EQ(pAdapter->Get(L"__PATH", 0, &vPath, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::wstring(vPath.bstrVal), sPath) << "the provider's own path";

  const struct {
    const char* pszWhat;
    std::wstring sPath;
    HRESULT hExpected;
    const wchar_t* pszGuid;
  } kCases[] = {
      {"an adapter", sPath, S_OK, kGuid},
      {"a relative path", datest::AdapterRelPath(L"{X}"), S_OK, L"{X}"},
      {"a VLAN", L"Sulan_VLAN.Name=\"{V}\",CreationClassName=\"Sulan_VLAN\"", WBEM_E_FAILED, L""},
      {"no path", L"not a path", WBEM_E_FAILED, L""},
  };
  for (const auto& c : kCases) {
    std::wstring sGuid = L"stale";
    EXPECT_EQ(CAccesor::GetGUI(c.sPath, sGuid), c.hExpected) << c.pszWhat;
    EXPECT_EQ(sGuid, c.pszGuid) << c.pszWhat;
  }

  const wchar_t kOddGuid[] = L"{Q\"uote\\d}";
  ASSERT_EQ(CAccesor::GetAdapterID(kOddGuid, sPath), S_OK);
  std::wstring sGuid;
  EXPECT_EQ(CAccesor::GetGUI(sPath, sGuid), S_OK);
  EXPECT_EQ(sGuid, kOddGuid) << "a quote in the GUID stays inside its key";
}

TEST_F(Adapters, BasicInformationFillsTheRecordWithoutClearingIt) {
  constexpr wchar_t kGuid[] = L"{A}";
  AddAdapter(kGuid, L"Name = \"Ethernet 2\"; OriginalDisplayName = \"N-2640\"; SlotID = \"0000:3B:00\";");
  CAdapter cAdapter;
  cAdapter.m_bExtendedStatus = true;
  cAdapter.m_bReserved = true;
  ASSERT_EQ(m_pAccesor->GetAdapterBasicInfo(AdapterPath(kGuid), cAdapter), S_OK);
  EXPECT_EQ(cAdapter.m_sAdapterID, AdapterPath(kGuid));
  EXPECT_EQ(cAdapter.m_sName, L"Ethernet 2");
  EXPECT_EQ(cAdapter.m_sOriginalDisplayName, L"N-2640");
  EXPECT_EQ(cAdapter.m_sDeviceID, kGuid);
  EXPECT_EQ(cAdapter.m_sSlotID, L"0000:3B:00");
  EXPECT_FALSE(cAdapter.m_bExtendedStatus);
  EXPECT_FALSE(cAdapter.m_bReserved);
  EXPECT_EQ(PartialData(sim::wbem::Calls(L"GetObject").at(0)), L"1");
  EXPECT_EQ(CurrentPartialData(), L"-1");

  AddAdapter(L"{B}");
  ASSERT_EQ(m_pAccesor->GetAdapterBasicInfo(AdapterPath(L"{B}"), cAdapter), S_OK);
  EXPECT_EQ(cAdapter.m_sName, L"Ethernet 2") << "a null name leaves the old one";
  EXPECT_EQ(cAdapter.m_sAdapterID, AdapterPath(L"{B}"));
  EXPECT_EQ(cAdapter.m_sDeviceID, L"{B}");

  CAdapter cPartial;
  sim::wbem::FailPropertyRead(L"DeviceID", WBEM_E_ACCESS_DENIED);
  EXPECT_EQ(m_pAccesor->GetAdapterBasicInfo(AdapterPath(kGuid), cPartial), WBEM_E_ACCESS_DENIED);
  EXPECT_EQ(cPartial.m_sOriginalDisplayName, L"N-2640");
  EXPECT_EQ(cPartial.m_sSlotID, L"");
  EXPECT_TRUE(Logged("GetPropertyAsString -> pInstanceHandle, L_PROP_ETHERNETADAPTER_DEVICEID"));

  CAdapter cUntouched;
  cUntouched.m_sName = L"kept";
  sim::wbem::FailCall(L"GetObject", WBEM_E_NOT_FOUND);
  EXPECT_EQ(m_pAccesor->GetAdapterBasicInfo(AdapterPath(kGuid), cUntouched), WBEM_E_NOT_FOUND);
  EXPECT_EQ(CurrentPartialData(), L"-1");
  EXPECT_EQ(m_pAccesor->GetAdapterBasicInfo(L"", cUntouched), E_FAIL);
  EXPECT_EQ(cUntouched.m_sName, L"kept");
  EXPECT_EQ(cUntouched.m_sAdapterID, L"");
}

}  // namespace
