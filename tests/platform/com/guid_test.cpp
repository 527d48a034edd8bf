#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>
#include <string>

#include "test_interfaces.h"

namespace {

const GUID kSample = {0x4590f811, 0x1d3a, 0x11d0, {0x89, 0x1f, 0x00, 0xaa, 0x00, 0x4b, 0x2e, 0x24}};

TEST(Uuidof, GivesThePublishedIdentifiers) {
  EXPECT_EQ(__uuidof(IUnknown), IID_IUnknown);
  EXPECT_EQ(IID_IUnknown.Data4[0], 0xC0);
  EXPECT_EQ(IID_IUnknown.Data4[7], 0x46);
  EXPECT_EQ(__uuidof(IGlobalInterfaceTable).Data1, 0x00000146u);
  EXPECT_EQ(CLSID_StdGlobalInterfaceTable.Data1, 0x00000323u);
  EXPECT_EQ(__uuidof(IDispatch).Data1, 0x00020400u);
  EXPECT_EQ(__uuidof(TestWidget).Data1, 0x0e4b2d6fu);
  ITestWidget* widget = nullptr;
  auto check = [](REFIID iid, void** ppv) { return iid == __uuidof(ITestWidget) && ppv != nullptr; };
  EXPECT_TRUE(check(IID_PPV_ARGS(&widget)));
}

TEST(StringFromGUID2, WritesTheBracedUppercaseForm) {
  wchar_t text[39];
  EXPECT_EQ(StringFromGUID2(kSample, text, 39), 39);
  EXPECT_STREQ(text, L"{4590F811-1D3A-11D0-891F-00AA004B2E24}");
  EXPECT_EQ(StringFromGUID2(kSample, text, 38), 0) << "no room for the terminator";
  LPOLESTR allocated = nullptr;
  ASSERT_EQ(StringFromCLSID(kSample, &allocated), S_OK);
  EXPECT_STREQ(allocated, L"{4590F811-1D3A-11D0-891F-00AA004B2E24}");
  CoTaskMemFree(allocated);
}

TEST(CLSIDFromString, Cases) {
  const struct {
    const wchar_t* text;
    HRESULT clsidResult;
    HRESULT iidResult;
    GUID expected;
  } cases[] = {
      {L"{4590F811-1D3A-11D0-891F-00AA004B2E24}", S_OK, S_OK, kSample},
      {L"{4590f811-1d3a-11d0-891f-00aa004b2e24}", S_OK, S_OK, kSample},
      {nullptr, S_OK, S_OK, GUID_NULL},
      {L"4590F811-1D3A-11D0-891F-00AA004B2E24", CO_E_CLASSSTRING, E_INVALIDARG, {}},
      {L"{4590F811-1D3A-11D0-891F-00AA004B2E2}", CO_E_CLASSSTRING, E_INVALIDARG, {}},
      {L"{4590F811-1D3A-11D0-891F-00AA004B2E24}x", CO_E_CLASSSTRING, E_INVALIDARG, {}},
      {L"{4590F811+1D3A-11D0-891F-00AA004B2E24}", CO_E_CLASSSTRING, E_INVALIDARG, {}},
      {L"{G590F811-1D3A-11D0-891F-00AA004B2E24}", CO_E_CLASSSTRING, E_INVALIDARG, {}},
      {L"Sample.Application", CO_E_CLASSSTRING, E_INVALIDARG, {}},
  };
  for (const auto& c : cases) {
    std::string name = c.text ? std::string(c.text, c.text + std::wcslen(c.text)) : "(null)";
    CLSID clsid = kSample;
    IID iid = kSample;
    EXPECT_EQ(CLSIDFromString(c.text, &clsid), c.clsidResult) << name;
    EXPECT_EQ(IIDFromString(c.text, &iid), c.iidResult) << name;
    if (SUCCEEDED(c.clsidResult)) {
      EXPECT_EQ(clsid, c.expected) << name;
      EXPECT_EQ(iid, c.expected) << name;
    }
  }
  EXPECT_EQ(CLSIDFromString(L"{4590F811-1D3A-11D0-891F-00AA004B2E24}", nullptr), E_INVALIDARG);
}

TEST(CoCreateGuid, MakesDistinctRandomGuids) {
  std::set<std::wstring> seen;
  for (int i = 0; i < 16; ++i) {
    GUID guid{};
    ASSERT_EQ(CoCreateGuid(&guid), S_OK);
    EXPECT_EQ(guid.Data3 >> 12, 4) << "version 4";
    EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80) << "RFC 4122 variant";
    wchar_t text[39];
    StringFromGUID2(guid, text, 39);
    GUID back{};
    EXPECT_EQ(CLSIDFromString(text, &back), S_OK);
    EXPECT_EQ(back, guid) << "round trip";
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 16u);
}

TEST(CoTaskMem, ReallocKeepsTheContentsAndZeroSizeFrees) {
  auto* block = static_cast<char*>(CoTaskMemAlloc(4));
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "abc", 4);
  block = static_cast<char*>(CoTaskMemRealloc(block, 64));
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block, "abc");
  EXPECT_EQ(CoTaskMemRealloc(block, 0), nullptr);
  CoTaskMemFree(nullptr);
}

}  // namespace
