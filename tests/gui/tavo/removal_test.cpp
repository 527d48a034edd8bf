// Uninstalling adapters, teams and VLANs on the sample machine: for each case the boxes
// and their answers, the sibling-library calls that change something, the requests to
// the module's pages, the provider's transaction, the VLAN device's registry and the
// result SetupAPI gets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/registry.h>
#include <sim/system.h>

#include <functional>
#include <optional>

#include "removal_fixture.h"
#include "removal_ids.h"

namespace tavotest {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Drives removals through the module's handler and compares the traces each one leaves in the
// simulator. Most cases are rows of one table: Cases builds it, each of the four scenario tests
// runs a slice of it by index, and Run rebuilds the machine, arranges the row, removes the device
// and compares. The remaining tests call the handler or single functions of the module directly.
// Scripts, expected boxes and recorded calls are state of the simulator that FreshWorld resets, so
// they have to be set after it and before the removal.
constexpr DWORD kRefused = 0x80040101;
// MB_DEFBUTTON2 makes No the default button, so pressing Enter at the question declines.
constexpr UINT kQuestion = MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2;
constexpr UINT kVlanWarning = MB_OKCANCEL | MB_ICONINFORMATION;
constexpr UINT kWarning = MB_OK | MB_ICONWARNING;

// Joins with single blanks, just as SiblingEffects joins a function's name and its arguments, so
// that the two compare as whole strings. For kE118 and "1 2 true" it gives the function, the id in
// braces, then 1 2 true.
std::wstring Refresh(const wchar_t* library, const wchar_t* id, const wchar_t* rest) {
  return std::wstring(library) + L" " + id + L" " + rest;
}
const wchar_t kVlanRefresh[] = L"VLAN_RefreshVLANCustomPages";
const wchar_t kTeamRefresh[] = L"TEAM_RefreshTEAMCustomPages";

// Without a second argument cancelled stays empty, so a script can set the result alone.
sim::siblings::Answer Answer(bool result, std::optional<bool> cancelled = std::nullopt) {
  sim::siblings::Answer answer;
  answer.result = result;
  answer.cancelled = cancelled;
  return answer;
}

// Rows are aggregates that may stop early, and the defaults then say that no transaction began,
// Characteristics kept 0x21 and no client set stayed open. A row that needs the last field has to
// spell out those before it, as in 1, 0x21, 1.
struct Scenario {
  const char* what;
  const SampleDevice* device;
  // Runs inside Run, after the fresh world is up; scripts set any earlier would be lost in the
  // reset.
  std::function<void()> arrange;  // scripts, and the boxes expected with their answers
  DWORD result;
  std::vector<std::wstring> siblingEffects;
  std::vector<PageRefresh> pageRefreshes;
  size_t transactions = 0;  // BeginApply calls
  // Read from the management VLAN's key in every row, whichever device is removed. 0x21 means
  // untouched; 0x01 means that bit 0x20 was cleared.
  DWORD vlanCharacteristics = 0x21;
  size_t clientSetsLeftOpen = 0;  // a failed Apply leaves its set with the provider
};

class RemovalScenarios : public RemovalTest {
 protected:
  // A member because the rows capture this to reach m_api and m_other, so a table must not outlive
  // the fixture that built it.
  std::vector<Scenario> Cases();

