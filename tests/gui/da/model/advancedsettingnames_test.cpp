#include "advancedsettingnames.h"

#include <gtest/gtest.h>
#include <sim/system.h>

#include <memory>
#include <string>
#include <vector>

#include "settingtypes.h"

namespace {

std::string Narrow(const std::wstring& wsText) { return std::string(wsText.begin(), wsText.end()); }

CSettings* MakeList(const std::vector<const wchar_t*>& vNames) {
  CSettings* pList = new CSettings;
  for (const wchar_t* pszName : vNames) {
    CSetting* pSetting = new CSettingEnum;
    pSetting->m_sName = pszName;
    pList->push_back(pSetting);
  }
  return pList;
}

TEST(AdvancedSettingNames, StandardKeywordsWhenAnyNameHasAStar) {
  struct Case {
    std::vector<const wchar_t*> vNames;
    bool bStandard;
  } cases[] = {
      {{}, false},
      {{L"SpeedDuplex", L"RssMode"}, false},
      {{L"SpeedDuplex", L"RssMode", L"*JumboPacket"}, true},
      {{L"Flow*Control"}, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::unique_ptr<CSettings> pList(MakeList(cases[i].vNames));
    EXPECT_EQ(CAdvancedSettingNames(*pList).m_bStandardKeywords, cases[i].bStandard) << "case " << i;
  }
}

TEST(AdvancedSettingNames, KeywordsInBothNamings) {
  struct Case {
    UINT nIndex;
    const wchar_t* pszStandard;
    const wchar_t* pszLegacy;
  } cases[] = {
      {0, L"*SpeedDuplex", L"SpeedDuplex"},
      {1, L"*FlowControl", L"FlowControl"},
      {2, L"*JumboPacket", L"MaxFrameSize"},
      {3, L"*RSS", L"RssMode"},
      {4, L"*TransmitBuffers", L"NumTxDescriptors"},
      {5, L"*ReceiveBuffers", L"NumRxDescriptors"},
      {6, L"*LsoV1IPv4", L"TcpSegmentation"},
      {7, L"*LsoV2IPv4", L"SettingNameUnknown"},
      {8, L"*LsoV2IPv6", L"SettingNameUnknown"},
      {9, L"*IPsecOffloadV2", L"IPSecEnabled"},
      {10, L"None", L"None"},
      {0xFFFFFFFF, L"None", L"None"},
  };
  CSettings vEmpty;
  CAdvancedSettingNames cNames(vEmpty);
  for (const Case& c : cases) {
    cNames.m_bStandardKeywords = true;
    EXPECT_EQ(cNames.GetSettingKeyword(c.nIndex), c.pszStandard) << "standard, index " << c.nIndex;
    cNames.m_bStandardKeywords = false;
    EXPECT_EQ(cNames.GetSettingKeyword(c.nIndex), c.pszLegacy) << "legacy, index " << c.nIndex;
  }
}

// The standardized keyword of the first large-send offload exists from Vista on.
TEST(AdvancedSettingNames, LargeSendKeywordDependsOnTheWindowsVersion) {
  struct Case {
    DWORD dwMajor, dwMinor;
    const wchar_t* pszKeyword;
  } cases[] = {{5, 1, L"TcpSegmentation"}, {5, 2, L"TcpSegmentation"}, {6, 0, L"*LsoV1IPv4"}, {10, 0, L"*LsoV1IPv4"}};
  CSettings vEmpty;
  CAdvancedSettingNames cNames(vEmpty);
  cNames.m_bStandardKeywords = true;
  for (const Case& c : cases) {
    sim::system::SetVersion(c.dwMajor, c.dwMinor, 2600);
    EXPECT_EQ(cNames.GetSettingKeyword(6), c.pszKeyword) << c.dwMajor << "." << c.dwMinor;
  }
}

TEST(AdvancedSettingNames, FindsASettingInEitherNaming) {
  std::unique_ptr<CSettings> pList(MakeList({L"SpeedDuplex", L"RssMode", L"*JumboPacket"}));
  CAdvancedSettingNames cNames(*pList);
  EXPECT_EQ(pList->GetSettingByName(cNames.GetSettingKeyword(3)), nullptr) << "*RSS is not in this list";
  EXPECT_EQ(pList->GetSettingByName(cNames.GetSettingKeyword(2)), (*pList)[2]);
  EXPECT_EQ(pList->GetSettingByName(cNames.GetSettingKeyword(7)), nullptr);
}

TEST(AdvancedSettingNames, IsSettingKeywordTakesEitherNamingExactly) {
  struct Case {
    UINT nIndex;
    const wchar_t* pszName;
    bool bMatch;
  } cases[] = {
      {3, L"*RSS", true},          {3, L"RssMode", true},       {3, L"rssmode", false},
      {6, L"TcpSegmentation", true}, {6, L"*LsoV1IPv4", true}, {7, L"*LsoV2IPv4", true},
      {7, L"SettingNameUnknown", false}, {8, L"", false},      {9, L"IPSecEnabled", true},
      {2, L"*RSS", false},         {10, L"None", false},
  };
  CSettings vEmpty;
  CAdvancedSettingNames cNames(vEmpty);
  for (bool bStandard : {false, true}) {
    cNames.m_bStandardKeywords = bStandard;
    for (const Case& c : cases)
      EXPECT_EQ(cNames.IsSettingKeyword(c.nIndex, c.pszName), c.bMatch)
          << c.nIndex << " '" << Narrow(c.pszName) << "', standard " << bStandard;
  }
}

}  // namespace
