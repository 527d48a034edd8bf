// The module's wrappers of the team and VLAN libraries on the sample machine, with the
// libraries' stand-ins where setup puts them: what each passes on, what it gives back,
// and its neutral answer when the library or its function is missing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/loader.h>
#include <sim/machine.h>
#include <sim/setupapi.h>
#include <sim/siblings.h>

#include "accesor.h"
#include "com_thread.h"
#include "tavo_fixture.h"
#include "team.h"
#include "vlan.h"

namespace tavotest {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr wchar_t kTeam[] = L"{4475828A-7BBE-4AA0-AB46-86328C6D7579}";
constexpr wchar_t kStorageVlan[] = L"{0CCE6BD0-9245-4030-A3B3-F41E4E130C78}";

// A pointer as the libraries' journal writes it.
std::wstring PointerText(const void* pointer) {
  if (!pointer) return L"NULL";
  CQorString text;
  // Upper-case hexadecimal without leading zeros, so a pointer of value 0x1a2b becomes "0x1A2B".
  // The value is widened first because the format reads 64 bits even where pointers have 32.
  text.FormatString(L"0x%I64X", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(pointer)));
  return text;
}

// Runs the wrappers with a live connection to the simulated provider. Each test starts with an
// empty journal of library calls and may take functions or whole libraries away before the first
// wrapper needs them.
class SiblingLibsTest : public ModuleTest {
 protected:
  // The world is fresh: the test's COM apartment is already in it.
  void SetUp() override {
    // The order matters: the machine comes first, then the companion file that Load needs, and
    // last the connection, which needs the machine's provider.
    auto loaded = sim::LoadMachine(QOR_BUILT_SAMPLE_MACHINE_DIR);
    ASSERT_TRUE(loaded) << loaded.error;
    sim::loader::InstallFile(QOR_TAVO_TESTLIB, kCompanionPath);
    Load();
    ASSERT_EQ(m_accesor.InitAccesor(), S_OK);
  }
  void TearDown() override {
    // The connection is closed while the machine and the COM apartment still exist.
    m_accesor.UninitAccesor();
    ModuleTest::TearDown();
  }

  // Gets the id through the wrapper itself, then clears the journal so that tests count only their
  // own calls. The id is empty if the lookup fails.
  std::wstring TeamId() {
    std::wstring teamId;
    m_api->TeamAPI_GetTeamID(kTeam, teamId, &m_accesor);
    sim::siblings::ClearCalls();
    return teamId;
  }

  // Every wrapper once, with what the libraries would answer.
  void ExpectNeutralAnswers(const char* logged) {
    // The text given beforehand shows that a failed lookup leaves the caller's string alone
    // instead of clearing it.
    std::wstring id = L"kept";
    m_api->TeamAPI_GetTeamID(kTeam, id, &m_accesor);
    m_api->VLANAPI_GetVLANID(kStorageVlan, id, &m_accesor);
    EXPECT_EQ(id, L"kept");
    // 0 is the neutral status; the tests with working libraries get 1 for the same question.
    EXPECT_EQ(m_api->TeamAPI_GetTeamStatus(L"team", &m_accesor), 0);
    EXPECT_EQ(m_api->VLANAPI_GetVlanStatus(L"vlan", &m_accesor), 0);
    CTeamedAdapters members;
    m_api->TeamAPI_GetMemberAdapters(&m_accesor, L"team", members);
    EXPECT_THAT(members, IsEmpty());
    CVLAN vlan;
    EXPECT_FALSE(m_api->VLANAPI_GetVLANInfo(&m_accesor, L"vlan", vlan));
    bool cancelled = false;
    EXPECT_FALSE(m_api->TeamAPI_RemoveTeam(L"team", kTeam, &m_accesor, &cancelled, true));
    EXPECT_FALSE(m_api->VlanAPI_RemoveVLAN(L"vlan", kStorageVlan, &m_accesor));
    EXPECT_THAT(sim::siblings::Calls(), IsEmpty());
    // A removal that never reached its library must not ask for a restart either.
    EXPECT_TRUE(sim::setupapi::RebootPrompts().empty());
    EXPECT_TRUE(Logged(logged));
  }

