// VariantChangeType: coercion among the integer types, BOOL, R4, R8 and BSTR, and between
// the two interface types. Dates, currency, decimals and the Value property of objects are
// not modelled and give DISP_E_TYPEMISMATCH.
#include <windows.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "com/vartype.h"

namespace {

using winplat::com::IsValidVariantType;

// A number on its way between types: integers exact, reals as doubles.
struct Number {
  enum Kind { Signed, Unsigned, Real } kind = Signed;
  long long s = 0;
  unsigned long long u = 0;
  double r = 0;

  static Number FromSigned(long long v) { return {Signed, v, 0, 0}; }
  static Number FromUnsigned(unsigned long long v) { return {Unsigned, 0, v, 0}; }
  static Number FromReal(double v) { return {Real, 0, 0, v}; }

  bool IsZero() const { return kind == Signed ? s == 0 : kind == Unsigned ? u == 0 : r == 0; }
};

std::wstring_view Trimmed(std::wstring_view text) {
  while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
  return text;
}

// Decimal text: an optional sign, digits, and for reals a fraction and an exponent.
std::optional<Number> ParseNumber(std::wstring_view text) {
  text = Trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == L'-' || text.front() == L'+')) {
    negative = text.front() == L'-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::string narrow;
  for (wchar_t c : text) {
    if (c > 0x7F) return std::nullopt;
    narrow.push_back(static_cast<char>(c));
  }
  const char* end = narrow.data() + narrow.size();
  unsigned long long whole = 0;
  auto [wholeEnd, wholeError] = std::from_chars(narrow.data(), end, whole);
  if (wholeEnd == end && wholeError == std::errc()) {
    if (!negative) return Number::FromUnsigned(whole);
    if (whole <= static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1)
      return Number::FromSigned(static_cast<long long>(0 - whole));
  }
  double real = 0;
  auto [realEnd, realError] = std::from_chars(narrow.data(), end, real);
  if (realEnd != end || (realError != std::errc() && realError != std::errc::result_out_of_range)) return std::nullopt;
  if (realError == std::errc::result_out_of_range) real = std::numeric_limits<double>::infinity();
  return Number::FromReal(negative ? -real : real);
}

std::optional<Number> NumberOf(const VARIANT& v, VARTYPE to) {
  switch (v.vt) {
    case VT_EMPTY:
      return Number::FromSigned(0);
    case VT_BOOL:  // coerced as the 16-bit integer it is (-1 or 0)
    case VT_I2:
      return Number::FromSigned(v.iVal);
    case VT_I1:
      return Number::FromSigned(v.cVal);
    case VT_I4:
    case VT_INT:
      return Number::FromSigned(v.lVal);
    case VT_I8:
      return Number::FromSigned(v.llVal);
    case VT_UI1:
      return Number::FromUnsigned(v.bVal);
    case VT_UI2:
      return Number::FromUnsigned(v.uiVal);
    case VT_UI4:
    case VT_UINT:
      return Number::FromUnsigned(v.ulVal);
    case VT_UI8:
      return Number::FromUnsigned(v.ullVal);
    case VT_R4:
      return Number::FromReal(v.fltVal);
    case VT_R8:
      return Number::FromReal(v.dblVal);
    case VT_BSTR: {
      std::wstring_view text(v.bstrVal ? v.bstrVal : L"", SysStringLen(v.bstrVal));
      if (to == VT_BOOL) {
        if (winplat::text::EqualsNoCase(Trimmed(text), L"True")) return Number::FromSigned(-1);
        if (winplat::text::EqualsNoCase(Trimmed(text), L"False")) return Number::FromSigned(0);
      }
      return ParseNumber(text);
    }
    default:
      return std::nullopt;
  }
}

template <class T>
std::optional<T> IntegerOf(const Number& n) {
  using Limits = std::numeric_limits<T>;
  switch (n.kind) {
    case Number::Signed:
      if (n.s < static_cast<long long>(Limits::min())) return std::nullopt;
      if (n.s > 0 && static_cast<unsigned long long>(n.s) > static_cast<unsigned long long>(Limits::max()))
        return std::nullopt;
      return static_cast<T>(n.s);
    case Number::Unsigned:
      if (n.u > static_cast<unsigned long long>(Limits::max())) return std::nullopt;
      return static_cast<T>(n.u);
    case Number::Real: {
      // Halves round to the even neighbour.
      double rounded = std::nearbyint(n.r);
      double limit = std::ldexp(1.0, Limits::digits);  // one past the largest value
      if (!(rounded >= static_cast<double>(Limits::min()) && rounded < limit)) return std::nullopt;
      return static_cast<T>(rounded);
    }
  }
  return std::nullopt;
}

double RealOf(const Number& n) {
  return n.kind == Number::Signed ? static_cast<double>(n.s)
         : n.kind == Number::Unsigned ? static_cast<double>(n.u)
                                      : n.r;
}