  void Run(const Scenario& c) {
    SCOPED_TRACE(c.what);
    // SetUp has built one world already, but one test runs several rows, and each needs a machine
    // that no earlier removal has changed.
    FreshWorld();
    // Rows with nothing to arrange hold nullptr, and calling an empty std::function throws.
    if (c.arrange) c.arrange();
    // Calls made while loading and arranging are not effects of the removal.
    sim::siblings::ClearCalls();
    EXPECT_EQ(Remove(*c.device), c.result);
    // Together with the next check this works both ways: no expected box failed to appear, and no
    // box appeared unexpected.
    EXPECT_EQ(sim::user32::PendingMessageBoxes(), 0u);
    for (const sim::user32::ShownBox& box : sim::user32::MessageBoxes()) EXPECT_TRUE(box.expected) << box.text;
    EXPECT_THAT(SiblingEffects(), ElementsAreArray(c.siblingEffects));
    EXPECT_THAT(m_api->Refreshes(), ElementsAreArray(c.pageRefreshes));
    EXPECT_EQ(sim::wbem::Calls(L"ExecMethod", L"BeginApply").size(), c.transactions);
    EXPECT_EQ(sim::provider::OpenClientSets(), c.clientSetsLeftOpen);
    auto characteristics = sim::registry::GetValue(kManagementVlanKey, L"Characteristics");
    // Asserted because the data is read through a pointer next.
    ASSERT_TRUE(characteristics);
    EXPECT_EQ(*reinterpret_cast<const DWORD*>(characteristics->data.data()), c.vlanCharacteristics);
  }
};

// A Windows mutex can be taken again by the thread that owns it, so another process has to hold
// it. That process is handed to the caller's pointer because it must live until the removal is
// over.
void MutexBusyElsewhere(std::unique_ptr<sim::sync::OtherProcess>& other) {
  other = std::make_unique<sim::sync::OtherProcess>();
  ASSERT_EQ(other->HoldMutex(L"Global\\TAVOMULTI"), static_cast<DWORD>(WAIT_OBJECT_0));
}

// The cases, in four groups that run as tests of their own: the checks before any change,
// the adapters of a team with their VLANs, the VLANs that
// cannot be removed, and the VLAN devices.
std::vector<Scenario> RemovalScenarios::Cases() {
  const std::wstring primaryGone = Refresh(kVlanRefresh, kPrimary.id, L"1 2 true");
  const std::wstring memberListChanged = Refresh(kTeamRefresh, kTeam.id, L"0 0 false");
  // A device on its way out is announced with 2 and true, one that stays with 0 and false; compare
  // the refresh of the parent below.
  const std::wstring managementGone = Refresh(kVlanRefresh, kManagementVlan.id, L"0 2 true");
  const std::wstring managementParentRefreshed = Refresh(kVlanRefresh, kPrimary.id, L"1 0 false");
  // The order of the rows is part of the design, since the tests pick their groups by index.
  const Scenario cases[] = {
      {"the event of the administrators turns the checks off, even with the mutex busy", &kPrimary,
       [this]() {
         // With the mutex busy as well, NO_ERROR shows that the event outweighs it; the mutex
         // alone refuses the removal two rows further down.
         MutexBusyElsewhere(m_other);
         ASSERT_TRUE(m_other->HoldEvent(L"QorEventDifRemove"));
       },
       NO_ERROR, {}, {}},
      {"an event a standard user made is not heeded", &kPrimary,
       [this]() {
         MutexBusyElsewhere(m_other);
         // Switched only while the event is made, so that a standard user owns it. The account
         // goes back before the removal, which would otherwise run as that user too.
         sim::system::SetAccount(sim::system::Account::StandardUser);
         ASSERT_TRUE(m_other->HoldEvent(L"QorEventDifRemove"));
         sim::system::SetAccount(sim::system::Account::ElevatedAdministrator);
         ExpectBox(IDS_TEAMING_CAPTION, IDS_OPERATION_IN_PROGRESS, kWarning, IDOK);
       },
       kRefused, {}, {}},
      {"the mutex busy in another process", &kE118,
       [this]() {
         MutexBusyElsewhere(m_other);
         ExpectBox(IDS_TEAMING_CAPTION, IDS_OPERATION_IN_PROGRESS, kWarning, IDOK);
       },
       kRefused, {}, {}},
      {"an adapter neither teamed nor with VLANs", &kE118, nullptr, NO_ERROR,
       {Refresh(kVlanRefresh, kE118.id, L"1 2 true")}, {{kE118.id, 7, 2, true}}},
      {"the adapter in use is refused before anything changes", &kPrimary,
       [this]() {
         // The primary member has both a team and a VLAN, so the empty lists of this row show that
         // the refusal comes before either is touched.
         m_api->SetAdapterInUse(kPrimary.id, true);
         ExpectBox(IDS_REMOVAL_CAPTION, IDS_OPERATION_IN_PROGRESS, kWarning, IDOK);
       },
       kRefused, {}, {}},
      {"a member whose validation lacks the last-member code goes, though the member list stays", &kSecondary,
       []() { sim::siblings::Script("TEAM_ModifyMemberList", Answer(false)); }, NO_ERROR,
       {L"TEAM_DisplayWarnings", L"TEAM_ModifyMemberList", Refresh(kVlanRefresh, kSecondary.id, L"1 2 true")},
       {{kSecondary.id, 7, 2, true}}},
      {"the primary member of a team bound to Hyper-V", &kPrimary,
       [this]() {
         // The flag belongs to the team, not to the adapter. The refusal comes even before
         // TEAM_DisplayWarnings, hence no sibling effects.
         SetProviderProperty(L"Sulan_TeamOfAdapters", kTeam.id, L"BoundToHyperV", L"TRUE");
         ExpectBox(IDS_REMOVAL_CAPTION, IDS_HYPERV_PRIMARY_MEMBER, kWarning, IDOK);
       },
       kRefused, {}, {}},
      {"Cancel at the VLAN warning keeps the adapter, after its team changed", &kPrimary,
       [this]() { ExpectBox(IDS_REMOVAL_CAPTION, IDS_ADAPTER_VLANS_REMOVED, kVlanWarning, IDCANCEL); },
       ERROR_CANCELLED, {L"TEAM_DisplayWarnings", L"TEAM_ModifyMemberList", memberListChanged}, {}},
      {"OK at the VLAN warning removes the VLANs, then the adapter's pages learn it is going", &kPrimary,
       [this]() { ExpectBox(IDS_REMOVAL_CAPTION, IDS_ADAPTER_VLANS_REMOVED, kVlanWarning, IDOK); },
       NO_ERROR,
       {L"TEAM_DisplayWarnings", L"TEAM_ModifyMemberList", memberListChanged, L"VLAN_RemoveVLAN", managementGone,
        primaryGone},
       {{kManagementVlan.id, 1, 2, true}, {kPrimary.id, 7, 2, true}}, 1},
      {"a VLAN the library fails to remove refuses the removal", &kPrimary,
       [this]() {
         ExpectBox(IDS_REMOVAL_CAPTION, IDS_ADAPTER_VLANS_REMOVED, kVlanWarning, IDOK);
         // By now the member list has changed and the transaction has begun. The failed call is
         // still recorded, but no refresh for the VLAN follows it.
         sim::siblings::Script("VLAN_RemoveVLAN", Answer(false));
       },
       kRefused, {L"TEAM_DisplayWarnings", L"TEAM_ModifyMemberList", memberListChanged, L"VLAN_RemoveVLAN"}, {}, 1},
      {"a VLAN library without VLAN_RemoveVLAN refuses the removal", &kPrimary,
       [this]() {
         ExpectBox(IDS_REMOVAL_CAPTION, IDS_ADAPTER_VLANS_REMOVED, kVlanWarning, IDOK);
         // The transaction is begun all the same, so the row counts 1, but VLAN_RemoveVLAN does
         // not appear among the effects.
         sim::siblings::RemoveExport(sim::siblings::kVLANPane, "VLAN_RemoveVLAN");
       },
       kRefused, {L"TEAM_DisplayWarnings", L"TEAM_ModifyMemberList", memberListChanged}, {}, 1},
      {"a failed end of the VLANs' transaction refuses the removal", &kPrimary,
       [this]() {
         ExpectBox(IDS_REMOVAL_CAPTION, IDS_ADAPTER_VLANS_REMOVED, kVlanWarning, IDOK);
         // Only the closing Apply fails. The VLAN has been removed and its pages told by then, and
         // the set that BeginApply opened stays with the provider, which is the final 1 of the
         // row.
         sim::wbem::FailCall(L"ExecMethod", WBEM_E_FAILED, 0, 1, L"Apply");
       },
       kRefused,
       {L"TEAM_DisplayWarnings", L"TEAM_ModifyMemberList", memberListChanged, L"VLAN_RemoveVLAN", managementGone},
       {{kManagementVlan.id, 1, 2, true}}, 1, 0x21, 1},
      {"the only VLAN of an adapter, No", &kManagementVlan,
       [this]() { ExpectBox(IDS_VLAN_CAPTION, IDS_LAST_VLAN, kQuestion, IDNO); },
       ERROR_CANT_REMOVE_DEVINST, {}, {}},
      {"the only VLAN of an adapter without NDIS 6, Yes", &kManagementVlan,
       [this]() {
         // Set on the parent adapter, not on the VLAN. It selects the text IDS_LAST_VLAN_QOS where
         // the row before gets IDS_LAST_VLAN.
         SetProviderProperty(L"Sulan_PhysicalEthernetAdapter", kPrimary.id, L"NDISMajorVersion", L"5");
         ExpectBox(IDS_VLAN_CAPTION, IDS_LAST_VLAN_QOS, kQuestion, IDYES);
       },
       NO_ERROR, {managementGone, L"VLAN_RemoveVLAN", managementParentRefreshed},
       {{kManagementVlan.id, 1, 2, true}, {kPrimary.id, 1, 0, false}}, 0, 0x01},
      {"VLAN 7 beside the untagged VLAN 0 asks about the last tagged VLAN", &kManagementVlan,
       [this]() {
         // The device changes its number to 7 and the new VLAN takes 0, so removing 7 leaves only
         // the untagged one and brings up the question.
         SetProviderProperty(L"Sulan_VLAN", kManagementVlan.id, L"VLANNumber", L"7");
         AddVlanToPrimary(0);
         ExpectBox(IDS_VLAN_CAPTION, IDS_LAST_TAGGED_VLAN, kQuestion, IDYES);
       },
       NO_ERROR, {managementGone, L"VLAN_RemoveVLAN", managementParentRefreshed},
       {{kManagementVlan.id, 1, 2, true}, {kPrimary.id, 1, 0, false}}, 0, 0x01},
      {"the untagged VLAN 0 beside VLAN 7 goes without a question", &kManagementVlan,
       []() {
         // The reverse: the device being removed is 0, and the tagged 7 remains. No box is
         // expected, and the parent gets the library's refresh but none of the module's own pages.
         SetProviderProperty(L"Sulan_VLAN", kManagementVlan.id, L"VLANNumber", L"0");
         AddVlanToPrimary(7);
       },
       NO_ERROR, {managementGone, L"VLAN_RemoveVLAN", managementParentRefreshed}, {{kManagementVlan.id, 1, 2, true}},
       0, 0x01},
      {"elsewhere a VLAN's pages are told before its removal fails", &kManagementVlan,
       []() {
         // With a second tagged VLAN the device is not the last one, so the removal reaches the
         // library without a question.
         AddVlanToPrimary(30);
         // The refresh stands before the failed call in the effects, and Characteristics is
         // already 0x01, so neither is taken back by the failure.
         sim::siblings::Script("VLAN_RemoveVLAN", Answer(false));
       },
       kRefused, {managementGone, L"VLAN_RemoveVLAN"}, {{kManagementVlan.id, 1, 2, true}}, 0, 0x01},
      {"Windows Server 2008 tells them only after a removal that worked", &kManagementVlan,
       []() {
         // Here the same failure leaves no refresh and no change in the registry: the row ends
         // early and so expects the default 0x21.
         sim::system::SetVersion(6, 0, 6001, VER_NT_SERVER);
         AddVlanToPrimary(30);
         sim::siblings::Script("VLAN_RemoveVLAN", Answer(false));
       },
       kRefused, {L"VLAN_RemoveVLAN"}, {}},
  };
  return std::vector<Scenario>(std::begin(cases), std::end(cases));
}

// Indices into the table of Cases, counted from 0: row 5 is the member without the last-member
// code, row 9 the VLAN the library fails to remove, row 12 the only VLAN answered No. A row added
// or taken out moves every start after it.
constexpr size_t kFirstTeamCase = 5;
constexpr size_t kFirstVlanFailureCase = 9;
constexpr size_t kFirstVlanDeviceCase = 12;

TEST_F(RemovalScenarios, TheChecksBeforeAnyChange) {
  const std::vector<Scenario> cases = Cases();
  // A fatal failure inside Run returns from Run only, so the rows after it still get their turn.
  for (size_t i = 0; i < kFirstTeamCase; ++i) Run(cases[i]);
}

TEST_F(RemovalScenarios, AdaptersOfATeamAndTheirVlans) {
  const std::vector<Scenario> cases = Cases();
  for (size_t i = kFirstTeamCase; i < kFirstVlanFailureCase; ++i) Run(cases[i]);
}

TEST_F(RemovalScenarios, AnAdaptersVlansThatCannotBeRemoved) {
  const std::vector<Scenario> cases = Cases();
  for (size_t i = kFirstVlanFailureCase; i < kFirstVlanDeviceCase; ++i) Run(cases[i]);
}

TEST_F(RemovalScenarios, VlanDevices) {
  const std::vector<Scenario> cases = Cases();
  // Catches a table that grew or shrank while the starts above stayed as they were; the rows would
  // then run in the wrong group.
  ASSERT_EQ(cases.size(), 18u);
  for (size_t i = kFirstVlanDeviceCase; i < cases.size(); ++i) Run(cases[i]);
}

TEST_F(RemovalTest, RemovingATeamRefreshesItsFormerMembersAndEveryAdaptersTeamingTab) {
  const DWORD result = Remove(kTeam);
  EXPECT_EQ(result, static_cast<DWORD>(NO_ERROR));
  const std::vector<PageRefresh> refreshes = m_api->Refreshes();
  // Asserted because begin() + 4 on a shorter vector is undefined.
  ASSERT_GE(refreshes.size(), 4u);
  EXPECT_THAT(std::vector<PageRefresh>(refreshes.begin(), refreshes.begin() + 4),
              ElementsAre(PageRefresh{kPrimary.id, 1, 0, false}, PageRefresh{kPrimary.id, 2, 0, false},
                          PageRefresh{kSecondary.id, 1, 0, false}, PageRefresh{kSecondary.id, 2, 0, false}));
  // Then the Teaming tab of each of the seven adapters.
  EXPECT_EQ(refreshes.size(), 4u + 7u);
  for (size_t i = 4; i < refreshes.size(); ++i) EXPECT_EQ(refreshes[i].pageKind, 2u);
  EXPECT_EQ(sim::siblings::CallsOf("TEAM_RemoveTeam").size(), 1u);

  FreshWorld();
  // The library reports failure and a cancel by the user, which becomes ERROR_CANCELLED. The same
  // failure without the cancel, scripted further down, becomes kRefused.
  sim::siblings::Script("TEAM_RemoveTeam", Answer(false, true));
  EXPECT_EQ(Remove(kTeam), static_cast<DWORD>(ERROR_CANCELLED));
  EXPECT_THAT(m_api->Refreshes(), IsEmpty());
  // The wait cursor goes also on this way out.
  ASSERT_FALSE(sim::user32::CursorsSet().empty());
  // LoadCursorW gives the same shared handle for a system cursor each time, so handles can be
  // compared.
  EXPECT_EQ(sim::user32::CursorsSet().back(), LoadCursorW(nullptr, IDC_ARROW));
  sim::siblings::Script("TEAM_RemoveTeam", Answer(false, false));
  EXPECT_EQ(Remove(kTeam), kRefused);
}

TEST_F(RemovalTest, TheLastMemberTakesTheWholeTeamOnlyWhenTheUserSaysYes) {
  sim::provider::Warning lastMember;
  // The code the removal looks for among the validation's warnings; finding it leads to the
  // question about the whole team.
  lastMember.errorCode = 0x31000016;
  lastMember.messageText = L"The team would have no member";
  for (int answer : {IDNO, IDYES}) {
    // The loop needs a new machine for each answer, since Yes removes the team, and the script has
    // to come after the reset.
    FreshWorld();
    sim::provider::ScriptWarning(L"ValidateAddAdapters", lastMember);
    ExpectBox(IDS_REMOVAL_CAPTION, IDS_REMOVE_WHOLE_TEAM, kQuestion, answer);
    // No gives kRefused here, whereas Cancel at the VLAN warning gives ERROR_CANCELLED.
    EXPECT_EQ(Remove(kSecondary), answer == IDYES ? NO_ERROR : kRefused);
    // The code is taken out before the team library shows the other warnings.
    auto shown = sim::siblings::CallsOf("TEAM_DisplayWarnings");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].arguments[2].find(L"31000016"), std::wstring::npos);
    EXPECT_EQ(sim::siblings::CallsOf("TEAM_RemoveTeam").size(), answer == IDYES ? 1u : 0u);
    // Neither answer edits the member list: No stops the removal, and Yes takes the team as a
    // whole.
    EXPECT_THAT(sim::siblings::CallsOf("TEAM_ModifyMemberList"), IsEmpty());
  }
}

