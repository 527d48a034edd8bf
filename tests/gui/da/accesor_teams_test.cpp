// Teams, their members and the primary member: EnumerateTeams, GetMemberAdapters,
// GetTeamInfo, IsPrimaryTeamMember and CheckTeamingMode.
#include "adapter_queries_fixture.h"
#include "team.h"

namespace {

using datest::AdapterPath;
using datest::AdapterQueriesTest;
using datest::TeamPath;

constexpr wchar_t kTeam[] = L"{4475828A-7BBE-4AA0-AB46-86328C6D7579}";
constexpr wchar_t kFirst[] = L"{A412E5B8-62A6-4C1E-B9F6-F42500AB78C9}";
constexpr wchar_t kSecond[] = L"{3486D5C3-C568-42CE-B78E-BB5AA6050C01}";

class Teams : public AdapterQueriesTest {
 protected:
  // A team of two ports, the first its primary, the second its secondary.
  void AddTeamOfTwo() {
    AddTeam(kTeam, L"Caption = \"Production\"; TeamingMode = 1; TeamMacAddress = \"00B5A0041200\";");
    AddAdapter(kFirst, L"Caption = \"Ethernet 6\"; OriginalDisplayName = \"Server Adapter S-412\";");
    AddAdapter(kSecond, L"Caption = \"Ethernet 7\"; OriginalDisplayName = \"Server Adapter S-412 #2\";");
    AddMembership(kTeam, kFirst, L"AdapterFunction = 1; AdapterStatus = 0;");
    AddMembership(kTeam, kSecond, L"AdapterFunction = 2; AdapterStatus = 1;");
  }

  // Each member's DeviceID with the function its reference gave it.
  static std::vector<std::pair<std::wstring, DWORD>> Functions(const CTeamedAdapters& cMembers) {
    std::vector<std::pair<std::wstring, DWORD>> vFunctions;
    for (const CTeamedAdapter* pMember : cMembers) vFunctions.emplace_back(pMember->m_sDeviceID, pMember->m_nAdapterFunction);
    return vFunctions;
  }

