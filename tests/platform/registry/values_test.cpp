// Conformance of the value calls: set, query, get, delete, enumerate.
#include <gtest/gtest.h>
#include <sim/environment.h>
#include <sim/registry.h>
#include <windows.h>

#include <string>

#include "registry_test_support.h"

namespace {

using namespace std::literals;
using registry_test::NumberBytes;
using registry_test::OpenedKey;
using registry_test::SetBytes;
using registry_test::TextBytes;

constexpr const wchar_t* kPath = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Product";

class Values : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &m_key, nullptr),
              ERROR_SUCCESS);
  }
  OpenedKey m_key;
};

TEST_F(Values, EveryTypeReadsBackExactlyAsWritten) {
  struct Case {
    const char* what;
    DWORD type;
    std::vector<BYTE> data;
  };
  const Case cases[] = {
      {"REG_NONE, empty", REG_NONE, {}},
      {"REG_SZ with terminator", REG_SZ, TextBytes(L"text\0"sv)},
      {"REG_SZ without terminator", REG_SZ, TextBytes(L"text"sv)},
      {"REG_EXPAND_SZ", REG_EXPAND_SZ, TextBytes(L"%SystemRoot%\\x\0"sv)},
      {"REG_BINARY", REG_BINARY, {0x00, 0xFF, 0x10}},
      {"REG_DWORD", REG_DWORD, NumberBytes(0x12345678, 4)},
      {"REG_DWORD of 2 bytes", REG_DWORD, {1, 2}},
      {"REG_DWORD_BIG_ENDIAN", REG_DWORD_BIG_ENDIAN, {0x12, 0x34, 0x56, 0x78}},
      {"REG_MULTI_SZ", REG_MULTI_SZ, TextBytes(L"a\0\0b\0\0"sv)},
      {"REG_QWORD", REG_QWORD, NumberBytes(0x1122334455667788ull, 8)},
      {"type without a name", 0x12345, {9}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetBytes(m_key, L"v", c.type, c.data), ERROR_SUCCESS) << c.what;
    DWORD type = 0xFFFF, size = 64;
    BYTE data[64];
    ASSERT_EQ(RegQueryValueExW(m_key, L"v", nullptr, &type, data, &size), ERROR_SUCCESS) << c.what;
    EXPECT_EQ(type, c.type) << c.what;
    EXPECT_EQ(std::vector<BYTE>(data, data + size), c.data) << c.what;
  }
}

