#include <gtest/gtest.h>
#include <sim/com.h>
#include <sim/faults.h>
#include <windows.h>

#include <string>

#include "test_interfaces.h"

namespace {

std::wstring Text(BSTR bstr) { return bstr ? std::wstring(bstr, SysStringLen(bstr)) : L"(null)"; }

struct CreateCase {
  const char* name;
  VARTYPE vt;
  LONG lower;
  ULONG count;
  UINT elemsize;
  USHORT feature;
};

TEST(SafeArrayCreateVector, DescriptorAndBounds) {
  const CreateCase cases[] = {
      {"I4 from 0", VT_I4, 0, 3, 4, 0},
      {"BSTR from 0", VT_BSTR, 0, 2, sizeof(BSTR), FADF_BSTR},
      {"VARIANT from 1", VT_VARIANT, 1, 4, sizeof(VARIANT), FADF_VARIANT},
      {"UNKNOWN from -2", VT_UNKNOWN, -2, 5, sizeof(IUnknown*), FADF_UNKNOWN},
      {"UI1 empty", VT_UI1, 0, 0, 1, 0},
      {"BOOL", VT_BOOL, 0, 1, 2, 0},
      {"R8", VT_R8, 0, 1, 8, 0},
  };
  for (const CreateCase& c : cases) {
    SAFEARRAY* psa = SafeArrayCreateVector(c.vt, c.lower, c.count);
    ASSERT_NE(psa, nullptr) << c.name;
    LONG lower = 99, upper = 99;
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetDim(psa), 1u) << c.name;
    EXPECT_EQ(SafeArrayGetElemsize(psa), c.elemsize) << c.name;
    EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lower), S_OK) << c.name;
    EXPECT_EQ(SafeArrayGetUBound(psa, 1, &upper), S_OK) << c.name;
    EXPECT_EQ(lower, c.lower) << c.name;
    EXPECT_EQ(upper, c.lower + static_cast<LONG>(c.count) - 1) << c.name << ": an empty array ends below its start";
    EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK) << c.name;
    EXPECT_EQ(vt, c.vt) << c.name;
    EXPECT_EQ(psa->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT), c.feature) << c.name;
    EXPECT_EQ(SafeArrayGetLBound(psa, 0, &lower), DISP_E_BADINDEX) << c.name;
    EXPECT_EQ(SafeArrayGetUBound(psa, 2, &upper), DISP_E_BADINDEX) << c.name;
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK) << c.name;
  }
}

TEST(SafeArrayCreate, RefusesWhatCannotBeAnArray) {
  SAFEARRAYBOUND bound{1, 0};
  EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &bound), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_NULL, 1, &bound), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &bound), nullptr) << "no dimension";
  EXPECT_EQ(SafeArrayCreate(VT_I4, 1, nullptr), nullptr);
  sim::faults::Fail("SafeArrayCreate", 0);
  EXPECT_EQ(SafeArrayCreateVector(VT_BSTR, 0, 1), nullptr);
  EXPECT_EQ(sim::com::LiveArrays(), 0u);
}

TEST(SafeArrayGetElement, NumbersByIndexWithinTheBounds) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 1, 3);
  for (LONG i = 1; i <= 3; ++i) {
    LONG value = i * 10;
    ASSERT_EQ(SafeArrayPutElement(psa, &i, &value), S_OK);
  }
  const struct {
    LONG index;
    HRESULT expected;
    LONG value;
  } cases[] = {{1, S_OK, 10}, {3, S_OK, 30}, {0, DISP_E_BADINDEX, -1}, {4, DISP_E_BADINDEX, -1}};
  for (const auto& c : cases) {
    LONG index = c.index;
    LONG value = -1;
    EXPECT_EQ(SafeArrayGetElement(psa, &index, &value), c.expected) << "index " << c.index;
    EXPECT_EQ(value, c.value) << "index " << c.index;
  }
  LONG index = 1;
  LONG value = 0;
  EXPECT_EQ(SafeArrayGetElement(nullptr, &index, &value), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetElement(psa, nullptr, &value), E_INVALIDARG);
  EXPECT_EQ(psa->cLocks, 0u) << "element access locks only for its own duration";
  SafeArrayDestroy(psa);
}

TEST(SafeArrayElements, StringsAreCopiedInAndOut) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 3);
  BSTR first = SysAllocString(L"first");
  LONG index = 0;
  ASSERT_EQ(SafeArrayPutElement(psa, &index, first), S_OK);
  SysFreeString(first);  // the array has its own copy
  BSTR again = SysAllocString(L"replaced");
  ASSERT_EQ(SafeArrayPutElement(psa, &index, again), S_OK);  // the old element is freed
  SysFreeString(again);
  EXPECT_EQ(sim::com::LiveStrings(), 1u);

  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(psa, &index, &out), S_OK);
  EXPECT_EQ(Text(out), L"replaced");
  BSTR* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
  EXPECT_NE(out, data[0]) << "the caller receives a copy";
  EXPECT_EQ(data[1], nullptr) << "elements start empty";
  SafeArrayUnaccessData(psa);
  SysFreeString(out);

  index = 1;
  out = SysAllocString(L"overwritten");
  SysFreeString(out);
  ASSERT_EQ(SafeArrayGetElement(psa, &index, &out), S_OK);
  EXPECT_EQ(out, nullptr) << "an empty element reads as a null string";
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(sim::com::LiveStrings(), 0u) << "destroying the array freed its strings";
}

