// Comparison and case mapping with ASCII folding, and the number conversions.
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "crt_fixture.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

using CompareTest = CrtTest;

TEST_F(CompareTest, WideComparisonFoldsAsciiOnly) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    int result;  // the exact difference of the first folded characters that differ
  };
  const Case cases[] = {
      {L"ABC", L"abc", 0},
      {L"Setting", L"SETTING", 0},
      {L"abc", L"abd", 'c' - 'd'},
      {L"abd", L"ABC", 'd' - 'c'},
      {L"ab", L"abc", -'c'},
      {L"abc", L"ab", 'c'},
      {L"", L"", 0},
      // Folding is to lower case: '_' (0x5F) lies between 'Z' and 'a'.
      {L"_", L"A", '_' - 'a'},
      {L"\u00C4B", L"\u00E4b", 0xC4 - 0xE4},
  };
  for (const Case& c : cases) EXPECT_EQ(_wcsicmp(c.a, c.b), c.result) << "'" << c.a << "' vs '" << c.b << "'";
}

TEST_F(CompareTest, BoundedAndNarrowComparisons) {
  EXPECT_EQ(_wcsnicmp(L"ABCdef", L"abcXYZ", 3), 0);
  EXPECT_LT(_wcsnicmp(L"ABCdef", L"abcXYZ", 4), 0);
  EXPECT_EQ(_wcsnicmp(nullptr, nullptr, 0), 0) << "a count of 0 checks nothing";
  EXPECT_EQ(_stricmp("Hello", "hELLO"), 0);
  EXPECT_EQ(Sign(_stricmp("a", "\xE0")), -1) << "narrow characters compare unsigned";
  EXPECT_EQ(_strnicmp("abX", "ABy", 2), 0);
  EXPECT_EQ(TakeReports(), 0u);

  EXPECT_EQ(_wcsicmp(nullptr, L"a"), _NLSCMPERROR);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(_stricmp("a", nullptr), _NLSCMPERROR);
  EXPECT_EQ(TakeReports(), 2u);
}

TEST_F(CompareTest, CaseMappingChangesAsciiLettersOnly) {
  wchar_t text[16] = L"MiXed \u00C4\u00E4 1-z";
  EXPECT_EQ(_wcslwr_s(text, _countof(text)), 0);
  EXPECT_STREQ(text, L"mixed \u00C4\u00E4 1-z");
  EXPECT_EQ(_wcsupr_s(text, _countof(text)), 0);
  EXPECT_STREQ(text, L"MIXED \u00C4\u00E4 1-Z");
  EXPECT_EQ(_wcslwr(text), text);
  EXPECT_STREQ(text, L"mixed \u00C4\u00E4 1-z");
  EXPECT_EQ(TakeReports(), 0u);

  wchar_t unterminated[3] = {L'A', L'B', L'C'};
  EXPECT_EQ(_wcslwr_s(unterminated, 3), EINVAL);
  EXPECT_EQ(unterminated[0], L'\0');
  EXPECT_EQ(_wcsupr_s(nullptr, 3), EINVAL);
  EXPECT_EQ(_wcsupr(nullptr), nullptr);
  EXPECT_EQ(TakeReports(), 3u);
}

TEST_F(CompareTest, DuplicateComesFromMalloc) {
  wchar_t* copy = _wcsdup(L"text");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, L"text");
  free(copy);
  EXPECT_EQ(_wcsdup(nullptr), nullptr);
}

using ConvertTest = CrtTest;