TEST_F(Values, TextSizesCountWideCharacters) {
  std::wstring text = L"abc";
  ASSERT_EQ(RegSetValueExW(m_key, L"t", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  DWORD size = 0;
  ASSERT_EQ(RegQueryValueExW(m_key, L"t", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4 * sizeof(wchar_t));
}

TEST_F(Values, RegQueryValueExWSizeProtocol) {
  sim::registry::SetString(kPath, L"Name", L"12345");  // 6 characters with the terminator
  const DWORD stored = 6 * sizeof(wchar_t);
  struct Case {
    const char* what;
    const wchar_t* name;
    bool withData;
    bool withSize;
    DWORD offered;
    LSTATUS expected;
    DWORD sizeAfter;
  };
  const Case cases[] = {
      {"size query without data", L"Name", false, true, 0, ERROR_SUCCESS, stored},
      {"buffer too small", L"Name", true, true, stored - 1, ERROR_MORE_DATA, stored},
      {"empty buffer", L"Name", true, true, 0, ERROR_MORE_DATA, stored},
      {"exact buffer", L"Name", true, true, stored, ERROR_SUCCESS, stored},
      {"large buffer", L"Name", true, true, 100, ERROR_SUCCESS, stored},
      {"names ignore case", L"nAME", true, true, 100, ERROR_SUCCESS, stored},
      {"existence only", L"Name", false, false, 0, ERROR_SUCCESS, 0},
      {"data without size", L"Name", true, false, 0, ERROR_INVALID_PARAMETER, 0},
      {"missing value", L"Other", true, true, 100, ERROR_FILE_NOT_FOUND, 100},
      {"missing default value", nullptr, true, true, 100, ERROR_FILE_NOT_FOUND, 100},
  };
  for (const Case& c : cases) {
    BYTE data[100] = {};
    DWORD size = c.offered, type = 0;
    LSTATUS status = RegQueryValueExW(m_key, c.name, nullptr, &type, c.withData ? data : nullptr,
                                      c.withSize ? &size : nullptr);
    EXPECT_EQ(status, c.expected) << c.what;
    if (c.withSize) {
      EXPECT_EQ(size, c.sizeAfter) << c.what;
    }
    if (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
      EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << c.what;
    }
    if (status == ERROR_SUCCESS && c.withData) {
      EXPECT_STREQ(reinterpret_cast<wchar_t*>(data), L"12345") << c.what;
    }
  }
  DWORD reserved = 0;
  EXPECT_EQ(RegQueryValueExW(m_key, L"Name", &reserved, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(Values, DefaultValueIsTheEmptyName) {
  ASSERT_EQ(SetBytes(m_key, nullptr, REG_DWORD, NumberBytes(5, 4)), ERROR_SUCCESS);
  DWORD value = 0, size = sizeof(value);
  EXPECT_EQ(RegQueryValueExW(m_key, L"", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 5u);
  EXPECT_EQ(RegDeleteValueW(m_key, L""), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(m_key, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
}

TEST_F(Values, RegSetValueExWResults) {
  EXPECT_EQ(RegSetValueExW(m_key, L"v", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS) << "no data for four bytes";
  EXPECT_EQ(RegSetValueExW(m_key, L"v", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS) << "no data, no bytes";
  EXPECT_EQ(RegSetValueExW(reinterpret_cast<HKEY>(0x1234), L"v", 0, REG_BINARY, nullptr, 0), ERROR_INVALID_HANDLE);
  // Rewriting keeps the name's first spelling and its place among the values.
  ASSERT_EQ(SetBytes(m_key, L"Second", REG_DWORD, NumberBytes(2, 4)), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(m_key, L"V", REG_SZ, TextBytes(L"x\0"sv)), ERROR_SUCCESS);
  wchar_t name[16];
  DWORD chars = 16;
  ASSERT_EQ(RegEnumValueW(m_key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, L"v");
}

TEST_F(Values, RegDeleteValueWResults) {
  sim::registry::SetDword(kPath, L"Value", 1);
  OpenedKey readOnly;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(readOnly, L"Value"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(m_key, L"VALUE"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(m_key, L"Value"), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(sim::registry::GetValue(kPath, L"Value"));
}

class GetValue : public Values {
 protected:
  void SetUp() override {
    Values::SetUp();
    sim::environment::Set(L"QORDIR", L"C:\\Qor");
    SetBytes(m_key, L"sz", REG_SZ, TextBytes(L"abc\0"sv));
    SetBytes(m_key, L"szBare", REG_SZ, TextBytes(L"abc"sv));
    SetBytes(m_key, L"expand", REG_EXPAND_SZ, TextBytes(L"%QORDIR%\\x\0"sv));
    SetBytes(m_key, L"multiBare", REG_MULTI_SZ, TextBytes(L"a\0b"sv));
    SetBytes(m_key, L"multi", REG_MULTI_SZ, TextBytes(L"a\0b\0\0"sv));
    SetBytes(m_key, L"dword", REG_DWORD, NumberBytes(7, 4));
    SetBytes(m_key, L"bin4", REG_BINARY, NumberBytes(7, 4));
    SetBytes(m_key, L"bin3", REG_BINARY, {1, 2, 3});
    SetBytes(m_key, L"bin8", REG_BINARY, NumberBytes(7, 8));
    SetBytes(m_key, L"qword", REG_QWORD, NumberBytes(7, 8));
    SetBytes(m_key, L"none", REG_NONE, {});
  }
};

TEST_F(GetValue, TypeRestrictionsAndTerminators) {
  struct Case {
    const char* what;
    const wchar_t* name;
    DWORD flags;
    LSTATUS expected;
    DWORD type;
    std::vector<BYTE> data;
  };
  const Case cases[] = {
      {"REG_SZ", L"sz", RRF_RT_REG_SZ, ERROR_SUCCESS, REG_SZ, TextBytes(L"abc\0"sv)},
      {"REG_SZ stored bare gets its terminator", L"szBare", RRF_RT_REG_SZ, ERROR_SUCCESS, REG_SZ,
       TextBytes(L"abc\0"sv)},
      {"REG_SZ asked as a number", L"sz", RRF_RT_REG_DWORD, ERROR_UNSUPPORTED_TYPE, 0, {}},
      {"REG_EXPAND_SZ is expanded", L"expand", RRF_RT_REG_SZ, ERROR_SUCCESS, REG_SZ, TextBytes(L"C:\\Qor\\x\0"sv)},
      {"REG_EXPAND_SZ with any type is expanded", L"expand", RRF_RT_ANY, ERROR_SUCCESS, REG_SZ,
       TextBytes(L"C:\\Qor\\x\0"sv)},
      {"REG_EXPAND_SZ without expansion", L"expand", RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, ERROR_SUCCESS,
       REG_EXPAND_SZ, TextBytes(L"%QORDIR%\\x\0"sv)},
      {"REG_EXPAND_SZ asked as REG_SZ without expansion", L"expand", RRF_RT_REG_SZ | RRF_NOEXPAND,
       ERROR_UNSUPPORTED_TYPE, 0, {}},
      {"REG_EXPAND_SZ restriction needs RRF_NOEXPAND", L"expand", RRF_RT_REG_EXPAND_SZ, ERROR_INVALID_PARAMETER, 0,
       {}},
      {"REG_MULTI_SZ", L"multi", RRF_RT_REG_MULTI_SZ, ERROR_SUCCESS, REG_MULTI_SZ, TextBytes(L"a\0b\0\0"sv)},
      {"REG_MULTI_SZ stored bare gets both terminators", L"multiBare", RRF_RT_REG_MULTI_SZ, ERROR_SUCCESS,
       REG_MULTI_SZ, TextBytes(L"a\0b\0\0"sv)},
      {"REG_DWORD", L"dword", RRF_RT_DWORD, ERROR_SUCCESS, REG_DWORD, NumberBytes(7, 4)},
      {"4-byte REG_BINARY as a number", L"bin4", RRF_RT_DWORD, ERROR_SUCCESS, REG_BINARY, NumberBytes(7, 4)},
      {"3-byte REG_BINARY as a number", L"bin3", RRF_RT_DWORD, ERROR_DATATYPE_MISMATCH, 0, {}},
      {"3-byte REG_BINARY as binary", L"bin3", RRF_RT_REG_BINARY, ERROR_SUCCESS, REG_BINARY, {1, 2, 3}},
      {"8-byte REG_BINARY as a 64-bit number", L"bin8", RRF_RT_QWORD, ERROR_SUCCESS, REG_BINARY, NumberBytes(7, 8)},
      {"REG_BINARY restricted to REG_DWORD only", L"bin4", RRF_RT_REG_DWORD, ERROR_UNSUPPORTED_TYPE, 0, {}},
      {"REG_QWORD", L"qword", RRF_RT_QWORD, ERROR_SUCCESS, REG_QWORD, NumberBytes(7, 8)},
      {"REG_QWORD asked as a 32-bit number", L"qword", RRF_RT_DWORD, ERROR_UNSUPPORTED_TYPE, 0, {}},
      {"REG_NONE", L"none", RRF_RT_REG_NONE, ERROR_SUCCESS, REG_NONE, {}},
      {"missing value", L"missing", RRF_RT_ANY, ERROR_FILE_NOT_FOUND, 0, {}},
      {"no type flag at all", L"sz", RRF_NOEXPAND, ERROR_INVALID_PARAMETER, 0, {}},
      {"both view flags", L"sz", RRF_RT_ANY | RRF_SUBKEY_WOW6464KEY | RRF_SUBKEY_WOW6432KEY, ERROR_INVALID_PARAMETER,
       0, {}},
  };
  for (const Case& c : cases) {
    DWORD type = 0, size = 64;
    BYTE data[64] = {};
    EXPECT_EQ(RegGetValueW(m_key, nullptr, c.name, c.flags, &type, data, &size), c.expected) << c.what;
    if (c.expected != ERROR_SUCCESS) continue;
    EXPECT_EQ(type, c.type) << c.what;
    EXPECT_EQ(std::vector<BYTE>(data, data + size), c.data) << c.what;
    DWORD sizeOnly = 0;
    EXPECT_EQ(RegGetValueW(m_key, nullptr, c.name, c.flags, nullptr, nullptr, &sizeOnly), ERROR_SUCCESS) << c.what;
    EXPECT_EQ(sizeOnly, c.data.size()) << c.what << ": the size query agrees with the read";
  }
}

TEST_F(GetValue, BuffersAndSubKeys) {
  const DWORD needed = 4 * sizeof(wchar_t);
  DWORD type = 0, size = needed - 1;
  BYTE data[64];
  EXPECT_EQ(RegGetValueW(m_key, nullptr, L"szBare", RRF_RT_REG_SZ, &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, needed) << "the needed size counts the added terminator";
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

  size = 64;
  EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, L"software\\maker\\product", L"dword", RRF_RT_DWORD, nullptr, data,
                         &size),
            ERROR_SUCCESS)
      << "read from a sub-key";
  EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Missing", L"dword", RRF_RT_ANY, nullptr, data, &size),
            ERROR_FILE_NOT_FOUND)
      << "missing sub-key";
  EXPECT_EQ(RegGetValueW(m_key, nullptr, L"sz", RRF_RT_ANY, nullptr, data, nullptr), ERROR_INVALID_PARAMETER)
      << "data without size";

  OpenedKey writeOnly;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", 0, KEY_WRITE, &writeOnly), ERROR_SUCCESS);
  size = 64;
  EXPECT_EQ(RegGetValueW(writeOnly, nullptr, L"sz", RRF_RT_ANY, nullptr, data, &size), ERROR_ACCESS_DENIED);
}

TEST_F(GetValue, ZeroOnFailureClearsTheCallersBuffer) {
  struct Case {
    const char* what;
    const wchar_t* name;
    DWORD flags;
    DWORD offered;
    LSTATUS expected;
    BYTE fill;
  };
  const Case cases[] = {
      {"short buffer, zeroed", L"sz", RRF_RT_REG_SZ | RRF_ZEROONFAILURE, 4, ERROR_MORE_DATA, 0},
      {"wrong type, zeroed", L"sz", RRF_RT_REG_DWORD | RRF_ZEROONFAILURE, 16, ERROR_UNSUPPORTED_TYPE, 0},
      {"missing value, zeroed", L"missing", RRF_RT_ANY | RRF_ZEROONFAILURE, 16, ERROR_FILE_NOT_FOUND, 0},
      {"wrong type, left alone", L"sz", RRF_RT_REG_DWORD, 16, ERROR_UNSUPPORTED_TYPE, 0xAB},
  };
  for (const Case& c : cases) {
    BYTE data[16];
    std::fill(std::begin(data), std::end(data), BYTE{0xAB});
    DWORD size = c.offered;
    EXPECT_EQ(RegGetValueW(m_key, nullptr, c.name, c.flags, nullptr, data, &size), c.expected) << c.what;
    for (DWORD i = 0; i < c.offered; ++i) EXPECT_EQ(data[i], c.fill) << c.what << " at byte " << i;
    EXPECT_EQ(data[15], c.offered < 16 ? 0xAB : c.fill) << c.what << ": nothing past the offered size";
  }
}

TEST_F(Values, RegEnumValueWWalksValuesInTheOrderWritten) {
  sim::registry::SetDword(kPath, L"Zeta", 1);
  sim::registry::SetString(kPath, L"alpha", L"text");
  sim::registry::SetValue(kPath, L"", REG_BINARY, {1, 2, 3});
  struct Expected {
    const wchar_t* name;
    DWORD type;
    DWORD size;
  };
  const Expected expected[] = {{L"Zeta", REG_DWORD, 4}, {L"alpha", REG_SZ, 5 * sizeof(wchar_t)}, {L"", REG_BINARY, 3}};
  for (DWORD i = 0; i < 3; ++i) {
    wchar_t name[16];
    DWORD chars = 16, type = 0, size = 64;
    BYTE data[64];
    ASSERT_EQ(RegEnumValueW(m_key, i, name, &chars, nullptr, &type, data, &size), ERROR_SUCCESS) << i;
    EXPECT_STREQ(name, expected[i].name);
    EXPECT_EQ(chars, wcslen(expected[i].name));
    EXPECT_EQ(type, expected[i].type);
    EXPECT_EQ(size, expected[i].size);
  }
  wchar_t name[16];
  DWORD chars = 16;
  EXPECT_EQ(RegEnumValueW(m_key, 3, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

TEST_F(Values, RegEnumValueWBufferResults) {
  sim::registry::SetString(kPath, L"Name4", L"12345");
  const DWORD stored = 6 * sizeof(wchar_t);
  struct Case {
    const char* what;
    DWORD chars;
    bool withData;
    DWORD offered;
    LSTATUS expected;
    DWORD charsAfter;
    DWORD sizeAfter;
  };
  const Case cases[] = {
      {"name without room for its terminator", 5, true, 64, ERROR_MORE_DATA, 5, 64},
      {"data buffer too small", 6, true, stored - 2, ERROR_MORE_DATA, 5, stored},
      {"size query without data", 6, false, 0, ERROR_SUCCESS, 5, stored},
      {"everything fits", 6, true, stored, ERROR_SUCCESS, 5, stored},
  };
  for (const Case& c : cases) {
    wchar_t name[16];
    BYTE data[64];
    DWORD chars = c.chars, size = c.offered;
    EXPECT_EQ(RegEnumValueW(m_key, 0, name, &chars, nullptr, nullptr, c.withData ? data : nullptr, &size), c.expected)
        << c.what;
    EXPECT_EQ(chars, c.charsAfter) << c.what;
    EXPECT_EQ(size, c.sizeAfter) << c.what;
  }
  wchar_t name[16];
  DWORD chars = 16;
  BYTE data[4];
  EXPECT_EQ(RegEnumValueW(m_key, 0, name, &chars, nullptr, nullptr, data, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegEnumValueW(m_key, 0, nullptr, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER);
}

}  // namespace
