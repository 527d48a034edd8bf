#include <gtest/gtest.h>
#include <sim/loader.h>

#include <windows.h>

#include <string>

#include "qorstring.h"

namespace {

const wchar_t kModulePath[] = L"C:\\Program Files\\Bramox\\QOR2\\CommonTestStrings.dll";

TEST(QorStringResourceTest, LoadStringGrowsItsBufferForLongTexts) {
  sim::loader::InstallFile(QOR_COMMON_TEST_STRINGS, kModulePath);
  HMODULE hModule = LoadLibraryExW(kModulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(hModule, nullptr);

  struct Case {
    DWORD uID;
    std::wstring wsText;
  } cases[] = {{1, L"short"}, {2, std::wstring(1023, L'a')}, {3, std::wstring(3000, L'b')}, {4, L""}, {0, L""}};
  for (const Case& c : cases) {
    CQorString wsText(L"old");
    EXPECT_EQ(wsText.LoadStringW(hModule, c.uID), static_cast<int>(c.wsText.size())) << "string " << c.uID;
    EXPECT_EQ(std::wstring(wsText), c.wsText) << "string " << c.uID;
  }
  EXPECT_TRUE(FreeLibrary(hModule));
}

TEST(QorStringResourceTest, LoadStringFromNoModuleLeavesTheText) {
  CQorString wsText(L"unchanged");
  EXPECT_EQ(wsText.LoadStringW(nullptr, 1), 0);
  EXPECT_EQ(std::wstring(wsText), L"unchanged");
}

}  // namespace
