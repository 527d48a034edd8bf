// LoadStringW, and FindResourceExW's choice of language over the string blocks.
#include <sim/system.h>

#include <string>
#include <vector>

#include "resource_module.h"

namespace {

std::wstring Load(HMODULE module, UINT id) {
  wchar_t buffer[128];
  int length = LoadStringW(module, id, buffer, 128);
  return std::wstring(buffer, length > 0 ? length : 0);
}

// The string `entry` of a block as stored: 16-bit lengths and units, read as WORDs.
std::wstring Entry(HMODULE module, HRSRC block, unsigned entry) {
  const WORD* words = static_cast<const WORD*>(LockResource(LoadResource(module, block)));
  for (unsigned i = 0; i < entry; ++i) words += 1 + *words;
  return std::wstring(words + 1, words + 1 + *words);
}

using StringsTest = ResourceModuleTest;

TEST_F(StringsTest, LoadStringReadsTheScriptsStrings) {
  struct Case {
    UINT id;
    std::wstring text;
  } cases[] = {
      {IDS_HELLO, L"Hello, world"},
      {IDS_QUOTED, L"Tab\there, \"quoted\", joined"},
      {IDS_UNICODE, L"Caf\u00e9 \u2603 \U0001F600"},  // a surrogate pair becomes one character
      {IDS_SECOND_ENTRY, L"Status: %1"},
      {IDS_NEUTRAL_ONLY, L"Neutral"},
      {IDS_HELLO | 0x10000, L"Hello, world"},  // ids are 16 bits
  };
  for (const Case& c : cases) EXPECT_EQ(Load(module_, c.id), c.text) << c.id;
}

TEST_F(StringsTest, LoadStringReportsMissingStrings) {
  struct Case {
    const char* what;
    HMODULE module;
    UINT id;
    DWORD error;
  } cases[] = {
      {"empty entry of a block", module_, 4, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"no such block", module_, 100, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"the program has no resources", nullptr, IDS_HELLO, ERROR_RESOURCE_DATA_NOT_FOUND},
      // Block 2 has a neutral and a German version; the neutral one is chosen.
      {"only in the German block", module_, IDS_GERMAN_ONLY, ERROR_RESOURCE_NAME_NOT_FOUND},
  };
  for (const Case& c : cases) {
    wchar_t buffer[16] = L"untouched";
    SetLastError(0);
    EXPECT_EQ(LoadStringW(c.module, c.id, buffer, 16), 0) << c.what;
    EXPECT_STREQ(buffer, L"") << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

TEST_F(StringsTest, LoadStringCutsToTheBufferAndTerminates) {
  struct Case {
    int size;
    int result;
    std::wstring text;
  } cases[] = {{13, 12, L"Hello, world"}, {12, 11, L"Hello, worl"}, {6, 5, L"Hello"}, {1, 0, L""}};
  for (const Case& c : cases) {
    wchar_t buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_EQ(LoadStringW(module_, IDS_HELLO, buffer, c.size), c.result) << c.size;
    EXPECT_EQ(std::wstring(buffer), c.text) << c.size;
  }
}

TEST_F(StringsTest, LoadStringWithoutBufferGivesTheModulesOwnCopy) {
  const wchar_t* text = nullptr;
  ASSERT_EQ(LoadStringW(module_, IDS_HELLO, reinterpret_cast<LPWSTR>(&text), 0), 12);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::wstring(text, 12), L"Hello, world");
  Load(module_, IDS_QUOTED);
  const wchar_t* again = nullptr;
  LoadStringW(module_, IDS_HELLO, reinterpret_cast<LPWSTR>(&again), 0);
  EXPECT_EQ(again, text) << "the same copy for the module's life";
}

TEST_F(StringsTest, TheUiLanguageChoosesAmongTheBlocks) {
  struct Case {
    LANGID ui;
    std::wstring text;
  } cases[] = {
      {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), L"Hello, world"},
      {MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT), L"Hallo, Welt"},
      {MAKELANGID(LANG_GERMAN, 0x03), L"Hallo, Welt"},  // German (Austria): the same primary language
      {MAKELANGID(LANG_FRENCH, SUBLANG_DEFAULT), L"Hello, world"},  // English next
  };
  for (const Case& c : cases) {
    sim::system::SetUserUILanguage(c.ui);
    EXPECT_EQ(Load(module_, IDS_HELLO), c.text) << std::hex << c.ui;
  }
}

