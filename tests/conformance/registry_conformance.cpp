// The registry as the system relies on it: value sizes and ERROR_MORE_DATA, what
// RegGetValueW adds to strings, multi-strings, volatile keys, enumeration to its end,
// names without regard to case and the rights a handle was opened with.
#include <conformance.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the registry calls against one scratch key that is emptied before and after each case.
// The fixture opens the key as m_cRoot; cases store texts with SetText, read them back through the
// API and compare types, byte counts and error codes. The API counts data in bytes and names in
// characters, so data sizes pass through this conversion: 4 characters are 8 bytes with the
// platform's 2-byte WCHAR. Key closes its handle at the end of its scope, and Names walks subkeys
// or values until the API says there are no more.
constexpr DWORD Bytes(size_t cch) { return static_cast<DWORD>(cch * sizeof(WCHAR)); }

// Owns one registry handle. Copying is forbidden because two owners would close the same handle
// twice; a Key whose open failed stays null and closes nothing.
class Key {
 public:
  Key() = default;
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (m_hKey) RegCloseKey(m_hKey);
  }
  // Lets &cKey be passed where the API writes a handle. It does not close a handle already held,
  // so a Key is to be filled once; it also means that & gives no pointer to the Key itself.
  HKEY* operator&() { return &m_hKey; }
  operator HKEY() const { return m_hKey; }

 private:
  HKEY m_hKey = nullptr;
};

// Each case works under a key of its own below HKCU\Software, removed afterwards.
class Registry : public testing::Test {
 protected:
  static constexpr const WCHAR* kParent = L"Software\\QorConformance";

  // Opens the key if it exists and creates it otherwise. A null subkey makes RegDeleteTreeW empty
  // the key but keep it, which clears what an interrupted run left behind.
  void SetUp() override {
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kParent, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_cRoot, nullptr),
              ERROR_SUCCESS);
    RegDeleteTreeW(m_cRoot, nullptr);
  }
  // The key is emptied first because RegDeleteKeyW refuses one that has subkeys. m_cRoot is still
  // open here; its destructor closes it after this.
  void TearDown() override {
    RegDeleteTreeW(m_cRoot, nullptr);
    RegDeleteKeyW(HKEY_CURRENT_USER, kParent);
  }

  // Every name RegEnumKeyExW or RegEnumValueW gives, in its order, up to ERROR_NO_MORE_ITEMS.
  template <class Enumerate>
  std::vector<std::wstring> Names(Enumerate pfnEnumerate) {
    std::vector<std::wstring> names;
    for (DWORD i = 0;; ++i) {
      WCHAR szName[64] = L"";
      // Set again on each turn, because the call replaces the buffer's size with the name's
      // length: after "Beta" it would hold 4, too little for the next name with its terminator.
      DWORD cchName = 64;
      LONG lResult = pfnEnumerate(m_cRoot, i, szName, &cchName);
      if (lResult == ERROR_NO_MORE_ITEMS) break;
      EXPECT_EQ(lResult, ERROR_SUCCESS);
      // Any other error ends the loop too; otherwise the same failure could repeat for ever.
      if (lResult != ERROR_SUCCESS) break;
      EXPECT_EQ(cchName, std::wstring(szName).size()) << "the length without the terminator";
      names.emplace_back(szName);
    }
    return names;
  }
  static LONG EnumKeyName(HKEY hKey, DWORD dwIndex, LPWSTR pszName, LPDWORD pcchName) {
    return RegEnumKeyExW(hKey, dwIndex, pszName, pcchName, nullptr, nullptr, nullptr, nullptr);
  }
  static LONG EnumValueName(HKEY hKey, DWORD dwIndex, LPWSTR pszName, LPDWORD pcchName) {
    return RegEnumValueW(hKey, dwIndex, pszName, pcchName, nullptr, nullptr, nullptr, nullptr);
  }

  // Stores exactly the characters in wsData, so the caller decides about the terminator:
  // std::wstring(L"abc", 4) includes it and L"abc" does not. A null name sets the key's default
  // value. A failed assertion leaves this function alone, and the case goes on.
  void SetText(const WCHAR* pszName, DWORD dwType, const std::wstring& wsData) {
    ASSERT_EQ(RegSetValueExW(m_cRoot, pszName, 0, dwType, reinterpret_cast<const BYTE*>(wsData.data()),
                             Bytes(wsData.size())),
              ERROR_SUCCESS);
  }

  Key m_cRoot;
};

