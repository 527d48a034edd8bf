// TeamPane: what its exports answer on the sample machine, what a script changes, and
// what each call leaves in the journal.
#include <gmock/gmock.h>
#include <sim/siblings.h>

#include "sibling_call.h"
#include "siblings_fixture.h"

namespace siblings_test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using TeamPaneTest = SiblingsTest;

// The tests call TeamPane's exports with the fixture's provider connection, compare the values
// written through reference and pointer parameters, and then read the journal by position.
// TEAM_GetTeamID turns a device's NetCfgInstanceId into the provider's team id, which the status,
// member and VLAN queries take. The fixture's TeamId does that step and clears the journal, so in
// tests that use it counting starts with the next call.
constexpr const wchar_t* kLibrary = sim::siblings::kTeamPane;

TEST_F(TeamPaneTest, TheTeamDeviceHasItsTeamAndItsMembers) {
  // Called directly and not through TeamId, which would clear the journal and lose the first of
  // the four calls counted below.
  auto getId = Export<siblings::TeamGetTeamIdFn>(kLibrary, "TEAM_GetTeamID");
  std::wstring teamId;
  ASSERT_TRUE(getId(&m_accesor, kTeam, teamId));
  EXPECT_THAT(teamId, HasSubstr(L"Sulan_TeamOfAdapters"));

  // Starts at 0 so that the 1 below can only come from the export.
  BYTE status = 0;
  EXPECT_TRUE(Export<siblings::TeamGetTeamStatusFn>(kLibrary, "TEAM_GetTeamStatus")(&m_accesor, teamId, &status));
  EXPECT_EQ(status, 1);

  CTeamedAdapters members;
  ASSERT_TRUE(
      Export<siblings::TeamGetMemberAdaptersFn>(kLibrary, "TEAM_GetMemberAdapters")(&m_accesor, teamId, members));
  // ASSERT, because the next line indexes the list.
  ASSERT_EQ(members.size(), 2u);
  // The member's id holds the port's NetCfgInstanceId within a longer text, so it is searched for
  // and not compared whole.
  EXPECT_THAT(std::wstring(members[0]->m_sAdapterID), HasSubstr(kS412Port1));

  CVLANs vlans;
  EXPECT_TRUE(Export<siblings::TeamDoesTeamHaveVlansFn>(kLibrary, "TEAM_DoesTeamHaveVLANs")(
      &m_accesor, CQorString(teamId.c_str()), vlans));
  ASSERT_EQ(vlans.size(), 1u);
  EXPECT_EQ(vlans[0]->m_sName, CQorString(kStorageVlan));

  auto calls = sim::siblings::Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].function, "TEAM_GetTeamID");
  // Argument 0 is the accessor, so the device is argument 1.
  EXPECT_EQ(calls[0].arguments[1], kTeam);
  EXPECT_EQ(calls[0].answer, L"true; teamId=" + teamId);
  EXPECT_EQ(calls[1].answer, L"true; status=1");
}

TEST_F(TeamPaneTest, ADeviceOfNoTeamAndAMissingAccessorLeaveTheAnswerUntouched) {
  auto getId = Export<siblings::TeamGetTeamIdFn>(kLibrary, "TEAM_GetTeamID");
  std::wstring teamId = L"kept";
  // The three calls fail for different reasons: a device outside any team, no accessor, and no
  // device. None of them may write to teamId.
  EXPECT_FALSE(getId(&m_accesor, kE118, teamId));
  EXPECT_FALSE(getId(nullptr, kTeam, teamId));
  EXPECT_FALSE(getId(&m_accesor, nullptr, teamId));
  EXPECT_EQ(teamId, L"kept");
  BYTE status = 0;
  // The status query returns true even without an accessor and with an id that names no team; here
  // only the status byte of 0 tells the caller that there is nothing.
  EXPECT_TRUE(Export<siblings::TeamGetTeamStatusFn>(kLibrary, "TEAM_GetTeamStatus")(nullptr, L"x", &status));
  EXPECT_EQ(status, 0);
  // Failed calls are recorded too. Index 2 is the third one, whose null device reads NULL; the
  // output string is not among the arguments.
  EXPECT_EQ(sim::siblings::CallsOf("TEAM_GetTeamID")[2].arguments,
            (std::vector<std::wstring>{siblings::PointerText(&m_accesor), L"NULL"}));
}

