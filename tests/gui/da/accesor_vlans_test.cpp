// The VLANs of an adapter, a team or any parent, and a VLAN's object path.
#include <functional>

#include "maker_fixture.h"
#include "vlan.h"

namespace {

using datest::AdapterPath;
using datest::CallContextText;
using datest::FullPath;
using datest::MakerProviderTest;
using datest::TeamPath;

constexpr wchar_t kAdapter[] = L"{A412E5B8-62A6-4C1E-B9F6-F42500AB78C9}";
constexpr wchar_t kOtherAdapter[] = L"{3486D5C3-C568-42CE-B78E-BB5AA6050C01}";
constexpr wchar_t kTeam[] = L"{4475828A-7BBE-4AA0-AB46-86328C6D7579}";
constexpr wchar_t kVlan20[] = L"{70A319D5-A4AF-452C-8A0A-F6823BED061D}";
constexpr wchar_t kVlan30[] = L"{8B1C7E44-2E0B-4C1D-9D5F-1A2B3C4D5E6F}";
constexpr wchar_t kVlan100[] = L"{0CCE6BD0-9245-4030-A3B3-F41E4E130C78}";
constexpr wchar_t kVlanOther[] = L"{D2E3F4A5-B6C7-4D8E-9F00-112233445566}";

std::vector<std::wstring> Names(const CVLANs& vVLANs) {
  std::vector<std::wstring> vNames;
  for (const CVLAN* pVLAN : vVLANs) vNames.push_back(pVLAN ? pVLAN->m_sName : L"<null>");
  return vNames;
}

class Vlans : public MakerProviderTest {
 protected:
  void SetUp() override {
    MakerProviderTest::SetUp();
    AddVlan(kVlan20, kAdapter,
            L"Caption = \"S-412 - VLAN : Management\"; VLANName = \"Management\"; VLANNumber = 20; StatusInfo = 3;");
    AddVlan(kVlan30, kAdapter, L"VLANName = \"Backup\"; VLANNumber = 30;");
    AddVlan(kVlanOther, kOtherAdapter, L"VLANNumber = 40;");
    AddVlan(kVlan100, kTeam, L"VLANNumber = 100;");
    sim::wbem::ClearJournal();
  }

