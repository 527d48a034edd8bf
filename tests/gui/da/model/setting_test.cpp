#include "setting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settingtypes.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

std::string Narrow(const std::wstring& wsText) { return std::string(wsText.begin(), wsText.end()); }

struct Kind {
  const char* pszName;
  std::function<CSetting*()> fnMake;
};

const Kind kKinds[] = {
    {"enum", [] { return new CSettingEnum; }},
    {"string", [] { return new CSettingString; }},
    {"int", [] { return new CSettingInt; }},
    {"multi-selection", [] { return new CSettingMultiSelection; }},
    {"slider", [] { return new CSettingSlider; }},
    {"multi-string", [] { return new CSettingMultiString; }},
};

TEST(SettingKinds, TypeCodesFollowTheProvidersOrder) {
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    std::unique_ptr<CSetting> pSetting(kKinds[i].fnMake());
    EXPECT_EQ(pSetting->GetType(), static_cast<SettingType>(i)) << kKinds[i].pszName;
  }
}

// The life of a value in every kind: loaded and saved, changed by a page, copied,
// reverted.
TEST(SettingKinds, BaselineModifiedCopyAndRevert) {
  struct Case {
    Kind kind;
    std::wstring wsLoaded;     // the value the loader saves
    std::wstring wsChanged;    // the value a page sets
    std::wstring wsLoadedText; // CurrentValueToSTRING of each
    std::wstring wsChangedText;
    bool bNewIsModified;
  } cases[] = {
      {kKinds[0], L"3", L"65535", L"3", L"65535", true},
      {kKinds[1], L"Team A", L"team a", L"Team A", L"team a", true},
      {kKinds[2], L"-20", L"9014 bytes", L"-20", L"9014", true},
      {kKinds[3], L"6", L"7", L"6", L"7", true},
      {kKinds[4], L"100", L"  40", L"100", L"40", true},
      {kKinds[5], L"a,b", L"a,b,", L"a,b", L"a,b,", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind.pszName);
    std::unique_ptr<CSetting> pSetting(c.kind.fnMake());
    EXPECT_EQ(pSetting->IsModified(), c.bNewIsModified);

    pSetting->SetCurrentVal(c.wsLoaded);
    std::unique_ptr<CSetting> pUnsaved(pSetting->Copy());
    EXPECT_TRUE(pUnsaved->IsModified()) << "a copy without a baseline";
    EXPECT_FALSE(pUnsaved->m_bBaselineSaved);

    pSetting->SaveBaseline();
    EXPECT_TRUE(pSetting->m_bBaselineSaved);
    EXPECT_FALSE(pSetting->IsModified());
    std::unique_ptr<CSetting> pCopy(pSetting->Copy());

    pSetting->SetCurrentVal(c.wsChanged);
    EXPECT_TRUE(pSetting->IsModified());
    EXPECT_EQ(pSetting->CurrentValueToSTRING(), c.wsChangedText);
    EXPECT_EQ(pSetting->GetCurrentValueString(), c.wsChangedText);
    EXPECT_TRUE(pSetting->m_bBaselineSaved);

    EXPECT_EQ(pCopy->GetType(), pSetting->GetType());
    EXPECT_TRUE(pCopy->m_bBaselineSaved);
    EXPECT_FALSE(pCopy->IsModified()) << "a copy of a saved setting keeps the baseline";
    EXPECT_EQ(pCopy->CurrentValueToSTRING(), c.wsLoadedText) << "the copy is not the original";

    pSetting->Revert();
    EXPECT_EQ(pSetting->CurrentValueToSTRING(), c.wsLoadedText);
    EXPECT_FALSE(pSetting->IsModified());
  }
}

// A setting that was never saved has nothing to go back to: the page's value stays,
// a list's entries included.
TEST(SettingKinds, RevertWithoutBaselineChangesNothing) {
  for (const Kind& kind : kKinds) {
    std::unique_ptr<CSetting> pSetting(kind.fnMake());
    pSetting->SetCurrentVal(std::wstring(L"5"));
    pSetting->Revert();
    EXPECT_EQ(pSetting->CurrentValueToSTRING(), L"5") << kind.pszName;
    EXPECT_FALSE(pSetting->m_bBaselineSaved) << kind.pszName;
  }
}

