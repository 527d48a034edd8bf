// MultiByteToWideChar and WideCharToMultiByte: conversions, size queries and the
// documented last-error codes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

constexpr DWORD kUntouched = 0xDEADBEEF;

TEST(CodePages, AnsiIs1252AndOemIs437) {
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);
}

struct ToWideCase {
  const char* name;
  UINT codePage;
  DWORD flags;
  std::string bytes;
  std::wstring wide;
};

TEST(MultiByteToWideChar, Conversions) {
  const ToWideCase cases[] = {
      {"ASCII through the ANSI page", CP_ACP, 0, "abc", L"abc"},
      {"1252 euro and quotes", 1252, 0, "\x80\x93\x94\x9F", L"\u20AC\u201C\u201D\u0178"},
      {"1252 undefined bytes keep their C1 code", CP_ACP, MB_ERR_INVALID_CHARS, "\x81\x8D\x8F\x90\x9D",
       L"\u0081\u008D\u008F\u0090\u009D"},
      {"1252 upper half is Latin-1", CP_ACP, MB_PRECOMPOSED, "\xA0\xE9\xFF", L"\u00A0\u00E9\u00FF"},
      {"437 through the OEM page", CP_OEMCP, 0, "\x80\x82\xB0\xE1\xFF", L"\u00C7\u00E9\u2591\u00DF\u00A0"},
      {"UTF-8 of every length", CP_UTF8, 0, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", L"a\u00E9\u20AC\U0001F600"},
      {"UTF-8 broken sequence becomes U+FFFD", CP_UTF8, 0, "a\xC3z", L"a\uFFFDz"},
      {"UTF-8 overlong form is invalid", CP_UTF8, 0, "\xC0\xAF", L"\uFFFD\uFFFD"},
      {"UTF-8 encoded surrogate is invalid", CP_UTF8, 0, "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
      {"UTF-8 cut at the end", CP_UTF8, 0, "\xE2\x82", L"\uFFFD"},
  };
  for (const ToWideCase& c : cases) {
    int n = static_cast<int>(c.bytes.size());
    SetLastError(kUntouched);
    EXPECT_EQ(MultiByteToWideChar(c.codePage, c.flags, c.bytes.data(), n, nullptr, 0), static_cast<int>(c.wide.size()))
        << c.name << ": size query";
    wchar_t out[32] = {};
    int written = MultiByteToWideChar(c.codePage, c.flags, c.bytes.data(), n, out, 32);
    EXPECT_EQ(std::wstring(out, written > 0 ? written : 0), c.wide) << c.name;
    EXPECT_EQ(GetLastError(), kUntouched) << c.name << ": success leaves the last error";
  }
}

TEST(MultiByteToWideChar, TerminatedSourceCountsItsTerminator) {
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 4);
  wchar_t out[4] = {L'x', L'x', L'x', L'x'};
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, out, 4), 4);
  EXPECT_STREQ(out, L"abc");
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, out, 4), 3) << "an explicit length adds no terminator";
}

TEST(MultiByteToWideChar, Failures) {
  struct Case {
    const char* name;
    UINT codePage;
    DWORD flags;
    const char* source;
    int sourceLength;
    int capacity;
    DWORD error;
  };
  wchar_t out[8];
  const Case cases[] = {
      {"buffer too small", CP_UTF8, 0, "abcdef", 6, 3, ERROR_INSUFFICIENT_BUFFER},
      {"no room for the terminator", CP_ACP, 0, "abc", -1, 3, ERROR_INSUFFICIENT_BUFFER},
      {"invalid UTF-8 with MB_ERR_INVALID_CHARS", CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, 8,
       ERROR_NO_UNICODE_TRANSLATION},
      {"source length 0", CP_ACP, 0, "abc", 0, 8, ERROR_INVALID_PARAMETER},
      {"source length below -1", CP_ACP, 0, "abc", -2, 8, ERROR_INVALID_PARAMETER},
      {"null source", CP_ACP, 0, nullptr, 3, 8, ERROR_INVALID_PARAMETER},
      {"unknown code page", 12345, 0, "abc", 3, 8, ERROR_INVALID_PARAMETER},
      {"UTF-8 takes no MB_PRECOMPOSED", CP_UTF8, MB_PRECOMPOSED, "abc", 3, 8, ERROR_INVALID_FLAGS},
      {"unknown flag", CP_ACP, 0x100, "abc", 3, 8, ERROR_INVALID_FLAGS},
  };
  for (const Case& c : cases) {
    SetLastError(kUntouched);
    EXPECT_EQ(MultiByteToWideChar(c.codePage, c.flags, c.source, c.sourceLength, out, c.capacity), 0) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  SetLastError(kUntouched);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 4), 0) << "null output with a capacity";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(WideCharToMultiByte, Conversions) {
  struct Case {
    const char* name;
    UINT codePage;
    std::wstring wide;
    std::string bytes;
    BOOL usedDefault;
  };
  const Case cases[] = {
      {"ASCII", CP_ACP, L"abc", "abc", FALSE},
      {"1252 euro and Latin-1", 1252, L"\u20AC\u00E9\u0178", "\x80\xE9\x9F", FALSE},
      {"1252 lacks the character", CP_ACP, L"a\u4E2Db", "a?b", TRUE},
      {"no best fit: A with macron is not A", CP_ACP, L"\u0100", "?", TRUE},
      {"437 box drawing", CP_OEMCP, L"\u2591\u00C7", "\xB0\x80", FALSE},
  };
  for (const Case& c : cases) {
    int n = static_cast<int>(c.wide.size());
    BOOL used = 2;
    EXPECT_EQ(WideCharToMultiByte(c.codePage, 0, c.wide.data(), n, nullptr, 0, nullptr, nullptr),
              static_cast<int>(c.bytes.size()))
        << c.name << ": size query";
    char out[32] = {};
    int written = WideCharToMultiByte(c.codePage, 0, c.wide.data(), n, out, 32, nullptr, &used);
    EXPECT_EQ(std::string(out, written > 0 ? written : 0), c.bytes) << c.name;
    EXPECT_EQ(used, c.usedDefault) << c.name;
  }
}

