#include "settingvalues.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "../../../common/log_fixture.h"
#include "settingtypes.h"

namespace {

using qortest::InTemp;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

std::string Narrow(const std::wstring& wsText) { return std::string(wsText.begin(), wsText.end()); }

const struct OnOffCase {
  const wchar_t* pszKeyword;
  int nOff;
  int nOn;
} kOnOffTable[] = {
    {L"*RSS", 0, 1},
    {L"RssMode", 0, 65535},
    {L"EnableDca", 0, 1},
    {L"InitiatorDHCP", 0, 1},
    {L"TargetDHCP", 0, 1},
    {L"Authentication", 0, 1},
    {L"*TCPChecksumOffloadIPv4", 0, 3},
    {L"*TCPChecksumOffloadIPv6", 0, 3},
    {L"*UDPChecksumOffloadIPv4", 0, 3},
    {L"*IPChecksumOffloadIPv4", 0, 3},
    {L"LogLinkStateEvent", 16, 51},
    {L"WaitAutoNegComplete", 1, 1},
    {L"*InterruptModeration", 0, 1},
    {L"*PriorityVLANTag", 0, 1},
    {L"TcpSegmentation", 0, 1},
    {L"ChecksumTxTcp", 0, 1},
    {L"ChecksumRxTcp", 0, 1},
    {L"ChecksumRxIp", 0, 1},
    {L"ChecksumTxIp", 0, 1},
    {L"*UDPChecksumOffloadIPv6", 0, 3},
    {L"*IPsecOffloadV2", 0, 3},
    {L"BootTargets", 0, 1},
    {L"FCoEBootEnabled", 0, 1},
    {L"FCoEBootConfigured", 0, 1},
};

class OnOffValues : public qortest::LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    ASSERT_EQ(Configure(gTAVODebug, L"TAVO", 3), 0);
  }

  static bool LogHas(const std::string& sText) {
    for (const std::string& sMessage : Messages(InTemp()))
      if (sMessage.find(sText) != std::string::npos) return true;
    return false;
  }
};

TEST_F(OnOffValues, TableOfKeywords) {
  for (const OnOffCase& c : kOnOffTable) {
    const std::string sKeyword = Narrow(c.pszKeyword);
    EXPECT_EQ(CSettingValues::GetDisabledValue(c.pszKeyword), c.nOff) << sKeyword;
    EXPECT_EQ(CSettingValues::GetEnabledValue(c.pszKeyword), c.nOn) << sKeyword;

    CSettingEnum cEnum;
    cEnum.m_sName = c.pszKeyword;
    cEnum.SaveBaseline(DWORD{12345});
    cEnum.Enable(true);
    EXPECT_EQ(cEnum.m_nCurrentValue, c.nOn) << sKeyword;
    EXPECT_TRUE(cEnum.IsEnabled()) << sKeyword;
    cEnum.Enable(false);
    EXPECT_EQ(cEnum.m_nCurrentValue, c.nOff) << sKeyword;
    EXPECT_EQ(cEnum.IsEnabled(), c.nOff == c.nOn) << sKeyword;
    EXPECT_EQ(cEnum.m_nBaselineValue, 12345) << sKeyword << ": the baseline is not touched";
  }
  EXPECT_FALSE(LogHas("Error occurred")) << "every keyword of the table is known";
}

TEST_F(OnOffValues, RssModeIsOnOnlyAt65535) {
  CSettingEnum cEnum;
  cEnum.m_sName = L"RssMode";
  for (auto [nValue, bEnabled] : {std::pair{65535, true}, {1, false}, {0, false}}) {
    cEnum.m_nCurrentValue = nValue;
    EXPECT_EQ(cEnum.IsEnabled(), bEnabled) << nValue;
  }
}

// A keyword outside the table, a letter-case variant included, is taken as off 0 and
// on 1, and the log says so.
TEST_F(OnOffValues, UnknownKeywordsAreZeroAndOne) {
  for (const wchar_t* pszKeyword : {L"rssmode", L"*rss", L"*JumboPacket", L""}) {
    const std::string sKeyword = Narrow(pszKeyword);
    EXPECT_EQ(CSettingValues::GetDisabledValue(pszKeyword), -1) << sKeyword;
    EXPECT_EQ(CSettingValues::GetEnabledValue(pszKeyword), -1) << sKeyword;
    CSettingEnum cEnum;
    cEnum.m_sName = pszKeyword;
    EXPECT_EQ(cEnum.GetDisabledValue(), 0) << sKeyword;
    EXPECT_EQ(cEnum.GetEnabledValue(), 1) << sKeyword;
    cEnum.m_nCurrentValue = 1;
    EXPECT_TRUE(cEnum.IsEnabled()) << sKeyword;
    cEnum.m_nCurrentValue = 65535;
    EXPECT_FALSE(cEnum.IsEnabled()) << sKeyword;
  }
  EXPECT_TRUE(LogHas("Error occurred in CSettingValues::GetEnabledValue() - -1 returned, returning 1 as a result"));
  EXPECT_TRUE(LogHas("Error occurred in CSettingValues::GetDisabledValue() - -1 returned, returning 0 as a result"));
  EXPECT_THAT(Messages(InTemp()), Contains("EXIT:  CSettingEnum::GetEnabledValue, nReturn=1"));
  EXPECT_THAT(Messages(InTemp()), Not(Contains("EXIT:  CSettingEnum::GetEnabledValue, nReturn=-1")));
}

TEST_F(OnOffValues, DisplayTextOfAValue) {
  CSettingEnum cEnum;
  cEnum.m_vPossibleValues = {L"0", L"1", L"a", L"2", L"1"};
  cEnum.m_vDescriptionMap = {L"Disabled", L"Enabled", L"Letter"};
  struct Case {
    const wchar_t* pszValue;
    const wchar_t* pszDesc;
  } cases[] = {
      {L"0", L"Disabled"},
      {L"1", L"Enabled"},
      {L"A", L"Letter"},  // without regard to case
      {L"2", L""},        // beyond the end of the description map
      {L"3", L""},
      {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(cEnum.GetDesc(c.pszValue), c.pszDesc) << Narrow(c.pszValue);

  // A value passed over for its missing text is found again at a later position.
  cEnum.m_vPossibleValues = {L"0", L"5", L"7", L"5"};
  cEnum.m_vDescriptionMap = {L"Off", L"Five", L"Seven"};
  EXPECT_EQ(cEnum.GetDesc(L"5"), L"Five");
  cEnum.m_vPossibleValues = {L"0", L"9", L"5"};
  cEnum.m_vDescriptionMap = {L"Off", L"Nine"};
  EXPECT_EQ(cEnum.GetDesc(L"5"), L"");

  cEnum.m_nCurrentValue = 9;
  EXPECT_EQ(cEnum.GetDescForCurrentValue(), L"Nine");
  EXPECT_EQ(cEnum.GetDisplayValue(), L"Nine");
  cEnum.m_nCurrentValue = 4;
  EXPECT_EQ(cEnum.GetDescForCurrentValue(), L"");
  EXPECT_EQ(cEnum.GetDisplayValue(), L"");
}

}  // namespace