// The primary member has a team and a VLAN and would normally bring up a box and sibling calls, so
// their absence shows that those steps depend on the connection.
TEST_F(RemovalTest, WithoutTheProviderTheRemovalGoesOnUnasked) {
  sim::wbem::FailCall(L"ConnectServer", WBEM_E_FAILED, 0, -1);
  EXPECT_EQ(Remove(kPrimary), static_cast<DWORD>(NO_ERROR));
  EXPECT_TRUE(sim::user32::MessageBoxes().empty());
  EXPECT_THAT(sim::siblings::Calls(), IsEmpty());
}

TEST_F(RemovalTest, ThePreProcessingTestsAskThePagingFileAndTheBootWarningsOfAdaptersOnly) {
  DeviceSet adapter(kE118.instance);
  DeviceSet vlan(kManagementVlan.instance);
  // Asked first while nothing is set, so that the later true can only come from the two properties
  // changed in between.
  EXPECT_FALSE(m_api->DoesDeviceHaveRemotePagingFile(adapter.set(), adapter.device()));
  EXPECT_FALSE(m_api->IsDeviceFcoeBooted(adapter.set(), adapter.device()));
  SetProviderProperty(L"Sulan_PhysicalEthernetAdapter", kE118.id, L"HasRemotePagingFile", L"TRUE");
  SetProviderProperty(L"Sulan_PhysicalEthernetAdapter", kE118.id, L"AdapterWarnings", L"8");
  EXPECT_TRUE(m_api->DoesDeviceHaveRemotePagingFile(adapter.set(), adapter.device()));
  EXPECT_TRUE(m_api->IsDeviceFcoeBooted(adapter.set(), adapter.device()));
  // A VLAN is no adapter, whatever its parent reports.
  SetProviderProperty(L"Sulan_PhysicalEthernetAdapter", kPrimary.id, L"HasRemotePagingFile", L"TRUE");
  EXPECT_FALSE(m_api->DoesDeviceHaveRemotePagingFile(vlan.set(), vlan.device()));
}

