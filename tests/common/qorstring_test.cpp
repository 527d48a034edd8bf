#include "qorstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<CQorString>;

std::wstring Show(const Texts& vTexts) {
  std::wstring wsShown;
  for (const CQorString& wsText : vTexts) wsShown += L"[" + static_cast<const std::wstring&>(wsText) + L"]";
  return wsShown;
}

TEST(QorStringTest, NumbersBecomeDecimalTextOverTheWholeRange) {
  struct Case {
    int nValue;
    const wchar_t* pszText;
  } cases[] = {{0, L"0"},
               {-1, L"-1"},
               {999999999, L"999999999"},
               {-99999999, L"-99999999"},
               {1000000000, L"1000000000"},
               {INT_MAX, L"2147483647"},
               {INT_MIN, L"-2147483648"}};
  for (const Case& c : cases) {
    EXPECT_EQ(std::wstring(CQorString(c.nValue)), c.pszText) << "constructed from " << c.nValue;
    CQorString wsAssigned(L"old");
    wsAssigned = c.nValue;
    EXPECT_EQ(std::wstring(wsAssigned), c.pszText) << "assigned " << c.nValue;
  }
}

TEST(QorStringTest, CopiesStopAtTheFirstNullButWideStringAssignmentKeepsEverything) {
  CQorString wsSource;
  wsSource = std::wstring(L"ab\0cd", 5);
  ASSERT_EQ(wsSource.Length(), 5u) << "assignment from a wide string keeps embedded nulls";

  CQorString wsCopy(wsSource);
  EXPECT_EQ(std::wstring(wsCopy), L"ab");
  CQorString wsAssigned;
  wsAssigned = wsSource;
  EXPECT_EQ(std::wstring(wsAssigned), L"ab");
  EXPECT_EQ(std::wstring(wsSource + CQorString(L"x")), L"abx");
  CQorString* pCopy = wsSource.Copy();
  EXPECT_EQ(std::wstring(*pCopy), L"ab");
  delete pCopy;

  CQorString wsWide(L"keep");
  wsWide = std::wstring(L"\u0416\u4E2D\U0001F600");
  EXPECT_EQ(std::wstring(wsWide), L"\u0416\u4E2D\U0001F600") << "characters above U+00FF are copied unchanged";
  wsWide = std::wstring();
  EXPECT_EQ(wsWide.IsEmpty(), 1);

  const wchar_t* pszNull = nullptr;
  EXPECT_EQ(CQorString(pszNull).IsEmpty(), 1);
  wsWide = L"x";
  wsWide = pszNull;
  EXPECT_EQ(wsWide.IsEmpty(), 1);
}

TEST(QorStringTest, ComparisonsAreOrdinalAndCaseSensitive) {
  CQorString wsAb(L"ab");
  EXPECT_TRUE(wsAb == L"ab");
  EXPECT_FALSE(wsAb == L"AB");
  EXPECT_FALSE(wsAb == static_cast<const wchar_t*>(nullptr));
  EXPECT_TRUE(wsAb == CQorString(L"ab"));
  EXPECT_TRUE(CQorString(L"B") < CQorString(L"a")) << "upper-case letters order first";
  EXPECT_TRUE(CQorString::IsStrGreater(L"a", L"b"));
  EXPECT_FALSE(CQorString::IsStrGreater(L"b", L"a"));
  EXPECT_FALSE(CQorString::IsStrGreater(L"a", L"a"));
}

TEST(QorStringTest, CompareIFoldsAsciiLettersOnly) {
  EXPECT_TRUE(CQorString(L"AB").CompareI(L"ab"));
  EXPECT_FALSE(CQorString(L"\u00C4B").CompareI(L"\u00E4b"));
  EXPECT_FALSE(CQorString(L"ab").CompareI(L"abc"));
}

TEST(QorStringTest, CompareVectorsSortsCaseSensitivelyBeforeComparing) {
  struct Case {
    Texts vFirst, vSecond;
    bool bCaseSensitive, bEqual;
    const char* pszWhat;
  } cases[] = {
      {{L"b", L"a"}, {L"a", L"b"}, true, true, "order does not matter"},
      {{L"B", L"a"}, {L"A", L"b"}, false, false, "case-sensitive sort pairs B with A and a with b"},
      {{L"A", L"B"}, {L"b", L"a"}, false, true, "same order after sorting, compared without case"},
      {{L"A", L"B"}, {L"b", L"a"}, true, false, "compared with case"},
      {{L"a"}, {L"a", L"a"}, true, false, "different sizes"},
      {{}, {}, true, true, "two empty lists"},
  };
  for (const Case& c : cases) {
    Texts vFirst = c.vFirst;
    EXPECT_EQ(CQorString::CompareVectors(vFirst, c.vSecond, c.bCaseSensitive), c.bEqual) << c.pszWhat;
    EXPECT_EQ(Show(vFirst), Show(c.vFirst)) << "the caller's list is not reordered: " << c.pszWhat;
  }
}