TEST(SettingKinds, CopyCarriesEveryMember) {
  auto fnFillBase = [](CSetting& cSetting) {
    cSetting.m_sName = L"*JumboPacket";
    cSetting.m_sMiniHelp = L"help";
    cSetting.m_sDescription = L"Jumbo Packet";
    cSetting.m_sPath = L"Sulan_AdapterSettingEnum.Caption=\"*JumboPacket\"";
    cSetting.m_sExposeLevel = L"2";
    cSetting.m_bIsWritable = true;
    cSetting.m_bIsGrouped = true;
    cSetting.m_nGroupId = 7;
    cSetting.m_nDetailId = 0x1234567890ULL;
  };
  auto fnExpectBase = [](const CSetting& cCopy, const char* pszKind) {
    EXPECT_EQ(cCopy.m_sName, L"*JumboPacket") << pszKind;
    EXPECT_EQ(cCopy.m_sMiniHelp, L"help") << pszKind;
    EXPECT_EQ(cCopy.m_sDescription, L"Jumbo Packet") << pszKind;
    EXPECT_EQ(cCopy.m_sPath, L"Sulan_AdapterSettingEnum.Caption=\"*JumboPacket\"") << pszKind;
    EXPECT_EQ(cCopy.GetExposeLevel(), 2) << pszKind;
    EXPECT_TRUE(cCopy.m_bIsWritable && cCopy.m_bIsGrouped) << pszKind;
    EXPECT_EQ(cCopy.m_nGroupId, 7) << pszKind;
    EXPECT_EQ(cCopy.m_nDetailId, 0x1234567890ULL) << pszKind;
  };

  CSettingEnum cEnum;
  fnFillBase(cEnum);
  cEnum.m_nCurrentValue = 4;
  cEnum.m_nDefaultValue = 1;
  cEnum.m_vPossibleValues = {L"1", L"4"};
  cEnum.m_vDescriptionMap = {L"Off", L"On"};
  std::unique_ptr<CSettingEnum> pEnum(SettingCast<CSettingEnum>(cEnum.Copy()));
  ASSERT_TRUE(pEnum);
  fnExpectBase(*pEnum, "enum");
  EXPECT_EQ(pEnum->m_nDefaultValue, 1);
  EXPECT_THAT(pEnum->m_vPossibleValues, ElementsAre(L"1", L"4"));
  EXPECT_EQ(pEnum->GetDisplayValue(), L"On");

  CSettingInt cInt;
  fnFillBase(cInt);
  cInt.m_nBase = 10;
  cInt.m_nCurrentValue = cInt.m_nDefaultValue = 1514;
  cInt.m_nMax = 9014;
  cInt.m_nMin = -1;
  cInt.m_nStep = 500;
  cInt.m_nScale = 2;
  std::unique_ptr<CSettingInt> pInt(SettingCast<CSettingInt>(cInt.Copy()));
  ASSERT_TRUE(pInt);
  fnExpectBase(*pInt, "int");
  EXPECT_EQ(std::vector<int>({pInt->m_nBase, pInt->m_nCurrentValue, pInt->m_nDefaultValue, pInt->m_nMax, pInt->m_nMin,
                              pInt->m_nStep, pInt->m_nScale}),
            std::vector<int>({10, 1514, 1514, 9014, -1, 500, 2}));

  CSettingSlider cSlider;
  fnFillBase(cSlider);
  cSlider.m_nCurrentVal = 3;
  cSlider.m_sFirstLabel = L"Low";
  cSlider.m_sLastLabel = L"High";
  cSlider.m_vPossibleValues = {1, 3, 5};
  std::unique_ptr<CSettingSlider> pSlider(SettingCast<CSettingSlider>(cSlider.Copy()));
  ASSERT_TRUE(pSlider);
  fnExpectBase(*pSlider, "slider");
  EXPECT_EQ(pSlider->m_sFirstLabel + L"|" + pSlider->m_sLastLabel, L"Low|High");
  EXPECT_THAT(pSlider->m_vPossibleValues, ElementsAre(1, 3, 5));

  CSettingMultiString cMulti;
  fnFillBase(cMulti);
  cMulti.m_vCurrentValues = {L"x", L"y"};
  cMulti.m_sDefaultValue = L"x";
  cMulti.m_sMaxLength = L"32";
  std::unique_ptr<CSettingMultiString> pMulti(SettingCast<CSettingMultiString>(cMulti.Copy()));
  ASSERT_TRUE(pMulti);
  fnExpectBase(*pMulti, "multi-string");
  EXPECT_EQ(pMulti->m_sDefaultValue + L"|" + pMulti->m_sMaxLength, L"x|32");
  EXPECT_THAT(pMulti->m_vCurrentValues, ElementsAre(L"x", L"y"));
}

