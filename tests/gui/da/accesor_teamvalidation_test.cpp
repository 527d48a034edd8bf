// The provider's checks of team, teamed-port and VLAN changes and of new member lists.
#include <sim/provider.h>

#include <functional>

#include "adapter.h"
#include "maker_fixture.h"
#include "team.h"

namespace {

using datest::AdapterPath;
using datest::MakerProviderTest;
using datest::TeamPath;

constexpr wchar_t kSlot[] = L"PCI Slot 4 (card 1)";
constexpr wchar_t kPort1[] = L"{A412E5B8-62A6-4C1E-B9F6-F42500AB78C9}";
constexpr wchar_t kPort2[] = L"{3486D5C3-C568-42CE-B78E-BB5AA6050C01}";
constexpr wchar_t kTeam[] = L"{4475828A-7BBE-4AA0-AB46-86328C6D7579}";
constexpr wchar_t kVlan[] = L"{70A319D5-A4AF-452C-8A0A-F6823BED061D}";
constexpr DWORD kScriptedCode = 0x34000009;

std::vector<int> Codes(const std::vector<WarningMessage>& vWarnings) {
  std::vector<int> vCodes;
  for (const WarningMessage& cWarning : vWarnings) vCodes.push_back(cWarning.ErrorCode);
  return vCodes;
}

sim::provider::Warning Scripted(const wchar_t* pszText, DWORD dwType) {
  sim::provider::Warning cWarning;
  cWarning.errorCode = kScriptedCode;
  cWarning.messageText = pszText;
  cWarning.messageType = dwType;
  return cWarning;
}

WarningMessage Earlier() {
  WarningMessage cWarning;
  cWarning.ErrorCode = 1;
  return cWarning;
}

class TeamValidation : public MakerProviderTest {
 protected:
  // Two ports of one card; the second is in the team.
  void SetUp() override {
    MakerProviderTest::SetUp();
    AddPort(kPort1, kSlot);
    AddPort(kPort2, kSlot);
    AddTeam(kTeam, L"Caption = \"TEAM: Production\"; TeamingMode = 1;");
    AddMembership(kTeam, kPort2);
    AddVlan(kVlan, kTeam, L"VLANNumber = 100;");
    sim::provider::ScriptWarning(L"ValidateSetting", Scripted(L"Switch off large send offload.", 0x30));
    sim::provider::ScriptWarning(L"ValidateAddAdapters", Scripted(L"The team will be reloaded.", 0x40));
    sim::wbem::ClearJournal();
  }

  static std::vector<sim::wbem::Call> Checks() { return sim::wbem::Calls(L"ExecMethod"); }
  static bool ClassFetched(const wchar_t* pszClass) {
    for (const auto& cCall : sim::wbem::Calls(L"GetObject"))
      if (cCall.target == pszClass) return true;
    return false;
  }

