// The sibling libraries where the module's library families find them, each with the
// exports the module looks up, and the ways a test takes one away.
#include <gmock/gmock.h>
#include <sim/siblings.h>

#include "siblings_fixture.h"

namespace siblings_test {
namespace {

using LoadingTest = SiblingsTest;

// Loads libraries by name through the fixture's Load and asks Windows for their exports with
// GetProcAddress, without calling any of them. The first test walks a table of libraries and
// export names; the other two take away a whole library or a single export before loading, and
// check that the loss stays limited to what was named.
TEST_F(LoadingTest, EachLibraryHasTheExportsTheModuleLooksUp) {
  struct Library {
    const wchar_t* name;
    std::vector<const char*> exports;
  } libraries[] = {
      {sim::siblings::kTeamPane,
       {"CreateTeamSettingTab", "TEAM_GetTeamID", "TEAM_GetTeamStatus", "TEAM_GetMemberAdapters",
        "TEAM_DisplayWarnings", "TEAM_ModifyMemberList", "TEAM_RefreshTEAMCustomPages", "TEAM_RemoveTeam",
        "TEAM_DoesTeamHaveVLANs"}},
      {sim::siblings::kVLANPane,
       {"CreateVLANTab", "CreateVLANSettingsTab", "VLAN_GetVLANID", "VLAN_GetVlanStatus", "VLAN_GetVLANInfo",
        "VLAN_EnumerateVLANsOfAdapter", "VLAN_EnumerateVLANsOfTeam", "VLAN_RemoveVLAN", "VLAN_RefreshVLANCustomPages"}},
      {sim::siblings::kBootPane, {"CreateBootAgentTab", "BA_RefreshBACustomPages", "BA_IsUpdateBootAgentInUse"}},
      {sim::siblings::kDiagPane,
       {"ChangeTestState", "ReturnTAVOAdapID", "LoadDiagResource", "RunDiagnosticsService", "FreeDiagResource"}},
  };
  for (const Library& library : libraries) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(library.name)));
    HMODULE module = Load(library.name);
    // A library that does not load ends the test here, since the path and the exports below need a
    // real module.
    ASSERT_NE(module, nullptr);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    // Windows paths ignore case, so the comparison does too; it proves that the copy loaded is the
    // one at the install path and not another of the same name.
    EXPECT_EQ(_wcsicmp(path, sim::siblings::InstallPath(library.name).c_str()), 0);
    // EXPECT lets the loop go on, so one run names every missing export of the library.
    for (const char* name : library.exports) EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
  }
}

TEST_F(LoadingTest, ARemovedLibraryDoesNotLoad) {
  sim::siblings::Remove(sim::siblings::kVLANPane);
  EXPECT_EQ(Load(sim::siblings::kVLANPane), nullptr);
  // The removal touches only the named library.
  EXPECT_NE(Load(sim::siblings::kTeamPane), nullptr);
}

TEST_F(LoadingTest, ARemovedExportIsNotFoundTheOthersAre) {
  sim::siblings::RemoveExport(sim::siblings::kBootPane, "BA_IsUpdateBootAgentInUse");
  HMODULE bootPane = Load(sim::siblings::kBootPane);
  // The library itself must still load, or both lookups below would say nothing about the export.
  ASSERT_NE(bootPane, nullptr);
  EXPECT_EQ(GetProcAddress(bootPane, "BA_IsUpdateBootAgentInUse"), nullptr);
  EXPECT_NE(GetProcAddress(bootPane, "BA_RefreshBACustomPages"), nullptr);
}

}  // namespace
}  // namespace siblings_test