TEST(QorStringTest, LeftAndRightKeepAtMostTheLength) {
  struct Case {
    const wchar_t* pszText;
    unsigned int uCount;
    const wchar_t* pszLeft;
    const wchar_t* pszRight;
  } cases[] = {
      {L"abcd", 2, L"ab", L"cd"}, {L"abcd", 0, L"", L""},         {L"abcd", 4, L"abcd", L"abcd"},
      {L"abcd", 5, L"abcd", L"abcd"}, {L"", 0, L"", L""},
  };
  for (const Case& c : cases) {
    CQorString wsLeft(c.pszText), wsRight(c.pszText);
    wsLeft.Left(c.uCount);
    wsRight.Right(c.uCount);
    EXPECT_EQ(std::wstring(wsLeft), c.pszLeft) << "Left(" << c.uCount << ")";
    EXPECT_EQ(std::wstring(wsRight), c.pszRight) << "Right(" << c.uCount << ")";
  }
}

TEST(QorStringTest, TrimRemovesSpacesOnly) {
  struct Case {
    const wchar_t* pszText;
    const wchar_t* pszLeft;
    const wchar_t* pszRight;
    const wchar_t* pszBoth;
  } cases[] = {
      {L"  a b  ", L"a b  ", L"  a b", L"a b"},
      {L"\ta\t", L"\ta\t", L"\ta\t", L"\ta\t"},
      {L"   ", L"", L"", L""},
      {L"", L"", L"", L""},
      {L" \r\n", L"\r\n", L" \r\n", L"\r\n"},
  };
  for (const Case& c : cases) {
    CQorString wsLeft(c.pszText), wsRight(c.pszText), wsBoth(c.pszText);
    wsLeft.TrimLeft();
    wsRight.TrimRight();
    wsBoth.Trim();
    EXPECT_EQ(std::wstring(wsLeft), c.pszLeft) << "TrimLeft of '" << c.pszText << "'";
    EXPECT_EQ(std::wstring(wsRight), c.pszRight) << "TrimRight of '" << c.pszText << "'";
    EXPECT_EQ(std::wstring(wsBoth), c.pszBoth) << "Trim of '" << c.pszText << "'";
  }
}

TEST(QorStringTest, CaseChangesTouchAsciiLettersOnly) {
  CQorString wsText(L"\u00C4b\u00E4C-1z\u0416");
  wsText.MakeLower();
  EXPECT_EQ(std::wstring(wsText), L"\u00C4b\u00E4c-1z\u0416");
  wsText.MakeUpper();
  EXPECT_EQ(std::wstring(wsText), L"\u00C4B\u00E4C-1Z\u0416");
}

TEST(QorStringTest, CharacterClassesKnowOnlyAscii) {
  struct Case {
    wchar_t ch;
    bool bAlpha, bNumeric, bHex, bSymbol;
  } cases[] = {
      {L'A', true, false, true, false},   {L'z', true, false, false, false}, {L'f', true, false, true, false},
      {L'G', true, false, false, false},  {L'0', false, true, true, false},  {L'9', false, true, true, false},
      {L' ', false, false, false, true},  {L'-', false, false, false, true}, {L'~', false, false, false, true},
      {L'\t', false, false, false, false}, {127, false, false, false, false}, {L'\u00E9', false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CQorString::IsAlphaChar(c.ch), c.bAlpha) << "IsAlphaChar of code " << int(c.ch);
    EXPECT_EQ(CQorString::IsNumericChar(c.ch), c.bNumeric) << "IsNumericChar of code " << int(c.ch);
    EXPECT_EQ(CQorString::IsHexadecimal(c.ch), c.bHex) << "IsHexadecimal of code " << int(c.ch);
    EXPECT_EQ(CQorString::IsSymbolicChar(c.ch), c.bSymbol) << "IsSymbolicChar of code " << int(c.ch);
  }
}