// Text to number takes the leading decimal number; number to text is signed.
TEST(SettingKinds, NumbersFromAndToText) {
  struct Case {
    std::wstring wsText;
    std::wstring wsShown;
  } cases[] = {
      {L"42", L"42"}, {L"12abc", L"12"}, {L"abc", L"0"}, {L"", L"0"}, {L"  -7", L"-7"}, {L"+8", L"8"},
  };
  for (int nKind : {0, 2, 3, 4}) {
    for (const Case& c : cases) {
      std::unique_ptr<CSetting> pSetting(kKinds[nKind].fnMake());
      pSetting->SetCurrentVal(c.wsText);
      EXPECT_EQ(pSetting->CurrentValueToSTRING(), c.wsShown) << kKinds[nKind].pszName << " '" << Narrow(c.wsText) << "'";
      DWORD dwValue = 99;
      EXPECT_TRUE(pSetting->GetCurrentVal(&dwValue));
      EXPECT_EQ(static_cast<int>(dwValue), std::stoi(c.wsShown));
    }
  }

  // A stored number at or above 2^31 reads as its negative counterpart.
  CSettingEnum cEnum;
  cEnum.SetCurrentVal(DWORD{0xFFFFFFFF});
  EXPECT_EQ(cEnum.CurrentValueToSTRING(), L"-1");
  CSettingInt cInt;
  cInt.SetCurrentVal(DWORD{0x80000000});
  EXPECT_EQ(cInt.CurrentValueToSTRING(), L"-2147483648");
  CSettingSlider cSlider;
  cSlider.SetCurrentVal(DWORD{300});
  EXPECT_EQ(cSlider.m_nCurrentVal, 300);
  CSettingMultiSelection cMultiSelection;
  cMultiSelection.SetCurrentVal(DWORD{5});
  EXPECT_EQ(cMultiSelection.m_nCurrentValue, 5);
}

TEST(SettingKinds, TheNumberSettersLeaveTheBaseline) {
  CSettingEnum cEnum;
  cEnum.SaveBaseline(DWORD{2});
  cEnum.SetCurrentVal(DWORD{2});
  EXPECT_FALSE(cEnum.IsModified());
  cEnum.SetCurrentVal(DWORD{3});
  EXPECT_EQ(cEnum.m_nBaselineValue, 2);
  EXPECT_TRUE(cEnum.IsModified());

  CSettingSlider cSlider;
  cSlider.SaveBaseline(DWORD{10});
  cSlider.SetCurrentVal(DWORD{20});
  EXPECT_EQ(cSlider.m_nBaselineValue, 10);
  cSlider.Revert();
  EXPECT_EQ(cSlider.m_nCurrentVal, 10);

  CSettingString cString;
  cString.SaveBaseline(std::wstring(L"abc"));
  cString.SetCurrentVal(std::wstring(L"abc"));
  EXPECT_FALSE(cString.IsModified());

  CSettingMultiString cMulti;
  cMulti.SaveBaseline(std::vector<std::wstring>{L"a"});
  cMulti.SetCurrentVal(std::wstring(L"a"));
  EXPECT_FALSE(cMulti.IsModified());
  cMulti.SetCurrentVal(std::wstring(L"A"));
  EXPECT_TRUE(cMulti.IsModified()) << "texts are compared with letter case";
}

// The only way a value passes between settings is within one kind.
TEST(SettingKinds, SetFromAnotherSettingOnlyWithinItsKind) {
  for (const Kind& target : kKinds) {
    for (const Kind& source : kKinds) {
      std::unique_ptr<CSetting> pTarget(target.fnMake());
      std::unique_ptr<CSetting> pSource(source.fnMake());
      pTarget->SetCurrentVal(std::wstring(L"1"));
      pSource->SetCurrentVal(std::wstring(L"7"));
      pTarget->SetCurrentVal(pSource.get());
      EXPECT_EQ(pTarget->CurrentValueToSTRING(), &target == &source ? L"7" : L"1")
          << source.pszName << " into " << target.pszName;
      EXPECT_FALSE(pTarget->m_bBaselineSaved);
    }
    std::unique_ptr<CSetting> pTarget(target.fnMake());
    pTarget->SetCurrentVal(std::wstring(L"1"));
    pTarget->SetCurrentVal(static_cast<CSetting*>(nullptr));
    EXPECT_EQ(pTarget->CurrentValueToSTRING(), L"1") << "null into " << target.pszName;
  }
}

