// The user-interface language functions and GetLocaleInfoW: names, numbers and sizes.
#include <gtest/gtest.h>
#include <sim/system.h>
#include <windows.h>

#include <string>

namespace {

std::wstring LocaleText(LCID locale, LCTYPE type) {
  wchar_t buffer[80] = {};
  int written = GetLocaleInfoW(locale, type, buffer, 80);
  return written > 0 ? std::wstring(buffer, written - 1) : L"<failed>";
}

TEST(GetLocaleInfoW, NamesOfTheCommonLanguages) {
  struct Case {
    LCID locale;
    LCTYPE type;
    const wchar_t* expected;
  } cases[] = {
      {0x0409, LOCALE_SABBREVLANGNAME, L"ENU"}, {0x0407, LOCALE_SABBREVLANGNAME, L"DEU"},
      {0x040C, LOCALE_SABBREVLANGNAME, L"FRA"}, {0x0410, LOCALE_SABBREVLANGNAME, L"ITA"},
      {0x0411, LOCALE_SABBREVLANGNAME, L"JPN"}, {0x0412, LOCALE_SABBREVLANGNAME, L"KOR"},
      {0x0804, LOCALE_SABBREVLANGNAME, L"CHS"}, {0x0404, LOCALE_SABBREVLANGNAME, L"CHT"},
      {0x0C04, LOCALE_SABBREVLANGNAME, L"ZHH"}, {0x0416, LOCALE_SABBREVLANGNAME, L"PTB"},
      {0x0816, LOCALE_SABBREVLANGNAME, L"PTG"}, {0x0C0A, LOCALE_SABBREVLANGNAME, L"ESN"},
      {0x040A, LOCALE_SABBREVLANGNAME, L"ESP"}, {0x0807, LOCALE_SABBREVLANGNAME, L"DES"},
      {0x0413, LOCALE_SABBREVLANGNAME, L"NLD"}, {0x0409, LOCALE_SENGLANGUAGE, L"English"},
      {0x0407, LOCALE_SENGLANGUAGE, L"German"}, {0x0411, LOCALE_SISO639LANGNAME, L"ja"},
      {0x0804, LOCALE_SISO639LANGNAME, L"zh"},  {0x0409, LOCALE_ILANGUAGE, L"0409"},
      {0x0C0A, LOCALE_ILANGUAGE, L"0c0a"},      {0x0409, LOCALE_IDEFAULTANSICODEPAGE, L"1252"},
      {0x0411, LOCALE_IDEFAULTANSICODEPAGE, L"932"},
      {0x0419, LOCALE_IDEFAULTANSICODEPAGE, L"1251"},
      {MAKELCID(0x0407, SORT_DEFAULT), LOCALE_SABBREVLANGNAME | LOCALE_NOUSEROVERRIDE, L"DEU"},
      {LOCALE_INVARIANT, LOCALE_SENGLANGUAGE, L"Invariant Language"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LocaleText(c.locale, c.type), c.expected) << std::hex << "locale 0x" << c.locale << " type 0x" << c.type;
}

TEST(GetLocaleInfoW, DefaultLocalesFollowTheProfile) {
  sim::system::SetUserLocale(0x0407);
  sim::system::SetSystemLocale(0x040C);
  sim::system::SetUserUILanguage(0x0411);
  EXPECT_EQ(LocaleText(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME), L"DEU");
  EXPECT_EQ(LocaleText(LOCALE_NEUTRAL, LOCALE_SABBREVLANGNAME), L"DEU");
  EXPECT_EQ(LocaleText(LOCALE_SYSTEM_DEFAULT, LOCALE_SABBREVLANGNAME), L"FRA");
  EXPECT_EQ(LocaleText(LOCALE_CUSTOM_UI_DEFAULT, LOCALE_SABBREVLANGNAME), L"JPN");
}

TEST(GetLocaleInfoW, SizeContract) {
  struct Case {
    const char* name;
    int capacity;
    int result;
    DWORD error;
  } cases[] = {
      {"size query", 0, 4, 0},
      {"exact room for ENU and terminator", 4, 4, 0},
      {"no room for the terminator", 3, 0, ERROR_INSUFFICIENT_BUFFER},
      {"negative size", -1, 0, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    wchar_t buffer[8] = {L'x', L'x', L'x', L'x', L'x', L'x', L'x', L'x'};
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_SABBREVLANGNAME, buffer, c.capacity), c.result) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
    if (c.result > 0 && c.capacity > 0)
      EXPECT_EQ(std::wstring(buffer), L"ENU") << c.name;
    else
      EXPECT_EQ(buffer[0], L'x') << c.name << ": the buffer must not be touched";
  }
}

TEST(GetLocaleInfoW, ReturnNumberFillsOneDword) {
  DWORD value = 0;
  const int dwordChars = sizeof(DWORD) / sizeof(WCHAR);
  EXPECT_EQ(GetLocaleInfoW(0x0411, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPWSTR>(&value), dwordChars),
            dwordChars);
  EXPECT_EQ(value, 932u);
  EXPECT_EQ(GetLocaleInfoW(0x0C0A, LOCALE_ILANGUAGE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&value),
                           dwordChars),
            dwordChars);
  EXPECT_EQ(value, 0x0C0Au);
  EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_ILANGUAGE | LOCALE_RETURN_NUMBER, nullptr, 0), dwordChars);
}

TEST(GetLocaleInfoW, Errors) {
  struct Case {
    const char* name;
    LCID locale;
    LCTYPE type;
    DWORD error;
  } cases[] = {
      {"a locale the machine does not know", 0x0A0B, LOCALE_SABBREVLANGNAME, ERROR_INVALID_PARAMETER},
      {"an unknown type", 0x0409, 0x7777, ERROR_INVALID_FLAGS},
      {"a number asked of a text", 0x0409, LOCALE_SABBREVLANGNAME | LOCALE_RETURN_NUMBER, ERROR_INVALID_FLAGS},
  };
  for (const Case& c : cases) {
    wchar_t buffer[16];
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoW(c.locale, c.type, buffer, 16), 0) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

TEST(UILanguage, EachFunctionReadsItsOwnPartOfTheProfile) {
  EXPECT_EQ(GetUserDefaultUILanguage(), 0x0409);
  EXPECT_EQ(GetSystemDefaultUILanguage(), 0x0409);
  EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);

  sim::system::SetUserUILanguage(0x0C04);
  sim::system::SetSystemUILanguage(0x0407);
  sim::system::SetUserLocale(0x0807);
  sim::system::SetSystemLocale(0x040C);
  EXPECT_EQ(GetUserDefaultUILanguage(), 0x0C04);
  EXPECT_EQ(GetThreadUILanguage(), 0x0C04);
  EXPECT_EQ(GetSystemDefaultUILanguage(), 0x0407);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0807);
  EXPECT_EQ(GetUserDefaultLCID(), 0x0807u);
  EXPECT_EQ(GetThreadLocale(), 0x0807u);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x040C);
  EXPECT_EQ(GetSystemDefaultLCID(), 0x040Cu);
}

}  // namespace
