// The quality-of-service warning before the last VLAN of an adapter or a team goes:
// any member (or the adapter itself) without an NDIS 6 driver, or a 10/100 adapter.
#include "commonvlandeviceinfo.h"
#include "maker_fixture.h"

namespace {

using datest::AdapterPath;
using datest::MakerProviderTest;
using datest::TeamPath;

constexpr wchar_t kFirst[] = L"{11111111-62A6-4C1E-B9F6-F42500AB78C9}";
constexpr wchar_t kSecond[] = L"{22222222-C568-42CE-B78E-BB5AA6050C01}";
constexpr wchar_t kTeam[] = L"{4475828A-7BBE-4AA0-AB46-86328C6D7579}";
constexpr wchar_t kGigabit[] = L"Capabilities = {34};";
constexpr wchar_t kTenHundred[] = L"Capabilities = {32};";

class QoSMessage : public MakerProviderTest {
 protected:
  // A team of the two adapters, each with its properties.
  void AddTeamOf(const std::wstring& sFirst, const std::wstring& sSecond) {
    AddAdapter(kFirst, sFirst);
    AddAdapter(kSecond, sSecond);
    AddTeam(kTeam, L"Caption = \"TEAM: Production\";");
    AddMembership(kTeam, kFirst);
    AddMembership(kTeam, kSecond);
    sim::wbem::ClearJournal();
  }

  // The adapters whose NDIS version was asked, in order.
  static std::vector<std::wstring> NdisAsked() {
    std::vector<std::wstring> vTargets;
    for (const auto& cCall : sim::wbem::Calls(L"ExecMethod", L"GetNDISVersion")) vTargets.push_back(cCall.target);
    return vTargets;
  }

  bool Ask(const std::wstring& sParent) { return CCommonVLANDeviceInfo().DisplayQoSMessage(sParent, m_pAccesor.get()); }
};

TEST_F(QoSMessage, TeamWhoseSecondMemberIsTenHundred) {
  AddTeamOf(kGigabit, kTenHundred);
  EXPECT_TRUE(Ask(TeamPath(kTeam)));
  EXPECT_EQ(NdisAsked(), (std::vector<std::wstring>{AdapterPath(kFirst), AdapterPath(kSecond)}))
      << "both members are tested";
  EXPECT_EQ(CountLogged("Display QoS Message"), 1u);
  EXPECT_TRUE(Logged("Get Member Adapter did not fail"));
  EXPECT_TRUE(Logged("EXIT:  CCommonVLANDeviceInfo::DisplayQoSMessage, bReturn=true"));
}

TEST_F(QoSMessage, TeamOfGigabitNdisSixMembersNeedsNoWarning) {
  AddTeamOf(kGigabit, kGigabit);
  EXPECT_FALSE(Ask(TeamPath(kTeam)));
  EXPECT_EQ(NdisAsked().size(), 2u);
  EXPECT_EQ(CountLogged("Display QoS Message"), 0u);
}

TEST_F(QoSMessage, AnOldDriverEndsTheTestAtItsMember) {
  AddTeamOf(std::wstring(kGigabit) + L" NDISMajorVersion = 5;", kGigabit);
  EXPECT_TRUE(Ask(TeamPath(kTeam)));
  EXPECT_EQ(NdisAsked(), (std::vector<std::wstring>{AdapterPath(kFirst)})) << "the second member is not tested";
}

TEST_F(QoSMessage, WithoutMembersTheParentItselfIsTested) {
  AddAdapter(kFirst, kTenHundred);
  AddTeam(kTeam);
  sim::wbem::ClearJournal();

  EXPECT_TRUE(Ask(AdapterPath(kFirst))) << "a 10/100 adapter";
  EXPECT_EQ(NdisAsked(), (std::vector<std::wstring>{AdapterPath(kFirst)}));
  EXPECT_TRUE(Logged("Only looking at one adapter on a team, perform IsNDIS6 check"));

  sim::wbem::ClearJournal();
  EXPECT_TRUE(Ask(TeamPath(kTeam))) << "a team has no driver of its own to ask";
  EXPECT_EQ(NdisAsked(), (std::vector<std::wstring>{TeamPath(kTeam)}));

  sim::wbem::FailCall(L"ExecQuery", WBEM_E_PROVIDER_FAILURE);
  sim::wbem::ClearJournal();
  sim::wbem::SetProperty(datest::kProviderNamespace, datest::AdapterRelPath(kFirst), L"Capabilities", L"{34}");
  EXPECT_FALSE(Ask(AdapterPath(kFirst))) << "a gigabit adapter with an NDIS 6 driver";
  EXPECT_TRUE(Logged("Failure in Get Member Adapters - could be a single adapter and not a team"));
  EXPECT_EQ(NdisAsked(), (std::vector<std::wstring>{AdapterPath(kFirst)}));
}


TEST(QoSMessageWithoutAccesor, AnswersAsItsChecksDoForANullAccesor) {
  // Neither check can tell the parent is an NDIS 6 adapter, so the warning is shown.
  EXPECT_TRUE(CCommonVLANDeviceInfo().DisplayQoSMessage(AdapterPath(kFirst), nullptr));
  EXPECT_TRUE(sim::wbem::Journal().empty());
}

}  // namespace
