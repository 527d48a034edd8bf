#include "qorpointerarray.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Writes its id to a shared journal when it is destroyed; no virtual destructor, as
// with several of the system's element classes.
struct Tracked {
  Tracked(int nId, std::vector<int>& vJournal) : m_nId(nId), m_vJournal(vJournal) {}
  ~Tracked() { m_vJournal.push_back(m_nId); }
  int m_nId;
  std::vector<int>& m_vJournal;
};

class CTrackedList : public CQorPointerArray<Tracked*> {};

// An element that owns a list of its own, as a performance profile owns its settings.
struct Owner {
  Owner(int nId, std::vector<int>& vJournal) : m_nId(nId), m_vJournal(vJournal) {}
  virtual ~Owner() { m_vJournal.push_back(m_nId); }
  int m_nId;
  std::vector<int>& m_vJournal;
  CTrackedList m_cInner;
};

class PointerArrayTest : public testing::Test {
 protected:
  // Elements with the given ids; 0 stands for a null slot.
  void Fill(CTrackedList& cList, std::vector<int> vIds) {
    for (int nId : vIds) cList.push_back(nId ? new Tracked(nId, m_vDeleted) : nullptr);
  }
  static std::vector<int> Ids(const CTrackedList& cList) {
    std::vector<int> vIds;
    for (const Tracked* pElement : cList) vIds.push_back(pElement ? pElement->m_nId : 0);
    return vIds;
  }
  std::vector<int> m_vDeleted;
};

TEST_F(PointerArrayTest, EmptyingDeletesEveryElementInOrderAndSkipsNullSlots) {
  for (auto pEmpty : {&CTrackedList::RemoveAll, &CTrackedList::clear}) {
    m_vDeleted.clear();
    CTrackedList cList;
    (cList.*pEmpty)();
    EXPECT_THAT(cList, IsEmpty());
    Fill(cList, {1, 0, 2, 0, 3});
    (cList.*pEmpty)();
    EXPECT_THAT(cList, IsEmpty());
    EXPECT_THAT(m_vDeleted, ElementsAre(1, 2, 3));
    // Refilled after emptying, as the queries do.
    Fill(cList, {4});
    EXPECT_THAT(Ids(cList), ElementsAre(4));
  }
  EXPECT_THAT(m_vDeleted, ElementsAre(1, 2, 3, 4));
}

TEST_F(PointerArrayTest, RangeEraseDeletesExactlyTheRange) {
  struct Case {
    const char* pszWhat;
    std::vector<int> vIds;
    size_t nFirst, nLast;
    std::vector<int> vDeleted, vLeft;
  } cases[] = {
      {"middle", {1, 2, 3, 4, 5}, 1, 3, {2, 3}, {1, 4, 5}},
      {"empty range", {1, 2, 3}, 1, 1, {}, {1, 2, 3}},
      {"whole list", {1, 2, 3}, 0, 3, {1, 2, 3}, {}},
      {"tail", {1, 2, 3}, 2, 3, {3}, {1, 2}},
      {"null slots inside", {1, 0, 2, 0, 3}, 0, 4, {1, 2}, {3}},
  };
  for (const Case& c : cases) {
    m_vDeleted.clear();
    CTrackedList cList;
    Fill(cList, c.vIds);
    auto itNext = cList.erase(cList.begin() + c.nFirst, cList.begin() + c.nLast);
    EXPECT_EQ(itNext - cList.begin(), static_cast<std::ptrdiff_t>(c.nFirst)) << c.pszWhat;
    EXPECT_EQ(m_vDeleted, c.vDeleted) << c.pszWhat;
    EXPECT_EQ(Ids(cList), c.vLeft) << c.pszWhat;
    m_vDeleted.clear();
    cList.clear();
    EXPECT_EQ(m_vDeleted.size(), c.vLeft.size() - std::count(c.vLeft.begin(), c.vLeft.end(), 0)) << c.pszWhat;
  }
}

TEST_F(PointerArrayTest, OnePositionEraseDeletesThatElementAndGivesTheNext) {
  CTrackedList cList;
  Fill(cList, {1, 0, 2, 3});
  auto itNext = cList.erase(cList.begin() + 1);
  EXPECT_THAT(m_vDeleted, IsEmpty());
  ASSERT_NE(itNext, cList.end());
  EXPECT_EQ((*itNext)->m_nId, 2);
  itNext = cList.erase(itNext);
  EXPECT_THAT(m_vDeleted, ElementsAre(2));
  EXPECT_EQ((*itNext)->m_nId, 3);
  EXPECT_THAT(Ids(cList), ElementsAre(1, 3));
  // The last element: the result is end().
  itNext = cList.erase(cList.end() - 1);
  EXPECT_EQ(itNext, cList.end());
  EXPECT_THAT(m_vDeleted, ElementsAre(2, 3));
}

TEST_F(PointerArrayTest, DestroyingAListThroughItsBaseDeletesNestedListsToo) {
  std::vector<int> vOwners;
  {
    auto pList = std::make_unique<CQorPointerArray<Owner*>>();
    for (int nOwner = 1; nOwner <= 2; ++nOwner) {
      Owner* pOwner = new Owner(nOwner, vOwners);
      for (int nInner = 1; nInner <= 2; ++nInner)
        pOwner->m_cInner.push_back(new Tracked(nOwner * 10 + nInner, m_vDeleted));
      pList->push_back(pOwner);
    }
    pList->push_back(nullptr);
  }
  EXPECT_THAT(vOwners, ElementsAre(1, 2));
  EXPECT_THAT(m_vDeleted, ElementsAre(11, 12, 21, 22));

  std::unique_ptr<CQorPointerArray<Tracked*>> pNamed = std::make_unique<CTrackedList>();
  Fill(static_cast<CTrackedList&>(*pNamed), {7, 8});
  pNamed.reset();
  EXPECT_THAT(m_vDeleted, ElementsAre(11, 12, 21, 22, 7, 8));
}

}  // namespace