TEST_F(ConvertTest, TextToNumber) {
  struct Case {
    const wchar_t* text;
    long long asInt;
    long long asInt64;
    bool clamped;  // ERANGE for the 32-bit conversions
  };
  const Case cases[] = {
      {L"42", 42, 42, false},
      {L"  \t\n-17xyz", -17, -17, false},
      {L"+8", 8, 8, false},
      {L"007", 7, 7, false},
      {L"", 0, 0, false},
      {L"abc", 0, 0, false},
      {L"- 5", 0, 0, false},
      {L"1.9", 1, 1, false},
      {L"2147483647", INT_MAX, INT_MAX, false},
      {L"2147483648", INT_MAX, 2147483648LL, true},
      {L"-2147483648", INT_MIN, INT_MIN, false},
      {L"-2147483649", INT_MIN, -2147483649LL, true},
      {L"99999999999999999999", INT_MAX, LLONG_MAX, true},
      {L"-99999999999999999999", INT_MIN, LLONG_MIN, true},
  };
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_EQ(_wtoi(c.text), c.asInt) << "_wtoi '" << c.text << "'";
    EXPECT_EQ(errno, c.clamped ? ERANGE : 0) << "_wtoi '" << c.text << "'";
    EXPECT_EQ(_wtol(c.text), c.asInt) << "_wtol '" << c.text << "'";
    EXPECT_EQ(_wtoi64(c.text), c.asInt64) << "_wtoi64 '" << c.text << "'";
  }
  EXPECT_DOUBLE_EQ(_wtof(L" 2.5e1"), 25.0);
  EXPECT_EQ(TakeReports(), 0u);
  EXPECT_EQ(_wtoi(nullptr), 0);
  EXPECT_EQ(TakeReports(), 1u);
}

TEST_F(ConvertTest, NumberToText) {
  struct Case {
    const char* name;
    long long value;
    size_t size;
    int radix;
    errno_t result;
    const wchar_t* text;
  };
  const Case cases[] = {
      {"decimal", 1234, 10, 10, 0, L"1234"},
      {"negative decimal", -99999999, 10, 10, 0, L"-99999999"},
      {"negative decimal one digit too many", -100000000, 10, 10, ERANGE, L""},
      {"nine digits fit ten characters", 999999999, 10, 10, 0, L"999999999"},
      {"ten digits do not", 1000000000, 10, 10, ERANGE, L""},
      {"hexadecimal in lower case", 0xBEEF, 10, 16, 0, L"beef"},
      {"negative in another radix is unsigned", -1, 40, 16, 0, L"ffffffff"},
      {"binary", 5, 10, 2, 0, L"101"},
      {"radix 36", 35, 10, 36, 0, L"z"},
      {"radix 1", 5, 10, 1, EINVAL, L""},
      {"radix 37", 5, 10, 37, EINVAL, L""},
      {"size 1 leaves no room", 5, 1, 10, ERANGE, L""},
  };
  for (const Case& c : cases) {
    wchar_t buffer[40];
    wcscpy(buffer, L"old");
    EXPECT_EQ(_itow_s(static_cast<int>(c.value), buffer, c.size, c.radix), c.result) << c.name;
    EXPECT_STREQ(buffer, c.text) << c.name;
    EXPECT_EQ(TakeReports(), c.result ? 1u : 0u) << c.name;
  }
  EXPECT_EQ(_itow_s(1, nullptr, 10, 10), EINVAL);
  EXPECT_EQ(TakeReports(), 1u);
}

TEST_F(ConvertTest, OtherWidths) {
  wchar_t buffer[70];
  EXPECT_EQ(_i64tow_s(LLONG_MIN, buffer, _countof(buffer), 10), 0);
  EXPECT_STREQ(buffer, L"-9223372036854775808");
  EXPECT_EQ(_i64tow_s(-1, buffer, _countof(buffer), 16), 0);
  EXPECT_STREQ(buffer, L"ffffffffffffffff");
  EXPECT_EQ(_ui64tow_s(ULLONG_MAX, buffer, _countof(buffer), 2), 0);
  EXPECT_EQ(wcslen(buffer), 64u);
  EXPECT_EQ(_ultow_s(4294967295UL, buffer, _countof(buffer), 10), 0);
  EXPECT_STREQ(buffer, L"4294967295");
  EXPECT_EQ(_itow(-42, buffer, 10), buffer);
  EXPECT_STREQ(buffer, L"-42");
  char narrow[12];
  EXPECT_EQ(_itoa_s(INT_MIN, narrow, sizeof(narrow), 10), 0);
  EXPECT_STREQ(narrow, "-2147483648");
  EXPECT_EQ(_itoa_s(INT_MIN, narrow, 11, 10), ERANGE);
  EXPECT_EQ(TakeReports(), 1u);
}

}  // namespace
