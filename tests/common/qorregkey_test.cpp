#include "qorregkey.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/faults.h>
#include <sim/registry.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "log_fixture.h"

namespace {

using qortest::InTemp;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

const wchar_t kKeyPath[] = L"HKLM\\SOFTWARE\\BRAMOX\\Test";
const wchar_t kSubKey[] = L"SOFTWARE\\BRAMOX\\Test";

std::vector<BYTE> Bytes(const std::wstring& wsChars) {
  std::vector<BYTE> vBytes(wsChars.size() * sizeof(wchar_t));
  if (!wsChars.empty()) std::memcpy(vBytes.data(), wsChars.data(), vBytes.size());
  return vBytes;
}

std::vector<BYTE> DwordBytes(DWORD dwValue) {
  std::vector<BYTE> vBytes(sizeof(dwValue));
  std::memcpy(vBytes.data(), &dwValue, sizeof(dwValue));
  return vBytes;
}

class QorRegKeyTest : public qortest::LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    ASSERT_EQ(Configure(gTAVODebug, L"TAVO", 3), 0);
    sim::registry::CreateKey(kKeyPath);
  }

  // The log's lines without the tracer's.
  static std::vector<std::string> LogLines() {
    std::vector<std::string> vLines;
    for (const std::string& sLine : Messages(InTemp()))
      if (sLine.rfind("ENTRY:", 0) != 0 && sLine.rfind("EXIT:", 0) != 0) vLines.push_back(sLine);
    return vLines;
  }

  static std::optional<sim::registry::Value> Stored(const wchar_t* pszName) {
    return sim::registry::GetValue(kKeyPath, pszName);
  }
};

TEST_F(QorRegKeyTest, OpenAndCreateWithTheirAccess) {
  struct Case {
    const char* pszWhat;
    bool bCreate, bWrite;
    const wchar_t* pszSubKey;
    bool bOpened;
    LONG lResult;
    bool bWritable;
  } cases[] = {
      {"open for reading", false, false, kSubKey, true, ERROR_SUCCESS, false},
      {"open for writing", false, true, kSubKey, true, ERROR_SUCCESS, true},
      {"open a missing key", false, true, L"SOFTWARE\\BRAMOX\\Missing", false, ERROR_FILE_NOT_FOUND, false},
      {"create for reading", true, false, L"SOFTWARE\\BRAMOX\\New", true, ERROR_SUCCESS, false},
      {"create for writing", true, true, L"SOFTWARE\\BRAMOX\\New2", true, ERROR_SUCCESS, true},
  };
  for (const Case& c : cases) {
    CQorRegKey cKey;
    bool bOpened = c.bCreate ? cKey.Create(HKEY_LOCAL_MACHINE, c.pszSubKey, c.bWrite, false)
                             : cKey.Open(HKEY_LOCAL_MACHINE, c.pszSubKey, c.bWrite);
    EXPECT_EQ(bOpened, c.bOpened) << c.pszWhat;
    EXPECT_EQ(cKey.LastResult(), c.lResult) << c.pszWhat;
    EXPECT_EQ(cKey.GetHKey() != nullptr, c.bOpened) << c.pszWhat;
    if (!c.bOpened) continue;
    EXPECT_TRUE(sim::registry::KeyExists(std::wstring(L"HKLM\\") + c.pszSubKey)) << c.pszWhat;
    EXPECT_EQ(cKey.SetValue(L"Number", 1), c.bWritable) << c.pszWhat;
    EXPECT_EQ(cKey.LastResult(), c.bWritable ? ERROR_SUCCESS : ERROR_ACCESS_DENIED) << c.pszWhat;
  }
  EXPECT_EQ(sim::registry::OpenKeys(), 0u);
}