TEST(QorStringTest, WholeStringTestsAndTheirEmptyCases) {
  EXPECT_FALSE(CQorString(L"").IsNumeric());
  EXPECT_TRUE(CQorString(L"0123").IsNumeric());
  EXPECT_FALSE(CQorString(L"12a").IsNumeric());
  EXPECT_TRUE(CQorString(L"").IsStringHexadecimal());
  EXPECT_TRUE(CQorString(L"09afAF").IsStringHexadecimal());
  EXPECT_FALSE(CQorString(L"0x1").IsStringHexadecimal());

  struct Case {
    const wchar_t* pszText;
    DWORD dwAllowed;
    bool bPasses;
  } cases[] = {
      {L"", 0, true},           {L"-", 0, false},        {L"ab\u00E9C", 1, true}, {L"a1", 1, false},
      {L"a1", 3, true},         {L"a 1", 3, false},      {L"a 1", 7, true},       {L"\t\u00E9", 0, true},
      {L"12", 2, true},         {L"-", 4, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CQorString(c.pszText).IsStringType(c.dwAllowed), c.bPasses)
        << "IsStringType(" << c.dwAllowed << ") of '" << c.pszText << "'";

  EXPECT_TRUE(CQorString(L"").IsWithinAsciiRange(65, 66));
  EXPECT_TRUE(CQorString(L"AB").IsWithinAsciiRange(65, 66));
  EXPECT_FALSE(CQorString(L"ABC").IsWithinAsciiRange(65, 66));
  EXPECT_FALSE(CQorString(L"\u00E9").IsWithinAsciiRange(32, 126));
}

TEST(QorStringTest, FormatStringUsesWindowsRulesAndHoldsUpTo1023Characters) {
  CQorString wsText(L"old");
  EXPECT_EQ(wsText.FormatString(L"%s=%d %S %I64X", L"name", -5, "narrow", 0x1ABCDEF0123LL), 26);
  EXPECT_EQ(std::wstring(wsText), L"name=-5 narrow 1ABCDEF0123");

  std::wstring ws1023(1023, L'x');
  EXPECT_EQ(wsText.FormatString(L"%s", ws1023.c_str()), 1023);
  EXPECT_EQ(std::wstring(wsText), ws1023);

  std::wstring ws1024(1024, L'y');
  EXPECT_EQ(wsText.FormatString(L"%s", ws1024.c_str()), -1) << "a text of 1024 characters does not fit";
  EXPECT_EQ(std::wstring(wsText), ws1024.substr(0, 1023)) << "what fits is kept";
}

TEST(QorStringTest, FormatWarningMessageFillsSlotsThenAppendsLines) {
  struct Case {
    const wchar_t* pszText;
    Texts vArguments;
    const wchar_t* pszResult;
  } cases[] = {
      {L"Set %s to %s.", {L"A", L"B", L"C"}, L"Set A to B.\nC"},
      {L"No slot", {L"A", L"B"}, L"No slot\nA\nB"},
      {L"100%% %s", {L"A"}, L"100%% A"},
      {L"%%s", {L"A"}, L"%A"},
      {L"%d and %s", {L"A"}, L"%d and A"},
      {L"%s|%s", {L"<%s>", L"B"}, L"<B>|%s"},
      {L"%S %s", {L"A"}, L"%S A"},
      {L"", {}, L""},
  };
  for (const Case& c : cases) {
    CQorString wsText(c.pszText);
    wsText.FormatWarningMessage(c.vArguments);
    EXPECT_EQ(std::wstring(wsText), c.pszResult) << "text '" << c.pszText << "'";
  }
}

TEST(QorStringTest, SplitGivesTokensBetweenDelimiters) {
  struct Case {
    const wchar_t* pszText;
    char cDelimiter;
    bool bFound;
    const wchar_t* pszParts;
  } cases[] = {
      {L"a,,b", ',', true, L"[a][][b]"},
      {L",a", ',', true, L"[][a]"},
      {L"a,b,", ',', true, L"[a][b]"},
      {L",", ',', true, L"[]"},
      {L"", ',', false, L""},
      {L"abc", ',', false, L""},
      {L"10.0.0.1", '.', true, L"[10][0][0][1]"},
      {L"a\u00E9b", static_cast<char>(0xE9), false, L""},
      {L"a\uFFE9b", static_cast<char>(0xE9), true, L"[a][b]"},
  };
  for (const Case& c : cases) {
    Texts vParts{L"stale"};
    EXPECT_EQ(CQorString(c.pszText).Split(c.cDelimiter, vParts), c.bFound) << "'" << c.pszText << "'";
    EXPECT_EQ(Show(vParts), c.pszParts) << "'" << c.pszText << "'";
  }
}

TEST(QorStringTest, MultiByteConversionCopiesWhatFitsAndTerminates) {
  wchar_t szWide[8];
  std::fill(std::begin(szWide), std::end(szWide), L'#');
  EXPECT_EQ(CQorString::QorMultiByteToWideChar(CP_UTF8, 0, "abc", 3, szWide, 8), 3);
  EXPECT_EQ(std::wstring(szWide), L"ab") << "with an explicit length the terminator replaces the last character";

  EXPECT_EQ(CQorString::QorMultiByteToWideChar(CP_UTF8, 0, "abc", -1, szWide, 8), 4);
  EXPECT_EQ(std::wstring(szWide), L"abc");

  std::fill(std::begin(szWide), std::end(szWide), L'#');
  EXPECT_EQ(CQorString::QorMultiByteToWideChar(CP_UTF8, 0, "abcdef", -1, szWide, 3), 7);
  EXPECT_EQ(std::wstring(szWide, 4), std::wstring(L"ab\0#", 4)) << "nothing is written past the destination";

  EXPECT_EQ(CQorString::QorMultiByteToWideChar(CP_UTF8, 0, "abc", 3, nullptr, 8), 0);
  EXPECT_EQ(CQorString::QorMultiByteToWideChar(CP_UTF8, 0, "abc", 0, szWide, 8), 0);
  EXPECT_EQ(CQorString::QorMultiByteToWideChar(CP_UTF8, 0, "abc", -2, szWide, 8), 0);
}

TEST(QorStringTest, WideConversionCopiesWhatFitsAndTerminates) {
  char szNarrow[8];
  std::fill(std::begin(szNarrow), std::end(szNarrow), '#');
  EXPECT_EQ(CQorString::QorWideCharToMultiByte(CP_UTF8, 0, L"abc", 3, szNarrow, 8, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(szNarrow), "ab");
  EXPECT_EQ(CQorString::QorWideCharToMultiByte(CP_UTF8, 0, L"\u00E9", -1, szNarrow, 8, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(szNarrow), "\xC3\xA9");
  EXPECT_EQ(CQorString::QorWideCharToMultiByte(CP_UTF8, 0, L"abc", -1, nullptr, 8, nullptr, nullptr), 0);
  EXPECT_EQ(CQorString::QorWideCharToMultiByte(CP_UTF8, 0, L"abc", -5, szNarrow, 8, nullptr, nullptr), 0);
}

TEST(QorStringTest, AllocatingConversionsSizeTheirBufferAndFreeIt) {
  wchar_t* pszWide = nullptr;
  EXPECT_EQ(CQorString::QorMultiByteToWideChar_alloc(CP_UTF8, 0, "abc", pszWide), 4);
  ASSERT_NE(pszWide, nullptr);
  EXPECT_EQ(std::wstring(pszWide), L"abc");
  wchar_t* pszKept = pszWide;
  EXPECT_EQ(CQorString::QorMultiByteToWideChar_alloc(CP_UTF8, 0, "x", pszWide), 0) << "a buffer already given";
  EXPECT_EQ(pszWide, pszKept);
  CQorString::QorMultiByteToWideChar_dealloc(pszWide);
  EXPECT_EQ(pszWide, nullptr);
  CQorString::QorMultiByteToWideChar_dealloc(pszWide);

  char* pszNarrow = nullptr;
  EXPECT_EQ(CQorString::QorWideCharToMultiByte_alloc(CP_UTF8, 0, L"\u00E9a", pszNarrow, nullptr, nullptr), 4);
  ASSERT_NE(pszNarrow, nullptr);
  EXPECT_EQ(std::string(pszNarrow), "\xC3\xA9" "a");
  CQorString::QorWideCharToMultiByte_dealloc(pszNarrow);
  EXPECT_EQ(pszNarrow, nullptr);
}

TEST(QorStringTest, CodePageIsUtf8OnRequestElseTheActiveOne) {
  EXPECT_EQ(GetCodePage(1), 65001u);
  EXPECT_EQ(GetCodePage(0), GetACP());
}

}  // namespace
