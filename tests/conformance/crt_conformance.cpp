// The C runtime as the system relies on it: the wide formatter's Windows rules, the
// bounded functions and their invalid-parameter handler, number conversions, ASCII
// comparisons and the UTF-8 code page.
#include <conformance.h>

#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <string>
#include <vector>

namespace {

// Formats into a zeroed buffer of 128 cells with a count of 127, so the last cell stays zero. The
// string is built from the returned length, not from a terminator. A result that does not fit
// comes back negative and shows up as "<failed>" in the comparison.
std::wstring Format(const WCHAR* pszFormat, ...) {
  WCHAR szBuffer[128] = L"";
  va_list vaArgs;
  va_start(vaArgs, pszFormat);
  int nWritten = _vsnwprintf(szBuffer, 127, pszFormat, vaArgs);
  va_end(vaArgs);
  return nWritten < 0 ? L"<failed>" : std::wstring(szBuffer, static_cast<size_t>(nWritten));
}

TEST(WideFormatter, FollowsTheWindowsRules) {
  // These constants are typed because variadic arguments are not converted to what the format
  // expects: %ld and %lu read 32 bits here, the I64 forms read 64.
  const LONG lNegative = -5;
  const ULONG ulLargest = 0xFFFFFFFF;
  const ULONGLONG ullWide = 0x1234567890ABCDEFull;
  const LONGLONG llNegative = -1234567890123LL;
  struct Case {
    std::wstring wsResult;
    const WCHAR* pszExpected;
  };
  // In a wide format %s takes a wide string and %S a narrow one, and %c and %C follow the same
  // rule. A precision on an integer is a minimum number of digits, so %03.3d turns 7 into 007 but
  // leaves 1234 whole. On a string it is a maximum: %5.2s cuts abc to ab, then pads it to five.
  const std::vector<Case> cases = {
      {Format(L"%s", L"wide"), L"wide"},
      {Format(L"%S", "narrow"), L"narrow"},
      {Format(L"%hs|%ls", "narrow", L"wide"), L"narrow|wide"},
      {Format(L"%c%C", L'w', 'n'), L"wn"},
      {Format(L"%I64X", ullWide), L"1234567890ABCDEF"},
      {Format(L"%I64x", ullWide), L"1234567890abcdef"},
      {Format(L"%I64d", llNegative), L"-1234567890123"},
      {Format(L"%I64u", ullWide), L"1311768467294899695"},
      {Format(L"%ld|%lu", lNegative, ulLargest), L"-5|4294967295"},
      {Format(L"%02.2d:%02.2d", 5, 59), L"05:59"},
      {Format(L"%03.3d|%03.3d", 7, 1234), L"007|1234"},
      {Format(L"%x|%X|%08X", 255u, 255u, 0xBEEFu), L"ff|FF|0000BEEF"},
      {Format(L"[%5d|%-5d]", 42, 42), L"[   42|42   ]"},
      {Format(L"%d%%", 50), L"50%"},
      {Format(L"[%5.2s|%-4s|%.1s]", L"abc", L"ab", L"xyz"), L"[   ab|ab  |x]"},
      {Format(L"%.3d|%+d|%#x|%I32d", 7, 5, 255u, -3), L"007|+5|0xff|-3"},
      {Format(L"%hc%c", 'n', L'w'), L"nw"},
      {Format(L"%s", static_cast<const WCHAR*>(nullptr)), L"(null)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.wsResult, c.pszExpected);
}

TEST(WideFormatter, CountedFormattingTruncatesWithoutATerminator) {
  WCHAR szBuffer[8];
  // The x filling makes untouched cells visible: with a count of 3 the fourth cell must still be x
  // afterwards, which proves that no terminator was written there.
  wmemset(szBuffer, L'x', 8);
  EXPECT_EQ(_snwprintf(szBuffer, 3, L"%s", L"abcdef"), -1);
  EXPECT_EQ(std::wstring(szBuffer, 4), L"abcx") << "no terminator when the text does not fit";
  wmemset(szBuffer, L'x', 8);
  EXPECT_EQ(_snwprintf(szBuffer, 3, L"abc"), 3);
  EXPECT_EQ(std::wstring(szBuffer, 4), L"abcx") << "none either when it just fits";
  // Three characters leave room within the count of 8, so this call does write a terminator and
  // the result can be read as an ordinary string.
  EXPECT_EQ(_snwprintf(szBuffer, 8, L"ab%d", 1), 3);
  EXPECT_EQ(std::wstring(szBuffer), L"ab1");
}

TEST(WideFormatter, SecureFormattingTruncatesOnRequest) {
  WCHAR szBuffer[5];
  wmemset(szBuffer, L'x', 5);
  EXPECT_EQ(_snwprintf_s(szBuffer, 5, _TRUNCATE, L"%s", L"abcdefg"), -1);
  EXPECT_EQ(std::wstring(szBuffer), L"abcd") << "as much as fits, terminated";
  EXPECT_EQ(_snwprintf_s(szBuffer, 5, _TRUNCATE, L"%s", L"abcd"), 4);
  EXPECT_EQ(std::wstring(szBuffer), L"abcd");
  // The count of 2 is smaller than the buffer, so it is the count that cuts the text. The result
  // is -1 although the buffer holds a usable string.
  EXPECT_EQ(_snwprintf_s(szBuffer, 5, 2, L"%s", L"abcd"), -1);
  EXPECT_EQ(std::wstring(szBuffer), L"ab") << "at most count characters, terminated";
  EXPECT_EQ(swprintf_s(szBuffer, 5, L"%d", 1234), 4);
  EXPECT_EQ(std::wstring(szBuffer), L"1234");
}

// The handler of the runtime's invalid parameters, which the cases install while
// they run; a handler that returns lets the failing call return its error.
class InvalidParameters : public testing::Test {
 protected:
  // Returns normally, so the failing call goes on to give its error, and the count tells how often
  // that happened.
  static void __cdecl Record(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, uintptr_t) { ++s_nCalls; }
  void SetUp() override {
    // The counter is static and outlives each test object, so it is reset before the handler goes
    // in.
    s_nCalls = 0;
    m_pfnPrevious = _set_invalid_parameter_handler(Record);
  }
  // The handler applies beyond the running test, so the previous one is put back for the tests
  // that follow.
  void TearDown() override { _set_invalid_parameter_handler(m_pfnPrevious); }

  // Static because the handler is a plain function whose arguments carry no pointer to the
  // fixture.
  static int s_nCalls;
  _invalid_parameter_handler m_pfnPrevious = nullptr;
};
int InvalidParameters::s_nCalls = 0;

// The results of the bounded functions when a parameter is invalid, as the handler
// that returns lets them give.
std::vector<errno_t> InvalidCopies(WCHAR (&szSmall)[3]) {
  // Copies a, b and the terminator. Refilling before a call ensures that an empty first cell is
  // the work of that call and not left over from the one before.
  auto Fill = [&szSmall] { wmemcpy(szSmall, L"ab", 3); };
  std::vector<errno_t> results;
  Fill();
  results.push_back(wcscpy_s(szSmall, 3, L"abcd"));
  EXPECT_EQ(szSmall[0], L'\0') << "a copy too long clears the target";
  Fill();
  // The target already holds ab, so appending c would need four cells with the terminator.
  results.push_back(wcscat_s(szSmall, 3, L"c"));
  EXPECT_EQ(szSmall[0], L'\0') << "an append too long clears the target";
  Fill();
  results.push_back(wcscpy_s(szSmall, 3, nullptr));
  EXPECT_EQ(szSmall[0], L'\0') << "a copy from null clears the target";
  // With a null target or a size of zero there is no buffer to clear, so just the error is
  // recorded. Each invalid call adds exactly one result, which lets the handler test use the
  // vector's size as its expected count.
  results.push_back(wcscpy_s(nullptr, 3, L"a"));
  results.push_back(wcscpy_s(szSmall, 0, L"a"));
  return results;
}

TEST_F(InvalidParameters, BoundedCopiesClearTheTargetAndReturnTheirError) {
  WCHAR szSmall[3];
  // In the order of the calls: copy too long, append too long, null source, null target, size
  // zero.
  const std::vector<errno_t> expected = {ERANGE, ERANGE, EINVAL, EINVAL, EINVAL};
  EXPECT_EQ(InvalidCopies(szSmall), expected);
  // Two characters and the terminator fill the three cells exactly, which is still valid.
  EXPECT_EQ(wcscpy_s(szSmall, 3, L"ab"), 0);
  EXPECT_EQ(std::wstring(szSmall), L"ab");
  EXPECT_EQ(wcsncpy_s(szSmall, 3, L"abcd", _TRUNCATE), STRUNCATE);
  EXPECT_EQ(std::wstring(szSmall), L"ab");

  WCHAR szBuffer[3] = L"ab";
  EXPECT_EQ(swprintf_s(szBuffer, 3, L"%s", L"abcd"), -1);
  EXPECT_EQ(szBuffer[0], L'\0');
}

TEST_F(InvalidParameters, EachInvalidParameterCallsTheHandlerOnce) {
  SKIP_ON_WINE("msvcrt.dll has no _set_invalid_parameter_handler, so no handler of the program is called");
  WCHAR szSmall[3];
  size_t nInvalid = InvalidCopies(szSmall).size();
  EXPECT_EQ(s_nCalls, static_cast<int>(nInvalid));
  // Starts a new count, so the calls below are judged without the invalid ones above.
  s_nCalls = 0;
  EXPECT_EQ(wcscpy_s(szSmall, 3, L"ab"), 0);
  EXPECT_EQ(wcsncpy_s(szSmall, 3, L"abcd", _TRUNCATE), STRUNCATE) << "truncation on request is no invalid parameter";
  EXPECT_EQ(s_nCalls, 0);
  WCHAR szBuffer[3] = L"ab";
  swprintf_s(szBuffer, 3, L"%s", L"abcd");
  EXPECT_EQ(s_nCalls, 1);
}

TEST(Conversions, WideToIntegerStopsAtTheFirstNonDigitAndClamps) {
  struct Case {
    const WCHAR* pszText;
    int nExpected;
  };
  // Leading blanks and a sign are accepted, and text without digits gives 0. The text 0x1A also
  // gives 0, because reading stops at the x. 2147483648 is one above INT_MAX and is clamped to it.
  const std::vector<Case> cases = {
      {L"42", 42},          {L"  -17abc", -17}, {L"+8", 8},         {L"abc", 0},
      {L"", 0},             {L"0x1A", 0},       {L"2147483647", INT_MAX},
      {L"2147483648", INT_MAX}, {L"-2147483649", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(_wtoi(c.pszText), c.nExpected) << c.pszText;
  // Too large for 32 bits, so a conversion that went through int would not return this value.
  EXPECT_EQ(_wtoi64(L"-9000000000"), -9000000000LL);
  EXPECT_EQ(_wtol(L"-12x"), -12);
  EXPECT_EQ(_wtol(L"99999999999"), 2147483647) << "a 32-bit long, clamped";
}

TEST(Conversions, WideTo64BitIntegerClamps) {
  SKIP_ON_WINE("msvcrt's _wtoi64 wraps around where the documentation has it return _I64_MAX and _I64_MIN");
  EXPECT_EQ(_wtoi64(L"99999999999999999999"), LLONG_MAX);
  EXPECT_EQ(_wtoi64(L"-99999999999999999999"), LLONG_MIN);
}

TEST(Comparisons, WithoutCaseFoldAsciiToLowerCase) {
  struct Case {
    const WCHAR* pszFirst;
    const WCHAR* pszSecond;
    int nSign;
  };
  // The underscore is 0x5F, between Z (0x5A) and a (0x61). Folded to lower case, both a and A sort
  // after it; folding to upper case would put them before it at 0x41 and turn the sign round.
  const std::vector<Case> cases = {
      {L"ABC", L"abc", 0}, {L"a", L"B", -1}, {L"_", L"a", -1}, {L"_", L"A", -1},
      {L"abc", L"ab", 1},  {L"", L"", 0},
  };
  for (const Case& c : cases) {
    int nResult = _wcsicmp(c.pszFirst, c.pszSecond);
    // Only the sign of the result has a meaning, so any positive value is reduced to 1 and any
    // negative one to -1.
    EXPECT_EQ((nResult > 0) - (nResult < 0), c.nSign) << c.pszFirst << L" / " << c.pszSecond;
  }
  EXPECT_EQ(_wcsnicmp(L"ABCdef", L"abcXYZ", 3), 0);
  EXPECT_NE(_wcsicmp(L"\x00C9", L"\x00E9"), 0) << "only ASCII letters are folded";
}

TEST(CodePages, Utf8RoundTripsAndReportsSizes) {
  // Five bytes and a terminator: C3 A9 is the two-byte form of U+00E9.
  const char szUtf8[] = "caf\xC3\xA9";
  // A target size of 0 asks for the needed size and writes nothing; a source length of -1 includes
  // the terminator in the count.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, szUtf8, -1, nullptr, 0), 5) << "four characters and the terminator";
  WCHAR szWide[8] = L"";
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, szUtf8, -1, szWide, 8), 5);
  EXPECT_EQ(szWide[3], static_cast<WCHAR>(0xE9));
  // Rewrites the first four cells with the same characters and leaves the terminator of the
  // previous call in the fifth. The conversion back below passes -1 and depends on that
  // terminator.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, szUtf8, 5, szWide, 8), 4) << "a counted source has no terminator";

  WCHAR szTiny[2] = L"";
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, szUtf8, -1, szTiny, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  // Three single bytes, two for U+00E9 and the terminator make 6.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, szWide, -1, nullptr, 0, nullptr, nullptr), 6);
  char szBack[8] = "";
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, szWide, -1, szBack, 8, nullptr, nullptr), 6);
  EXPECT_STREQ(szBack, szUtf8);

  SetLastError(0);
  // C3 announces a second byte that the counted source does not have. The flag makes this an
  // error; without it the call does not fail on malformed input.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3", 2, szWide, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

}  // namespace
