// Strings, messages and version information as the system reads them: LoadStringW
// into a buffer and by pointer, FormatMessageW with numbered inserts from an argument
// array, and the fixed and string parts of a module's version resource.
#include <conformance.h>

#include <string>
#include <vector>

namespace {

// The resource module beside the program, loaded as the system loads its language
// libraries.
class Resources : public testing::Test {
 protected:
  void SetUp() override {
    std::wstring wsPath = conformance::ProgramFolder() + L"conformance_resources.dll";
    m_hModule = LoadLibraryExW(wsPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m_hModule, nullptr);
  }
  void TearDown() override {
    if (m_hModule) FreeLibrary(m_hModule);
  }

  HMODULE m_hModule = nullptr;
};

TEST_F(Resources, LoadStringCopiesTruncatesAndLends) {
  struct Case {
    UINT uId;
    int cchBuffer;
    int nExpected;
    const WCHAR* pszText;
  };
  const std::vector<Case> cases = {
      {1, 16, 5, L"Hello"},
      {17, 32, 12, L"Second block"},
      {1, 3, 2, L"He"},  // as much as fits, terminated
      {1, 6, 5, L"Hello"},
      {1, 1, 0, L""},  // room for the terminator only
      {4, 16, 0, L""},   // in a block, but absent
      {99, 16, 0, L""},  // in no block
  };
  for (const Case& c : cases) {
    WCHAR szBuffer[32];
    szBuffer[0] = L'\0';
    EXPECT_EQ(LoadStringW(m_hModule, c.uId, szBuffer, c.cchBuffer), c.nExpected) << c.uId;
    EXPECT_EQ(std::wstring(szBuffer), c.pszText) << c.uId;
  }

  const WCHAR* pszLent = nullptr;
  int cchLent = LoadStringW(m_hModule, 2, reinterpret_cast<LPWSTR>(&pszLent), 0);
  ASSERT_NE(pszLent, nullptr);
  EXPECT_EQ(std::wstring(pszLent, static_cast<size_t>(cchLent)), L"%1 has %2!d! ports")
      << "a zero-sized buffer receives a pointer to the resource itself";
}

TEST_F(Resources, FormatMessageFillsLoadedTemplatesFromAnArgumentArray) {
  WCHAR szTemplate[64] = L"";
  ASSERT_GT(LoadStringW(m_hModule, 2, szTemplate, 64), 0);
  DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(L"Adapter"), 4};
  WCHAR szText[64] = L"";
  DWORD cch = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, szTemplate, 0, 0, szText, 64,
                             reinterpret_cast<va_list*>(args));
  EXPECT_EQ(std::wstring(szText), L"Adapter has 4 ports");
  EXPECT_EQ(cch, 19u);

  ASSERT_GT(LoadStringW(m_hModule, 3, szTemplate, 64), 0);
  DWORD_PTR status[] = {reinterpret_cast<DWORD_PTR>(L"up"), 0xBEEF};
  FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, szTemplate, 0, 0, szText, 64,
                 reinterpret_cast<va_list*>(status));
  EXPECT_EQ(std::wstring(szText), L"Status: up, code 0x0000BEEF");
}

