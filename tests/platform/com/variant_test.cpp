#include <gtest/gtest.h>
#include <sim/com.h>
#include <windows.h>

#include <cstring>
#include <limits>
#include <string>

#include "test_interfaces.h"

namespace {

// A VARIANT the test owns.
struct Var {
  Var() { VariantInit(&v); }
  ~Var() { VariantClear(&v); }
  Var(const Var& other) {
    VariantInit(&v);
    VariantCopy(&v, &other.v);
  }
  Var& operator=(const Var&) = delete;
  VARIANT v;
};

template <class T>
Var Make(VARTYPE vt, T VARIANT::*field, T value) {
  Var var;
  var.v.vt = vt;
  var.v.*field = value;
  return var;
}
Var I4(LONG value) { return Make(VT_I4, &VARIANT::lVal, value); }
Var UI4(ULONG value) { return Make(VT_UI4, &VARIANT::ulVal, value); }
Var I8(LONGLONG value) { return Make(VT_I8, &VARIANT::llVal, value); }
Var UI8(ULONGLONG value) { return Make(VT_UI8, &VARIANT::ullVal, value); }
Var Int(INT value) { return Make(VT_INT, &VARIANT::intVal, value); }
Var Uint(UINT value) { return Make(VT_UINT, &VARIANT::uintVal, value); }
Var R4(FLOAT value) { return Make(VT_R4, &VARIANT::fltVal, value); }
Var R8(DOUBLE value) { return Make(VT_R8, &VARIANT::dblVal, value); }
Var Bool(bool value) { return Make(VT_BOOL, &VARIANT::boolVal, value ? VARIANT_TRUE : VARIANT_FALSE); }
Var Str(const wchar_t* text) { return Make(VT_BSTR, &VARIANT::bstrVal, SysAllocString(text)); }
Var OfType(VARTYPE vt) {
  Var var;
  var.v.vt = vt;
  return var;
}

// The value as "TYPE value", to compare in one line per case.
std::string Show(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    case VT_I1: return "I1 " + std::to_string(v.cVal);
    case VT_I2: return "I2 " + std::to_string(v.iVal);
    case VT_I4: return "I4 " + std::to_string(v.lVal);
    case VT_I8: return "I8 " + std::to_string(v.llVal);
    case VT_INT: return "INT " + std::to_string(v.intVal);
    case VT_UI1: return "UI1 " + std::to_string(v.bVal);
    case VT_UI2: return "UI2 " + std::to_string(v.uiVal);
    case VT_UI4: return "UI4 " + std::to_string(v.ulVal);
    case VT_UI8: return "UI8 " + std::to_string(v.ullVal);
    case VT_UINT: return "UINT " + std::to_string(v.uintVal);
    case VT_BOOL: return "BOOL " + std::to_string(v.boolVal);
    case VT_R4: return "R4 " + std::to_string(v.fltVal);
    case VT_R8: return "R8 " + std::to_string(v.dblVal);
    case VT_BSTR: {
      std::string text = "BSTR \"";
      for (UINT i = 0; i < SysStringLen(v.bstrVal); ++i) text.push_back(static_cast<char>(v.bstrVal[i]));
      return text + "\"";
    }
    default: return "vt " + std::to_string(v.vt);
  }
}

struct ChangeCase {
  const char* name;
  Var source;
  VARTYPE to;
  USHORT flags;
  HRESULT expected;
  const char* value;  // the result, when the conversion succeeds
};