  std::vector<WarningMessage> m_vWarnings{Earlier()};
};

TEST_F(TeamValidation, APortThatIsNotTeamedAsksNothing) {
  bool bTeamed = true;
  EXPECT_EQ(m_pAccesor->ValidateSetSetting(AdapterPath(kPort1), &bTeamed, L"*JumboPacket", 9014, m_vWarnings), S_OK);
  EXPECT_FALSE(bTeamed) << "the other port of the card is teamed, this one is not";
  EXPECT_TRUE(Checks().empty());
  EXPECT_FALSE(ClassFetched(L"Sulan_TeamOfAdapters"));
  EXPECT_EQ(Codes(m_vWarnings), (std::vector<int>{1}));
}

TEST_F(TeamValidation, ATeamedPortIsCheckedByItsTeam) {
  bool bTeamed = false;
  ASSERT_EQ(m_pAccesor->ValidateSetSetting(AdapterPath(kPort2), &bTeamed, L"*JumboPacket", 9014, m_vWarnings), S_OK);
  EXPECT_TRUE(bTeamed);
  ASSERT_EQ(m_vWarnings.size(), 2u);
  EXPECT_EQ(m_vWarnings[1].ErrorCode, static_cast<int>(kScriptedCode));
  EXPECT_EQ(m_vWarnings[1].MessageText, L"Switch off large send offload.");
  EXPECT_EQ(m_vWarnings[1].MessageType, 0x30);

  auto vChecks = Checks();
  ASSERT_EQ(vChecks.size(), 1u);
  EXPECT_EQ(vChecks[0].target, TeamPath(kTeam));
  EXPECT_EQ(vChecks[0].method, L"ValidateSetting");
  EXPECT_EQ(vChecks[0].In(L"Adapter")->Text(), AdapterPath(kPort2));
  EXPECT_EQ(vChecks[0].In(L"SettingName")->Text(), L"*JumboPacket");
  EXPECT_EQ(vChecks[0].In(L"Value")->Number(), 9014);
  EXPECT_TRUE(Logged("Pass 3"));
  EXPECT_TRUE(Logged("Pass 4"));
}

TEST_F(TeamValidation, ATeamedPortIsFlaggedAlsoWhenItsCheckFails) {
  const struct {
    const char* pszWhat;
    std::function<void()> fnArm;
    HRESULT hExpected;
    const char* pszLogged;
  } kCases[] = {
      {"the team's class",
       [] { sim::wbem::FailCall(L"GetObject", WBEM_E_ACCESS_DENIED, 0, 1, L"Sulan_TeamOfAdapters"); },
       WBEM_E_ACCESS_DENIED, "GetObject -> L_CLASS_SULAN_TEAMOFADAPTERS"},
      {"the check", [] { sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE, 0, 1, L"ValidateSetting"); },
       WBEM_E_PROVIDER_FAILURE, "ExecMethod -> wsTeamID, L_METHOD_TEAMOFADAPTERS_VALIDATESETTING"},
      {"its answer", [] { sim::wbem::FailPropertyRead(L"WarningMessages", WBEM_E_NOT_FOUND); }, WBEM_E_NOT_FOUND,
       "ValidateSetSetting() - GetPropertyWarningMessages -> pWbemClassObject_OutParams - failed."},
      {"the ports of the card", [] { sim::wbem::FailCall(L"ExecQuery", WBEM_E_INVALID_QUERY); }, WBEM_E_INVALID_QUERY,
       "EnumerateOtherPortOfAdapter() call FAILED"},
  };
  for (const auto& c : kCases) {
    c.fnArm();
    bool bTeamed = false;
    std::vector<WarningMessage> vWarnings{Earlier()};
    EXPECT_EQ(m_pAccesor->ValidateSetSetting(AdapterPath(kPort2), &bTeamed, L"*JumboPacket", 9014, vWarnings),
              c.hExpected)
        << c.pszWhat;
    EXPECT_EQ(bTeamed, c.hExpected != WBEM_E_INVALID_QUERY) << c.pszWhat;
    EXPECT_EQ(Codes(vWarnings), (std::vector<int>{1})) << c.pszWhat;
    EXPECT_TRUE(Logged(c.pszLogged)) << c.pszWhat;
  }
}

TEST_F(TeamValidation, TeamSettingWithoutAdapter) {
  ASSERT_EQ(m_pAccesor->ValidateSetSettingOnTeam(TeamPath(kTeam), L"FailbackEnabled", 1, m_vWarnings), S_OK);
  EXPECT_EQ(Codes(m_vWarnings), (std::vector<int>{1, static_cast<int>(kScriptedCode)}));
  auto vChecks = Checks();
  ASSERT_EQ(vChecks.size(), 1u);
  EXPECT_EQ(vChecks[0].target, TeamPath(kTeam));
  EXPECT_TRUE(vChecks[0].In(L"Adapter") == nullptr || vChecks[0].In(L"Adapter")->null) << "Adapter stays unset";
  EXPECT_EQ(vChecks[0].In(L"Value")->Number(), 1);

  EXPECT_EQ(m_pAccesor->ValidateSetSettingOnTeam(L"", L"FailbackEnabled", 1, m_vWarnings), E_FAIL);
  EXPECT_TRUE(Logged("(wsTeamID.empty())"));
}

TEST_F(TeamValidation, AFailedTeamCheckIsTheFailureToReadItsAnswer) {
  sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE, 0, 2);
  EXPECT_EQ(m_pAccesor->ValidateSetSettingOnTeam(TeamPath(kTeam), L"FailbackEnabled", 1, m_vWarnings), E_FAIL);

  CAdapters vNew;
  CTeamedAdapters vCurrent;
  EXPECT_EQ(m_pAccesor->ValidateAddAdapters(TeamPath(kTeam), 1, vCurrent, vNew, m_vWarnings), E_FAIL);
  EXPECT_EQ(Codes(m_vWarnings), (std::vector<int>{1}));
  EXPECT_TRUE(
      Logged("ValidateSetSettingOnTeam() - GetPropertyWarningMessages -> pWbemClassObject_OutParams - failed."));
  EXPECT_TRUE(Logged("ValidateAddAdapters() - GetPropertyWarningMessages -> pWbemClassObject_OutParams - failed."));
}

