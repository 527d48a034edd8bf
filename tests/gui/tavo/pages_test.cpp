// The page manager of the module's own pages: which pages a refresh reaches, which old
// pages a new one erases and that none is erased while a sheet may still reach it, and
// whether an adapter is in use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/siblings.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "pages_fixture.h"

namespace pagestest {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr List kLists[] = {List::Advanced, List::Link, List::PowerMgmt, List::DataCenter, List::Teaming};

std::wstring Lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::tolower(c)); });
  return text;
}

class PageManagerTest : public PagesTest {
 protected:
  // One page of each list for the adapter; the handles are given back by the caller.
  std::vector<HPROPSHEETPAGE> OnePageOfEach(const wchar_t* id) {
    std::vector<HPROPSHEETPAGE> handles;
    for (List list : kLists) handles.push_back(m_api->Create(list, id, m_e118->set(), m_e118->device()));
    return handles;
  }
  // A sheet of the adapter with one page of each list, each shown once, then closed.
  void OpenAndCloseSheetOf(const wchar_t* id) {
    Sheet sheet(OnePageOfEach(id));
    sheet.ShowEach();
  }

};

TEST_F(PageManagerTest, EachPageKindRefreshesItsOwnPages) {
  struct Case {
    UINT kind;
    bool stateOnly;
    // Advanced, Link, Power Management, Data Center, Teaming: given the state, asked to refresh.
    std::vector<std::pair<bool, bool>> expected;
  };
  const std::pair<bool, bool> none{false, false}, state{true, false}, both{true, true};
  const Case cases[] = {
      {0, false, {none, both, none, none, none}},
      {1, false, {both, none, none, none, none}},
      {2, false, {none, none, none, none, both}},
      {3, false, {none, none, none, none, none}},
      {4, false, {none, none, both, none, none}},
      {5, false, {none, none, none, none, none}},
      {6, false, {none, none, none, both, none}},
      {7, false, {both, both, both, both, both}},
      {8, false, {none, none, none, none, none}},
      // With state only, the Data Center tab still re-reads.
      {7, true, {state, state, state, both, state}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.stateOnly ? " state only" : ""));
    std::vector<HPROPSHEETPAGE> handles = OnePageOfEach(kE118Id);
    m_api->Refresh(kE118Id, c.kind, 3, c.stateOnly);
    // A page of another adapter, and the same id in other letter case, are not reached.
    m_api->Refresh(kS412P1Id, c.kind, 1, false);
    m_api->Refresh(Lower(kE118Id).c_str(), c.kind, 1, false);
    for (size_t i = 0; i < std::size(kLists); ++i) {
      std::vector<PageView> pages = m_api->Pages(kLists[i]);
      ASSERT_EQ(pages.size(), 1u);
      EXPECT_EQ(pages[0].state, c.expected[i].first ? 3u : 0u) << "list " << i;
      EXPECT_EQ(pages[0].refresh, c.expected[i].second) << "list " << i;
    }
    for (HPROPSHEETPAGE handle : handles) DestroyPropertySheetPage(handle);
    m_api->Uninit();
  }
}

TEST_F(PageManagerTest, ANullIdReachesNoPage) {
  std::vector<HPROPSHEETPAGE> handles = OnePageOfEach(kE118Id);
  m_api->Refresh(nullptr, 7, 2, false);
  for (List list : kLists) EXPECT_EQ(m_api->Pages(list)[0], (PageView{kE118Id, 0, false, false}));
  for (HPROPSHEETPAGE handle : handles) DestroyPropertySheetPage(handle);
}

TEST_F(PageManagerTest, ANewSheetErasesTheClosedPagesItsRulesName) {
  OpenAndCloseSheetOf(kE118Id);
  // Closed: the Advanced, Power Management and Teaming pages lost their key with their
  // window, the Link and Data Center pages keep theirs.
  EXPECT_THAT(m_api->Pages(List::Advanced), ElementsAre(PageView{L"", 0, false, false}));
  EXPECT_THAT(m_api->Pages(List::PowerMgmt), ElementsAre(PageView{L"", 0, false, false}));
  EXPECT_THAT(m_api->Pages(List::Teaming), ElementsAre(PageView{L"", 0, false, false}));
  EXPECT_THAT(m_api->Pages(List::Link), ElementsAre(PageView{kE118Id, 0, false, false}));
  EXPECT_THAT(m_api->Pages(List::DataCenter), ElementsAre(PageView{kE118Id, 0, false, false}));

  // Another adapter's sheet takes the closed Power Management and Teaming pages of any
  // adapter, and only the Data Center page of its own.
  std::vector<HPROPSHEETPAGE> handles = OnePageOfEach(kS412P1Id);
  EXPECT_THAT(m_api->Pages(List::PowerMgmt), ElementsAre(PageView{kS412P1Id, 0, false, false}));
  EXPECT_THAT(m_api->Pages(List::Teaming), ElementsAre(PageView{kS412P1Id, 0, false, false}));
  EXPECT_EQ(Count(List::Advanced), 2u);
  EXPECT_EQ(Count(List::Link), 2u);
  EXPECT_EQ(Count(List::DataCenter), 2u);
  for (HPROPSHEETPAGE handle : handles) DestroyPropertySheetPage(handle);

  // The first adapter's next sheet erases its Data Center page of before.
  handles = OnePageOfEach(kE118Id);
  EXPECT_THAT(m_api->Pages(List::DataCenter),
              ElementsAre(PageView{kS412P1Id, 0, false, false}, PageView{kE118Id, 0, false, false}));
  EXPECT_EQ(Count(List::Link), 3u) << "Link pages stay until the module stops";
  EXPECT_EQ(Count(List::Advanced), 3u);
  for (HPROPSHEETPAGE handle : handles) DestroyPropertySheetPage(handle);
}