TEST_F(StringsTest, FindResourceExChoosesTheLanguageAsDocumented) {
  constexpr WORD kNeutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
  constexpr WORD kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT);
  constexpr WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  struct Case {
    const char* what;
    LANGID ui;
    WORD block;
    WORD language;
    unsigned entry;
    std::wstring text;  // empty: not found
    DWORD error;
  } cases[] = {
      {"neutral asked, UI English", kEnglish, 1, kNeutral, 1, L"Hello, world", 0},
      {"neutral asked, UI German", kGerman, 1, kNeutral, 1, L"Hallo, Welt", 0},
      {"a neutral block first", kGerman, 2, kNeutral, 1, L"Neutral", 0},
      {"English when the UI language has none", kGerman, 0x5A1, kNeutral, 1, L"Status: %1", 0},
      {"German asked", kEnglish, 1, kGerman, 1, L"Hallo, Welt", 0},
      {"German asked, neutral present", kEnglish, 2, kGerman, 2, L"Nur deutsch", 0},
      {"English asked", kGerman, 1, kEnglish, 1, L"Hello, world", 0},
      {"a language the module lacks", kEnglish, 1, MAKELANGID(LANG_FRENCH, SUBLANG_DEFAULT), 1, L"",
       ERROR_RESOURCE_LANG_NOT_FOUND},
      {"another German", kEnglish, 1, MAKELANGID(LANG_GERMAN, 0x03), 1, L"", ERROR_RESOURCE_LANG_NOT_FOUND},
      {"no such block", kEnglish, 99, kNeutral, 0, L"", ERROR_RESOURCE_NAME_NOT_FOUND},
  };
  for (const Case& c : cases) {
    sim::system::SetUserUILanguage(c.ui);
    SetLastError(0);
    HRSRC block = FindResourceExW(module_, RT_STRING, MAKEINTRESOURCEW(c.block), c.language);
    if (c.text.empty()) {
      EXPECT_EQ(block, nullptr) << c.what;
      EXPECT_EQ(GetLastError(), c.error) << c.what;
    } else {
      ASSERT_NE(block, nullptr) << c.what;
      EXPECT_EQ(Entry(module_, block, c.entry), c.text) << c.what;
    }
  }
}

TEST_F(StringsTest, ABlockIsSixteenCountedStrings) {
  // String 0x5A01 is entry 1 of block 0x5A1; entry 0 is empty, a single zero word.
  HRSRC block = FindResourceExW(module_, RT_STRING, MAKEINTRESOURCEW(0x5A01 / 16 + 1), 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(SizeofResource(module_, block), 16 * sizeof(WORD) + 10 * sizeof(WORD));
  const WORD* words = static_cast<const WORD*>(LockResource(LoadResource(module_, block)));
  EXPECT_EQ(words[0], 0);
  EXPECT_EQ(words[1], 10);
  EXPECT_EQ(Entry(module_, block, 1), L"Status: %1");
}

TEST_F(StringsTest, FindResourceReportsWhatIsMissing) {
  struct Case {
    const char* what;
    HMODULE module;
    LPCWSTR type;
    LPCWSTR name;
    DWORD error;
  } cases[] = {
      {"no such type", module_, RT_MENU, MAKEINTRESOURCEW(1), ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"no such name", module_, RT_DIALOG, MAKEINTRESOURCEW(999), ERROR_RESOURCE_NAME_NOT_FOUND},
      {"no such named resource", module_, RT_BITMAP, L"LOGO3", ERROR_RESOURCE_NAME_NOT_FOUND},
      {"no resources", nullptr, RT_DIALOG, MAKEINTRESOURCEW(IDD_SETTINGS), ERROR_RESOURCE_DATA_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(FindResourceW(c.module, c.name, c.type), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  for (LPCWSTR name : {L"#101", L"#0101"}) EXPECT_NE(FindResourceW(module_, name, RT_DIALOG), nullptr) << name;
  for (LPCWSTR name : {L"LOGO2", L"logo2"}) EXPECT_NE(FindResourceW(module_, name, RT_BITMAP), nullptr) << name;
}

TEST_F(StringsTest, AResourceHandleBelongsToItsModule) {
  HRSRC dialog = FindResourceW(module_, MAKEINTRESOURCEW(IDD_SETTINGS), RT_DIALOG);
  ASSERT_NE(dialog, nullptr);
  SetLastError(0);
  EXPECT_EQ(LoadResource(nullptr, dialog), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(SizeofResource(nullptr, dialog), 0u);
  EXPECT_FALSE(FreeResource(LoadResource(module_, dialog))) << "nothing to free";
}

}  // namespace