template <class T>
HRESULT Store(const Number& n, T& field) {
  auto value = IntegerOf<T>(n);
  if (!value) return DISP_E_OVERFLOW;
  field = *value;
  return S_OK;
}

HRESULT StoreNumber(const Number& n, VARTYPE to, VARIANT& out) {
  switch (to) {
    case VT_I1:
      return Store(n, out.cVal);
    case VT_I2:
      return Store(n, out.iVal);
    case VT_I4:
      return Store(n, out.lVal);
    case VT_INT:
      return Store(n, out.intVal);
    case VT_I8:
      return Store(n, out.llVal);
    case VT_UI1:
      return Store(n, out.bVal);
    case VT_UI2:
      return Store(n, out.uiVal);
    case VT_UI4:
      return Store(n, out.ulVal);
    case VT_UINT:
      return Store(n, out.uintVal);
    case VT_UI8:
      return Store(n, out.ullVal);
    case VT_BOOL:
      out.boolVal = n.IsZero() ? VARIANT_FALSE : VARIANT_TRUE;
      return S_OK;
    case VT_R4: {
      double r = RealOf(n);
      if (std::isfinite(r) && std::fabs(r) > FLT_MAX) return DISP_E_OVERFLOW;
      out.fltVal = static_cast<float>(r);
      return S_OK;
    }
    case VT_R8:
      out.dblVal = RealOf(n);
      return S_OK;
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

std::string RealText(double value, int digits) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, digits);
  std::string text(buffer, error == std::errc() ? end : buffer);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

std::optional<std::string> TextOf(const VARIANT& v, USHORT flags) {
  if (v.vt == VT_EMPTY) return std::string();
  if (v.vt == VT_BOOL && (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)))
    return std::string(v.boolVal ? "True" : "False");
  if (v.vt == VT_R4) return RealText(v.fltVal, 7);
  if (v.vt == VT_R8) return RealText(v.dblVal, 15);
  auto n = NumberOf(v, VT_BSTR);
  if (!n) return std::nullopt;
  return n->kind == Number::Signed ? std::to_string(n->s) : std::to_string(n->u);
}

HRESULT ChangeToText(const VARIANT& from, USHORT flags, VARIANT& out) {
  auto text = TextOf(from, flags);
  if (!text) return DISP_E_TYPEMISMATCH;
  std::wstring wide(text->begin(), text->end());
  out.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  return out.bstrVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT ChangeToInterface(const VARIANT& from, VARTYPE to, VARIANT& out) {
  if (from.vt != VT_UNKNOWN && from.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
  if (!from.punkVal) {
    out.punkVal = nullptr;
    return S_OK;
  }
  REFIID iid = to == VT_DISPATCH ? IID_IDispatch : IID_IUnknown;
  HRESULT hr = from.punkVal->QueryInterface(iid, reinterpret_cast<void**>(&out.punkVal));
  return hr == E_NOINTERFACE ? DISP_E_TYPEMISMATCH : hr;
}

// The value a by-reference variant points at, borrowed (never cleared).
VARIANT Dereferenced(const VARIANT& v) {
  if (!(v.vt & VT_BYREF)) return v;
  VARTYPE base = v.vt & ~VT_BYREF;
  if (base == VT_VARIANT) return Dereferenced(*v.pvarVal);
  VARIANT value{};
  value.vt = base;
  if (base & VT_ARRAY) {
    value.parray = *v.pparray;
  } else if (ULONG size = winplat::com::ElementSize(base)) {
    std::memcpy(&value.llVal, v.byref, size);
  }
  return value;
}

HRESULT Coerce(const VARIANT& source, USHORT flags, VARTYPE to, VARIANT& out) {
  VARIANT from = Dereferenced(source);
  if (from.vt == to) return VariantCopy(&out, &from);
  out.vt = to;
  if (to == VT_EMPTY) return S_OK;
  if ((to & (VT_ARRAY | VT_BYREF)) || (from.vt & VT_ARRAY) || from.vt == VT_NULL || to == VT_NULL)
    return DISP_E_TYPEMISMATCH;
  if (to == VT_BSTR) return ChangeToText(from, flags, out);
  if (to == VT_UNKNOWN || to == VT_DISPATCH) return ChangeToInterface(from, to, out);
  auto n = NumberOf(from, to);
  if (!n) return DISP_E_TYPEMISMATCH;
  return StoreNumber(*n, to, out);
}

}  // namespace

HRESULT WINAPI VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID, USHORT wFlags,
                                   VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  if (!IsValidVariantType(pvarSrc->vt) || !IsValidVariantType(vt)) return DISP_E_BADVARTYPE;
  VARIANT result{};
  if (HRESULT hr = Coerce(*pvarSrc, wFlags, vt, result); FAILED(hr)) return hr;
  // The source is read completely before the destination, which may be the source, is cleared.
  if (HRESULT hr = VariantClear(pvargDest); FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  *pvargDest = result;
  return S_OK;
}

HRESULT WINAPI VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  return VariantChangeTypeEx(pvargDest, pvarSrc, 0, wFlags, vt);
}