TEST_F(Resources, ResourcesAreFoundByTypeAndName) {
  HRSRC hVersion = FindResourceW(m_hModule, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));  // RT_VERSION
  ASSERT_NE(hVersion, nullptr);
  EXPECT_GT(SizeofResource(m_hModule, hVersion), 0u);
  HGLOBAL hData = LoadResource(m_hModule, hVersion);
  ASSERT_NE(hData, nullptr);
  EXPECT_NE(LockResource(hData), nullptr);

  SetLastError(0);
  EXPECT_EQ(FindResourceW(m_hModule, MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(16)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  SetLastError(0);
  EXPECT_EQ(FindResourceW(m_hModule, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(2)), nullptr);  // RT_BITMAP
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

TEST(FormatMessage, InsertsEscapesAndBuffers) {
  DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(L"one"), reinterpret_cast<DWORD_PTR>(L"two"), 42};
  struct Case {
    const WCHAR* pszTemplate;
    const WCHAR* pszExpected;
  };
  const std::vector<Case> cases = {
      {L"%2 before %1", L"two before one"},
      {L"%1!s!|%3!d!|%3!x!|%3!5d!", L"one|42|2a|   42"},
      {L"100%% sure", L"100% sure"},
      {L"line%nnext", L"line\r\nnext"},
      {L"kept%0 dropped", L"kept"},
      {L"%1%2", L"onetwo"},
      {L"a% b%.c%!", L"a b.c!"},
      {L"cr%rlf", L"cr\rlf"},
      {L"[%1!-5s!|%3!04d!]", L"[one  |0042]"},
  };
  for (const Case& c : cases) {
    WCHAR szText[64] = L"";
    DWORD cch = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, c.pszTemplate, 0, 0,
                               szText, 64, reinterpret_cast<va_list*>(args));
    EXPECT_EQ(std::wstring(szText), c.pszExpected) << c.pszTemplate;
    EXPECT_EQ(cch, std::wstring(c.pszExpected).size()) << c.pszTemplate;
  }

  WCHAR szKept[32] = L"";
  FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, L"%1 stays", 0, 0, szKept, 32, nullptr);
  EXPECT_EQ(std::wstring(szKept), L"%1 stays");

  WCHAR szSmall[4] = L"";
  SetLastError(0);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, L"%1 and %2", 0, 0, szSmall, 4,
                           reinterpret_cast<va_list*>(args)),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  LPWSTR pszAllocated = nullptr;
  DWORD cch = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                             L"%1-%2", 0, 0, reinterpret_cast<LPWSTR>(&pszAllocated), 0,
                             reinterpret_cast<va_list*>(args));
  ASSERT_NE(pszAllocated, nullptr);
  EXPECT_EQ(std::wstring(pszAllocated), L"one-two");
  EXPECT_EQ(cch, 7u);
  EXPECT_EQ(LocalFree(pszAllocated), nullptr);
}

TEST(FormatMessage, SystemMessagesEndTheirLine) {
  LPWSTR pszText = nullptr;
  DWORD cch = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                             nullptr, ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                             reinterpret_cast<LPWSTR>(&pszText), 0, nullptr);
  ASSERT_GT(cch, 2u);
  ASSERT_NE(pszText, nullptr);
  std::wstring wsText(pszText, cch);
  EXPECT_EQ(wsText.substr(wsText.size() - 2), L"\r\n");
  LocalFree(pszText);

  SetLastError(0);
  WCHAR szText[64] = L"";
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 0x2FFFFFFF, 0, szText,
                           64, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
}

TEST(VersionInfo, TheFixedPartAndTheStringsAreFound) {
  std::wstring wsPath = conformance::ProgramFolder() + L"conformance_resources.dll";
  DWORD dwHandle = 1;
  DWORD cbInfo = GetFileVersionInfoSizeW(wsPath.c_str(), &dwHandle);
  ASSERT_GT(cbInfo, 0u);
  EXPECT_EQ(dwHandle, 0u);
  std::vector<BYTE> info(cbInfo);
  ASSERT_TRUE(GetFileVersionInfoW(wsPath.c_str(), 0, cbInfo, info.data()));

  VS_FIXEDFILEINFO* pFixed = nullptr;
  UINT cbFixed = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<LPVOID*>(&pFixed), &cbFixed));
  EXPECT_EQ(cbFixed, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(pFixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(pFixed->dwFileVersionMS, 0x00010002u);
  EXPECT_EQ(pFixed->dwFileVersionLS, 0x00030004u);
  EXPECT_EQ(pFixed->dwProductVersionMS, 0x00050006u);

  LPWSTR pszValue = nullptr;
  UINT cchValue = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904b0\\FileVersion",
                             reinterpret_cast<LPVOID*>(&pszValue), &cchValue));
  EXPECT_EQ(std::wstring(pszValue), L"1.2.3.4");
  EXPECT_FALSE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904b0\\Missing", reinterpret_cast<LPVOID*>(&pszValue),
                              &cchValue));

  DWORD* pdwTranslation = nullptr;
  UINT cbTranslation = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&pdwTranslation),
                             &cbTranslation));
  EXPECT_EQ(cbTranslation, 4u);
  EXPECT_EQ(*pdwTranslation, 0x04B00409u) << "the language in the low word, the code page in the high one";

  SetLastError(0);
  EXPECT_EQ(GetFileVersionInfoSizeW((conformance::ProgramFolder() + L"conformance_missing.dll").c_str(), &dwHandle),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