TEST_F(RemovalTest, AnApplyIsInProgressWhileTheSemaphoreCanBeTakenAndItsCountIsGivenBack) {
  EXPECT_FALSE(m_api->HasApplyBeenStarted());
  EXPECT_TRUE(Logged("HasApplyBeenStarted() OpenSemaphore() failed, no apply in progress"));
  m_other = std::make_unique<sim::sync::OtherProcess>();
  // The count is 1 of at most 1. Had the first call kept what it took, the count would be 0 and
  // the second call would return false, as in the last step.
  ASSERT_TRUE(m_other->HoldSemaphore(L"Global\\Qor2ApplySemaphore", 1, 1));
  EXPECT_TRUE(m_api->HasApplyBeenStarted());
  EXPECT_TRUE(m_api->HasApplyBeenStarted());
  // The assignment ends the earlier process before the next semaphore is made. Creating a named
  // semaphore that still exists only opens it and would keep its old count.
  m_other = std::make_unique<sim::sync::OtherProcess>();
  ASSERT_TRUE(m_other->HoldSemaphore(L"Global\\Qor2ApplySemaphore", 0, 1));
  EXPECT_FALSE(m_api->HasApplyBeenStarted());
}

TEST_F(RemovalTest, FillAllTeamNamesAppendsEveryTeamsCaptionAndTheTeamsMembers) {
  // The entry put in beforehand shows that names are appended and the vector is not cleared.
  std::vector<CQorString> teams{L"kept"};
  std::vector<CQorString> members;
  m_api->FillAllTeamNames(teams, members, kTeam.id);
  EXPECT_THAT(teams, ElementsAre(L"kept", L"TEAM: Production"));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_NE(members[0].find(L"S-412"), std::wstring::npos);
}

