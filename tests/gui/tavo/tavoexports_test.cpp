// The module's exports for the sibling libraries, called by name as the libraries call
// them, and the spreading of a device change to the pages of the module and of the
// VLAN and boot-agent libraries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "accesor.h"
#include "adapter.h"
#include "com_thread.h"
#include "removal_fixture.h"
#include "removal_ids.h"
#include "team.h"

namespace tavotest {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using GetAdapterBasicInfoFn = bool (*)(CAccesor*, const std::wstring&, CAdapter&);
using GetModifiedAdvancedSettingFn = CSetting* (*)(CQorString, CQorString);
using PromptTeamConnectivityLossFn = bool (*)(const wchar_t*, HWND, UINT, UINT, UINT, UINT, bool);
using RefreshAdvancedSettingListFn = void (*)(CQorString);
using RefreshTAVOCustomPagesFn = void (*)(const wchar_t*, UINT, UINT, bool);

class TavoExportsTest : public RemovalTest {
 protected:
  // Asks the question of the device's page with remember set; the box is answered so.
  bool Prompt(const wchar_t* id, int answer) {
    sim::user32::ExpectMessageBox(Text(IDS_REMOVE_WHOLE_TEAM) + L"\n\n" + Text(IDS_LAST_VLAN),
                                  Text(IDS_REMOVAL_CAPTION), MB_YESNO | MB_ICONWARNING, answer);
    return Ask(id);
  }
  bool Ask(const wchar_t* id) {
    return Export<PromptTeamConnectivityLossFn>("TAVO_PromptTeamConnectivityLoss")(
        id, nullptr, IDS_REMOVE_WHOLE_TEAM, IDS_REMOVAL_CAPTION, IDS_LAST_VLAN, 0, true);
  }
};

TEST_F(TavoExportsTest, TheConnectivityQuestionIsRememberedAfterYesOnly) {
  m_api->OpenAdvancedPage(kPrimary.id);
  EXPECT_FALSE(Prompt(kPrimary.id, IDNO));
  EXPECT_TRUE(Prompt(kPrimary.id, IDYES));
  EXPECT_TRUE(Ask(kPrimary.id));  // remembered: no box
  EXPECT_EQ(sim::user32::MessageBoxes().size(), 2u);
  // Without remember the page asks again.
  sim::user32::ExpectMessageBox(Text(IDS_REMOVE_WHOLE_TEAM) + L"\n\n" + Text(IDS_LAST_VLAN),
                                Text(IDS_REMOVAL_CAPTION), MB_YESNO | MB_ICONWARNING, IDNO);
  EXPECT_FALSE(Export<PromptTeamConnectivityLossFn>("TAVO_PromptTeamConnectivityLoss")(
      kPrimary.id, nullptr, IDS_REMOVE_WHOLE_TEAM, IDS_REMOVAL_CAPTION, IDS_LAST_VLAN, 0, false));
}

TEST_F(TavoExportsTest, WithoutAnAdvancedPageTheQuestionGoesOnAndNoSettingIsFound) {
  EXPECT_TRUE(Ask(kSecondary.id));
  EXPECT_TRUE(Ask(nullptr));
  EXPECT_TRUE(sim::user32::MessageBoxes().empty());
  auto getSetting = Export<GetModifiedAdvancedSettingFn>("TAVO_GetModifiedAdvancedSetting");
  EXPECT_EQ(getSetting(kSecondary.id, L"*JumboPacket"), nullptr);
}

TEST_F(TavoExportsTest, TheBasicInformationIsReadThroughTheCallersConnection) {
  auto getInfo = Export<GetAdapterBasicInfoFn>("TAVO_GetAdapterBasicInfo");
  CAdapter adapter;
  EXPECT_FALSE(getInfo(nullptr, L"any", adapter));
  qortest::ComThread com;
  CAccesor accesor(L"127.0.0.1");
  ASSERT_EQ(accesor.InitAccesor(), S_OK);
  std::wstring path;
  CAccesor::GetAdapterID(kE118.id, path);
  EXPECT_TRUE(getInfo(&accesor, path, adapter));
  EXPECT_EQ(adapter.m_sDeviceID, kE118.id);
  EXPECT_FALSE(getInfo(&accesor, L"Sulan_PhysicalEthernetAdapter.DeviceID=\"none\"", adapter));
  accesor.UninitAccesor();
}

TEST_F(TavoExportsTest, RefreshRequestsReachThePageManagerAsGiven) {
  Export<RefreshAdvancedSettingListFn>("TAVO_RefreshAdvancedSettingList")(kE118.id);
  Export<RefreshTAVOCustomPagesFn>("TAVO_RefreshTAVOCustomPages")(kE118.id, 1, 0, false);
  Export<RefreshTAVOCustomPagesFn>("TAVO_RefreshTAVOCustomPages")(kE118.id, 6, 2, true);
  Export<RefreshTAVOCustomPagesFn>("TAVO_RefreshTAVOCustomPages")(nullptr, 1, 0, false);
  EXPECT_THAT(m_api->Refreshes(), ElementsAre(PageRefresh{kE118.id, 1, 0, false}, PageRefresh{kE118.id, 1, 0, false},
                                              PageRefresh{kE118.id, 6, 2, true}));
}

TEST_F(TavoExportsTest, AnAdapterAboutToGoIsAnnouncedUnlessItIsInUse) {
  m_api->SetAdapterInUse(kE118.id, true);
  ExpectBox(IDS_REMOVAL_CAPTION, IDS_OPERATION_IN_PROGRESS, MB_OK | MB_ICONWARNING, IDOK);
  EXPECT_FALSE(m_api->HandleFor_DevStateUpdate(nullptr, 0, L"E-118", kE118.id, 0));
  EXPECT_THAT(m_api->Refreshes(), IsEmpty());
  EXPECT_THAT(SiblingEffects(), IsEmpty());

  m_api->SetAdapterInUse(kE118.id, false);
  EXPECT_TRUE(m_api->HandleFor_DevStateUpdate(nullptr, 0, L"E-118", kE118.id, 0));
  EXPECT_THAT(m_api->Refreshes(), ElementsAre(PageRefresh{kE118.id, 7, 2, true}));
  EXPECT_THAT(SiblingEffects(), ElementsAre(std::wstring(L"VLAN_RefreshVLANCustomPages ") + kE118.id + L" 1 2 true"));
  // Without a title or an id, and for a team, nothing is told.
  m_api->ClearRecords();
  sim::siblings::ClearCalls();
  EXPECT_TRUE(m_api->HandleFor_DevStateUpdate(nullptr, 0, nullptr, kE118.id, 0));
  EXPECT_TRUE(m_api->HandleFor_DevStateUpdate(nullptr, 0, L"E-118", nullptr, 0));
  EXPECT_TRUE(m_api->HandleFor_DevStateUpdate(nullptr, 1, L"TEAM", kTeam.id, 0));
  EXPECT_THAT(m_api->Refreshes(), IsEmpty());
  EXPECT_THAT(SiblingEffects(), IsEmpty());
}

TEST_F(TavoExportsTest, TheBootAgentLibraryIsToldWhenLoadedAndTheVlanLibraryAlways) {
  const std::wstring vlanTold = std::wstring(L"VLAN_RefreshVLANCustomPages ") + kE118.id + L" 1 2 true";
  m_api->LoadBootPane();
  EXPECT_TRUE(m_api->HandleFor_DevStateUpdate(nullptr, 0, L"E-118", kE118.id, 0));
  EXPECT_THAT(SiblingEffects(),
              ElementsAre(std::wstring(L"BA_RefreshBACustomPages ") + kE118.id + L" 0 2 true", vlanTold));

  sim::siblings::ClearCalls();
  sim::siblings::RemoveExport(sim::siblings::kBootPane, "BA_RefreshBACustomPages");
  EXPECT_TRUE(m_api->HandleFor_DevStateUpdate(nullptr, 0, L"E-118", kE118.id, 0));
  EXPECT_THAT(SiblingEffects(), ElementsAre(vlanTold));
  EXPECT_TRUE(Logged("GetProcAddress for BA_RefreshBACustomPages FAILED"));
}

TEST_F(TavoExportsTest, AVlanOnAnAdapterAlsoMarksItsOwnAdvancedPage) {
  EXPECT_TRUE(m_api->HandleFor_DevStateUpdate(nullptr, 2, L"Storage", kStorageVlan.id, 1));
  EXPECT_THAT(m_api->Refreshes(), IsEmpty());
  EXPECT_TRUE(m_api->HandleFor_DevStateUpdate(nullptr, 2, L"Management", kManagementVlan.id, 0));
  EXPECT_THAT(m_api->Refreshes(), ElementsAre(PageRefresh{kManagementVlan.id, 1, 2, true}));
  EXPECT_THAT(SiblingEffects(),
              ElementsAre(std::wstring(L"VLAN_RefreshVLANCustomPages ") + kStorageVlan.id + L" 0 2 true",
                          std::wstring(L"VLAN_RefreshVLANCustomPages ") + kManagementVlan.id + L" 0 2 true"));
}

TEST_F(TavoExportsTest, AFormerTeamsMembersAreRefreshedOnlyWithTheVlanLibrary) {
  CTeamedAdapters members;
  members.push_back(new CTeamedAdapter);
  members.back()->m_sDeviceID = kPrimary.id;
  members.push_back(nullptr);
  CAdapters adapters;
  adapters.push_back(new CAdapter);
  adapters.back()->m_sDeviceID = kE118.id;
  m_api->UpdateRefreshFlag_AfterModifyTeam(members);
  m_api->RefreshTeamingTab_ForAllAdapters(adapters);
  EXPECT_THAT(m_api->Refreshes(),
              ElementsAre(PageRefresh{kPrimary.id, 1, 0, false}, PageRefresh{kPrimary.id, 2, 0, false},
                          PageRefresh{kE118.id, 2, 0, false}));
  EXPECT_THAT(SiblingEffects(),
              ElementsAre(std::wstring(L"VLAN_RefreshVLANCustomPages ") + kPrimary.id + L" 1 0 false"));

  FreshWorld();
  sim::siblings::Remove(sim::siblings::kVLANPane);
  m_api->UpdateRefreshFlag_AfterModifyTeam(members);
  EXPECT_THAT(m_api->Refreshes(), IsEmpty());
}

}  // namespace
}  // namespace tavotest