TEST_F(QorRegKeyTest, OpeningAgainClosesTheHeldKeyAndVolatileKeysAreCreated) {
  CQorRegKey cKey;
  ASSERT_TRUE(cKey.Open(HKEY_LOCAL_MACHINE, kSubKey, false));
  ASSERT_TRUE(cKey.Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\BRAMOX\\Volatile", true, true));
  EXPECT_EQ(sim::registry::OpenKeys(), 1u);
  EXPECT_TRUE(sim::registry::KeyExists(L"HKLM\\SOFTWARE\\BRAMOX\\Volatile"));
  EXPECT_FALSE(cKey.Open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\BRAMOX\\Missing", false));
  EXPECT_EQ(sim::registry::OpenKeys(), 0u);
  EXPECT_EQ(cKey.GetHKey(), nullptr);
}

TEST_F(QorRegKeyTest, NumberReadsTakeRegDwordOnly) {
  struct Case {
    const char* pszWhat;
    std::optional<sim::registry::Value> value;
    bool bRead;
    DWORD dwValue;
    LONG lResult;
    std::vector<std::string> vLines;
  } cases[] = {
      {"REG_DWORD", sim::registry::Value{REG_DWORD, DwordBytes(7)}, true, 7, ERROR_SUCCESS,
       {"CQorRegKey::GetValue m_bIsOpened = true", "CQorRegKey::GetValue :0"}},
      {"REG_SZ", sim::registry::Value{REG_SZ, Bytes(std::wstring(L"7", 2))}, false, 99, ERROR_MORE_DATA,
       {"CQorRegKey::GetValue m_bIsOpened = true", "CQorRegKey::GetValue :234",
        "CQorRegKey::GetValue dwRegType != REG_DWORD "}},
      {"REG_BINARY of 4 bytes", sim::registry::Value{REG_BINARY, DwordBytes(7)}, false, 99, ERROR_SUCCESS,
       {"CQorRegKey::GetValue m_bIsOpened = true", "CQorRegKey::GetValue :0",
        "CQorRegKey::GetValue dwRegType != REG_DWORD "}},
      {"REG_DWORD of 8 bytes", sim::registry::Value{REG_DWORD, {1, 0, 0, 0, 0, 0, 0, 0}}, false, 99,
       ERROR_MORE_DATA, {"CQorRegKey::GetValue m_bIsOpened = true", "CQorRegKey::GetValue :234"}},
      {"missing", std::nullopt, false, 99, ERROR_FILE_NOT_FOUND,
       {"CQorRegKey::GetValue m_bIsOpened = true", "CQorRegKey::GetValue :2",
        "CQorRegKey::GetValue dwRegType != REG_DWORD "}},
  };
  for (const Case& c : cases) {
    RestartModuleLog();
    sim::Reset();
    ASSERT_EQ(Configure(gTAVODebug, L"TAVO", 3), 0);
    if (c.value) sim::registry::SetValue(kKeyPath, L"Value", c.value->type, c.value->data);
    sim::registry::CreateKey(kKeyPath);
    CQorRegKey cKey;
    ASSERT_TRUE(cKey.Open(HKEY_LOCAL_MACHINE, kSubKey, false)) << c.pszWhat;
    DWORD dwValue = 99;
    EXPECT_EQ(cKey.GetValue(L"Value", dwValue), c.bRead) << c.pszWhat;
    EXPECT_EQ(dwValue, c.dwValue) << c.pszWhat;
    EXPECT_EQ(cKey.LastResult(), c.lResult) << c.pszWhat;
    EXPECT_EQ(LogLines(), c.vLines) << c.pszWhat;
  }
}

TEST_F(QorRegKeyTest, TextReadsStopAtTheTerminatorOrTheDataAndNeverRunPastTheBuffer) {
  const std::wstring ws255(255, L'x');
  const std::wstring ws256(256, L'y');
  struct Case {
    const char* pszWhat;
    DWORD dwType;
    std::wstring wsData;  // the stored characters, terminators included as given
    bool bRead;
    std::wstring wsValue;
    LONG lResult;
  } cases[] = {
      {"REG_SZ", REG_SZ, std::wstring(L"abc", 4), true, L"abc", ERROR_SUCCESS},
      {"REG_EXPAND_SZ unexpanded", REG_EXPAND_SZ, std::wstring(L"%TEMP%", 7), true, L"%TEMP%", ERROR_SUCCESS},
      {"empty text", REG_SZ, std::wstring(1, L'\0'), true, L"", ERROR_SUCCESS},
      {"up to the first null", REG_MULTI_SZ, std::wstring(L"a\0b\0", 5), true, L"a", ERROR_SUCCESS},
      {"255 characters", REG_SZ, ws255 + L'\0', true, ws255, ERROR_SUCCESS},
      {"256 characters", REG_SZ, ws256 + L'\0', false, L"", ERROR_MORE_DATA},
      {"256 characters, no terminator", REG_SZ, ws256, false, L"", ERROR_MORE_DATA},
      {"255 characters, no terminator", REG_SZ, ws255, true, ws255, ERROR_SUCCESS},
      {"short text, no terminator", REG_SZ, L"ab", true, L"ab", ERROR_SUCCESS},
      {"no data", REG_SZ, L"", true, L"", ERROR_SUCCESS},
  };
  CQorRegKey cKey;
  ASSERT_TRUE(cKey.Open(HKEY_LOCAL_MACHINE, kSubKey, false));
  for (const Case& c : cases) {
    sim::registry::SetValue(kKeyPath, L"Text", c.dwType, Bytes(c.wsData));
    CQorString wsValue = L"previous";
    EXPECT_EQ(cKey.GetValue(L"Text", wsValue), c.bRead) << c.pszWhat;
    EXPECT_EQ(wsValue, c.wsValue.c_str()) << c.pszWhat;
    EXPECT_EQ(cKey.LastResult(), c.lResult) << c.pszWhat;
  }
  CQorString wsValue = L"previous";
  EXPECT_FALSE(cKey.GetValue(L"Missing", wsValue));
  EXPECT_EQ(cKey.LastResult(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(wsValue.empty());
}

TEST_F(QorRegKeyTest, TypedTextReadsTakeTextTypesOnly) {
  struct Case {
    const char* pszWhat;
    DWORD dwType;
    std::vector<BYTE> vData;
    bool bRead;
    LONG lResult;
  } cases[] = {
      {"REG_SZ", REG_SZ, Bytes(std::wstring(L"abc", 4)), true, ERROR_SUCCESS},
      {"REG_EXPAND_SZ", REG_EXPAND_SZ, Bytes(std::wstring(L"abc", 4)), true, ERROR_SUCCESS},
      {"REG_MULTI_SZ", REG_MULTI_SZ, Bytes(std::wstring(L"abc\0", 5)), false, ERROR_INVALID_DATATYPE},
      {"REG_BINARY holding a text", REG_BINARY, Bytes(std::wstring(L"abc", 4)), false, ERROR_INVALID_DATATYPE},
      {"REG_DWORD", REG_DWORD, DwordBytes(7), false, ERROR_INVALID_DATATYPE},
      {"a text that does not fit", REG_SZ, Bytes(std::wstring(300, L'x')), false, ERROR_MORE_DATA},
  };
  CQorRegKey cKey;
  ASSERT_TRUE(cKey.Open(HKEY_LOCAL_MACHINE, kSubKey, false));
  for (const Case& c : cases) {
    sim::registry::SetValue(kKeyPath, L"Text", c.dwType, c.vData);
    CQorString wsValue = L"previous";
    EXPECT_EQ(cKey.GetTextValue(L"Text", wsValue), c.bRead) << c.pszWhat;
    EXPECT_EQ(wsValue, c.bRead ? L"abc" : L"") << c.pszWhat;
    EXPECT_EQ(cKey.LastResult(), c.lResult) << c.pszWhat;
  }
}

TEST_F(QorRegKeyTest, WritesStoreTheirTypeAndBytes) {
  CQorRegKey cKey;
  ASSERT_TRUE(cKey.Open(HKEY_LOCAL_MACHINE, kSubKey, true));
  CQorString wsText = L"text";
  CQorString wsPath = L"%SystemRoot%";
  BYTE abBytes[] = {1, 2, 3};
  ASSERT_TRUE(cKey.SetValue(L"Sz", wsText, false));
  ASSERT_TRUE(cKey.SetValue(L"ExpandSz", wsPath, true));
  ASSERT_TRUE(cKey.SetValue(L"Dword", 0x12345678));
  ASSERT_TRUE(cKey.SetValue(L"Binary", abBytes, 3));
  ASSERT_TRUE(cKey.SetValue(L"Multi", std::vector<CQorString>{L"a", L"", L"bc"}));
  ASSERT_TRUE(cKey.SetValue(L"EmptyMulti", std::vector<CQorString>{}));
  struct Case {
    const wchar_t* pszName;
    DWORD dwType;
    std::vector<BYTE> vData;
  } cases[] = {
      {L"Sz", REG_SZ, Bytes(std::wstring(L"text", 5))},
      {L"ExpandSz", REG_EXPAND_SZ, Bytes(std::wstring(L"%SystemRoot%", 13))},
      {L"Dword", REG_DWORD, DwordBytes(0x12345678)},
      {L"Binary", REG_BINARY, {1, 2, 3}},
      {L"Multi", REG_MULTI_SZ, Bytes(std::wstring(L"a\0\0bc\0\0", 7))},
      {L"EmptyMulti", REG_MULTI_SZ, Bytes(std::wstring(1, L'\0'))},
  };
  for (const Case& c : cases) {
    auto stored = Stored(c.pszName);
    ASSERT_TRUE(stored) << testing::PrintToString(std::wstring(c.pszName));
    EXPECT_EQ(stored->type, c.dwType) << testing::PrintToString(std::wstring(c.pszName));
    EXPECT_EQ(stored->data, c.vData) << testing::PrintToString(std::wstring(c.pszName));
  }
  // Each typed read gives back what its write stored.
  DWORD dwValue = 0;
  CQorString wsRead;
  std::vector<CQorString> vRead;
  BYTE abRead[8] = {};
  DWORD cbRead = sizeof(abRead);
  EXPECT_TRUE(cKey.GetValue(L"Dword", dwValue));
  EXPECT_EQ(dwValue, 0x12345678u);
  EXPECT_TRUE(cKey.GetValue(L"ExpandSz", wsRead));
  EXPECT_EQ(wsRead, L"%SystemRoot%");
  EXPECT_TRUE(cKey.GetValue(L"Binary", abRead, cbRead));
  EXPECT_EQ(cbRead, 3u);
  EXPECT_THAT(std::vector<BYTE>(abRead, abRead + 3), ElementsAre(1, 2, 3));
  EXPECT_TRUE(cKey.GetValue(L"Multi", vRead));
  EXPECT_THAT(vRead, ElementsAre(L"a", L"bc"));

  sim::faults::Fail("RegSetValueExW", ERROR_ACCESS_DENIED);
  EXPECT_FALSE(cKey.SetValue(L"Sz", wsText, false));
  EXPECT_EQ(cKey.LastResult(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(cKey.DeleteValue(L"Sz"));
  EXPECT_FALSE(Stored(L"Sz"));
  EXPECT_FALSE(cKey.DeleteValue(L"Sz"));
  EXPECT_EQ(cKey.LastResult(), ERROR_FILE_NOT_FOUND);
}

TEST_F(QorRegKeyTest, RawReadsReportTheSizeProtocol) {
  sim::registry::SetValue(kKeyPath, L"Binary", REG_BINARY, {1, 2, 3, 4, 5});
  CQorRegKey cKey;
  ASSERT_TRUE(cKey.Open(HKEY_LOCAL_MACHINE, kSubKey, false));
  BYTE abData[4] = {};
  DWORD cbData = sizeof(abData);
  EXPECT_FALSE(cKey.GetValue(L"Binary", abData, cbData));
  EXPECT_EQ(cKey.LastResult(), ERROR_MORE_DATA);
  EXPECT_EQ(cbData, 5u);
  cbData = 0;
  EXPECT_TRUE(cKey.GetValue(L"Binary", nullptr, cbData)) << "a size query";
  EXPECT_EQ(cbData, 5u);
}

TEST_F(QorRegKeyTest, MultiStringReadsSkipEmptyEntries) {
  struct Case {
    const char* pszWhat;
    DWORD dwType;
    std::wstring wsData;
    bool bRead;
    std::vector<std::wstring> vEntries;
  } cases[] = {
      {"a, empty, b", REG_MULTI_SZ, std::wstring(L"a\0\0b\0\0", 6), true, {L"a", L"b"}},
      {"leading empty entries", REG_MULTI_SZ, std::wstring(L"\0\0a\0\0", 5), true, {L"a"}},
      {"no final terminator", REG_MULTI_SZ, std::wstring(L"one\0two", 7), true, {L"one", L"two"}},
      {"only the terminator", REG_MULTI_SZ, std::wstring(1, L'\0'), true, {}},
      {"no data", REG_MULTI_SZ, L"", true, {}},
      {"a REG_SZ value", REG_SZ, std::wstring(L"text", 5), true, {L"text"}},
  };
  CQorRegKey cKey;
  ASSERT_TRUE(cKey.Open(HKEY_LOCAL_MACHINE, kSubKey, false));
  for (const Case& c : cases) {
    sim::registry::SetValue(kKeyPath, L"Multi", c.dwType, Bytes(c.wsData));
    std::vector<CQorString> vEntries = {L"previous"};
    EXPECT_EQ(cKey.GetValue(L"Multi", vEntries), c.bRead) << c.pszWhat;
    EXPECT_THAT(vEntries, ElementsAreArray(c.vEntries)) << c.pszWhat;
  }
  std::vector<CQorString> vEntries = {L"previous"};
  EXPECT_FALSE(cKey.GetValue(L"Missing", vEntries));
  EXPECT_THAT(vEntries, IsEmpty());
  EXPECT_EQ(cKey.LastResult(), ERROR_FILE_NOT_FOUND);
}

TEST_F(QorRegKeyTest, MultiStringHelpersMatchWithoutCase) {
  sim::registry::SetMultiString(kKeyPath, L"List", {L"entry", L"Second Entry"});
  CQorRegKey cKey;
  ASSERT_TRUE(cKey.Open(HKEY_LOCAL_MACHINE, kSubKey, true));
  EXPECT_TRUE(cKey.IsValueInMultiString(L"List", L"ENTRY"));
  EXPECT_FALSE(cKey.IsValueInMultiString(L"List", L"entr"));
  EXPECT_FALSE(cKey.IsValueInMultiString(L"Missing", L"entry"));

  CQorString wsFound;
  EXPECT_TRUE(cKey.IsSubStringValueInMultiString(L"List", L"COND", wsFound));
  EXPECT_EQ(wsFound, L"Second Entry");
  wsFound = L"unchanged";
  EXPECT_FALSE(cKey.IsSubStringValueInMultiString(L"List", L"third", wsFound));
  EXPECT_EQ(wsFound, L"unchanged");
  EXPECT_FALSE(cKey.IsSubStringValueInMultiString(L"Missing", L"e", wsFound));

  struct Case {
    const char* pszWhat;
    bool bAdd;
    const wchar_t* pszName;
    const wchar_t* pszEntry;
    bool bResult;
    bool bWrites;
    std::vector<std::wstring> vAfter;  // empty: the value is absent
  } cases[] = {
      {"add an entry already there", true, L"List", L"ENTRY", true, false, {L"entry", L"Second Entry"}},
      {"add a new entry at the end", true, L"List", L"third", true, true, {L"entry", L"Second Entry", L"third"}},
      {"add to a missing value", true, L"New", L"first", true, true, {L"first"}},
      {"remove without regard to case", false, L"List", L"ENTRY", true, true, {L"Second Entry", L"third"}},
      {"remove an absent entry", false, L"List", L"nothing", true, false, {L"Second Entry", L"third"}},
      {"remove from a missing value", false, L"Missing", L"entry", false, false, {}},
  };
  for (const Case& c : cases) {
    sim::faults::Clear();
    int nWritesBefore = sim::faults::Calls("RegSetValueExW");
    bool bResult = c.bAdd ? cKey.AddValueToMultiString(c.pszName, c.pszEntry)
                          : cKey.RemoveValueFromMultiString(c.pszName, c.pszEntry);
    EXPECT_EQ(bResult, c.bResult) << c.pszWhat;
    EXPECT_EQ(sim::faults::Calls("RegSetValueExW") - nWritesBefore, c.bWrites ? 1 : 0) << c.pszWhat;
    std::vector<CQorString> vAfter;
    cKey.GetValue(c.pszName, vAfter);
    EXPECT_THAT(vAfter, ElementsAreArray(c.vAfter)) << c.pszWhat;
  }
}

// Only a value that is not there counts as an empty list: a list that exists but could
// not be read must not be replaced by the one new entry.
TEST_F(QorRegKeyTest, AddingToAListThatCannotBeReadWritesNothing) {
  struct Case {
    const char* pszWhat;
    LONG lFailure;
    int nSkip;  // successful queries before the failing one
  } cases[] = {
      {"size query refused", ERROR_ACCESS_DENIED, 0},
      {"value grew between the size and the data query", ERROR_MORE_DATA, 1},
  };
  for (const Case& c : cases) {
    sim::registry::SetMultiString(kKeyPath, L"List", {L"first", L"second"});
    CQorRegKey cKey;
    ASSERT_TRUE(cKey.Open(HKEY_LOCAL_MACHINE, kSubKey, true)) << c.pszWhat;
    const int nWritesBefore = sim::faults::Calls("RegSetValueExW");
    sim::faults::Fail("RegQueryValueExW", c.lFailure, c.nSkip);
    EXPECT_FALSE(cKey.AddValueToMultiString(L"List", L"third")) << c.pszWhat;
    EXPECT_EQ(cKey.LastResult(), c.lFailure) << c.pszWhat;
    EXPECT_EQ(sim::faults::Calls("RegSetValueExW"), nWritesBefore) << c.pszWhat;
    std::vector<CQorString> vAfter;
    ASSERT_TRUE(cKey.GetValue(L"List", vAfter)) << c.pszWhat;
    EXPECT_THAT(vAfter, ElementsAre(L"first", L"second")) << c.pszWhat;
  }
}

TEST_F(QorRegKeyTest, EnumerationWrapsAroundAfterTheLastEntry) {
  sim::registry::CreateKey(std::wstring(kKeyPath) + L"\\First");
  sim::registry::CreateKey(std::wstring(kKeyPath) + L"\\Second");
  sim::registry::SetDword(kKeyPath, L"One", 1);
  sim::registry::SetDword(kKeyPath, L"Two", 2);
  CQorRegKey cKey;
  ASSERT_TRUE(cKey.Open(HKEY_LOCAL_MACHINE, kSubKey, false));
  for (auto pEnum : {&CQorRegKey::EnumSubKey, &CQorRegKey::EnumValue}) {
    std::vector<std::wstring> vNames;
    CQorString wsName;
    while ((cKey.*pEnum)(wsName)) vNames.push_back(wsName);
    ASSERT_EQ(vNames.size(), 2u);
    EXPECT_EQ(cKey.LastResult(), ERROR_NO_MORE_ITEMS);
    ASSERT_TRUE((cKey.*pEnum)(wsName)) << "starts again after the end";
    EXPECT_EQ(wsName, vNames[0].c_str());
    cKey.ResetEnumeration();
  }
  std::vector<std::wstring> vNames;
  CQorString wsName;
  while (cKey.EnumSubKey(wsName)) vNames.push_back(wsName);
  EXPECT_THAT(vNames, testing::UnorderedElementsAre(L"First", L"Second"));
  while (cKey.EnumValue(wsName)) vNames.push_back(wsName);
  EXPECT_THAT(vNames, testing::UnorderedElementsAre(L"First", L"Second", L"One", L"Two"));

  // A failure other than the end advances the index all the same.
  sim::faults::Fail("RegEnumKeyExW", ERROR_ACCESS_DENIED);
  EXPECT_FALSE(cKey.EnumSubKey(wsName));
  EXPECT_EQ(cKey.LastResult(), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(cKey.EnumSubKey(wsName));
  EXPECT_EQ(wsName, vNames[1].c_str());
}

TEST_F(QorRegKeyTest, TypesExistenceAndSubKeysLeaveTheirOwnResults) {
  sim::registry::SetDword(kKeyPath, L"Dword", 1);
  sim::registry::SetString(kKeyPath, L"Expand", L"%x%", REG_EXPAND_SZ);
  sim::registry::CreateKey(std::wstring(kKeyPath) + L"\\Sub");
  CQorRegKey cKey;
  ASSERT_TRUE(cKey.Open(HKEY_LOCAL_MACHINE, kSubKey, false));
  EXPECT_EQ(cKey.GetRegType(L"Dword"), static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(cKey.GetRegType(L"Expand"), static_cast<DWORD>(REG_EXPAND_SZ));
  EXPECT_EQ(cKey.GetRegType(L"Missing"), static_cast<DWORD>(REG_NONE));
  EXPECT_EQ(cKey.LastResult(), ERROR_FILE_NOT_FOUND);

  EXPECT_TRUE(cKey.ValueExists(L"Dword"));
  EXPECT_FALSE(cKey.ValueExists(L"Missing2"));
  EXPECT_TRUE(cKey.SubKeyExists(L"Sub"));
  EXPECT_FALSE(cKey.SubKeyExists(L"Missing"));
  EXPECT_EQ(cKey.LastResult(), ERROR_FILE_NOT_FOUND) << "the earlier query's result stays";
  EXPECT_EQ(cKey.GetRegType(L"Dword"), static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(cKey.LastResult(), ERROR_SUCCESS);
  EXPECT_EQ(sim::registry::OpenKeys(), 1u);
}

TEST_F(QorRegKeyTest, AClosedObjectReadsAndWritesNothing) {
  const int nCallsBefore = sim::faults::Calls("RegQueryValueExW") + sim::faults::Calls("RegSetValueExW");
  CQorRegKey cKey;
  DWORD dwValue = 5;
  CQorString wsText = L"x";
  std::vector<CQorString> vList;
  BYTE abData[4] = {};
  DWORD cbData = sizeof(abData);
  EXPECT_FALSE(cKey.GetValue(L"v", dwValue));
  EXPECT_FALSE(cKey.GetValue(L"v", wsText));
  EXPECT_FALSE(cKey.GetValue(L"v", vList));
  EXPECT_FALSE(cKey.GetValue(L"v", abData, cbData));
  EXPECT_EQ(cKey.GetRegType(L"v"), static_cast<DWORD>(REG_NONE));
  EXPECT_FALSE(cKey.ValueExists(L"v"));
  EXPECT_FALSE(cKey.SubKeyExists(L"v"));
  EXPECT_FALSE(cKey.EnumSubKey(wsText));
  EXPECT_FALSE(cKey.EnumValue(wsText));
  EXPECT_FALSE(cKey.SetValue(L"v", wsText, false));
  EXPECT_FALSE(cKey.SetValue(L"v", 1));
  EXPECT_FALSE(cKey.SetValue(L"v", abData, 4));
  EXPECT_FALSE(cKey.SetValue(L"v", vList));
  EXPECT_FALSE(cKey.AddValueToMultiString(L"v", L"x"));
  EXPECT_TRUE(cKey.DeleteValue(L"v"));
  EXPECT_EQ(cKey.LastResult(), ERROR_SUCCESS);
  EXPECT_EQ(dwValue, 5u);
  EXPECT_EQ(sim::faults::Calls("RegQueryValueExW") + sim::faults::Calls("RegSetValueExW"), nCallsBefore);
}

TEST_F(QorRegKeyTest, CopiesNeverShareAKey) {
  HKEY hOther = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSubKey, 0, KEY_READ, &hOther), ERROR_SUCCESS);
  {
    CQorRegKey cKey;
    ASSERT_TRUE(cKey.Open(HKEY_LOCAL_MACHINE, kSubKey, false));
    {
      CQorRegKey cCopy(cKey);
      EXPECT_EQ(cCopy.GetHKey(), nullptr);
      CQorRegKey cAssigned(hOther);
      cAssigned = cKey;
      EXPECT_EQ(cAssigned.GetHKey(), hOther) << "assignment changes nothing";
      EXPECT_EQ(sim::registry::OpenKeys(), 2u);
    }
    EXPECT_EQ(sim::registry::OpenKeys(), 1u) << "the copy closed nothing; the wrapped key was closed";
    sim::registry::SetDword(kKeyPath, L"Dword", 3);
    DWORD dwValue = 0;
    EXPECT_TRUE(cKey.GetValue(L"Dword", dwValue)) << "the original still holds its key";
  }
  EXPECT_EQ(sim::registry::OpenKeys(), 0u);
}

TEST_F(QorRegKeyTest, TakingOverAKeyDoesNotCloseTheHeldOne) {
  HKEY hFirst = nullptr;
  HKEY hSecond = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSubKey, 0, KEY_READ, &hFirst), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSubKey, 0, KEY_READ, &hSecond), ERROR_SUCCESS);
  {
    CQorRegKey cKey;
    cKey = hFirst;
    cKey = hSecond;
    EXPECT_EQ(cKey.GetHKey(), hSecond);
    EXPECT_EQ(sim::registry::OpenKeys(), 2u);
  }
  EXPECT_EQ(sim::registry::OpenKeys(), 1u);
  EXPECT_EQ(RegCloseKey(hFirst), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(hSecond), ERROR_INVALID_HANDLE) << "closed by the object";
}

TEST_F(QorRegKeyTest, FlushKeyReportsWithoutStoring) {
  CQorRegKey cKey;
  ASSERT_TRUE(cKey.Open(HKEY_LOCAL_MACHINE, kSubKey, true));
  EXPECT_EQ(cKey.FlushKey(), ERROR_SUCCESS);
  sim::faults::Fail("RegFlushKey", ERROR_ACCESS_DENIED);
  EXPECT_EQ(cKey.FlushKey(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(cKey.LastResult(), ERROR_SUCCESS);
  EXPECT_THAT(LogLines(), ElementsAre("CQorRegKey::RegFlushKey Success", "CQorRegKey::RegFlushKey Failure: 5"));
}

TEST_F(QorRegKeyTest, TracedReadsWriteTheirEntryAndExitLines) {
  sim::registry::SetDword(kKeyPath, L"Dword", 1);
  CQorRegKey cKey;
  ASSERT_TRUE(cKey.Open(HKEY_LOCAL_MACHINE, kSubKey, false));
  CQorString wsText;
  EXPECT_FALSE(cKey.GetValue(L"Missing", wsText));
  EXPECT_TRUE(cKey.ValueExists(L"Dword"));
  std::vector<std::string> vLines = Messages(InTemp());
  ASSERT_EQ(vLines.size(), 4u);
  EXPECT_EQ(vLines[0], "ENTRY:  CQorRegKey::GetValue");
  EXPECT_EQ(vLines[2], "ENTRY:  CQorRegKey::ValueExists");
  EXPECT_THAT(vLines[3], testing::StartsWith("EXIT:"));
}

}  // namespace