TEST_F(Registry, QueryValueReportsTheSizeAndAsksForMoreRoom) {
  SetText(L"Text", REG_SZ, std::wstring(L"abc", 4));  // stored with its terminator
  DWORD dwType = 0;
  DWORD cbData = 0;
  // A null buffer with a size asks for the size alone and succeeds, where a buffer too small gives
  // ERROR_MORE_DATA.
  EXPECT_EQ(RegQueryValueExW(m_cRoot, L"Text", nullptr, &dwType, nullptr, &cbData), ERROR_SUCCESS);
  EXPECT_EQ(dwType, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(cbData, Bytes(4));

  WCHAR szSmall[2] = {L'x', L'x'};
  // The size is both input and output: 4 bytes are offered here and 8 are reported as needed. It
  // has to be set again before the next query.
  cbData = sizeof(szSmall);
  EXPECT_EQ(RegQueryValueExW(m_cRoot, L"Text", nullptr, nullptr, reinterpret_cast<BYTE*>(szSmall), &cbData),
            ERROR_MORE_DATA);
  EXPECT_EQ(cbData, Bytes(4)) << "the size it needs";

  WCHAR szExact[4] = {};
  cbData = sizeof(szExact);
  EXPECT_EQ(RegQueryValueExW(m_cRoot, L"Text", nullptr, nullptr, reinterpret_cast<BYTE*>(szExact), &cbData),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(szExact), L"abc");
  EXPECT_EQ(cbData, Bytes(4));
}

TEST_F(Registry, QueryValueChecksItsArgumentsAndSizesEnumeratedData) {
  SetText(L"Text", REG_SZ, std::wstring(L"abcdef", 7));
  DWORD dwType = 0;
  EXPECT_EQ(RegQueryValueExW(m_cRoot, L"Text", nullptr, &dwType, nullptr, nullptr), ERROR_SUCCESS) << "the type alone";
  EXPECT_EQ(dwType, static_cast<DWORD>(REG_SZ));
  BYTE abData[4] = {};
  EXPECT_EQ(RegQueryValueExW(m_cRoot, L"Text", nullptr, nullptr, abData, nullptr), ERROR_INVALID_PARAMETER)
      << "data without a size";

  WCHAR szName[16] = L"";
  DWORD cchName = 16;
  // Two bytes are offered for data of 14. "Text" is still the key's one value, so index 0 is sure
  // to be it; the default value is added afterwards.
  DWORD cbData = 2;
  EXPECT_EQ(RegEnumValueW(m_cRoot, 0, szName, &cchName, nullptr, &dwType, abData, &cbData), ERROR_MORE_DATA);
  EXPECT_EQ(cbData, Bytes(7)) << "the size the data needs";

  SetText(nullptr, REG_SZ, std::wstring(L"default", 8));
  cbData = 0;
  EXPECT_EQ(RegQueryValueExW(m_cRoot, L"", nullptr, nullptr, nullptr, &cbData), ERROR_SUCCESS)
      << "the empty name is the default value";
  EXPECT_EQ(cbData, Bytes(8));
  DWORD cchMaxValueName = 0;
  DWORD cbMaxValueData = 0;
  ASSERT_EQ(RegQueryInfoKeyW(m_cRoot, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &cchMaxValueName,
                             &cbMaxValueData, nullptr, nullptr),
            ERROR_SUCCESS);
  // The longest name is "Text" with 4 characters, as the default value's is empty, while the
  // largest data, 16 bytes, belongs to the default value.
  EXPECT_EQ(cchMaxValueName, 4u);
  EXPECT_EQ(cbMaxValueData, Bytes(8));
}

TEST_F(Registry, AnOpenHandleOfADeletedKeyReportsIt) {
  Key cChild;
  ASSERT_EQ(RegCreateKeyExW(m_cRoot, L"Doomed", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &cChild, nullptr),
            ERROR_SUCCESS);
  // Deleting succeeds although cChild is open: the name goes at once, and the handle stays valid
  // for closing but not for writing.
  ASSERT_EQ(RegDeleteKeyW(m_cRoot, L"Doomed"), ERROR_SUCCESS);
  const std::wstring wsData(L"x", 2);
  EXPECT_EQ(RegSetValueExW(cChild, L"Late", 0, REG_SZ, reinterpret_cast<const BYTE*>(wsData.data()),
                           Bytes(wsData.size())),
            ERROR_KEY_DELETED);
}

TEST_F(Registry, MissingKeysAndValuesAreNotFound) {
  // Stays null after the failed open, so there is nothing to close.
  Key cMissing;
  EXPECT_EQ(RegOpenKeyExW(m_cRoot, L"Missing", 0, KEY_READ, &cMissing), ERROR_FILE_NOT_FOUND);
  DWORD cbData = 0;
  EXPECT_EQ(RegQueryValueExW(m_cRoot, L"Missing", nullptr, nullptr, nullptr, &cbData), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegGetValueW(m_cRoot, nullptr, L"Missing", RRF_RT_ANY, nullptr, nullptr, &cbData), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(m_cRoot, L"Missing"), ERROR_FILE_NOT_FOUND);
}

// Each case pairs the characters stored with those to be read. "Unterminated" shows the addition:
// 3 characters, 6 bytes, go in and 4 characters, 8 bytes, come out. The explicit lengths are
// needed because a text taken from a plain literal would end at its first null.
TEST_F(Registry, GetValueTerminatesTextsAndCountsTheTerminator) {
  struct Case {
    const WCHAR* pszName;
    DWORD dwType;
    std::wstring wsStored;
    DWORD dwFlags;
    std::wstring wsRead;  // with every terminator
  };
  const std::vector<Case> cases = {
      {L"Terminated", REG_SZ, std::wstring(L"abc", 4), RRF_RT_REG_SZ, std::wstring(L"abc", 4)},
      {L"Unterminated", REG_SZ, L"abc", RRF_RT_REG_SZ, std::wstring(L"abc", 4)},
      {L"Multi", REG_MULTI_SZ, std::wstring(L"a\0bc\0", 6), RRF_RT_REG_MULTI_SZ, std::wstring(L"a\0bc\0", 6)},
      {L"Expand", REG_EXPAND_SZ, std::wstring(L"%X%", 4), RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
       std::wstring(L"%X%", 4)},
  };
  for (const Case& c : cases) {
    SetText(c.pszName, c.dwType, c.wsStored);
    DWORD cbData = 0;
    EXPECT_EQ(RegGetValueW(m_cRoot, nullptr, c.pszName, c.dwFlags, nullptr, nullptr, &cbData), ERROR_SUCCESS)
        << c.pszName;
    // A lower bound and no equality, because the size query may ask for more than the text turns
    // out to need. The exact size is checked after the read.
    EXPECT_GE(cbData, Bytes(c.wsRead.size())) << c.pszName << ": the size query leaves room for the terminator";

    // Two characters more than asked for, all x, so that a missing terminator shows as an x in the
    // comparison.
    std::vector<WCHAR> buffer(cbData / sizeof(WCHAR) + 2, L'x');
    DWORD dwType = 0;
    cbData = Bytes(buffer.size());
    EXPECT_EQ(RegGetValueW(m_cRoot, nullptr, c.pszName, c.dwFlags, &dwType, buffer.data(), &cbData), ERROR_SUCCESS)
        << c.pszName;
    EXPECT_EQ(dwType, c.dwType) << c.pszName;
    EXPECT_EQ(cbData, Bytes(c.wsRead.size())) << c.pszName;
    EXPECT_EQ(std::wstring(buffer.data(), c.wsRead.size()), c.wsRead) << c.pszName;
  }
}

TEST_F(Registry, GetValueTerminatesAnEmptyText) {
  SKIP_ON_WINE("RegGetValueW leaves a zero-length REG_SZ without the terminator it promises");
  // Stores zero bytes, not even a terminator, so the 2 bytes read back are the terminator
  // RegGetValueW has to add.
  SetText(L"Empty", REG_SZ, L"");
  WCHAR szText[2] = {L'x', L'x'};
  DWORD cbData = sizeof(szText);
  EXPECT_EQ(RegGetValueW(m_cRoot, nullptr, L"Empty", RRF_RT_REG_SZ, nullptr, szText, &cbData), ERROR_SUCCESS);
  EXPECT_EQ(cbData, Bytes(1));
  EXPECT_EQ(szText[0], L'\0');
}

TEST_F(Registry, GetValueExpandsUnlessToldNot) {
  // The variable belongs to the whole process and is removed at the end. The checks on the reads
  // are EXPECTs so that a failure still reaches that removal.
  ASSERT_TRUE(SetEnvironmentVariableW(L"QOR_CONFORMANCE_DIR", L"C:\\Qor"));
  SetText(L"Path", REG_EXPAND_SZ, std::wstring(L"%QOR_CONFORMANCE_DIR%\\x", 25));
  WCHAR szText[64] = L"";
  DWORD cbData = sizeof(szText);
  DWORD dwType = 0;
  // RRF_RT_REG_SZ accepts the stored REG_EXPAND_SZ because the text is expanded on the way out and
  // then counts as REG_SZ.
  EXPECT_EQ(RegGetValueW(m_cRoot, nullptr, L"Path", RRF_RT_REG_SZ, &dwType, szText, &cbData), ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(szText), L"C:\\Qor\\x");
  EXPECT_EQ(dwType, static_cast<DWORD>(REG_SZ)) << "an expanded text is a plain one";
  cbData = sizeof(szText);
  EXPECT_EQ(RegGetValueW(m_cRoot, nullptr, L"Path", RRF_RT_REG_EXPAND_SZ, &dwType, szText, &cbData),
            ERROR_INVALID_PARAMETER)
      << "the unexpanded type is only to be had without expansion";
  SetEnvironmentVariableW(L"QOR_CONFORMANCE_DIR", nullptr);
}

TEST_F(Registry, GetValueAsksForMoreRoomAndRefusesOtherTypes) {
  SetText(L"Text", REG_SZ, std::wstring(L"abcdef", 7));
  DWORD dwNumber = 7;
  ASSERT_EQ(RegSetValueExW(m_cRoot, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwNumber), sizeof(DWORD)),
            ERROR_SUCCESS);

  // Room for 3 characters, 6 bytes, against the 14 that "abcdef" takes with its terminator.
  WCHAR szSmall[3] = {};
  DWORD cbData = sizeof(szSmall);
  EXPECT_EQ(RegGetValueW(m_cRoot, nullptr, L"Text", RRF_RT_REG_SZ, nullptr, szSmall, &cbData), ERROR_MORE_DATA);
  EXPECT_EQ(cbData, Bytes(7));

  cbData = sizeof(dwNumber);
  // The stored type is compared with the flags: a text is not turned into a number here, nor a
  // number into a text below.
  EXPECT_EQ(RegGetValueW(m_cRoot, nullptr, L"Text", RRF_RT_REG_DWORD, nullptr, &dwNumber, &cbData),
            ERROR_UNSUPPORTED_TYPE);
  DWORD dwRead = 0;
  cbData = sizeof(dwRead);
  // RRF_RT_DWORD accepts a REG_DWORD and also a REG_BINARY of 4 bytes, so it is wider than
  // RRF_RT_REG_DWORD.
  EXPECT_EQ(RegGetValueW(m_cRoot, nullptr, L"Number", RRF_RT_DWORD, nullptr, &dwRead, &cbData), ERROR_SUCCESS);
  EXPECT_EQ(dwRead, 7u);
  EXPECT_EQ(cbData, sizeof(DWORD));
  cbData = sizeof(szSmall);
  EXPECT_EQ(RegGetValueW(m_cRoot, nullptr, L"Number", RRF_RT_REG_SZ, nullptr, szSmall, &cbData),
            ERROR_UNSUPPORTED_TYPE);
}