TEST(SettingKinds, CastChecksTheKind) {
  CSettingSlider cSlider;
  CSetting* pSetting = &cSlider;
  EXPECT_EQ(SettingCast<CSettingSlider>(pSetting), &cSlider);
  EXPECT_EQ(SettingCast<CSettingEnum>(pSetting), nullptr) << "a slider is no enumeration";
  EXPECT_EQ(SettingCast<CSettingInt>(pSetting), nullptr);
  EXPECT_EQ(SettingCast<CSettingEnum>(static_cast<CSetting*>(nullptr)), nullptr);
  CSettingMultiSelection cMulti;
  EXPECT_EQ(SettingCast<CSettingEnum>(static_cast<const CSetting*>(&cMulti)), nullptr);
}

// Which value forms each kind answers, and what it shows.
TEST(SettingKinds, ValueFormsAndDisplayText) {
  CSettingEnum cEnum;
  cEnum.m_nCurrentValue = 2;
  cEnum.m_vPossibleValues = {L"1", L"2"};
  cEnum.m_vDescriptionMap = {L"Disabled", L"Enabled"};
  CSettingMultiSelection cMultiSelection;
  cMultiSelection.m_nCurrentValue = 2;
  cMultiSelection.m_vPossibleValues = cEnum.m_vPossibleValues;
  cMultiSelection.m_vDescriptionMap = cEnum.m_vDescriptionMap;
  CSettingInt cInt;
  cInt.m_nCurrentValue = -3;
  CSettingSlider cSlider;
  cSlider.m_nCurrentVal = 4;
  CSettingString cString;
  cString.m_sCurrentValue = L"host";
  CSettingMultiString cMulti;
  cMulti.m_vCurrentValues = {L"a", L"", L"c"};

  struct Case {
    const char* pszKind;
    CSetting* pSetting;
    bool bNumber, bText, bList;
    DWORD dwNumber;  // 77: left as it was
    std::wstring wsDisplay;
  } cases[] = {
      {"enum", &cEnum, true, false, false, 2, L"Enabled"},
      {"multi-selection", &cMultiSelection, true, false, false, 2, L"2"},
      {"int", &cInt, true, false, false, 0xFFFFFFFD, L"-3"},
      {"slider", &cSlider, true, false, false, 4, L"4"},
      {"string", &cString, false, true, false, 77, L"host"},
      {"multi-string", &cMulti, false, false, true, 77, L"a,,c"},
  };
  for (const Case& c : cases) {
    DWORD dwValue = 77;
    std::wstring wsText = L"untouched";
    std::vector<std::wstring> vList = {L"kept"};
    EXPECT_EQ(c.pSetting->GetCurrentVal(&dwValue), c.bNumber) << c.pszKind;
    EXPECT_EQ(c.pSetting->GetCurrentVal(wsText), c.bText) << c.pszKind;
    EXPECT_EQ(c.pSetting->GetCurrentVal(vList), c.bList) << c.pszKind;
    EXPECT_EQ(dwValue, c.dwNumber) << c.pszKind;
    EXPECT_EQ(wsText, c.bText ? L"host" : L"untouched") << c.pszKind;
    EXPECT_EQ(vList.front(), L"kept") << c.pszKind << ": the list form appends";
    EXPECT_EQ(vList.size(), c.bList ? 4u : 1u) << c.pszKind;
    EXPECT_EQ(c.pSetting->GetDisplayValue(), c.wsDisplay) << c.pszKind;
  }
  EXPECT_FALSE(cInt.GetCurrentVal(static_cast<DWORD*>(nullptr)));
}