  std::wstring CurrentPartialData() { return CurrentContext(*m_pAccesor, L"Sulan_PartialData"); }
};

TEST_F(Teams, CheckTeamingModeKeepsTheSevenModesOnly) {
  const struct {
    LONG lMode;
    DWORD dwExpected;
  } kCases[] = {{0, 0}, {6, 6}, {3, 3}, {7, 255}, {-1, 255}, {0x7FFFFFFF, 255}};
  for (const auto& c : kCases) EXPECT_EQ(CAccesor::CheckTeamingMode(&c.lMode), c.dwExpected) << c.lMode;
  EXPECT_EQ(CAccesor::CheckTeamingMode(nullptr), CTeam::kNoTeamingMode);
}

TEST_F(Teams, EnumerateTeamsEmptiesTheListAndReadsEveryTeam) {
  CTeams cTeams;
  cTeams.push_back(new CTeam);
  ASSERT_EQ(m_pAccesor->EnumerateTeams(cTeams), S_OK);
  EXPECT_TRUE(cTeams.empty()) << "a machine without teams";

  AddTeam(L"{T1}", L"Caption = \"Production\"; TeamingMode = 3; TeamMacAddress = \"00B5A0041200\";");
  AddTeam(L"{T2}", L"Caption = \"Odd\"; TeamingMode = 7;");
  AddTeam(L"{T3}", L"Caption = \"Negative\"; TeamingMode = -1;");
  AddTeam(L"{T4}", L"Caption = \"Unset\";");
  ASSERT_EQ(m_pAccesor->EnumerateTeams(cTeams), S_OK);
  ASSERT_EQ(cTeams.size(), 4u);
  const CTeam& cFirst = *cTeams[0];
  EXPECT_EQ(cFirst.m_sPath, TeamPath(L"{T1}"));
  EXPECT_EQ(cFirst.m_sName, L"{T1}");
  EXPECT_EQ(cFirst.m_sCaption, L"Production");
  EXPECT_EQ(cFirst.m_nTeamingMode, 3u);
  EXPECT_EQ(cFirst.m_sTeamingModeText, L"LACP Aggregation (802.3ad)");
  EXPECT_EQ(cFirst.m_sTeamMacAddress, L"00B5A0041200");
  EXPECT_EQ(cTeams[1]->m_nTeamingMode, CTeam::kNoTeamingMode);
  EXPECT_EQ(cTeams[2]->m_nTeamingMode, CTeam::kNoTeamingMode);
  EXPECT_EQ(cTeams[3]->m_nTeamingMode, CTeam::kNoTeamingMode);
  EXPECT_EQ(cTeams[3]->m_sTeamingModeText, L"") << "a null mode has no text";
  EXPECT_FALSE(cTeams[0]->m_bBoundToHyperV) << "only GetTeamInfo reads the Hyper-V flags";
}

TEST_F(Teams, AFailedTeamEndsTheEnumerationWithTheTeamsBeforeIt) {
  AddTeam(L"{T1}", L"Caption = \"One\";");
  AddTeam(L"{T2}", L"Caption = \"Two\";");
  CTeams cTeams;
  sim::wbem::FailPropertyRead(L"TeamMacAddress", WBEM_E_ACCESS_DENIED, 1);
  EXPECT_EQ(m_pAccesor->EnumerateTeams(cTeams), WBEM_E_ACCESS_DENIED);
  ASSERT_EQ(cTeams.size(), 1u);
  EXPECT_EQ(cTeams[0]->m_sName, L"{T1}");
  EXPECT_TRUE(Logged("GetPropertyAsString -> pTeamInstance, L_PROP_TEAMOFADAPTERS_MAC"));

  AddTeam(L"{T3}", L"Caption = \"Three\";");
  sim::wbem::FailNext(WBEM_E_TRANSPORT_FAILURE, 1);
  EXPECT_EQ(m_pAccesor->EnumerateTeams(cTeams), WBEM_E_TRANSPORT_FAILURE) << "1 of 3 teams is no answer";
  ASSERT_EQ(cTeams.size(), 1u);
  EXPECT_TRUE(Logged("pEnumTeams -> Next failed"));

  sim::wbem::FailCall(L"CreateInstanceEnum", WBEM_E_PROVIDER_FAILURE);
  EXPECT_EQ(m_pAccesor->EnumerateTeams(cTeams), WBEM_E_PROVIDER_FAILURE);
  EXPECT_TRUE(cTeams.empty());
}

TEST_F(Teams, MembersComeWithTheirAdapterTheirTeamAndTheirFunction) {
  AddTeamOfTwo();
  CTeamedAdapters cMembers;
  cMembers.push_back(new CTeamedAdapter);
  ASSERT_EQ(m_pAccesor->GetMemberAdapters(TeamPath(kTeam), cMembers), S_OK);
  ASSERT_EQ(cMembers.size(), 2u);
  const CTeamedAdapter& cPrimary = *cMembers[0];
  EXPECT_EQ(cPrimary.m_sAdapterID, AdapterPath(kFirst));
  EXPECT_EQ(cPrimary.m_sDeviceID, kFirst);
  EXPECT_EQ(cPrimary.m_sCaption, L"Ethernet 6");
  EXPECT_EQ(cPrimary.m_sOriginalDisplayName, L"Server Adapter S-412");
  EXPECT_EQ(cPrimary.m_sTeamCaption, L"Production");
  EXPECT_EQ(cPrimary.m_sTeamID, TeamPath(kTeam));
  EXPECT_EQ(cPrimary.m_sAdapterStatusText, L"Active");
  EXPECT_EQ(cMembers[1]->m_sAdapterStatusText, L"Standby");
  EXPECT_EQ(Functions(cMembers), (std::vector<std::pair<std::wstring, DWORD>>{{kFirst, 1}, {kSecond, 2}}));

  // The adapters come with their names only; the references with all data.
  auto vQueries = sim::wbem::Calls(L"ExecQuery");
  ASSERT_EQ(vQueries.size(), 2u);
  EXPECT_EQ(vQueries[0].target, L"ASSOCIATORS OF {" + TeamPath(kTeam) +
                                    L"} WHERE ResultClass = Sulan_PhysicalEthernetAdapter");
  EXPECT_EQ(datest::CallContextText(vQueries[0], L"Sulan_PartialData"), L"1");
  EXPECT_EQ(vQueries[1].target, L"REFERENCES OF {" + TeamPath(kTeam) + L"} WHERE ResultClass = Sulan_TeamedMemberAdapter");
  EXPECT_EQ(datest::CallContextText(vQueries[1], L"Sulan_PartialData"), L"-1");
  EXPECT_EQ(CurrentPartialData(), L"-1");
}

TEST_F(Teams, ReferencesThatArriveInAnotherOrderStillFindTheirMembers) {
  AddTeamOfTwo();
  m_pQueries->m_nReversedListing = 1;  // the references' listing
  CTeamedAdapters cMembers;
  ASSERT_EQ(m_pAccesor->GetMemberAdapters(TeamPath(kTeam), cMembers), S_OK);
  EXPECT_EQ(Functions(cMembers), (std::vector<std::pair<std::wstring, DWORD>>{{kFirst, 1}, {kSecond, 2}}));
  EXPECT_EQ(CountLogged("Found adapter at index:1"), 1u);
  EXPECT_EQ(CountLogged("Found adapter at index:0"), 1u);
}

// A reference for an adapter the provider no longer has comes first: the two after it
// are counted past the end of the member list and must still be matched.
TEST_F(Teams, AReferenceWithoutItsMemberIsOnlyLoggedAndTheOthersStillMatch) {
  AddTeam(kTeam);
  AddMembership(kTeam, L"{GONE}", L"AdapterFunction = 1;");
  AddAdapter(kFirst);
  AddAdapter(kSecond);
  AddMembership(kTeam, kSecond, L"AdapterFunction = 2;");
  AddMembership(kTeam, kFirst, L"AdapterFunction = 1;");
  CTeamedAdapters cMembers;
  ASSERT_EQ(m_pAccesor->GetMemberAdapters(TeamPath(kTeam), cMembers), S_OK);
  EXPECT_EQ(Functions(cMembers), (std::vector<std::pair<std::wstring, DWORD>>{{kSecond, 2}, {kFirst, 1}}));
  EXPECT_EQ(CountLogged("ERROR:  Unable to locate the device ID"), 1u);
  EXPECT_TRUE(Logged("ERROR:  Unable to locate the device ID " + datest::Narrow(AdapterPath(L"{GONE}")) +
                     " in the adapter array!"));
}

TEST_F(Teams, AMemberWithAnEmptyDeviceIdMatchesNoReference) {
  AddTeam(kTeam);
  AddAdapter(L"");
  AddAdapter(kSecond);
  AddMembership(kTeam, L"", L"AdapterFunction = 1;");
  AddMembership(kTeam, kSecond, L"AdapterFunction = 2;");
  m_pQueries->m_nReversedListing = 1;
  CTeamedAdapters cMembers;
  ASSERT_EQ(m_pAccesor->GetMemberAdapters(TeamPath(kTeam), cMembers), S_OK);
  EXPECT_EQ(Functions(cMembers), (std::vector<std::pair<std::wstring, DWORD>>{{L"", 0}, {kSecond, 2}}));
}

TEST_F(Teams, ANullFunctionKeepsZero) {
  AddTeam(kTeam);
  AddAdapter(kFirst);
  AddMembership(kTeam, kFirst);
  CTeamedAdapters cMembers;
  ASSERT_EQ(m_pAccesor->GetMemberAdapters(TeamPath(kTeam), cMembers), S_OK);
  EXPECT_EQ(Functions(cMembers), (std::vector<std::pair<std::wstring, DWORD>>{{kFirst, 0}}));
}

TEST_F(Teams, ATeamIdThatIsNoObjectPathIsRefusedBeforeAnyQuery) {
  AddTeamOfTwo();
  const std::wstring sBraceInServer = L"\\\\s}WHERE\\ROOT:Sulan_TeamOfAdapters.Name=\"{T}\"";
  for (const std::wstring& sId : {std::wstring(L"x} WHERE ResultClass = Sulan_VLAN {y"), std::wstring(L"not a path"),
                                  std::wstring(L"{Sulan_TeamOfAdapters}"), sBraceInServer}) {
    const wchar_t* pszId = sId.c_str();
    CTeamedAdapters cMembers;
    sim::wbem::ClearJournal();
    EXPECT_EQ(m_pAccesor->GetMemberAdapters(pszId, cMembers), WBEM_E_INVALID_PARAMETER) << datest::Narrow(pszId);
    bool bPrimary = false;
    EXPECT_EQ(m_pAccesor->IsPrimaryTeamMember(pszId, &bPrimary), WBEM_E_INVALID_PARAMETER) << datest::Narrow(pszId);
    EXPECT_TRUE(sim::wbem::Calls(L"ExecQuery").empty()) << datest::Narrow(pszId);
  }
  CTeamedAdapters cUntouched;
  cUntouched.push_back(new CTeamedAdapter);
  EXPECT_EQ(m_pAccesor->GetMemberAdapters(L"", cUntouched), E_FAIL);
  EXPECT_EQ(cUntouched.size(), 1u) << "an empty id leaves the list";
  EXPECT_TRUE(Logged("(wsTeamID.empty())"));
}

TEST_F(Teams, FailuresOfTheMemberQueriesKeepTheMembersReadBefore) {
  AddTeamOfTwo();
  const struct {
    const char* pszWhat;
    void (*pfnArm)();
    HRESULT hExpected;
    size_t nMembers;
  } kCases[] = {
      {"adapters", [] { sim::wbem::FailCall(L"ExecQuery", WBEM_E_PROVIDER_FAILURE); }, WBEM_E_PROVIDER_FAILURE, 0},
      {"references", [] { sim::wbem::FailCall(L"ExecQuery", WBEM_E_ACCESS_DENIED, 1); }, WBEM_E_ACCESS_DENIED, 2},
      {"team of the second member", [] { sim::wbem::FailCall(L"GetObject", WBEM_E_NOT_FOUND, 1); }, WBEM_E_NOT_FOUND,
       1},
      {"a member's DeviceID", [] { sim::wbem::FailPropertyRead(L"DeviceID", WBEM_E_FAILED); }, WBEM_E_FAILED, 0},
      {"a function", [] { sim::wbem::FailPropertyRead(L"AdapterFunction", WBEM_E_FAILED); }, WBEM_E_FAILED, 2},
      // Two adapters and the end of their list take the first three steps.
      {"the second adapter", [] { sim::wbem::FailNext(WBEM_E_TRANSPORT_FAILURE, 1); }, WBEM_E_TRANSPORT_FAILURE, 1},
      {"the second reference", [] { sim::wbem::FailNext(WBEM_E_TRANSPORT_FAILURE, 4); }, WBEM_E_TRANSPORT_FAILURE,
       2},
  };
  for (const auto& c : kCases) {
    c.pfnArm();
    CTeamedAdapters cMembers;
    EXPECT_EQ(m_pAccesor->GetMemberAdapters(TeamPath(kTeam), cMembers), c.hExpected) << c.pszWhat;
    EXPECT_EQ(cMembers.size(), c.nMembers) << c.pszWhat;
    EXPECT_EQ(CurrentPartialData(), L"-1") << c.pszWhat;
  }
}

TEST_F(Teams, TeamInfoReadsTheRecordAndTheHyperVFlags) {
  AddTeam(kTeam, L"Caption = \"Production\"; TeamingMode = 0; BoundToHyperV = TRUE;");
  CTeam cTeam;
  cTeam.m_bVLANBoundToHyperV = true;
  ASSERT_EQ(m_pAccesor->GetTeamInfo(TeamPath(kTeam), cTeam), S_OK);
  EXPECT_EQ(cTeam.m_sPath, TeamPath(kTeam));
  EXPECT_EQ(cTeam.m_sName, kTeam);
  EXPECT_EQ(cTeam.m_nTeamingMode, 0u);
  EXPECT_EQ(cTeam.m_sTeamingModeText, L"Active-Standby Failover");
  EXPECT_TRUE(cTeam.m_bBoundToHyperV);
  EXPECT_FALSE(cTeam.m_bVLANBoundToHyperV) << "a null flag is false";

  CTeam cFailed;
  sim::wbem::FailPropertyRead(L"BoundToHyperV", WBEM_E_ACCESS_DENIED);
  EXPECT_EQ(m_pAccesor->GetTeamInfo(TeamPath(kTeam), cFailed), WBEM_E_ACCESS_DENIED);
  EXPECT_EQ(cFailed.m_sCaption, L"Production") << "what was read before stays";
  EXPECT_TRUE(Logged("GetPropertyAsBool -> pTeamInstance, L_PROP_TEAMOFADAPTERS_BOUNDTOHYPERV"));

  sim::wbem::FailCall(L"GetObject", WBEM_E_NOT_FOUND);
  EXPECT_EQ(m_pAccesor->GetTeamInfo(TeamPath(kTeam), cFailed), WBEM_E_NOT_FOUND);
  EXPECT_EQ(m_pAccesor->GetTeamInfo(L"", cFailed), E_FAIL);
}

TEST_F(Teams, ThePrimaryMemberIsTheOneWithFunctionOne) {
  AddTeamOfTwo();
  AddAdapter(L"{ALONE}");
  const struct {
    const wchar_t* pszGuid;
    bool bPreset;
    bool bExpected;
  } kCases[] = {
      {kFirst, false, true},
      {kSecond, true, false},
      {L"{ALONE}", true, true},
      {L"{ALONE}", false, false},
  };
  for (const auto& c : kCases) {
    bool bPrimary = c.bPreset;
    EXPECT_EQ(m_pAccesor->IsPrimaryTeamMember(AdapterPath(c.pszGuid), &bPrimary), S_OK) << datest::Narrow(c.pszGuid);
    EXPECT_EQ(bPrimary, c.bExpected) << datest::Narrow(c.pszGuid);
  }
  bool bPrimary = true;
  EXPECT_EQ(m_pAccesor->IsPrimaryTeamMember(L"", &bPrimary), E_FAIL);
  sim::wbem::FailCall(L"ExecQuery", WBEM_E_PROVIDER_FAILURE);
  EXPECT_EQ(m_pAccesor->IsPrimaryTeamMember(AdapterPath(kSecond), &bPrimary), WBEM_E_PROVIDER_FAILURE);
  EXPECT_TRUE(bPrimary);
  // The end of the references is a step too: failing there is no "primary".
  bPrimary = false;
  sim::wbem::FailNext(WBEM_E_TRANSPORT_FAILURE, 1);
  EXPECT_EQ(m_pAccesor->IsPrimaryTeamMember(AdapterPath(kFirst), &bPrimary), WBEM_E_TRANSPORT_FAILURE);
  EXPECT_TRUE(Logged("pEnumTeamMembers -> Next failed"));
}

TEST_F(Teams, WithoutAConnectionEveryQueryFails) {
  CAccesor cUnconnected(L"127.0.0.1");
  CTeams cTeams;
  CTeamedAdapters cMembers;
  CTeam cTeam;
  bool bPrimary = false;
  EXPECT_EQ(cUnconnected.EnumerateTeams(cTeams), WBEM_E_FAILED);
  EXPECT_EQ(cUnconnected.GetMemberAdapters(TeamPath(kTeam), cMembers), WBEM_E_FAILED);
  EXPECT_EQ(cUnconnected.GetTeamInfo(TeamPath(kTeam), cTeam), WBEM_E_FAILED);
  EXPECT_EQ(cUnconnected.IsPrimaryTeamMember(AdapterPath(kFirst), &bPrimary), WBEM_E_FAILED);
}

}  // namespace