TEST_F(Registry, MultiStringsKeepTheirTerminators) {
  // The length is given because the text contains nulls: 3 + 1 + 3 + 1 characters for the two
  // strings and 1 for the null that ends the list make 9.
  const std::wstring wsList(L"one\0two\0\0", 9);
  SetText(L"List", REG_MULTI_SZ, wsList);
  std::vector<WCHAR> buffer(16, L'x');
  DWORD cbData = Bytes(buffer.size());
  DWORD dwType = 0;
  ASSERT_EQ(RegQueryValueExW(m_cRoot, L"List", nullptr, &dwType, reinterpret_cast<BYTE*>(buffer.data()), &cbData),
            ERROR_SUCCESS);
  EXPECT_EQ(dwType, static_cast<DWORD>(REG_MULTI_SZ));
  // RegQueryValueExW hands back the stored bytes as they are, so the size is the stored 18 bytes
  // although the buffer holds 32.
  EXPECT_EQ(cbData, Bytes(wsList.size()));
  EXPECT_EQ(std::wstring(buffer.data(), wsList.size()), wsList);
}

TEST_F(Registry, CreateSaysWhetherTheKeyIsNew) {
  DWORD dwDisposition = 0;
  Key cFirst;
  ASSERT_EQ(RegCreateKeyExW(m_cRoot, L"Child", 0, nullptr, 0, KEY_READ, nullptr, &cFirst, &dwDisposition),
            ERROR_SUCCESS);
  EXPECT_EQ(dwDisposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  Key cSecond;
  // cFirst is still open, which does not hinder a second handle to the same key. The disposition
  // is overwritten by this call.
  ASSERT_EQ(RegCreateKeyExW(m_cRoot, L"CHILD", 0, nullptr, 0, KEY_READ, nullptr, &cSecond, &dwDisposition),
            ERROR_SUCCESS);
  EXPECT_EQ(dwDisposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY)) << "names are compared without case";
}