// A page that a sheet holds, shown or not, is not erased, and goes by a later erase
// once the sheet has closed.
TEST_F(PageManagerTest, APageASheetStillHoldsIsErasedOnlyOnceTheSheetIsGone) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "not shown yet");
    HPROPSHEETPAGE link = m_api->Create(List::Link, kE118Id, m_e118->set(), m_e118->device());
    HPROPSHEETPAGE dataCenter = m_api->Create(List::DataCenter, kE118Id, m_e118->set(), m_e118->device());
    auto sheet = std::make_unique<Sheet>(shown ? std::vector{dataCenter, link} : std::vector{link, dataCenter});
    ASSERT_EQ(m_api->Pages(List::DataCenter)[0].window, shown);

    HPROPSHEETPAGE second = m_api->Create(List::DataCenter, kE118Id, m_e118->set(), m_e118->device());
    EXPECT_EQ(Count(List::DataCenter), 2u) << "the open sheet's page is kept";
    m_api->Refresh(kE118Id, 6, 1, false);
    EXPECT_TRUE(m_api->Pages(List::DataCenter)[0].refresh) << "and still reached";

    sheet.reset();
    HPROPSHEETPAGE third = m_api->Create(List::DataCenter, kE118Id, m_e118->set(), m_e118->device());
    std::vector<PageView> pages = m_api->Pages(List::DataCenter);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(pages[0].refresh) << "the closed sheet's page went, the second stays first";
    DestroyPropertySheetPage(second);
    DestroyPropertySheetPage(third);
    m_api->Uninit();
  }
}

TEST_F(PageManagerTest, AnAdapterIsInUseWhileItsOpenLinkPageRunsATestOrABlink) {
  struct Case {
    bool diagnostics;
    bool identify;
    bool inUse;
  };
  for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.diagnostics << c.identify);
    Sheet sheet({m_api->Create(List::Link, kE118Id, m_e118->set(), m_e118->device())});
    m_api->SetLinkWork(0, c.diagnostics, c.identify);
    m_api->Refresh(kE118Id, 0, 3, true);
    EXPECT_EQ(m_api->IsAdapterInUse(kE118Id), c.inUse);
    EXPECT_EQ(m_api->Pages(List::Link)[0], (PageView{kE118Id, 0, true, true})) << "normal again, to be re-read";
    EXPECT_FALSE(m_api->LinkPageInUse(kE118Id, 2, true)) << "state only answers nothing";
    EXPECT_EQ(m_api->Pages(List::Link)[0].state, 2u);
    sheet.Close();
    m_api->Uninit();
  }
}

TEST_F(PageManagerTest, AClosedLinkPageLeavesTheAnswerToTheBootAgentLibrary) {
  {
    Sheet sheet({m_api->Create(List::Link, kE118Id, m_e118->set(), m_e118->device())});
    m_api->SetLinkWork(0, true, true);
  }
  EXPECT_FALSE(m_api->IsAdapterInUse(kE118Id)) << "the boot-agent library is not loaded";

  // The boot-agent tab loads its library.
  m_api->AnswerDeviceTests({.bootAgent = true});
  SP_ADDPROPERTYPAGE_DATA record{};
  bool second = false;
  ASSERT_TRUE(m_api->AdapterTabs(m_e118->set(), m_e118->device(), &record, kE118Id, &second));
  Sheet tabs({record.DynamicPages, record.DynamicPages + record.NumDynamicPages});
  sim::siblings::ClearCalls();

  sim::siblings::Answer answer;
  answer.result = true;
  sim::siblings::Script("BA_IsUpdateBootAgentInUse", answer);
  EXPECT_TRUE(m_api->IsAdapterInUse(kE118Id));
  answer.result = false;
  sim::siblings::Script("BA_IsUpdateBootAgentInUse", answer);
  EXPECT_FALSE(m_api->IsAdapterInUse(kE118Id));
  m_api->Refresh(kE118Id, 3, 2, true);
  std::vector<sim::siblings::Call> refreshes = sim::siblings::CallsOf("BA_RefreshBACustomPages");
  ASSERT_EQ(refreshes.size(), 1u);
  EXPECT_THAT(refreshes[0].arguments, ElementsAre(kE118Id, L"0", L"2", L"true"));
  m_api->Refresh(kE118Id, 7, 2, true);
  EXPECT_EQ(sim::siblings::CallsOf("BA_RefreshBACustomPages").size(), 1u) << "kind 7 leaves the boot-agent page out";
}

}  // namespace
}  // namespace pagestest