  // Declared before the connection, so the apartment is built first and destroyed last.
  qortest::ComThread m_com;
  CAccesor m_accesor{L"127.0.0.1"};
};

TEST_F(SiblingLibsTest, EachLibraryIsLoadedOnceFromTheInstallFolder) {
  HMODULE team = m_api->LoadTeamService();
  ASSERT_NE(team, nullptr);
  // The second call must give the handle kept from the first.
  EXPECT_EQ(m_api->LoadTeamService(), team);
  HMODULE vlan = m_api->LoadVLANService();
  ASSERT_NE(vlan, nullptr);
  EXPECT_EQ(m_api->LoadVLANService(), vlan);
  EXPECT_EQ(m_api->State().teamPane, team);
  EXPECT_EQ(m_api->State().vlanPane, vlan);
  for (const std::wstring library : {sim::siblings::kTeamPane, sim::siblings::kVLANPane}) {
    size_t loads = 0;
    for (const sim::loader::LoadedModule& module : sim::loader::LoadedModules())
      if (_wcsicmp(module.path.c_str(), sim::siblings::InstallPath(library).c_str()) == 0) {
        ++loads;
        // A repeated LoadLibrary gives the same handle and only raises the count, so equal handles
        // alone would not prove that the library was loaded once.
        EXPECT_EQ(module.references, 1u);
      }
    EXPECT_EQ(loads, 1u);
  }
}

TEST_F(SiblingLibsTest, TheTeamWrappersAskTheTeamLibrary) {
  std::wstring teamId = TeamId();
  EXPECT_THAT(teamId, HasSubstr(L"Sulan_TeamOfAdapters"));
  EXPECT_EQ(m_api->TeamAPI_GetTeamStatus(teamId, &m_accesor), 1);
  CTeamedAdapters members;
  m_api->TeamAPI_GetMemberAdapters(&m_accesor, teamId, members);
  EXPECT_EQ(members.size(), 2u);

  auto calls = sim::siblings::Calls();
  // TeamId cleared its own lookup, which leaves the status query and the member query.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_THAT(calls[0].arguments, ElementsAre(PointerText(&m_accesor), teamId));
  EXPECT_EQ(calls[1].function, "TEAM_GetMemberAdapters");
}

TEST_F(SiblingLibsTest, RemovingATeamOrAVlanThatNeedsARestartLetsSetupApiAsk) {
  const std::wstring teamId = TeamId();
  sim::siblings::Answer restart;
  restart.reboot = true;
  sim::siblings::Script("TEAM_RemoveTeam", restart);
  // Starts as true, so the false expected below proves that the wrapper wrote it.
  bool cancelled = true;
  EXPECT_TRUE(m_api->TeamAPI_RemoveTeam(teamId, kTeam, &m_accesor, &cancelled, true));
  EXPECT_FALSE(cancelled);
  auto removals = sim::siblings::CallsOf("TEAM_RemoveTeam");
  ASSERT_EQ(removals.size(), 1u);
  // The journal keeps the library's order of arguments, not the wrapper's. The library gets NULL
  // first, then the id, the GUID and the connection, and the module's own instance handle in
  // seventh place.
  EXPECT_THAT(removals[0].arguments, ElementsAre(L"NULL", teamId, kTeam, PointerText(&m_accesor), L"false", L"true",
                                                 PointerText(m_api->State().moduleInstance), L"true"));
  EXPECT_EQ(sim::setupapi::RebootPrompts().size(), 1u);

  std::wstring vlanId;
  m_api->VLANAPI_GetVLANID(kStorageVlan, vlanId, &m_accesor);
  EXPECT_THAT(vlanId, HasSubstr(L"Sulan_VLAN"));
  EXPECT_EQ(m_api->VLANAPI_GetVlanStatus(vlanId, &m_accesor), 1);
  CVLAN vlan;
  EXPECT_TRUE(m_api->VLANAPI_GetVLANInfo(&m_accesor, vlanId, vlan));
  EXPECT_EQ(vlan.m_sName, CQorString(kStorageVlan));
  // No answer is scripted for this removal, so it needs no restart and the count of prompts stays
  // at 1.
  EXPECT_TRUE(m_api->VlanAPI_RemoveVLAN(vlanId, kStorageVlan, &m_accesor));
  EXPECT_THAT(sim::siblings::CallsOf("VLAN_RemoveVLAN")[0].arguments,
              ElementsAre(vlanId, kStorageVlan, PointerText(&m_accesor), L"false"));
  EXPECT_EQ(sim::setupapi::RebootPrompts().size(), 1u) << "a removal without a restart asks nothing";

  // Only the result changes and the restart flag stays set. A removal that fails but needs a
  // restart returns false and still brings the second prompt.
  restart.result = false;
  sim::siblings::Script("VLAN_RemoveVLAN", restart);
  EXPECT_FALSE(m_api->VlanAPI_RemoveVLAN(vlanId, kStorageVlan, &m_accesor));
  EXPECT_EQ(sim::setupapi::RebootPrompts().size(), 2u);
}