TEST_F(Registry, AVolatileKeyTakesOnlyVolatileChildren) {
  Key cVolatile;
  ASSERT_EQ(RegCreateKeyExW(m_cRoot, L"Volatile", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &cVolatile, nullptr),
            ERROR_SUCCESS);
  Key cLasting;
  // A volatile key is gone after a restart, so a lasting child would lose its parent; the call is
  // refused and cLasting stays null.
  EXPECT_EQ(RegCreateKeyExW(cVolatile, L"Lasting", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &cLasting, nullptr),
            ERROR_CHILD_MUST_BE_VOLATILE);
  Key cChild;
  EXPECT_EQ(RegCreateKeyExW(cVolatile, L"Child", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &cChild,
                            nullptr),
            ERROR_SUCCESS);
}

TEST_F(Registry, EnumerationGivesEveryNameWithItsCaseThenNoMoreItems) {
  // Subkeys and values get the same three names, so one expected list serves both walks.
  for (const WCHAR* pszName : {L"Beta", L"alpha", L"Gamma"}) {
    Key cChild;
    ASSERT_EQ(RegCreateKeyExW(m_cRoot, pszName, 0, nullptr, 0, KEY_READ, nullptr, &cChild, nullptr), ERROR_SUCCESS);
    SetText(pszName, REG_SZ, std::wstring(L"v", 2));
  }
  std::vector<std::wstring> keys = Names(EnumKeyName);
  std::vector<std::wstring> values = Names(EnumValueName);
  // Sorted here so that the case does not depend on the order of enumeration. This sort compares
  // character codes, which puts capitals first: "Beta", "Gamma", "alpha".
  std::sort(keys.begin(), keys.end());
  std::sort(values.begin(), values.end());
  const std::vector<std::wstring> expected = {L"Beta", L"Gamma", L"alpha"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(values, expected);

  WCHAR szShort[3] = L"";
  // Room for 2 characters and a terminator, less than any of the three names needs, so it does not
  // matter which one index 0 gives.
  DWORD cchShort = 3;
  EXPECT_EQ(RegEnumValueW(m_cRoot, 0, szShort, &cchShort, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // Put back to 3, so the second call does not depend on what the failed one left in it.
  cchShort = 3;
  EXPECT_EQ(RegEnumKeyExW(m_cRoot, 0, szShort, &cchShort, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  DWORD cSubKeys = 0;
  DWORD cValues = 0;
  DWORD cchMaxName = 0;
  ASSERT_EQ(RegQueryInfoKeyW(m_cRoot, nullptr, nullptr, nullptr, &cSubKeys, &cchMaxName, nullptr, &cValues, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(cSubKeys, 3u);
  EXPECT_EQ(cValues, 3u);
  EXPECT_EQ(cchMaxName, 5u) << "the longest subkey name, without the terminator";
}

// The documentation promises no order of subkeys; the platform keeps them sorted
// without regard to case, whatever order they were made in.
TEST_F(Registry, SubkeysComeSortedWithoutRegardToCase) {
  // Made out of order and in mixed case on purpose: comparing character codes would give Alpha,
  // Delta, beta, gamma, so the expected list tells the two orders apart.
  for (const WCHAR* pszName : {L"beta", L"Alpha", L"gamma", L"Delta"}) {
    Key cChild;
    ASSERT_EQ(RegCreateKeyExW(m_cRoot, pszName, 0, nullptr, 0, KEY_READ, nullptr, &cChild, nullptr), ERROR_SUCCESS);
  }
  const std::vector<std::wstring> expected = {L"Alpha", L"beta", L"Delta", L"gamma"};
  EXPECT_EQ(Names(EnumKeyName), expected);
}

TEST_F(Registry, AHandleHasOnlyTheRightsItWasOpenedWith) {
  SetText(L"Text", REG_SZ, std::wstring(L"a", 2));
  Key cReader;
  // A second handle to the key m_cRoot has open with full access. The rights belong to the handle,
  // so the refusals below come from KEY_READ, which lacks KEY_SET_VALUE; deleting a value needs
  // that right too.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kParent, 0, KEY_READ, &cReader), ERROR_SUCCESS);
  const std::wstring wsData(L"b", 2);
  EXPECT_EQ(RegSetValueExW(cReader, L"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(wsData.data()),
                           Bytes(wsData.size())),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(cReader, L"Text"), ERROR_ACCESS_DENIED);

  Key cWriter;
  // The reverse: KEY_SET_VALUE allows writing but not even asking for a value's size, which needs
  // KEY_QUERY_VALUE.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kParent, 0, KEY_SET_VALUE, &cWriter), ERROR_SUCCESS);
  DWORD cbData = 0;
  EXPECT_EQ(RegQueryValueExW(cWriter, L"Text", nullptr, nullptr, nullptr, &cbData), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetValueExW(cWriter, L"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(wsData.data()),
                           Bytes(wsData.size())),
            ERROR_SUCCESS);
}

TEST_F(Registry, AKeyWithChildrenIsDeletedOnlyAsATree) {
  Key cChild;
  // Creates "Parent" on the way to "Child", as missing keys along the path are made too.
  ASSERT_EQ(RegCreateKeyExW(m_cRoot, L"Parent\\Child", 0, nullptr, 0, KEY_READ, nullptr, &cChild, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(m_cRoot, L"Parent"), ERROR_ACCESS_DENIED);
  // Removes "Child" and then "Parent" itself, since a subkey is named here; with null, as in
  // SetUp, the key would stay. The open cChild does not prevent it.
  EXPECT_EQ(RegDeleteTreeW(m_cRoot, L"Parent"), ERROR_SUCCESS);
  Key cGone;
  EXPECT_EQ(RegOpenKeyExW(m_cRoot, L"Parent", 0, KEY_READ, &cGone), ERROR_FILE_NOT_FOUND);
}

}  // namespace
