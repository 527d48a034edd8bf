// One performance profile for every adapter in one transaction, and whether an adapter's
// own port is in a team.
#include <sim/provider.h>

#include "maker_fixture.h"

namespace {

using datest::AdapterPath;
using datest::MakerProviderTest;
using datest::TeamPath;

constexpr wchar_t kSlot[] = L"PCI Slot 4 (card 1)";
constexpr wchar_t kFirst[] = L"{11111111-62A6-4C1E-B9F6-F42500AB78C9}";
constexpr wchar_t kSecond[] = L"{22222222-C568-42CE-B78E-BB5AA6050C01}";
constexpr wchar_t kThird[] = L"{33333333-E255-42F5-85CB-5FE5ABBF10CD}";
constexpr wchar_t kTeam[] = L"{4475828A-7BBE-4AA0-AB46-86328C6D7579}";

std::wstring ProfilePath(const std::wstring& sGuid) {
  return L"Sulan_AdapterSettingEnum.Caption=\"PerformanceProfile\",ParentId=\"" + sGuid + L"\",ParentType=\"NIC\"";
}

class Profiles : public MakerProviderTest {
 protected:
  // The stored profile of an adapter, -1 without the setting.
  static long long StoredProfile(const std::wstring& sGuid) {
    auto vValue = sim::wbem::GetProperty(datest::kProviderNamespace, ProfilePath(sGuid), L"CurrentValue");
    return vValue ? vValue->Number() : -1;
  }
};

TEST_F(Profiles, FailedBeginApplyLeavesOnlyItsAdapterUnwritten) {
  for (const wchar_t* pszGuid : {kFirst, kSecond, kThird}) {
    AddAdapter(pszGuid);
    AddProfileSetting(pszGuid, 1);
  }
  sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE, 0, 1, L"BeginApply");
  EXPECT_EQ(m_pAccesor->ChangeAllAdapterProfilesFromSpecifiedProfile(3), WBEM_E_PROVIDER_FAILURE)
      << "the adapter left unwritten is not hidden by the others";

  EXPECT_EQ(StoredProfile(kFirst), 1);
  EXPECT_EQ(StoredProfile(kSecond), 3);
  EXPECT_EQ(StoredProfile(kThird), 3);
  EXPECT_EQ(sim::wbem::Calls(L"ExecMethod", L"BeginApply").size(), 2u) << "the second adapter opens the transaction";
  EXPECT_EQ(sim::wbem::Calls(L"ExecMethod", L"Apply").size(), 1u);
  EXPECT_EQ(sim::wbem::Calls(L"PutInstance").size(), 2u);
  EXPECT_EQ(sim::provider::OpenClientSets(), 0u);
  EXPECT_TRUE(Logged("BeginApply() call FAILED"));
  EXPECT_TRUE(Logged("ChangeAllAdapterProfilesFromSpecifiedProfile() bReboot 0"));
}

TEST_F(Profiles, AdaptersWithoutTheSettingOpenNoTransaction) {
  EXPECT_EQ(m_pAccesor->ChangeAllAdapterProfilesFromSpecifiedProfile(2), S_OK) << "no adapter at all";

  AddAdapter(kFirst);
  AddAdapter(kSecond);
  EXPECT_EQ(m_pAccesor->ChangeAllAdapterProfilesFromSpecifiedProfile(2), S_OK) << "no adapter with the setting";
  EXPECT_TRUE(sim::wbem::Calls(L"ExecMethod", L"BeginApply").empty());

  AddProfileSetting(kSecond, 1);
  EXPECT_EQ(m_pAccesor->ChangeAllAdapterProfilesFromSpecifiedProfile(2), S_OK);
  EXPECT_EQ(StoredProfile(kSecond), 2);
  EXPECT_EQ(sim::wbem::Calls(L"ExecMethod", L"BeginApply").size(), 1u);
}

TEST_F(Profiles, ARefusedWriteIsReportedAndTheOthersAreWritten) {
  for (const wchar_t* pszGuid : {kFirst, kSecond}) {
    AddAdapter(pszGuid);
    AddProfileSetting(pszGuid, 1);
  }
  sim::wbem::FailCall(L"PutInstance", WBEM_E_ACCESS_DENIED);
  EXPECT_EQ(m_pAccesor->ChangeAllAdapterProfilesFromSpecifiedProfile(4), WBEM_E_ACCESS_DENIED);
  EXPECT_EQ(StoredProfile(kFirst), 1);
  EXPECT_EQ(StoredProfile(kSecond), 4);
  EXPECT_TRUE(Logged("SetSetting() call FAILED"));

  sim::wbem::FailCall(L"CreateInstanceEnum", WBEM_E_ACCESS_DENIED);
  EXPECT_EQ(m_pAccesor->ChangeAllAdapterProfilesFromSpecifiedProfile(4), WBEM_E_ACCESS_DENIED);
  EXPECT_TRUE(Logged("EnumerateAdapters failed"));
}

class TeamMembership : public MakerProviderTest {
 protected:
  void SetUp() override {
    MakerProviderTest::SetUp();
    AddPort(kFirst, kSlot);
    AddPort(kSecond, kSlot);
    AddTeam(kTeam);
    AddMembership(kTeam, kSecond);
  }
};

TEST_F(TeamMembership, OnlyTheAdaptersOwnPortCounts) {
  bool bTeamed = true;
  std::wstring wsTeamID = L"untouched";
  EXPECT_EQ(m_pAccesor->IsAdapterTeamed(AdapterPath(kFirst), &bTeamed, &wsTeamID), S_OK);
  EXPECT_FALSE(bTeamed) << "the other port of the card is teamed";
  EXPECT_EQ(wsTeamID, L"untouched");

  EXPECT_EQ(m_pAccesor->IsAdapterTeamed(AdapterPath(kSecond), &bTeamed, &wsTeamID), S_OK);
  EXPECT_TRUE(bTeamed);
  EXPECT_EQ(wsTeamID, kTeam);
  EXPECT_TRUE(Logged(datest::Narrow(L"IsAdapterTeamed() sTeamPath: " + TeamPath(kTeam))));
}

TEST_F(TeamMembership, PortsThatCannotBeListedAreReported) {
  sim::wbem::FailCall(L"ExecQuery", WBEM_E_INVALID_QUERY);
  bool bTeamed = true;
  std::wstring wsTeamID = L"untouched";
  EXPECT_EQ(m_pAccesor->IsAdapterTeamed(AdapterPath(kSecond), &bTeamed, &wsTeamID), WBEM_E_INVALID_QUERY);
  EXPECT_FALSE(bTeamed);
  EXPECT_EQ(wsTeamID, L"untouched");
  EXPECT_TRUE(Logged("IsAdapterTeamed() call FAILED"));
  EXPECT_TRUE(ContextIsBackToAllData());
}

}  // namespace
