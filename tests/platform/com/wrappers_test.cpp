#include <atlbase.h>
#include <atlsafe.h>
#include <comutil.h>
#include <gtest/gtest.h>
#include <sim/com.h>
#include <windows.h>

#include <string>
#include <utility>

#include "test_interfaces.h"

namespace {

class Wrappers : public testing::Test {
 protected:
  void SetUp() override { object = NewWidget(); }
  void TearDown() override {
    EXPECT_EQ(sim::com::RefCount(object), 1u) << "the wrappers gave back every reference they took";
    object->Release();
  }
  ULONG Refs() const { return sim::com::RefCount(object); }

  ComThread com;
  IUnknown* object = nullptr;
};

TEST_F(Wrappers, CComPtrHoldsOneReference) {
  {
    CComPtr<IUnknown> held(object);
    EXPECT_EQ(Refs(), 2u);
    CComPtr<IUnknown> copy = held;
    EXPECT_EQ(Refs(), 3u);
    CComPtr<IUnknown> moved = std::move(copy);
    EXPECT_EQ(Refs(), 3u);
    EXPECT_FALSE(copy);
    moved = nullptr;
    EXPECT_EQ(Refs(), 2u);
    held = held;  // onto itself
    EXPECT_EQ(Refs(), 2u);
  }
  EXPECT_EQ(Refs(), 1u);
}

TEST_F(Wrappers, CComPtrAttachDetachCopyToAndOutParameters) {
  CComPtr<IUnknown> held;
  object->AddRef();
  held.Attach(object);  // takes over the reference
  EXPECT_EQ(Refs(), 2u);
  IUnknown* copied = nullptr;
  EXPECT_EQ(held.CopyTo(&copied), S_OK);
  EXPECT_EQ(Refs(), 3u);
  copied->Release();
  IUnknown* detached = held.Detach();
  EXPECT_EQ(detached, object);
  EXPECT_EQ(Refs(), 2u);
  detached->Release();

  CComPtr<ITestWidget> widget;
  EXPECT_EQ(object->QueryInterface(__uuidof(ITestWidget), reinterpret_cast<void**>(&widget)), S_OK);
  EXPECT_EQ(Refs(), 2u);
  CComPtr<IUnknown> unknown;
  EXPECT_EQ(widget.QueryInterface(&unknown), S_OK);
  EXPECT_TRUE(unknown.IsEqualObject(widget));
  EXPECT_EQ(Refs(), 3u);
  widget.Release();
  widget.Release();  // a second Release does nothing
  EXPECT_EQ(Refs(), 2u);
}

TEST_F(Wrappers, CComPtrCreatesInstances) {
  sim::com::AddClass(__uuidof(TestWidget), [this](REFIID riid, void** ppv) { return object->QueryInterface(riid, ppv); });
  CComPtr<ITestWidget> created;
  EXPECT_EQ(created.CoCreateInstance(__uuidof(TestWidget)), S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(created.p), object);
  CComPtr<IGlobalInterfaceTable> git;
  EXPECT_EQ(git.CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  EXPECT_TRUE(git);
}

TEST_F(Wrappers, CComQIPtrAsksForItsInterface) {
  CComQIPtr<ITestWidget> widget(object);
  EXPECT_TRUE(widget);
  EXPECT_EQ(Refs(), 2u);
  CComQIPtr<IDispatch> dispatch(object);
  EXPECT_FALSE(dispatch) << "the object has no IDispatch";
  dispatch = static_cast<IUnknown*>(widget);
  EXPECT_FALSE(dispatch);
  CComQIPtr<ITestWidget> other;
  other = object;
  EXPECT_EQ(Refs(), 3u);
}

TEST(CComBSTR, OwnsItsString) {
  {
    CComBSTR text(L"abc");
    EXPECT_EQ(text.Length(), 3u);
    EXPECT_EQ(text.ByteLength(), 3 * sizeof(OLECHAR));
    EXPECT_EQ(text.Append(L"de"), S_OK);
    EXPECT_EQ(text.Append(L'f'), S_OK);
    EXPECT_EQ(text.Append(text), S_OK) << "its own text";
    EXPECT_TRUE(text == L"abcdefabcdef");
    BSTR copy = text.Copy();
    EXPECT_NE(copy, static_cast<BSTR>(text));
    EXPECT_EQ(SysStringLen(copy), 12u);
    SysFreeString(copy);

    CComBSTR assigned;
    assigned = text;
    EXPECT_TRUE(assigned == text);
    CComBSTR out;
    *&out = SysAllocString(L"from a callee");  // the [out] slot
    EXPECT_EQ(out.Length(), 13u);
    BSTR detached = out.Detach();
    EXPECT_FALSE(out);
    out.Attach(detached);
    CComBSTR empty;
    EXPECT_TRUE(empty == L"") << "a null string equals the empty one";
    EXPECT_EQ(empty.Length(), 0u);
    EXPECT_EQ(sim::com::LiveStrings(), 3u);
  }
  EXPECT_EQ(sim::com::LiveStrings(), 0u);
}

TEST_F(Wrappers, CComVariantOwnsItsContents) {
  {
    CComVariant text(L"70000");
    EXPECT_EQ(text.vt, VT_BSTR);
    EXPECT_EQ(text.ChangeType(VT_I4), S_OK);
    EXPECT_EQ(text.vt, VT_I4);
    EXPECT_EQ(text.lVal, 70000);
    EXPECT_EQ(sim::com::LiveStrings(), 0u);

    CComVariant number(42);
    EXPECT_EQ(number.vt, VT_I4);
    CComVariant flag(true);
    EXPECT_EQ(flag.boolVal, VARIANT_TRUE);
    CComVariant wide(5000000000LL);
    EXPECT_EQ(wide.vt, VT_I8);
    CComVariant unsignedNumber(7u);
    EXPECT_EQ(unsignedNumber.vt, VT_UI4);

    CComVariant holder(object);
    EXPECT_EQ(holder.vt, VT_UNKNOWN);
    EXPECT_EQ(Refs(), 2u);
    CComVariant copy(holder);
    EXPECT_EQ(Refs(), 3u);
    copy = 3.5;
    EXPECT_EQ(copy.vt, VT_R8);
    EXPECT_EQ(Refs(), 2u) << "assignment released the old contents";

    VARIANT raw;
    VariantInit(&raw);
    EXPECT_EQ(holder.Detach(&raw), S_OK);
    EXPECT_EQ(holder.vt, VT_EMPTY);
    EXPECT_EQ(Refs(), 2u);
    EXPECT_EQ(holder.Attach(&raw), S_OK);
    EXPECT_EQ(raw.vt, VT_EMPTY);

    BSTR asText = nullptr;
    EXPECT_EQ(number.CopyTo(&asText), S_OK);
    EXPECT_EQ(std::wstring(asText), L"42");
    SysFreeString(asText);
    EXPECT_EQ(holder.Clear(), S_OK);
    EXPECT_EQ(Refs(), 1u);
  }
  EXPECT_EQ(sim::com::LiveStrings(), 0u);
}

TEST(CComSafeArray, OwnsItsElements) {
  {
    CComSafeArray<BSTR> texts(2);
    BSTR first = SysAllocString(L"first");
    EXPECT_EQ(texts.SetAt(0, first), S_OK);  // copied
    SysFreeString(first);
    EXPECT_EQ(texts.SetAt(1, SysAllocString(L"second"), FALSE), S_OK);  // taken over
    BSTR third = SysAllocString(L"third");
    EXPECT_EQ(texts.Add(third), S_OK);
    SysFreeString(third);
    EXPECT_EQ(texts.GetCount(), 3u);
    EXPECT_EQ(texts.GetUpperBound(), 2);
    EXPECT_EQ(std::wstring(texts.GetAt(0)), L"first");
    EXPECT_EQ(std::wstring(texts[2]), L"third");
    EXPECT_EQ(sim::com::LiveStrings(), 3u);

    CComSafeArray<LONG> numbers;
    EXPECT_EQ(numbers.Add(5), S_OK);
    EXPECT_EQ(numbers.Add(6), S_OK);
    EXPECT_EQ(numbers.GetAt(1), 6);
    SAFEARRAY* detached = numbers.Detach();
    EXPECT_EQ(SafeArrayDestroy(detached), S_OK);
    CComSafeArray<LONG> wrongType;
    EXPECT_EQ(wrongType.Attach(texts), E_INVALIDARG);
  }
  EXPECT_EQ(sim::com::LiveStrings(), 0u);
  EXPECT_EQ(sim::com::LiveArrays(), 0u);
}

TEST(BstrT, CopiesShareOneString) {
  {
    _bstr_t name(L"Adapter");
    _bstr_t copy = name;
    EXPECT_EQ(sim::com::LiveStrings(), 1u);
    EXPECT_EQ(static_cast<const wchar_t*>(copy), static_cast<const wchar_t*>(name));
    copy += L" 1";
    EXPECT_EQ(sim::com::LiveStrings(), 2u) << "appending gave the copy its own string";
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(copy)), L"Adapter 1");
    EXPECT_EQ(copy.length(), 9u);
    EXPECT_TRUE(name == L"Adapter");
    EXPECT_TRUE(name < copy);
    EXPECT_EQ(std::string(static_cast<const char*>(_bstr_t(L"h\u00e9"))), "h\xc3\xa9");
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(_bstr_t("h\xc3\xa9"))), L"h\u00e9");

    _bstr_t out(L"old");
    *out.GetAddress() = SysAllocString(L"new");  // the [out] slot; "old" was freed
    EXPECT_TRUE(out == L"new");
    BSTR detached = out.Detach();
    EXPECT_FALSE(out);
    _bstr_t attached(detached, false);
    BSTR own = attached.copy();
    EXPECT_NE(own, static_cast<BSTR>(attached));
    SysFreeString(own);
    _bstr_t none;
    EXPECT_TRUE(!none);
    EXPECT_EQ(none.length(), 0u);
    EXPECT_TRUE(none < _bstr_t(L"")) << "null sorts before the empty string";
  }
  EXPECT_EQ(sim::com::LiveStrings(), 0u);
}

}  // namespace
