#pragma once
// CIM values to VARIANTs and back, by the WMI client's conventions: 8-bit signed and
// 16-bit values read as VT_I2 or VT_I4, 32-bit as VT_I4, 64-bit as decimal text
// (VT_BSTR), Booleans as VT_BOOL, texts, date-times and references as VT_BSTR, embedded
// objects as VT_UNKNOWN, arrays as one-dimensional SAFEARRAYs from index 0.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wbem/value.h"

namespace winplat::wbem {

// The VARIANT type a property of the CIM type reads as.
VARTYPE VariantTypeOf(CIMTYPE type);

// Fills an uninitialised VARIANT; embedded objects become new class objects.
HRESULT ToVariant(const Value& value, VARIANT* out);

// The value a VARIANT gives a property of the type; WBEM_E_TYPE_MISMATCH when it cannot.
// An embedded object must be of objectClass (or derived from it) when one is named.
HRESULT FromVariant(const VARIANT& v, CIMTYPE type, std::wstring_view objectClass, Value& out);

// The CIM type a VARIANT carries by itself; none for the types WMI does not take.
std::optional<CIMTYPE> CimTypeOfVariant(const VARIANT& v);

// A context value or a new property's value as its own VARIANT type gives it.
std::optional<Value> ValueOfVariant(const VARIANT& v);

// A BSTR's text; a null BSTR is the empty text.
inline std::wstring TextOf(BSTR b) { return b ? std::wstring(b, SysStringLen(b)) : std::wstring(); }

// A new SAFEARRAY of BSTRs from index 0, as the GetNames methods give names; null when
// memory runs out.
SAFEARRAY* NamesArray(const std::vector<std::wstring>& names);

}  // namespace winplat::wbem
