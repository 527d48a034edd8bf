#include <gtest/gtest.h>
#include <sim/com.h>
#include <sim/faults.h>
#include <windows.h>

#include <cstring>
#include <string>

namespace {

struct LengthCase {
  const char* name;
  BSTR bstr;
  UINT chars;
  std::wstring text;  // the first `chars` characters
};

TEST(SysAllocString, LengthsComeFromThePrefix) {
  const char bytes[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'};
  const LengthCase cases[] = {
      {"SysAllocString", SysAllocString(L"hello"), 5, L"hello"},
      {"SysAllocString of the empty text", SysAllocString(L""), 0, L""},
      {"SysAllocStringLen with an embedded null", SysAllocStringLen(L"ab\0cd", 5), 5, std::wstring(L"ab\0cd", 5)},
      {"SysAllocStringLen of a prefix", SysAllocStringLen(L"hello", 3), 3, L"hel"},
      {"SysAllocStringLen without text", SysAllocStringLen(nullptr, 4), 4, L""},
      {"SysAllocStringByteLen of two characters", SysAllocStringByteLen(bytes, 2 * sizeof(OLECHAR)), 2, L""},
  };
  for (const LengthCase& c : cases) {
    ASSERT_NE(c.bstr, nullptr) << c.name;
    EXPECT_EQ(SysStringLen(c.bstr), c.chars) << c.name;
    EXPECT_EQ(SysStringByteLen(c.bstr), c.chars * sizeof(OLECHAR)) << c.name;
    EXPECT_EQ(*reinterpret_cast<const UINT*>(reinterpret_cast<const char*>(c.bstr) - sizeof(UINT)),
              c.chars * sizeof(OLECHAR))
        << c.name << ": the prefix holds the byte length";
    EXPECT_EQ(c.bstr[c.chars], L'\0') << c.name << ": terminated";
    if (!c.text.empty()) {
      EXPECT_EQ(std::wstring(c.bstr, c.chars), c.text) << c.name;
    }
    SysFreeString(c.bstr);
  }
}

TEST(SysAllocStringByteLen, KeepsAnOddByteCountAndTheBytes) {
  const char bytes[] = "binary";
  BSTR bstr = SysAllocStringByteLen(bytes, 5);
  ASSERT_NE(bstr, nullptr);
  EXPECT_EQ(SysStringByteLen(bstr), 5u);
  EXPECT_EQ(SysStringLen(bstr), 5u / sizeof(OLECHAR));
  EXPECT_EQ(std::memcmp(bstr, bytes, 5), 0);
  SysFreeString(bstr);
}

TEST(SysStringLen, NullIsTheEmptyString) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);
}

TEST(SysReAllocString, ReplacesTheStringEvenFromItsOwnText) {
  BSTR bstr = SysAllocString(L"first value");
  ASSERT_TRUE(SysReAllocString(&bstr, bstr + 6));
  EXPECT_EQ(std::wstring(bstr, SysStringLen(bstr)), L"value");
  ASSERT_TRUE(SysReAllocStringLen(&bstr, L"abcdef", 2));
  EXPECT_EQ(std::wstring(bstr, SysStringLen(bstr)), L"ab");
  EXPECT_FALSE(SysReAllocString(nullptr, L"x"));
  sim::faults::Fail("SysReAllocString", 0);
  EXPECT_FALSE(SysReAllocString(&bstr, L"lost"));
  EXPECT_EQ(std::wstring(bstr, SysStringLen(bstr)), L"ab") << "a failed reallocation keeps the old string";
  SysFreeString(bstr);
}

TEST(SysAllocString, LiveStringsAreCounted) {
  BSTR a = SysAllocString(L"a");
  BSTR b = SysAllocStringLen(nullptr, 0);
  EXPECT_EQ(sim::com::LiveStrings(), 2u);
  SysFreeString(a);
  SysFreeString(b);
  EXPECT_EQ(sim::com::LiveStrings(), 0u);
  sim::faults::Fail("SysAllocString", 0);
  EXPECT_EQ(SysAllocString(L"x"), nullptr);
  EXPECT_EQ(sim::com::LiveStrings(), 0u);
}

}  // namespace