TEST_F(SiblingLibsTest, WithoutTheLibrariesTheWrappersGiveTheirNeutralAnswers) {
  // Done before any wrapper runs, because a library once loaded keeps its handle and would go on
  // answering.
  sim::siblings::Remove(sim::siblings::kTeamPane);
  sim::siblings::Remove(sim::siblings::kVLANPane);
  ExpectNeutralAnswers("LoadLibrary for TAVO\\TeamPane.dll FAILED");
}

TEST_F(SiblingLibsTest, WithoutTheirFunctionsTheWrappersGiveTheirNeutralAnswers) {
  // The libraries still load here, so each wrapper fails one step later, when it looks up its
  // function. The log is checked for one of the eight names.
  for (const char* function : {"TEAM_GetTeamID", "TEAM_GetTeamStatus", "TEAM_GetMemberAdapters", "TEAM_RemoveTeam"})
    sim::siblings::RemoveExport(sim::siblings::kTeamPane, function);
  for (const char* function : {"VLAN_GetVLANID", "VLAN_GetVlanStatus", "VLAN_GetVLANInfo", "VLAN_RemoveVLAN"})
    sim::siblings::RemoveExport(sim::siblings::kVLANPane, function);
  ExpectNeutralAnswers("GetProcAddress for TEAM_RemoveTeam FAILED");
}

TEST_F(SiblingLibsTest, WithoutAnIdOrAConnectionTheLibrariesAreNotAsked) {
  std::wstring id = L"kept";
  // Each call leaves out one argument and keeps the other valid, so both checks are tested
  // separately.
  m_api->TeamAPI_GetTeamID(nullptr, id, &m_accesor);
  m_api->TeamAPI_GetTeamID(kTeam, id, nullptr);
  m_api->VLANAPI_GetVLANID(nullptr, id, &m_accesor);
  m_api->VLANAPI_GetVLANID(kStorageVlan, id, nullptr);
  EXPECT_EQ(id, L"kept");
  EXPECT_EQ(m_api->TeamAPI_GetTeamStatus(L"team", nullptr), 0);
  bool cancelled = false;
  EXPECT_FALSE(m_api->TeamAPI_RemoveTeam(L"team", nullptr, &m_accesor, &cancelled, true));
  EXPECT_FALSE(m_api->TeamAPI_RemoveTeam(L"team", kTeam, nullptr, &cancelled, true));
  EXPECT_FALSE(m_api->VlanAPI_RemoveVLAN(L"vlan", nullptr, &m_accesor));
  // An empty journal shows that the arguments are checked before the library is called, not by it.
  EXPECT_THAT(sim::siblings::Calls(), IsEmpty());
}

}  // namespace
}  // namespace tavotest
