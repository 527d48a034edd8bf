// Client sets: BeginApply and Apply of the core service, and writes held in a set until
// its Apply, as the module's apply transaction drives them.
#include "provider_support.h"

namespace {

using namespace provider_test;

class ClientSets : public Machine {
 protected:
  const std::wstring jumbo = SettingPath(L"Sulan_AdapterSettingEnum", L"*JumboPacket", kE118);
  const std::wstring vmq = SettingPath(L"Sulan_AdapterSettingEnum", L"*VMQ", kS412P1);
};

TEST_F(ClientSets, BeginApplyGivesANewHandleEachTime) {
  int first = BeginApply();
  int second = BeginApply();
  EXPECT_NE(first, 0);
  EXPECT_NE(second, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(sim::provider::OpenClientSets(), 2u);
  EXPECT_EQ(Apply(first), 0);
  EXPECT_EQ(Apply(second), 0);
  EXPECT_EQ(sim::provider::OpenClientSets(), 0u) << "Apply closes the set";
}

TEST_F(ClientSets, AWriteInsideASetWaitsForItsApply) {
  int handle = BeginApply();
  SetContext(L"ClientSetId", CComVariant(handle));
  ASSERT_EQ(Write(jumbo, L"CurrentValue", CComVariant(9014)), S_OK);
  EXPECT_EQ(Stored(jumbo, L"CurrentValue"), L"1514") << "held until Apply";
  EXPECT_EQ(Text(Get(jumbo), L"CurrentValue"), L"1514") << "a read inside the set sees the stored value";

  EXPECT_EQ(Apply(handle), 0) << "a frame size takes effect without a restart";
  EXPECT_EQ(Stored(jumbo, L"CurrentValue"), L"9014");
  SetContext(L"ClientSetId", CComVariant(0));
  EXPECT_EQ(Text(Get(jumbo), L"CurrentValue"), L"9014");
}

TEST_F(ClientSets, AWriteOutsideASetAppliesAtOnce) {
  ASSERT_EQ(Write(jumbo, L"CurrentValue", CComVariant(4088)), S_OK);
  EXPECT_EQ(Stored(jumbo, L"CurrentValue"), L"4088");
  EXPECT_EQ(sim::provider::OpenClientSets(), 0u);
}

TEST_F(ClientSets, FollowupActionAsksForARestartOnlyForAChangedSettingThatNeedsOne) {
  struct Case {
    const char* name;
    int value;
    long long followup;
  } cases[] = {
      {"*VMQ switched on needs a restart", 1, sim::provider::kFollowupRestart},
      {"*VMQ written with its current value changes nothing", 0, 0},
  };
  for (const Case& c : cases) {
    int handle = BeginApply();
    SetContext(L"ClientSetId", CComVariant(handle));
    ASSERT_EQ(Write(vmq, L"CurrentValue", CComVariant(c.value)), S_OK) << c.name;
    EXPECT_EQ(Apply(handle), c.followup) << c.name;
    EXPECT_EQ(Stored(vmq, L"CurrentValue"), std::to_wstring(c.value)) << c.name;
    SetContext(L"ClientSetId", CComVariant(0));
    ASSERT_EQ(Write(vmq, L"CurrentValue", CComVariant(0)), S_OK);
  }

  sim::provider::SetNeedsRestart(L"*JumboPacket");
  int handle = BeginApply();
  SetContext(L"ClientSetId", CComVariant(handle));
  ASSERT_EQ(Write(jumbo, L"CurrentValue", CComVariant(9014)), S_OK);
  EXPECT_EQ(Apply(handle), sim::provider::kFollowupRestart) << "a test can mark a setting";
}

TEST_F(ClientSets, SetsOfTwoConnectionsAreIndependent) {
  int mine = BeginApply();
  int theirs = BeginApply();
  const std::wstring itr = SettingPath(L"Sulan_AdapterSettingSlider", L"ITR", kS412P1);
  SetContext(L"ClientSetId", CComVariant(mine));
  ASSERT_EQ(Write(jumbo, L"CurrentValue", CComVariant(9014)), S_OK);
  SetContext(L"ClientSetId", CComVariant(theirs));
  ASSERT_EQ(Write(itr, L"CurrentValue", CComVariant(200)), S_OK);

  EXPECT_EQ(Apply(theirs), 0);
  EXPECT_EQ(Stored(itr, L"CurrentValue"), L"200");
  EXPECT_EQ(Stored(jumbo, L"CurrentValue"), L"1514") << "the other set is still open";
  EXPECT_EQ(Apply(mine), 0);
  EXPECT_EQ(Stored(jumbo, L"CurrentValue"), L"9014");
}

TEST_F(ClientSets, TheLastWriteOfASettingInASetWins) {
  int handle = BeginApply();
  SetContext(L"ClientSetId", CComVariant(handle));
  ASSERT_EQ(Write(jumbo, L"CurrentValue", CComVariant(9014)), S_OK);
  ASSERT_EQ(Write(jumbo, L"CurrentValue", CComVariant(4088)), S_OK);
  Apply(handle);
  EXPECT_EQ(Stored(jumbo, L"CurrentValue"), L"4088");
}

TEST_F(ClientSets, HandlesThatNameNoOpenSet) {
  int handle = BeginApply();
  EXPECT_EQ(Apply(handle), 0);
  EXPECT_EQ(Apply(handle), 0) << "a second Apply of the same set applies nothing";
  EXPECT_EQ(Apply(0), 0) << "Apply outside a transaction";

  SetContext(L"ClientSetId", CComVariant(handle));
  EXPECT_EQ(Write(jumbo, L"CurrentValue", CComVariant(9014)), WBEM_E_INVALID_CONTEXT)
      << "a write for a set that was applied is refused, not lost";
  EXPECT_EQ(Stored(jumbo, L"CurrentValue"), L"1514");
}

TEST_F(ClientSets, TheJournalShowsTheClientSetOfEveryCall) {
  int handle = BeginApply();
  SetContext(L"ClientSetId", CComVariant(handle));
  ASSERT_EQ(Write(jumbo, L"CurrentValue", CComVariant(9014)), S_OK);
  auto puts = sim::wbem::Calls(L"PutInstance");
  ASSERT_EQ(puts.size(), 1u);
  ASSERT_TRUE(puts[0].Context(L"ClientSetId"));
  EXPECT_EQ(puts[0].Context(L"ClientSetId")->Number(), handle);
  ASSERT_TRUE(puts[0].In(L"CurrentValue"));
  EXPECT_EQ(puts[0].In(L"CurrentValue")->Text(), L"9014");
}

}  // namespace