TEST(VariantChangeType, Conversions) {
  const ChangeCase cases[] = {
      {"I4 to I2 in range", I4(4464), VT_I2, 0, S_OK, "I2 4464"},
      {"I4 to I2 out of range", I4(70000), VT_I2, 0, DISP_E_OVERFLOW, ""},
      {"negative I4 to UI4", I4(-1), VT_UI4, 0, DISP_E_OVERFLOW, ""},
      {"largest UI4 to I4", UI4(4294967295u), VT_I4, 0, DISP_E_OVERFLOW, ""},
      {"largest UI4 to I8", UI4(4294967295u), VT_I8, 0, S_OK, "I8 4294967295"},
      {"I8 to INT out of range", I8(1LL << 40), VT_INT, 0, DISP_E_OVERFLOW, ""},
      {"INT to UINT", Int(5), VT_UINT, 0, S_OK, "UINT 5"},
      {"UINT to INT out of range", Uint(3000000000u), VT_INT, 0, DISP_E_OVERFLOW, ""},
      {"I4 to UI1 at the top", I4(255), VT_UI1, 0, S_OK, "UI1 255"},
      {"I4 to I1 below the bottom", I4(-129), VT_I1, 0, DISP_E_OVERFLOW, ""},
      {"R8 2.5 rounds to even", R8(2.5), VT_I4, 0, S_OK, "I4 2"},
      {"R8 3.5 rounds to even", R8(3.5), VT_I4, 0, S_OK, "I4 4"},
      {"R8 -2.5 rounds to even", R8(-2.5), VT_I4, 0, S_OK, "I4 -2"},
      {"R8 too large for I4", R8(1e10), VT_I4, 0, DISP_E_OVERFLOW, ""},
      {"R8 too large for R4", R8(1e300), VT_R4, 0, DISP_E_OVERFLOW, ""},
      {"R4 to R8", R4(1.5f), VT_R8, 0, S_OK, "R8 1.500000"},
      {"I4 to R8", I4(-7), VT_R8, 0, S_OK, "R8 -7.000000"},
      {"I4 to text", I4(-5), VT_BSTR, 0, S_OK, "BSTR \"-5\""},
      {"largest UI8 to text", UI8(18446744073709551615ull), VT_BSTR, 0, S_OK, "BSTR \"18446744073709551615\""},
      {"R8 to text", R8(0.1), VT_BSTR, 0, S_OK, "BSTR \"0.1\""},
      {"R4 to text", R4(1.5f), VT_BSTR, 0, S_OK, "BSTR \"1.5\""},
      {"large R8 to text", R8(1e20), VT_BSTR, 0, S_OK, "BSTR \"1E+20\""},
      {"text to I4", Str(L"70000"), VT_I4, 0, S_OK, "I4 70000"},
      {"text to I2 out of range", Str(L"70000"), VT_I2, 0, DISP_E_OVERFLOW, ""},
      {"text with spaces", Str(L" 42 "), VT_I4, 0, S_OK, "I4 42"},
      {"negative text to I1", Str(L"-12"), VT_I1, 0, S_OK, "I1 -12"},
      {"largest UI8 as text", Str(L"18446744073709551615"), VT_UI8, 0, S_OK, "UI8 18446744073709551615"},
      {"largest UI8 as text to I8", Str(L"18446744073709551615"), VT_I8, 0, DISP_E_OVERFLOW, ""},
      {"smallest I8 as text", Str(L"-9223372036854775808"), VT_I8, 0, S_OK, "I8 -9223372036854775808"},
      {"decimal text to R8", Str(L"1.5"), VT_R8, 0, S_OK, "R8 1.500000"},
      {"decimal text to I4 rounds", Str(L"2.5"), VT_I4, 0, S_OK, "I4 2"},
      {"words to I4", Str(L"abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      {"empty text to I4", Str(L""), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      {"digits then words", Str(L"12abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      {"hexadecimal text", Str(L"0x10"), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      {"True to BOOL", Str(L"True"), VT_BOOL, 0, S_OK, "BOOL -1"},
      {"false to BOOL", Str(L"false"), VT_BOOL, 0, S_OK, "BOOL 0"},
      {"number text to BOOL", Str(L"7"), VT_BOOL, 0, S_OK, "BOOL -1"},
      {"other text to BOOL", Str(L"maybe"), VT_BOOL, 0, DISP_E_TYPEMISMATCH, ""},
      {"BOOL to I4", Bool(true), VT_I4, 0, S_OK, "I4 -1"},
      {"BOOL true to UI1 goes through I2", Bool(true), VT_UI1, 0, DISP_E_OVERFLOW, ""},
      {"BOOL to text", Bool(true), VT_BSTR, 0, S_OK, "BSTR \"-1\""},
      {"BOOL to text, alphabetic", Bool(true), VT_BSTR, VARIANT_ALPHABOOL, S_OK, "BSTR \"True\""},
      {"false BOOL to text, alphabetic", Bool(false), VT_BSTR, VARIANT_ALPHABOOL, S_OK, "BSTR \"False\""},
      {"I4 256 to BOOL", I4(256), VT_BOOL, 0, S_OK, "BOOL -1"},
      {"I4 0 to BOOL", I4(0), VT_BOOL, 0, S_OK, "BOOL 0"},
      {"R8 0.5 to BOOL", R8(0.5), VT_BOOL, 0, S_OK, "BOOL -1"},
      {"EMPTY to I4", OfType(VT_EMPTY), VT_I4, 0, S_OK, "I4 0"},
      {"EMPTY to text", OfType(VT_EMPTY), VT_BSTR, 0, S_OK, "BSTR \"\""},
      {"NULL to I4", OfType(VT_NULL), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      {"I4 to NULL", I4(1), VT_NULL, 0, DISP_E_TYPEMISMATCH, ""},
      {"I4 to EMPTY", I4(1), VT_EMPTY, 0, S_OK, "EMPTY"},
      {"same type", Str(L"same"), VT_BSTR, 0, S_OK, "BSTR \"same\""},
      {"invalid target type", I4(1), 0x7F, 0, DISP_E_BADVARTYPE, ""},
      {"invalid source type", OfType(0x7F), VT_I4, 0, DISP_E_BADVARTYPE, ""},
      {"text to a by-reference type", Str(L"1"), VT_BYREF | VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
  };
  for (const ChangeCase& c : cases) {
    Var result;
    EXPECT_EQ(VariantChangeType(&result.v, &c.source.v, c.flags, c.to), c.expected) << c.name;
    if (SUCCEEDED(c.expected)) {
      EXPECT_EQ(Show(result.v), c.value) << c.name;
    } else {
      EXPECT_EQ(result.v.vt, VT_EMPTY) << c.name << ": the destination is untouched";
    }
  }
}

TEST(VariantChangeType, InPlaceFreesTheOldValueAndFailureKeepsIt) {
  Var var = Str(L"123");
  ASSERT_EQ(VariantChangeType(&var.v, &var.v, 0, VT_I4), S_OK);
  EXPECT_EQ(Show(var.v), "I4 123");
  EXPECT_EQ(sim::com::LiveStrings(), 0u) << "the text was freed";

  Var text = Str(L"kept");
  Var dest = Str(L"old");
  EXPECT_EQ(VariantChangeType(&dest.v, &text.v, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(Show(dest.v), "BSTR \"old\"");
  EXPECT_EQ(VariantChangeTypeEx(&dest.v, &text.v, 0x409, 0, VT_BSTR), S_OK);
  EXPECT_EQ(Show(dest.v), "BSTR \"kept\"");
  EXPECT_NE(dest.v.bstrVal, text.v.bstrVal) << "a copy";
}

TEST(VariantChangeType, ReadsThroughAReference) {
  LONG number = 70000;
  Var ref;
  ref.v.vt = VT_BYREF | VT_I4;
  ref.v.plVal = &number;
  Var result;
  ASSERT_EQ(VariantChangeType(&result.v, &ref.v, 0, VT_BSTR), S_OK);
  EXPECT_EQ(Show(result.v), "BSTR \"70000\"");
  ASSERT_EQ(VariantChangeType(&result.v, &ref.v, 0, VT_I4), S_OK);
  EXPECT_EQ(Show(result.v), "I4 70000");
}

TEST(VariantChangeType, InterfacesConvertOnlyToInterfacesTheyHave) {
  ComThread com;
  IUnknown* object = NewWidget();
  Var unknown;
  unknown.v.vt = VT_UNKNOWN;
  unknown.v.punkVal = object;  // the variant owns the reference
  Var result;
  EXPECT_EQ(VariantChangeType(&result.v, &unknown.v, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantChangeType(&result.v, &unknown.v, 0, VT_DISPATCH), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantChangeType(&result.v, &unknown.v, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
  ASSERT_EQ(VariantChangeType(&result.v, &unknown.v, 0, VT_UNKNOWN), S_OK);
  EXPECT_EQ(result.v.punkVal, object);
  EXPECT_EQ(sim::com::RefCount(object), 2u);
}

TEST(VariantClear, ReleasesWhatTheVariantOwns) {
  ComThread com;
  Var text = Str(L"text");
  EXPECT_EQ(VariantClear(&text.v), S_OK);
  EXPECT_EQ(text.v.vt, VT_EMPTY);
  EXPECT_EQ(sim::com::LiveStrings(), 0u);

  IUnknown* object = NewWidget();
  object->AddRef();
  Var unknown;
  unknown.v.vt = VT_UNKNOWN;
  unknown.v.punkVal = object;
  EXPECT_EQ(VariantClear(&unknown.v), S_OK);
  EXPECT_EQ(sim::com::RefCount(object), 1u);

  Var byref;
  byref.v.vt = VT_BYREF | VT_UNKNOWN;
  byref.v.ppunkVal = &object;
  EXPECT_EQ(VariantClear(&byref.v), S_OK);
  EXPECT_EQ(sim::com::RefCount(object), 1u) << "a reference owns nothing";
  object->Release();

  Var array;
  array.v.vt = VT_ARRAY | VT_BSTR;
  array.v.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
  ASSERT_EQ(SafeArrayLock(array.v.parray), S_OK);
  EXPECT_EQ(VariantClear(&array.v), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(array.v.vt, VT_ARRAY | VT_BSTR) << "a locked array stays";
  SafeArrayUnlock(array.v.parray);
  EXPECT_EQ(VariantClear(&array.v), S_OK);
  EXPECT_EQ(sim::com::LiveArrays(), 0u);

  Var bad = OfType(0x7F);
  EXPECT_EQ(VariantClear(&bad.v), DISP_E_BADVARTYPE);
  bad.v.vt = VT_EMPTY;
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(VariantCopy, CopiesDeeplyAndClearsTheDestinationFirst) {
  ComThread com;
  Var text = Str(L"text");
  Var dest = Str(L"old");
  ASSERT_EQ(VariantCopy(&dest.v, &text.v), S_OK);
  EXPECT_EQ(Show(dest.v), "BSTR \"text\"");
  EXPECT_NE(dest.v.bstrVal, text.v.bstrVal);
  EXPECT_EQ(sim::com::LiveStrings(), 2u) << "the old destination string was freed";

  IUnknown* object = NewWidget();
  Var unknown;
  unknown.v.vt = VT_UNKNOWN;
  unknown.v.punkVal = object;
  ASSERT_EQ(VariantCopy(&dest.v, &unknown.v), S_OK);
  EXPECT_EQ(sim::com::RefCount(object), 2u);

  Var array;
  array.v.vt = VT_ARRAY | VT_I4;
  array.v.parray = SafeArrayCreateVector(VT_I4, 0, 3);
  ASSERT_EQ(VariantCopy(&dest.v, &array.v), S_OK);
  EXPECT_NE(dest.v.parray, array.v.parray);
  EXPECT_EQ(sim::com::LiveArrays(), 2u);

  Var bad = OfType(0x7F);
  EXPECT_EQ(VariantCopy(&dest.v, &bad.v), DISP_E_BADVARTYPE);
  bad.v.vt = VT_EMPTY;
  EXPECT_EQ(VariantCopy(&dest.v, &dest.v), S_OK) << "onto itself";
}

}  // namespace