TEST_F(RemovalTest, DoesStringMatchStringResourceComparesWholeTextsWithCase) {
  const std::wstring caption = Text(IDS_VLAN_CAPTION);
  std::wstring lower = caption;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
  // The rows point into caption and lower, so both strings have to stay alive and unchanged while
  // the table is in use.
  struct Case {
    const wchar_t* text;
    size_t maxChars;
    HINSTANCE module;
    BOOL match;
  } cases[] = {
      {caption.c_str(), 260, m_api->Language(), TRUE},
      {lower.c_str(), 260, m_api->Language(), FALSE},
      {L"Uninstall", 260, m_api->Language(), FALSE},
      {caption.c_str(), 0, m_api->Language(), FALSE},
      {nullptr, 260, m_api->Language(), FALSE},
      {caption.c_str(), 260, nullptr, FALSE},
  };
  // Not const, because the function takes the address of maxChars.
  for (Case& c : cases)
    EXPECT_EQ(m_api->DoesStringMatchStringResource(c.module, IDS_VLAN_CAPTION, c.text, &c.maxChars), c.match);
  // Text, module and length are those of the matching first row; only the string id differs.
  EXPECT_FALSE(m_api->DoesStringMatchStringResource(m_api->Language(), 9999, caption.c_str(), &cases[0].maxChars));
  EXPECT_TRUE(Logged("DoesStringMatchStringResource : Invalid parameter - pszString"));
  EXPECT_TRUE(Logged("DoesStringMatchStringResource : Invalid parameter - hInstance"));
}

}  // namespace
}  // namespace tavotest