  static std::vector<std::wstring> Queries() {
    std::vector<std::wstring> vQueries;
    for (const auto& cCall : sim::wbem::Calls(L"ExecQuery")) vQueries.push_back(cCall.target);
    return vQueries;
  }
};

TEST_F(Vlans, AdapterVlansAreAppendedWithEveryProperty) {
  CVLANs vVLANs;
  vVLANs.push_back(new CVLAN);
  vVLANs.back()->m_sName = L"earlier";
  ASSERT_EQ(m_pAccesor->EnumerateVLANsOfAdapter(AdapterPath(kAdapter), vVLANs), S_OK);
  EXPECT_EQ(Names(vVLANs), (std::vector<std::wstring>{L"earlier", kVlan20, kVlan30}));

  const CVLAN& cVlan20 = *vVLANs[1];
  EXPECT_EQ(cVlan20.m_sCaption, L"S-412 - VLAN : Management");
  EXPECT_EQ(cVlan20.m_sParentID, kAdapter);
  EXPECT_EQ(cVlan20.m_sVLANName, L"Management");
  EXPECT_EQ(cVlan20.m_nVLANNumber, 20);
  EXPECT_EQ(cVlan20.m_sPath, FullPath(L"Sulan_VLAN.CreationClassName=\"Sulan_VLAN\",Name=\"" + std::wstring(kVlan20) +
                                      L"\",SystemCreationClassName=\"Win32_ComputerSystem\",SystemName=\"WIN-HOST\""));
  EXPECT_EQ(cVlan20.m_nStatusInfo, 3u);

  auto vQueries = sim::wbem::Calls(L"ExecQuery");
  ASSERT_EQ(vQueries.size(), 1u);
  EXPECT_EQ(vQueries[0].target, std::wstring(L"SELECT * FROM Sulan_VLAN WHERE ParentID = \"") + kAdapter + L"\"");
  EXPECT_EQ(CallContextText(vQueries[0], L"Sulan_PartialData"), L"1");
  EXPECT_TRUE(ContextIsBackToAllData());
  EXPECT_TRUE(Logged("Exit CAccesor::EnumerateVLANsOfAdapter"));
}

TEST_F(Vlans, RecordsKeepTheirDefaultsForNullValues) {
  const CVLAN cNew;
  EXPECT_EQ(cNew.m_nVLANNumber, -1);
  EXPECT_EQ(cNew.m_nStatusInfo, 2u);
  EXPECT_TRUE(cNew.m_sName.empty() && cNew.m_sCaption.empty() && cNew.m_sParentID.empty() && cNew.m_sVLANName.empty() &&
              cNew.m_sPath.empty());

  AddVlan(L"{NULLS}", L"{PARENT}", L"VLANNumber = NULL; StatusInfo = NULL;");
  CVLANs vVLANs;
  ASSERT_EQ(m_pAccesor->EnumerateVLANsOfComponent(L"{PARENT}", vVLANs), S_OK);
  ASSERT_EQ(vVLANs.size(), 1u);
  EXPECT_EQ(vVLANs[0]->m_nVLANNumber, -1);
  EXPECT_EQ(vVLANs[0]->m_nStatusInfo, 2u);
  EXPECT_EQ(vVLANs[0]->m_sCaption, L"");
}

TEST_F(Vlans, TeamVlansByTheNameOfTheTeam) {
  CVLANs vVLANs;
  ASSERT_EQ(m_pAccesor->EnumerateVLANsOfTeam(TeamPath(kTeam), vVLANs), S_OK);
  EXPECT_EQ(Names(vVLANs), (std::vector<std::wstring>{kVlan100}));

  // An id that is no object path is the parent id itself.
  vVLANs.clear();
  const std::wstring wsNoPath = L"no path {";
  AddVlan(L"{ODD}", wsNoPath);
  ASSERT_EQ(m_pAccesor->EnumerateVLANsOfTeam(wsNoPath, vVLANs), S_OK);
  EXPECT_EQ(Names(vVLANs), (std::vector<std::wstring>{L"{ODD}"}));
  EXPECT_EQ(Queries().back(), L"SELECT * FROM Sulan_VLAN WHERE ParentID = \"no path {\"");
}

TEST_F(Vlans, IdsWithoutTheirKeyListNothing) {
  const struct {
    const char* pszWhat;
    std::function<HRESULT(CAccesor&, CVLANs&)> fnEnumerate;
    const char* pszLogged;
  } kCases[] = {
      {"empty adapter id", [](CAccesor& a, CVLANs& v) { return a.EnumerateVLANsOfAdapter(L"", v); },
       "(wsAdapterID.empty())"},
      {"adapter id that is no path", [](CAccesor& a, CVLANs& v) { return a.EnumerateVLANsOfAdapter(L"no path {", v); },
       nullptr},
      {"adapter path without DeviceID",
       [](CAccesor& a, CVLANs& v) { return a.EnumerateVLANsOfAdapter(L"Sulan_PhysicalEthernetAdapter.Name=\"x\"", v); },
       "(wsComponentID.empty())"},
      {"empty team id", [](CAccesor& a, CVLANs& v) { return a.EnumerateVLANsOfTeam(L"", v); }, "(wsTeamID.empty())"},
      {"team path without Name",
       [](CAccesor& a, CVLANs& v) { return a.EnumerateVLANsOfTeam(L"Sulan_TeamOfAdapters.Caption=\"TEAM: A\"", v); },
       "(wsComponentID.empty())"},
      {"team path with an empty Name",
       [](CAccesor& a, CVLANs& v) { return a.EnumerateVLANsOfTeam(L"Sulan_TeamOfAdapters.Name=\"\"", v); },
       "(wsComponentID.empty())"},
  };
  for (const auto& c : kCases) {
    sim::wbem::ClearJournal();
    CVLANs vVLANs;
    EXPECT_EQ(c.fnEnumerate(*m_pAccesor, vVLANs), E_FAIL) << c.pszWhat;
    EXPECT_TRUE(vVLANs.empty()) << c.pszWhat;
    EXPECT_TRUE(Queries().empty()) << c.pszWhat << ": the machine's VLANs are not asked for";
    if (c.pszLogged) {
      EXPECT_TRUE(Logged(c.pszLogged)) << c.pszWhat;
    }
  }
}

TEST_F(Vlans, AnEmptyParentListsEveryVlanOfTheMachine) {
  CVLANs vVLANs;
  ASSERT_EQ(m_pAccesor->EnumerateVLANsOfComponent(L"", vVLANs), S_OK);
  EXPECT_EQ(vVLANs.size(), 4u);
  EXPECT_EQ(Queries(), (std::vector<std::wstring>{L"SELECT * FROM Sulan_VLAN"}));
}

TEST_F(Vlans, AParentIdStaysOneLiteral) {
  const std::wstring wsParent = L"x\" OR ParentID <> \"\\";
  AddVlan(L"{QUOTED}", wsParent);
  CVLANs vVLANs;
  ASSERT_EQ(m_pAccesor->EnumerateVLANsOfComponent(wsParent, vVLANs), S_OK);
  EXPECT_EQ(Names(vVLANs), (std::vector<std::wstring>{L"{QUOTED}"}));
  EXPECT_EQ(Queries().back(), L"SELECT * FROM Sulan_VLAN WHERE ParentID = \"x\\\" OR ParentID <> \\\"\\\\\"");
}

TEST_F(Vlans, AFailureEndsTheEnumerationAndKeepsWhatWasRead) {
  const struct {
    const char* pszWhat;
    std::function<void()> fnArm;
    HRESULT hExpected;
    size_t nKept;
    const char* pszLogged;
  } kCases[] = {
      {"the second VLAN's caption", [] { sim::wbem::FailPropertyRead(L"Caption", WBEM_E_NOT_FOUND, 1); },
       WBEM_E_NOT_FOUND, 1, "GetPropertyAsString -> pVLANInstance, L_PROP_VLAN_CAPTION"},
      {"the first VLAN's number", [] { sim::wbem::FailPropertyRead(L"VLANNumber", WBEM_E_TYPE_MISMATCH); },
       WBEM_E_TYPE_MISMATCH, 0, "GetPropertyAsLong -> pVLANInstance, L_PROP_VLAN_VLANNUMBER"},
      {"the second VLAN's status", [] { sim::wbem::FailPropertyRead(L"StatusInfo", WBEM_E_NOT_FOUND, 1); },
       WBEM_E_NOT_FOUND, 1, "GetPropertyAsInt -> pVLANInstance,L_PARAM_VLAN_STATUS "},
      {"the next VLAN", [] { sim::wbem::FailNext(WBEM_E_TRANSPORT_FAILURE, 1); }, WBEM_E_TRANSPORT_FAILURE, 1,
       "pIEnumVLAN->Next FAILED"},
      {"the query", [] { sim::wbem::FailCall(L"ExecQuery", WBEM_E_INVALID_QUERY); }, WBEM_E_INVALID_QUERY, 0,
       "ExecQuery -> SELECT * FROM VLAN"},
  };
  for (const auto& c : kCases) {
    c.fnArm();
    CVLANs vVLANs;
    EXPECT_EQ(m_pAccesor->EnumerateVLANsOfAdapter(AdapterPath(kAdapter), vVLANs), c.hExpected) << c.pszWhat;
    EXPECT_EQ(vVLANs.size(), c.nKept) << c.pszWhat;
    EXPECT_TRUE(Logged(c.pszLogged)) << c.pszWhat;
    EXPECT_TRUE(ContextIsBackToAllData()) << c.pszWhat;
  }
  EXPECT_EQ(CountLogged("(Res != WBEM_S_NO_ERROR)"), 3u);
  EXPECT_EQ(CountLogged("(WBEM_S_NO_ERROR != hRes)"), 5u);
}

TEST_F(Vlans, WithoutConnectionNothingIsAsked) {
  m_pAccesor->UninitAccesor();
  CVLANs vVLANs;
  EXPECT_EQ(m_pAccesor->EnumerateVLANsOfTeam(TeamPath(kTeam), vVLANs), WBEM_E_FAILED);
  EXPECT_TRUE(Logged("((pIWbemService == NULL) || (pIWbemContext == NULL))"));
}

TEST_F(Vlans, VlanIdIsTheRelativePathWithTheSystemKeys) {
  std::wstring wsVlanID = L"untouched";
  EXPECT_EQ(m_pAccesor->GetVLANID(L"", wsVlanID), E_FAIL);
  EXPECT_EQ(wsVlanID, L"untouched");
  EXPECT_TRUE(Logged("(wsGUID.empty())"));

  ASSERT_EQ(m_pAccesor->GetVLANID(kVlan20, wsVlanID), S_OK);
  EXPECT_EQ(wsVlanID, L"Sulan_VLAN.Name=\"" + std::wstring(kVlan20) +
                          L"\",CreationClassName=\"Sulan_VLAN\",SystemCreationClassName=\"Win32_ComputerSystem\","
                          L"SystemName=\"WIN-HOST\"");
  EXPECT_TRUE(Logged(datest::Narrow(L"\\\\WIN-HOST\\ROOT\\BramoxQOR2:" + wsVlanID)));
  EXPECT_TRUE(sim::wbem::Journal().empty());
}

}  // namespace