TEST(SettingKinds, ClearResetsTheValueButNotTheBaseline) {
  CSettingEnum cEnum;
  cEnum.m_nCurrentValue = cEnum.m_nDefaultValue = 5;
  cEnum.m_vPossibleValues = {L"5"};
  cEnum.m_vDescriptionMap = {L"Five"};
  cEnum.SaveBaseline();
  EXPECT_TRUE(cEnum.Clear());
  EXPECT_EQ(cEnum.m_nCurrentValue + cEnum.m_nDefaultValue, 0);
  EXPECT_THAT(cEnum.m_vPossibleValues, IsEmpty());
  EXPECT_THAT(cEnum.m_vDescriptionMap, IsEmpty());
  EXPECT_TRUE(cEnum.m_bBaselineSaved);
  EXPECT_EQ(cEnum.m_nBaselineValue, 5);

  CSettingInt cInt;
  cInt.m_nCurrentValue = cInt.m_nDefaultValue = cInt.m_nMax = 9;
  EXPECT_FALSE(cInt.Clear());
  EXPECT_EQ(cInt.m_nCurrentValue + cInt.m_nDefaultValue + cInt.m_nMax, 27) << "an integer setting keeps its numbers";

  CSettingSlider cSlider;
  cSlider.m_nCurrentVal = cSlider.m_nDefaultValue = 2;
  cSlider.m_sFirstLabel = cSlider.m_sLastLabel = L"label";
  cSlider.m_vPossibleValues = {2};
  EXPECT_TRUE(cSlider.Clear());
  EXPECT_EQ(cSlider.m_nCurrentVal + cSlider.m_nDefaultValue, 0);
  EXPECT_EQ(cSlider.m_sFirstLabel + cSlider.m_sLastLabel, L"");
  EXPECT_THAT(cSlider.m_vPossibleValues, IsEmpty());

  CSettingString cString;
  cString.m_sCurrentValue = cString.m_sDefaultValue = cString.m_sMaxLength = L"x";
  cString.SaveBaseline();
  EXPECT_TRUE(cString.Clear());
  EXPECT_EQ(cString.m_sCurrentValue + cString.m_sDefaultValue + cString.m_sMaxLength, L"");
  EXPECT_EQ(cString.m_sBaselineValue, L"x");

  CSettingMultiString cMulti;
  cMulti.m_vCurrentValues = {L"x"};
  cMulti.m_sDefaultValue = cMulti.m_sMaxLength = L"x";
  EXPECT_TRUE(cMulti.Clear());
  EXPECT_EQ(cMulti.m_sDefaultValue + cMulti.m_sMaxLength, L"");
  EXPECT_THAT(cMulti.m_vCurrentValues, IsEmpty());
}

TEST(SettingMultiString, SplitAtEveryComma) {
  struct Case {
    std::wstring wsText;
    std::vector<std::wstring> vEntries;
  } cases[] = {
      {L"one,two", {L"one", L"two"}},
      {L"one,", {L"one", L""}},
      {L",two", {L"", L"two"}},
      {L",", {L"", L""}},
      {L"", {}},
      {L"one", {L"one"}},
      {L" a , b ", {L" a ", L" b "}},
      {L"a,,b", {L"a", L"", L"b"}},
  };
  for (const Case& c : cases) {
    CSettingMultiString cMulti;
    cMulti.m_vCurrentValues = {L"old"};
    cMulti.SetCurrentVal(c.wsText);
    EXPECT_THAT(cMulti.m_vCurrentValues, ElementsAreArray(c.vEntries)) << "'" << Narrow(c.wsText) << "'";
    if (!c.vEntries.empty()) {
      EXPECT_EQ(cMulti.CurrentValueToSTRING(), c.wsText) << "joined back";
    }
  }
}

TEST(SettingMultiString, JoinAndRoundTrip) {
  CSettingMultiString cMulti;
  cMulti.m_vCurrentValues = {L"10", L"20", L"30"};
  EXPECT_EQ(cMulti.CurrentValueToSTRING(), L"10,20,30");
  cMulti.m_vCurrentValues.clear();
  EXPECT_EQ(cMulti.CurrentValueToSTRING(), L"");

  // One empty entry reads as the empty text, which comes back as no entry at all.
  cMulti.m_vCurrentValues = {L""};
  std::wstring wsText = cMulti.CurrentValueToSTRING();
  EXPECT_EQ(wsText, L"");
  cMulti.SetCurrentVal(wsText);
  EXPECT_THAT(cMulti.m_vCurrentValues, IsEmpty());
}