TEST(SafeArrayElements, InterfacesAreAddRefdAndReleased) {
  ComThread com;
  IUnknown* object = NewWidget();
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UNKNOWN, 0, 2);
  LONG index = 0;
  ASSERT_EQ(SafeArrayPutElement(psa, &index, object), S_OK);
  EXPECT_EQ(sim::com::RefCount(object), 2u);
  IUnknown* out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(psa, &index, &out), S_OK);
  EXPECT_EQ(out, object);
  EXPECT_EQ(sim::com::RefCount(object), 3u);
  out->Release();
  ASSERT_EQ(SafeArrayPutElement(psa, &index, nullptr), S_OK);
  EXPECT_EQ(sim::com::RefCount(object), 1u) << "the replaced element was released";
  ASSERT_EQ(SafeArrayPutElement(psa, &index, object), S_OK);
  SafeArrayDestroy(psa);
  EXPECT_EQ(sim::com::RefCount(object), 1u);
  object->Release();
}

TEST(SafeArrayElements, VariantsAreCopied) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  VARIANT in;
  VariantInit(&in);
  in.vt = VT_BSTR;
  in.bstrVal = SysAllocString(L"inside");
  LONG index = 0;
  ASSERT_EQ(SafeArrayPutElement(psa, &index, &in), S_OK);
  VariantClear(&in);
  VARIANT out;  // need not be initialised
  out.vt = 0x7F;
  ASSERT_EQ(SafeArrayGetElement(psa, &index, &out), S_OK);
  EXPECT_EQ(out.vt, VT_BSTR);
  EXPECT_EQ(Text(out.bstrVal), L"inside");
  VariantClear(&out);
  SafeArrayDestroy(psa);
  EXPECT_EQ(sim::com::LiveStrings(), 0u);
}

TEST(SafeArrayCreate, TwoDimensionsIndexTheLastDimensionFirst) {
  SAFEARRAYBOUND bounds[] = {{2, 0}, {3, 10}};  // dimension 1: 0..1, dimension 2: 10..12
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(psa, nullptr);
  LONG lower = 0, upper = 0;
  SafeArrayGetLBound(psa, 2, &lower);
  SafeArrayGetUBound(psa, 2, &upper);
  EXPECT_EQ(lower, 10);
  EXPECT_EQ(upper, 12);
  SafeArrayGetUBound(psa, 1, &upper);
  EXPECT_EQ(upper, 1);
  LONG indices[] = {11, 1};  // dimension 2 first
  LONG value = 7;
  ASSERT_EQ(SafeArrayPutElement(psa, indices, &value), S_OK);
  LONG* data = nullptr;
  SafeArrayAccessData(psa, reinterpret_cast<void**>(&data));
  EXPECT_EQ(data[1 + 1 * 3], 7) << "the first index varies fastest";
  SafeArrayUnaccessData(psa);
  LONG outside[] = {13, 0};
  EXPECT_EQ(SafeArrayGetElement(psa, outside, &value), DISP_E_BADINDEX);
  SafeArrayDestroy(psa);
}

TEST(SafeArrayLock, LockedArraysCannotBeDestroyed) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, 1);
  EXPECT_EQ(SafeArrayUnlock(psa), E_UNEXPECTED) << "not locked";
  ASSERT_EQ(SafeArrayLock(psa), S_OK);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
  EXPECT_EQ(data, psa->pvData);
  EXPECT_EQ(psa->cLocks, 2u);
  LONG index = 0, value = 1;
  EXPECT_EQ(SafeArrayPutElement(psa, &index, &value), S_OK) << "elements can be put while locked";
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
  EXPECT_EQ(SafeArrayUnlock(psa), S_OK);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArrayCopy, CopiesElementsDeeply) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 5, 2);
  LONG index = 6;
  BSTR text = SysAllocString(L"copied");
  SafeArrayPutElement(psa, &index, text);
  SysFreeString(text);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
  LONG lower = 0;
  SafeArrayGetLBound(copy, 1, &lower);
  EXPECT_EQ(lower, 5);
  SafeArrayDestroy(psa);
  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(copy, &index, &out), S_OK);
  EXPECT_EQ(Text(out), L"copied") << "the copy outlives the original";
  SysFreeString(out);
  SafeArrayDestroy(copy);
  EXPECT_EQ(SafeArrayCopy(nullptr, &copy), S_OK);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(sim::com::LiveArrays(), 0u);
}

}  // namespace
