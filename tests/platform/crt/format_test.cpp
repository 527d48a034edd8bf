// The formatter's conversions with the Windows runtime's rules, through the
// documented formatting calls.
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "crt_fixture.h"

namespace {

std::string Narrow(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  int n = vsprintf_s(buffer, sizeof(buffer), format, args);
  va_end(args);
  return n < 0 ? "<failed>" : std::string(buffer, n);
}

struct WideCase {
  const char* name;
  std::wstring actual;
  const wchar_t* expected;
};

using FormatTest = CrtTest;

TEST_F(FormatTest, WideConversions) {
  const void* pointer = reinterpret_cast<const void*>(uintptr_t{0x12ABCDEF});
  const WideCase cases[] = {
      {"%s takes a wide string", Wide(L"[%s]", L"wide"), L"[wide]"},
      {"%ls and %ws take wide strings", Wide(L"%ls|%ws", L"a", L"b"), L"a|b"},
      {"%S takes a narrow string", Wide(L"[%S]", "narrow"), L"[narrow]"},
      {"%hs takes a narrow string", Wide(L"[%hs]", "narrow"), L"[narrow]"},
      {"narrow bytes widen one to one", Wide(L"%S", "\xE9"), L"\u00E9"},
      {"%c takes a wide character", Wide(L"%c", L'\u20AC'), L"\u20AC"},
      {"%C and %hc take narrow characters", Wide(L"%C%hc", 'x', 'y'), L"xy"},
      {"null %s", Wide(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)"},
      {"null %S", Wide(L"%S", static_cast<const char*>(nullptr)), L"(null)"},
      {"%%", Wide(L"100%%"), L"100%"},
      {"%d negative", Wide(L"%d", -42), L"-42"},
      {"%i", Wide(L"%i", 7), L"7"},
      {"%u of -1 is 32 bits", Wide(L"%u", -1), L"4294967295"},
      {"%x", Wide(L"%x", 0xBEEFu), L"beef"},
      {"%X", Wide(L"%X", 0xBEEFu), L"BEEF"},
      {"%o", Wide(L"%o", 8), L"10"},
      {"%ld is 32 bits", Wide(L"%ld|%d", 0x100000001LL, 5), L"1|5"},
      {"%lu of LONG -1", Wide(L"%lu", LONG{-1}), L"4294967295"},
      {"%I64X", Wide(L"%I64X", 0x1234ABCDEF567890ULL), L"1234ABCDEF567890"},
      {"%I64d", Wide(L"%I64d", LLONG_MIN), L"-9223372036854775808"},
      {"%I64u", Wide(L"%I64u", ULLONG_MAX), L"18446744073709551615"},
      {"%lld", Wide(L"%lld", -5000000000LL), L"-5000000000"},
      {"%I32d", Wide(L"%I32d|%d", -1, 2), L"-1|2"},
      {"%Iu is pointer size", Wide(L"%Iu", SIZE_MAX), L"18446744073709551615"},
      {"%zu", Wide(L"%zu", size_t{123}), L"123"},
      {"%jd", Wide(L"%jd", intmax_t{-9}), L"-9"},
      {"%td", Wide(L"%td", ptrdiff_t{-3}), L"-3"},
      {"%hd truncates to short", Wide(L"%hd", 0x18000), L"-32768"},
      {"%hhu truncates to char", Wide(L"%hhu", 0x1FF), L"255"},
      {"%p is 16 upper-case digits", Wide(L"%p", pointer), L"0000000012ABCDEF"},
      {"%p with width", Wide(L"[%20p]", pointer), L"[    0000000012ABCDEF]"},
      {"%02.2d", Wide(L"%02.2d", 5), L"05"},
      {"%03.3d", Wide(L"%03.3d", 42), L"042"},
      {"precision is a minimum of digits", Wide(L"%.4x", 0x1Au), L"001a"},
      {"precision 0 prints nothing for 0", Wide(L"[%.0d]", 0), L"[]"},
      {"0 flag ignored with precision", Wide(L"[%06.3d]", 7), L"[   007]"},
      {"0 flag pads after the sign", Wide(L"%05d", -42), L"-0042"},
      {"0 flag gives way to -", Wide(L"[%-05d]", 42), L"[42   ]"},
      {"width pads left", Wide(L"[%5d]", 42), L"[   42]"},
      {"- pads right", Wide(L"[%-5s]", L"ab"), L"[ab   ]"},
      {"%-32s", Wide(L"  %-32s = %s", L"Speed", L"Auto"), L"  Speed                            = Auto"},
      {"+ flag", Wide(L"%+d|%+d", 5, -5), L"+5|-5"},
      {"space flag", Wide(L"% d|% d", 5, -5), L" 5|-5"},
      {"+ wins over space", Wide(L"%+ d", 5), L"+5"},
      {"+ ignored for unsigned", Wide(L"%+u", 5u), L"5"},
      {"# with x and X", Wide(L"%#x|%#X|%#x", 255u, 255u, 0u), L"0xff|0XFF|0"},
      {"# with o", Wide(L"%#o", 8), L"010"},
      {"* width", Wide(L"[%*d]", 4, 7), L"[   7]"},
      {"negative * width left-aligns", Wide(L"[%*d]", -4, 7), L"[7   ]"},
      {"* precision", Wide(L"[%.*s]", 2, L"abcdef"), L"[ab]"},
      {"negative * precision is none", Wide(L"[%.*s]", -1, L"abc"), L"[abc]"},
      {"string precision", Wide(L"%.3s|%.3S", L"abcdef", "uvwxyz"), L"abc|uvw"},
      {"width and precision", Wide(L"[%6.2s]", L"abcdef"), L"[    ab]"},
      {"%f", Wide(L"%f", 3.5), L"3.500000"},
      {"%.2f", Wide(L"%.2f", 2.345), L"2.35"},
      {"%8.3f", Wide(L"[%8.3f]", -1.5), L"[  -1.500]"},
      {"%e", Wide(L"%e", 12345.678), L"1.234568e+04"},
      {"%g", Wide(L"%g|%g", 0.0001, 1e20), L"0.0001|1e+20"},
      {"%L is a double's size", Wide(L"%Lf|%Le|%d", 1.5, 2.0, 7), L"1.500000|2.000000e+00|7"},
      {"%c with width", Wide(L"[%3c]", L'z'), L"[  z]"},
  };
  for (const WideCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
  EXPECT_EQ(TakeReports(), 0u);
}

TEST_F(FormatTest, DecimalDigitsAtEveryLength) {
  const WideCase cases[] = {
      {"0", Wide(L"%d", 0), L"0"},
      {"one digit", Wide(L"%d", 9), L"9"},
      {"two digits", Wide(L"%d|%d", 10, 99), L"10|99"},
      {"three digits", Wide(L"%d|%d", 100, -999), L"100|-999"},
      {"odd and even lengths", Wide(L"%d|%d|%d", 1000, 12345, 100000), L"1000|12345|100000"},
      {"largest 32-bit", Wide(L"%u", 4294967295u), L"4294967295"},
      {"beyond 32 bits", Wide(L"%I64u", 4294967296ULL), L"4294967296"},
      {"twenty digits", Wide(L"%I64u", 10000000000000000000ULL), L"10000000000000000000"},
      {"precision pads the pairs", Wide(L"%.5d|%05d", 42, -42), L"00042|-0042"},
      {"octal with # and precision", Wide(L"%#o|%#.3o|%#.0o", 0, 8, 0), L"0|010|0"},
      {"hexadecimal of 64 bits", Wide(L"%I64x", 0xFEDCBA9876543210ULL), L"fedcba9876543210"},
  };
  for (const WideCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST_F(FormatTest, LongTextBetweenConversionsAndBeyondALine) {
  std::wstring run(150, L'r');
  std::wstring format = run + L"%d" + run;
  EXPECT_EQ(Wide(L"%s", format.c_str()), format) << "a format as an argument is not a format";
  wchar_t buffer[400];
  ASSERT_EQ(_snwprintf(buffer, 400, format.c_str(), 7), 301);
  EXPECT_EQ(std::wstring(buffer), run + L"7" + run);
  std::wstring longer(5000, L'x');
  EXPECT_EQ(_scwprintf(L"<%s>%s", longer.c_str(), longer.c_str()), 10002) << "a text longer than a log line";
  EXPECT_EQ(TakeReports(), 0u);
}

TEST_F(FormatTest, LogPrefixProducesTheExactText) {
  const wchar_t* prefix = L"%s\tPID:%x\tTID:%x\t%02.2d:%02.2d:%02.2d.%03.3d\t(%I64X)\tTIER %d\t\t";
  SYSTEMTIME t{};
  t.wHour = 9;
  t.wMinute = 5;
  t.wSecond = 7;
  t.wMilliseconds = 42;
  LARGE_INTEGER counter{};
  counter.QuadPart = 0x1234ABCDEFLL;
  DWORD pid = 0x1A2B, tid = 0x44;
  unsigned int tier = 3;
  EXPECT_EQ(Wide(prefix, L"TAVO", pid, tid, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, counter.QuadPart, tier),
            L"TAVO\tPID:1a2b\tTID:44\t09:05:07.042\t(1234ABCDEF)\tTIER 3\t\t");
}

TEST_F(FormatTest, NarrowConversionsSwapTheStringWidths) {
  struct Case {
    const char* name;
    std::string actual;
    const char* expected;
  };
  const Case cases[] = {
      {"%s takes a narrow string", Narrow("[%s]", "narrow"), "[narrow]"},
      {"%S takes a wide string", Narrow("[%S]", L"wide"), "[wide]"},
      {"%ls takes a wide string", Narrow("[%ls]", L"wide"), "[wide]"},
      {"%hs takes a narrow string", Narrow("[%hs]", "n"), "[n]"},
      {"%c narrow, %C wide", Narrow("%c%C", 'a', L'b'), "ab"},
      {"Latin-1 wide characters narrow one to one", Narrow("%S", L"\u00E9"), "\xE9"},
      {"%ld is 32 bits", Narrow("%ld", 0x100000002LL), "2"},
      {"%I64x", Narrow("%I64x", 0xABCDEF0123ULL), "abcdef0123"},
      {"%05.1f", Narrow("%05.1f", 2.26), "002.3"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// Hexadecimal digits of every length, in wide and narrow output, against the host's
// own rendering of the same conversions.
TEST_F(FormatTest, HexadecimalOfEveryLength) {
  auto host = [](const char* format, unsigned long long value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return std::string(text);
  };
  auto widen = [](const std::string& text) { return std::wstring(text.begin(), text.end()); };
  for (int bit = 0; bit < 64; ++bit) {
    unsigned long long top = 1ULL << bit;
    for (unsigned long long value : {top, top - 1, top | 0xA5A5A5A5A5A5A5A5ULL >> (63 - bit)}) {
      SCOPED_TRACE(value);
      EXPECT_EQ(Wide(L"%I64X", value), widen(host("%llX", value)));
      EXPECT_EQ(Narrow("%I64x", value), host("%llx", value));
      EXPECT_EQ(Wide(L"[%.20I64x|%#I64X]", value, value),
                widen("[" + host("%.20llx", value) + "|" + host("%#llX", value) + "]"));
      auto low = static_cast<unsigned int>(value);
      EXPECT_EQ(Narrow("%X|%8x", low, low), host("%llX", low) + "|" + host("%8llx", low));
    }
  }
}

TEST_F(FormatTest, RefusedConversionsReachTheHandler) {
  struct Case {
    const char* name;
    const wchar_t* format;
  };
  const Case cases[] = {
      {"%n is disabled", L"abc%n"},
      {"unknown type", L"%k"},
      {"percent at the end", L"abc%"},
      {"size without type", L"%I64"},
      {"width overflow", L"%99999999999d"},
  };
  for (const Case& c : cases) {
    wchar_t buffer[16] = L"unchanged";
    int written = 0;
    errno = 0;
    EXPECT_EQ(swprintf_s(buffer, _countof(buffer), c.format, &written), -1) << c.name;
    EXPECT_EQ(errno, EINVAL) << c.name;
    EXPECT_EQ(buffer[0], L'\0') << c.name;
    EXPECT_EQ(TakeReports(), 1u) << c.name;
    EXPECT_EQ(_scwprintf(c.format, &written), -1) << c.name;
    EXPECT_EQ(TakeReports(), 1u) << c.name;
  }
}

TEST_F(FormatTest, WideCharacterBeyondLatin1FailsInNarrowOutput) {
  char buffer[16] = "unchanged";
  errno = 0;
  EXPECT_EQ(sprintf_s(buffer, sizeof(buffer), "%S", L"a\u20ACb"), -1);
  EXPECT_EQ(errno, EILSEQ);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(TakeReports(), 0u);
}

// _vsnwprintf: count characters at most, a terminator only when there is room.
TEST_F(FormatTest, SnwprintfTruncatesWithoutTerminator) {
  struct Case {
    const char* name;
    size_t count;
    int result;
    const wchar_t* contents;
  };
  const Case cases[] = {
      {"room for the terminator", 6, 5, L"hello"},
      {"exactly fills: no terminator", 5, 5, L"hello#"},
      {"cut: -1 and no terminator", 3, -1, L"hel##"},
      {"count 0 writes nothing", 0, -1, L"######"},
  };
  for (const Case& c : cases) {
    wchar_t buffer[8];
    wmemset(buffer, L'#', 7);
    buffer[7] = 0;
    EXPECT_EQ(_snwprintf(buffer, c.count, L"%s", L"hello"), c.result) << c.name;
    EXPECT_EQ(std::wstring(buffer).substr(0, wcslen(c.contents)), c.contents) << c.name;
    if (c.result >= 0 && c.count > 5) {
      EXPECT_EQ(buffer[5], L'\0') << c.name;
    }
  }
  EXPECT_EQ(_snwprintf(nullptr, 0, L"%d", 12345), 5) << "null buffer and count 0 measure";
  EXPECT_EQ(TakeReports(), 0u);
  EXPECT_EQ(_snwprintf(nullptr, 4, L"%d", 1), -1) << "null buffer with a count";
  EXPECT_EQ(TakeReports(), 1u);
}

// _snwprintf_s: always terminated; -1 when cut by count or _TRUNCATE; a buffer
// overflow without _TRUNCATE reaches the handler.
TEST_F(FormatTest, SnwprintfSecureTruncation) {
  struct Case {
    const char* name;
    size_t size;
    size_t count;
    int result;
    const wchar_t* contents;
    size_t reports;
    int error;
  };
  const Case cases[] = {
      {"fits", 10, _TRUNCATE, 5, L"hello", 0, 0},
      {"_TRUNCATE exactly fits", 6, _TRUNCATE, 5, L"hello", 0, 0},
      {"_TRUNCATE cuts", 4, _TRUNCATE, -1, L"hel", 0, 0},
      {"count below size cuts", 10, 2, -1, L"he", 0, 0},
      {"count equals length", 10, 5, 5, L"hello", 0, 0},
      {"count beyond a small buffer", 4, 10, -1, L"", 1, ERANGE},
      {"count 0", 4, 0, -1, L"####", 1, EINVAL},
  };
  for (const Case& c : cases) {
    wchar_t buffer[12];
    wmemset(buffer, L'#', 11);
    buffer[11] = 0;
    if (c.count == 0) buffer[4] = 0;
    errno = 0;
    EXPECT_EQ(_snwprintf_s(buffer, c.size, c.count, L"%s", L"hello"), c.result) << c.name;
    EXPECT_STREQ(buffer, c.contents) << c.name;
    EXPECT_EQ(TakeReports(), c.reports) << c.name;
    EXPECT_EQ(errno, c.error) << c.name;
  }
}

TEST_F(FormatTest, SwprintfSecureNeedsRoomForTheTerminator) {
  wchar_t buffer[6] = L"#####";
  EXPECT_EQ(swprintf_s(buffer, 6, L"%s", L"hello"), 5);
  EXPECT_STREQ(buffer, L"hello");
  EXPECT_EQ(TakeReports(), 0u);

  errno = 0;
  EXPECT_EQ(swprintf_s(buffer, 5, L"%s", L"hello"), -1);
  EXPECT_EQ(buffer[0], L'\0');
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(TakeReports(), 1u);

  EXPECT_EQ(swprintf_s(nullptr, 5, L"x"), -1);
  EXPECT_EQ(swprintf_s(buffer, 5, nullptr), -1);
  EXPECT_EQ(TakeReports(), 2u);

  wchar_t sized[4];
  EXPECT_EQ(swprintf_s(sized, L"%d", 123), 3) << "the array template passes its size";
  EXPECT_EQ(swprintf_s(sized, L"%d", 1234), -1);
  EXPECT_EQ(TakeReports(), 1u);
}

TEST_F(FormatTest, CountingCallsMeasureWithoutWriting) {
  EXPECT_EQ(_scwprintf(L"%s-%04d", L"abc", 7), 8);
  EXPECT_EQ(_scwprintf(L""), 0);
  EXPECT_EQ(_scwprintf(nullptr), -1);
  EXPECT_EQ(TakeReports(), 1u);
}

TEST_F(FormatTest, NarrowBoundedCalls) {
  char buffer[8] = "#######";
  EXPECT_EQ(_snprintf(buffer, 3, "%s", "hello"), -1);
  EXPECT_EQ(std::string(buffer, 4), "hel#");
  EXPECT_EQ(_snprintf(nullptr, 0, "%s", "hello"), 5);
  EXPECT_EQ(sprintf_s(buffer, sizeof(buffer), "%d", 1234567), 7);
  EXPECT_STREQ(buffer, "1234567");
  EXPECT_EQ(sprintf_s(buffer, sizeof(buffer), "%d", 12345678), -1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(TakeReports(), 1u);
}

// The stored bytes end before the first character beyond Latin-1, wherever it
// stands: in the format's own text, in an argument, in a padded field.
TEST_F(FormatTest, StreamStopsAtTheFirstCharacterItCannotStore) {
  struct Case {
    const char* name;
    std::wstring format;
    std::wstring argument;
    std::string stored;
  };
  std::wstring sixteen = L"0123456789abcdef";
  const Case cases[] = {
      {"in the format, first", L"\u4E2D%s", L"arg", ""},
      {"in the format, after a run of text", sixteen + L"\u4E2D%s", L"arg", "0123456789abcdef"},
      {"in the argument, within the first eight", L"[%s]", L"abc\u4E2Ddef", "[abc"},
      {"in the argument, after eight", L"[%s]", L"abcdefghij\u4E2D", "[abcdefghij"},
      {"in the argument, after sixteen", L"[%s]", sixteen + L"\u4E2D" + sixteen, "[0123456789abcdef"},
      {"in a padded field", L"[%8s]", L"ab\u4E2D", "[     ab"},
      {"a wide character", L"%d%c%d", L"", "1"},
      {"Latin-1 is stored", L"%s\u00FF", L"\u00E9", "\xE9\xFF"},
  };
  for (const Case& c : cases) {
    FILE* stream = tmpfile();
    ASSERT_NE(stream, nullptr);
    errno = 0;
    int result = c.argument.empty() ? fwprintf_s(stream, c.format.c_str(), 1, L'\u4E2D', 2)
                                    : fwprintf_s(stream, c.format.c_str(), c.argument.c_str());
    bool whole = c.name == std::string("Latin-1 is stored");
    EXPECT_EQ(result, whole ? 2 : -1) << c.name;
    EXPECT_EQ(errno, whole ? 0 : EILSEQ) << c.name;
    rewind(stream);
    char bytes[64] = {};
    size_t n = fread(bytes, 1, sizeof(bytes), stream);
    fclose(stream);
    EXPECT_EQ(std::string(bytes, n), c.stored) << c.name;
  }
  EXPECT_EQ(TakeReports(), 0u);
}

TEST_F(FormatTest, StreamWritesNothingForARefusedFormat) {
  FILE* stream = tmpfile();
  ASSERT_NE(stream, nullptr);
  errno = 0;
  EXPECT_EQ(fwprintf_s(stream, L"abc\u4E2Ddef%k"), -1) << "refused after a character it cannot store";
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(fwprintf_s(stream, L"%s%n", L"text"), -1);
  EXPECT_EQ(ftell(stream), 0L);
  fclose(stream);
  EXPECT_EQ(TakeReports(), 2u);
}

TEST_F(FormatTest, StreamGetsOneBytePerCharacter) {
  FILE* stream = tmpfile();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(fwprintf_s(stream, L"%s=%d\n", L"caf\u00E9", 1), 7);
  errno = 0;
  EXPECT_EQ(fwprintf_s(stream, L"x\u4E2Dy"), -1) << "a character beyond Latin-1 ends the output";
  EXPECT_EQ(errno, EILSEQ);
  rewind(stream);
  char bytes[32] = {};
  size_t n = fread(bytes, 1, sizeof(bytes), stream);
  fclose(stream);
  EXPECT_EQ(std::string(bytes, n), "caf\xE9=1\nx");
  EXPECT_EQ(fwprintf_s(nullptr, L"x"), -1);
  EXPECT_EQ(TakeReports(), 1u);
}

}  // namespace