TEST(SettingMultiString, ModifiedComparesCountThenEachText) {
  struct Case {
    std::vector<std::wstring> vBaseline, vCurrent;
    bool bModified;
  } cases[] = {
      {{}, {}, false},
      {{L"a"}, {L"a"}, false},
      {{L"a"}, {L"a", L"b"}, true},
      {{L"a", L"b"}, {L"b", L"a"}, true},
      {{L"a"}, {L"A"}, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    CSettingMultiString cMulti;
    cMulti.SaveBaseline(cases[i].vBaseline);
    cMulti.m_vCurrentValues = cases[i].vCurrent;
    EXPECT_EQ(cMulti.IsModified(), cases[i].bModified) << "case " << i;
  }
}

TEST(SettingExposeLevel, LeadingDecimalNumber) {
  struct Case {
    std::wstring wsLevel;
    int nLevel;
  } cases[] = {{L"", 0}, {L"3", 3}, {L"2x", 2}, {L"x2", 0}, {L"-1", -1}};
  for (const Case& c : cases) {
    CSettingString cString;
    cString.m_sExposeLevel = c.wsLevel;
    EXPECT_EQ(cString.GetExposeLevel(), c.nLevel) << "'" << Narrow(c.wsLevel) << "'";
  }
}

// A list of settings as a page holds them.
class SettingsList : public testing::Test {
 protected:
  CSetting* Add(CSetting* pSetting, const wchar_t* pszName, const wchar_t* pszDescription) {
    pSetting->m_sName = pszName;
    pSetting->m_sDescription = pszDescription;
    m_vSettings.push_back(pSetting);
    return pSetting;
  }

  CSettings m_vSettings;
};

TEST_F(SettingsList, FindsByNameOrDisplayNameWithoutRegardToCase) {
  EXPECT_EQ(m_vSettings.GetSettingByName(L"*RSS"), nullptr) << "an empty list";
  m_vSettings.push_back(nullptr);
  CSetting* pRss = Add(new CSettingEnum, L"*RSS", L"Receive Side Scaling");
  CSetting* pJumbo = Add(new CSettingInt, L"*JumboPacket", L"Jumbo Packet");
  Add(new CSettingEnum, L"*rss", L"Second RSS");

  struct Case {
    const wchar_t* pszKey;
    CSetting* pByName;
    CSetting* pByDisplayName;
  } cases[] = {
      {L"*RSS", pRss, nullptr},
      {L"*Rss", pRss, nullptr},
      {L"JUMBO PACKET", nullptr, pJumbo},
      {L"receive side scaling", nullptr, pRss},
      {L"*JumboPacke", nullptr, nullptr},
      {L"", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m_vSettings.GetSettingByName(c.pszKey), c.pByName) << Narrow(c.pszKey);
    EXPECT_EQ(m_vSettings.GetSettingByDisplayName(c.pszKey), c.pByDisplayName) << Narrow(c.pszKey);
  }
  // A page asking for the enumeration gets none when the name stands for another kind.
  EXPECT_EQ(SettingCast<CSettingEnum>(m_vSettings.GetSettingByName(L"*JumboPacket")), nullptr);
  EXPECT_EQ(SettingCast<CSettingEnum>(m_vSettings.GetSettingByName(L"*RSS")), pRss);
}

TEST_F(SettingsList, CloneCopiesEachSettingInOrder) {
  CSetting* pFirst = Add(new CSettingString, L"NetworkAddress", L"Locally Administered Address");
  pFirst->SetCurrentVal(std::wstring(L"0011AABBCCDD"));
  pFirst->SaveBaseline();
  Add(new CSettingSlider, L"ITR", L"Interrupt Rate");
  m_vSettings.push_back(nullptr);

  std::unique_ptr<CSettings> pCopy(CloneSettings(&m_vSettings));
  ASSERT_EQ(pCopy->size(), 3u);
  EXPECT_NE((*pCopy)[0], pFirst);
  EXPECT_EQ((*pCopy)[0]->GetType(), SETTING_TYPE_STRING);
  EXPECT_EQ((*pCopy)[0]->CurrentValueToSTRING(), L"0011AABBCCDD");
  EXPECT_FALSE((*pCopy)[0]->IsModified());
  EXPECT_EQ((*pCopy)[1]->GetType(), SETTING_TYPE_SLIDER);
  EXPECT_EQ((*pCopy)[2], nullptr);
  EXPECT_EQ(CloneSettings(nullptr), nullptr);
}

}  // namespace
