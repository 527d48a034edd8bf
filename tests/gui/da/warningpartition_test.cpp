#include "warningpartition.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAreArray;

std::vector<WarningMessage> WithCodes(std::vector<int> vCodes) {
  std::vector<WarningMessage> vWarnings;
  for (size_t i = 0; i < vCodes.size(); ++i) {
    WarningMessage cWarning;
    cWarning.ErrorCode = vCodes[i];
    cWarning.MessageText = std::to_wstring(i).c_str();
    vWarnings.push_back(cWarning);
  }
  return vWarnings;
}

std::vector<std::wstring> Texts(const std::vector<WarningMessage>& vWarnings) {
  std::vector<std::wstring> vTexts;
  for (const WarningMessage& cWarning : vWarnings) vTexts.push_back(cWarning.MessageText);
  return vTexts;
}

TEST(WarningCodesTest, FindAndRemoveByCode) {
  const int nTeamReload = static_cast<int>(0x31000005u);
  struct Case {
    const char* pszWhat;
    std::vector<int> vCodes;
    UINT uCode;
    BOOL bFound;
    UINT uIndex;
    std::vector<std::wstring> vLeft;  // message texts (positions) that survive removal
  } cases[] = {
      {"two hits", {7, 5, 8, 5, 9}, 5, TRUE, 1, {L"0", L"2", L"4"}},
      {"no hit", {7, 8}, 5, FALSE, 0xFFFFFFFF, {L"0", L"1"}},
      {"empty list", {}, 5, FALSE, 0xFFFFFFFF, {}},
      {"first record", {5, 6}, 5, TRUE, 0, {L"1"}},
      {"code with the top bit set", {1, -1}, 0xFFFFFFFF, TRUE, 1, {L"0"}},
      {"negative int read from the provider", {nTeamReload}, 0x31000005, TRUE, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<WarningMessage> vWarnings = WithCodes(c.vCodes);
    UINT uIndex = 1234;
    EXPECT_EQ(FindWarningCode(vWarnings, c.uCode, &uIndex), c.bFound) << c.pszWhat;
    EXPECT_EQ(uIndex, c.uIndex) << c.pszWhat;
    EXPECT_EQ(RemoveWarningCode(vWarnings, c.uCode), c.bFound) << c.pszWhat;
    EXPECT_THAT(Texts(vWarnings), ElementsAreArray(c.vLeft)) << c.pszWhat;
  }
}

// A fresh warning must not forbid an apply; a fresh partition reports no numbers.
TEST(ProviderRecordsTest, Defaults) {
  WarningMessage cWarning;
  EXPECT_EQ(cWarning.ErrorCode, 0);
  EXPECT_EQ(cWarning.MessageAction, 0);
  EXPECT_EQ(cWarning.MessageType, 0);
  EXPECT_EQ(cWarning.reserved, 0);
  EXPECT_TRUE(cWarning.MessageText.empty());
  EXPECT_TRUE(cWarning.Parameters.empty());

  Partition cPartition;
  EXPECT_EQ(cPartition.PortNumber, -1);
  EXPECT_EQ(cPartition.PartitionNumber, -1);
  EXPECT_EQ(cPartition.MaxBWPercent, -1);
  EXPECT_EQ(cPartition.MinBWPercent, -1);
  EXPECT_TRUE(cPartition.DeviceGuid.empty());
  EXPECT_TRUE(cPartition.Name.empty());
}

}  // namespace