TEST(WideCharToMultiByte, DefaultCharacterAndUtf8) {
  char out[16] = {};
  BOOL used = FALSE;
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, L"x\u4E2D", -1, out, 16, "#", &used), 3);
  EXPECT_STREQ(out, "x#");
  EXPECT_TRUE(used);

  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00E9\U0001F600", -1, nullptr, 0, nullptr, nullptr), 7);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00E9\U0001F600", -1, out, 16, nullptr, nullptr), 7);
  EXPECT_STREQ(out, "\xC3\xA9\xF0\x9F\x98\x80");
  const wchar_t lone[] = {L'a', static_cast<wchar_t>(0xD800), 0};
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 2, out, 16, nullptr, nullptr), 4) << "a lone surrogate";
  EXPECT_EQ(std::string(out, 4), "a\xEF\xBF\xBD");
}

TEST(WideCharToMultiByte, Failures) {
  struct Case {
    const char* name;
    UINT codePage;
    DWORD flags;
    const wchar_t* source;
    int sourceLength;
    int capacity;
    const char* defaultChar;
    DWORD error;
  };
  const wchar_t lone[] = {static_cast<wchar_t>(0xDC00), 0};
  const Case cases[] = {
      {"buffer too small", CP_ACP, 0, L"abcdef", 6, 3, nullptr, ERROR_INSUFFICIENT_BUFFER},
      {"UTF-8 buffer too small for a sequence", CP_UTF8, 0, L"\u20AC", 1, 2, nullptr, ERROR_INSUFFICIENT_BUFFER},
      {"lone surrogate with WC_ERR_INVALID_CHARS", CP_UTF8, WC_ERR_INVALID_CHARS, lone, 1, 8, nullptr,
       ERROR_NO_UNICODE_TRANSLATION},
      {"WC_ERR_INVALID_CHARS is for UTF-8 only", CP_ACP, WC_ERR_INVALID_CHARS, L"a", 1, 8, nullptr,
       ERROR_INVALID_FLAGS},
      {"UTF-8 takes no default character", CP_UTF8, 0, L"a", 1, 8, "?", ERROR_INVALID_PARAMETER},
      {"UTF-8 takes no other flag", CP_UTF8, WC_NO_BEST_FIT_CHARS, L"a", 1, 8, nullptr, ERROR_INVALID_FLAGS},
      {"source length 0", CP_ACP, 0, L"a", 0, 8, nullptr, ERROR_INVALID_PARAMETER},
      {"null source", CP_ACP, 0, nullptr, 1, 8, nullptr, ERROR_INVALID_PARAMETER},
      {"negative capacity", CP_ACP, 0, L"a", 1, -1, nullptr, ERROR_INVALID_PARAMETER},
      {"unknown code page", 1251, 0, L"a", 1, 8, nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    char out[8];
    SetLastError(kUntouched);
    EXPECT_EQ(WideCharToMultiByte(c.codePage, c.flags, c.source, c.sourceLength, out, c.capacity, c.defaultChar,
                                  nullptr),
              0)
        << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

}  // namespace