TEST_F(TeamValidation, VlanSettingOnTheVlansRelativePath) {
  ASSERT_EQ(m_pAccesor->ValidateSetSettingOnVlan(kVlan, L"*JumboPacket", 4088, m_vWarnings), S_OK);
  EXPECT_EQ(Codes(m_vWarnings), (std::vector<int>{1, static_cast<int>(kScriptedCode)}));
  std::wstring wsVlanPath;
  ASSERT_EQ(m_pAccesor->GetVLANID(kVlan, wsVlanPath), S_OK);
  auto vChecks = Checks();
  ASSERT_EQ(vChecks.size(), 1u);
  EXPECT_EQ(vChecks[0].target, wsVlanPath);
  EXPECT_EQ(vChecks[0].In(L"SettingName")->Text(), L"*JumboPacket");

  EXPECT_EQ(m_pAccesor->ValidateSetSettingOnVlan(L"", L"*JumboPacket", 4088, m_vWarnings), E_FAIL);
  EXPECT_TRUE(Logged("(wsAdapterID.empty())"));

  sim::wbem::FailCall(L"ExecMethod", WBEM_E_NOT_FOUND);
  EXPECT_EQ(m_pAccesor->ValidateSetSettingOnVlan(kVlan, L"*JumboPacket", 4088, m_vWarnings), WBEM_E_NOT_FOUND);
  EXPECT_TRUE(Logged("ExecMethod -> L_CLASS_SULAN_VLAN, L_METHOD_VLAN_VALIDATESETTING"));
  EXPECT_EQ(m_vWarnings.size(), 2u);
}

TEST_F(TeamValidation, NewMembersGoByTheirPathsInListOrder) {
  CAdapters vNew;
  for (const wchar_t* pszGuid : {kPort2, kPort1}) {
    vNew.push_back(new CAdapter);
    vNew.back()->m_sAdapterID = AdapterPath(pszGuid);
  }
  CTeamedAdapters vCurrent;
  ASSERT_EQ(m_pAccesor->ValidateAddAdapters(TeamPath(kTeam), 3, vCurrent, vNew, m_vWarnings), S_OK);
  EXPECT_EQ(Codes(m_vWarnings), (std::vector<int>{1, static_cast<int>(kScriptedCode)}));

  vNew.push_back(new CAdapter);
  vNew.back()->m_sAdapterID = L"Sulan_PhysicalEthernetAdapter.DeviceID=\"{NO-SUCH}\"";
  ASSERT_EQ(m_pAccesor->ValidateAddAdapters(TeamPath(kTeam), 3, vCurrent, vNew, m_vWarnings), S_OK);
  EXPECT_EQ(Codes(m_vWarnings),
            (std::vector<int>{1, static_cast<int>(kScriptedCode),
                              static_cast<int>(sim::provider::kWarningUnknownMember), static_cast<int>(kScriptedCode)}))
      << "a second validation appends behind the first";

  auto vChecks = Checks();
  ASSERT_EQ(vChecks.size(), 2u);
  EXPECT_EQ(vChecks[0].method, L"ValidateAddAdapters");
  EXPECT_EQ(vChecks[0].In(L"Adapters")->items, (std::vector<std::wstring>{AdapterPath(kPort2), AdapterPath(kPort1)}));
  EXPECT_EQ(vChecks[0].In(L"TeamingMode")->Number(), 3);

  CAdapters vNone;
  ASSERT_EQ(m_pAccesor->ValidateAddAdapters(TeamPath(kTeam), 0, vCurrent, vNone, m_vWarnings), S_OK);
  vChecks = Checks();
  const sim::wbem::Value* pSent = vChecks.back().In(L"Adapters");
  ASSERT_NE(pSent, nullptr);
  EXPECT_FALSE(pSent->null) << "an empty list is an empty array";
  EXPECT_TRUE(pSent->items.empty());
}

TEST_F(TeamValidation, ARefusedTeamModeOrTeamAsksNothing) {
  CAdapters vNew;
  CTeamedAdapters vCurrent;
  for (UINT uMode : {7u, 255u}) {
    EXPECT_EQ(m_pAccesor->ValidateAddAdapters(TeamPath(kTeam), uMode, vCurrent, vNew, m_vWarnings), E_FAIL) << uMode;
  }
  EXPECT_EQ(CountLogged("team mode is not valid)"), 2u);
  EXPECT_EQ(m_pAccesor->ValidateAddAdapters(L"", 1, vCurrent, vNew, m_vWarnings), E_FAIL);
  EXPECT_TRUE(sim::wbem::Journal().empty());
  EXPECT_EQ(Codes(m_vWarnings), (std::vector<int>{1}));
}

TEST_F(TeamValidation, WithoutConnectionNothingIsChecked) {
  m_pAccesor->UninitAccesor();
  CAdapters vNew;
  CTeamedAdapters vCurrent;
  EXPECT_EQ(m_pAccesor->ValidateSetSettingOnTeam(TeamPath(kTeam), L"FailbackEnabled", 1, m_vWarnings), WBEM_E_FAILED);
  EXPECT_EQ(m_pAccesor->ValidateSetSettingOnVlan(kVlan, L"*JumboPacket", 1, m_vWarnings), WBEM_E_FAILED);
  EXPECT_EQ(m_pAccesor->ValidateAddAdapters(TeamPath(kTeam), 1, vCurrent, vNew, m_vWarnings), WBEM_E_FAILED);
  EXPECT_EQ(Codes(m_vWarnings), (std::vector<int>{1}));
}

}  // namespace