TEST_F(TeamPaneTest, TeamChangesAnswerAsScriptedAndRecordTheirArguments) {
  std::wstring teamId = TeamId();
  // A field left alone keeps its default: cancel still returns true and asks for no reboot, while
  // refused returns false and yet sets the reboot flag.
  sim::siblings::Answer refused, cancel;
  refused.result = false;
  refused.reboot = true;
  cancel.cancelled = true;
  sim::siblings::Script("TEAM_ModifyMemberList", refused);
  sim::siblings::Script("TEAM_RemoveTeam", cancel);
  CTeamedAdapters current;
  CAdapters remaining;
  auto* member = new CAdapter;
  member->m_sAdapterID = L"path-of-port-2";
  remaining.push_back(member);
  bool reboot = false, cancelled = false;
  EXPECT_FALSE(Export<siblings::TeamModifyMemberListFn>(kLibrary, "TEAM_ModifyMemberList")(&m_accesor, teamId, current,
                                                                                           remaining, false, &reboot));
  EXPECT_TRUE(reboot);
  // Set to true beforehand, so the false below shows that the export writes the flag even when no
  // reboot is due.
  reboot = true;
  EXPECT_TRUE(Export<siblings::TeamRemoveTeamFn>(kLibrary, "TEAM_RemoveTeam")(
      nullptr, teamId, kTeam, &m_accesor, &reboot, &cancelled, false, true, nullptr, true));
  EXPECT_FALSE(reboot);
  EXPECT_TRUE(cancelled);

  auto calls = sim::siblings::Calls();
  ASSERT_EQ(calls.size(), 2u);
  // Adapter lists are recorded by their members' ids, so the empty current list reads as an empty
  // text. The reboot pointer is an output and appears in the answer instead, which leaves five
  // arguments of six parameters.
  EXPECT_THAT(calls[0].arguments,
              ElementsAre(siblings::PointerText(&m_accesor), teamId, L"", L"path-of-port-2", L"false"));
  EXPECT_EQ(calls[0].answer, L"false; reboot=true");
  // Ten parameters give eight arguments, as the reboot and cancelled pointers are reported in the
  // answer.
  EXPECT_THAT(calls[1].arguments, ElementsAre(L"NULL", teamId, kTeam, siblings::PointerText(&m_accesor), L"false",
                                              L"true", L"NULL", L"true"));
  EXPECT_EQ(calls[1].answer, L"true; reboot=false; cancelled=true");
}

TEST_F(TeamPaneTest, WarningsAreShownAndTheUserGoesOnUnlessScripted) {
  auto display = Export<siblings::TeamDisplayWarningsFn>(kLibrary, "TEAM_DisplayWarnings");
  std::vector<WarningMessage> warnings(1);
  warnings[0].ErrorCode = 0x31000016;
  bool shown = false;
  EXPECT_TRUE(display(nullptr, L"Team change", &warnings, &shown));
  EXPECT_TRUE(shown);
  sim::siblings::Answer declined;
  declined.result = false;
  sim::siblings::Script("TEAM_DisplayWarnings", declined);
  EXPECT_FALSE(display(nullptr, L"Team change", &warnings, &shown));
  // Index 0 is the first of the two calls. The warning list is recorded by its error codes in
  // hexadecimal.
  EXPECT_THAT(sim::siblings::Calls()[0].arguments, ElementsAre(L"NULL", L"Team change", L"0x31000016"));
}

TEST_F(TeamPaneTest, TheSettingsTabShowsTheTeamsName) {
  std::wstring teamId = TeamId();
  auto create = Export<siblings::CreateTeamSettingTabFn>(kLibrary, "CreateTeamSettingTab");
  OneDevice team(kTeamDevice);
  HPROPSHEETPAGE page = nullptr;
  ASSERT_TRUE(create(&page, team.set(), team.data(), &teamId, kTeam, nullptr));
  // Read before Show, whose sheet destroys the page.
  EXPECT_EQ(sim::siblings::Calls()[0].answer, L"true; page=" + siblings::PointerText(page));
  ShownPage shown = Show(page);
  EXPECT_EQ(shown.tab, L"Team Settings");
  // The name comes from the device in the set, as the second creation below shows by leaving the
  // set out.
  EXPECT_EQ(shown.name, L"TEAM: Production");
  // Without the device, the page names the team by its device's NetCfgInstanceId.
  ASSERT_TRUE(create(&page, nullptr, nullptr, &teamId, kTeam, nullptr));
  EXPECT_EQ(Show(page).name, kTeam);
}

TEST_F(TeamPaneTest, RefreshRequestsAreRecorded) {
  Export<siblings::TeamRefreshCustomPagesFn>(kLibrary, "TEAM_RefreshTEAMCustomPages")(kTeam, 0, 0, false);
  auto calls = sim::siblings::CallsOf("TEAM_RefreshTEAMCustomPages");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_THAT(calls[0].arguments, ElementsAre(kTeam, L"0", L"0", L"false"));
  EXPECT_EQ(calls[0].library, kLibrary);
}

}  // namespace
}  // namespace siblings_test
