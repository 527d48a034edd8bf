#include "wbem/variant_convert.h"

#include <cwchar>
#include <cerrno>
#include <cstring>

#include "wbem/class_object.h"
#include "wbem/repository.h"

namespace winplat::wbem {
namespace {

// An owned VARIANT for the conversions' temporaries.
struct ScopedVariant {
  ScopedVariant() { VariantInit(&v); }
  ~ScopedVariant() { VariantClear(&v); }
  ScopedVariant(const ScopedVariant&) = delete;
  ScopedVariant& operator=(const ScopedVariant&) = delete;
  VARIANT v;
};

HRESULT ScalarToVariant(CIMTYPE type, const Scalar& item, VARIANT* out) {
  VariantInit(out);
  switch (VariantTypeOf(type)) {
    case VT_I2:
      out->vt = VT_I2;
      out->iVal = static_cast<SHORT>(std::get<long long>(item));
      return S_OK;
    case VT_UI1:
      out->vt = VT_UI1;
      out->bVal = static_cast<BYTE>(std::get<long long>(item));
      return S_OK;
    case VT_I4:
      out->vt = VT_I4;
      out->lVal = static_cast<LONG>(std::get<long long>(item));
      return S_OK;
    case VT_R4:
      out->vt = VT_R4;
      out->fltVal = static_cast<FLOAT>(std::get<double>(item));
      return S_OK;
    case VT_R8:
      out->vt = VT_R8;
      out->dblVal = std::get<double>(item);
      return S_OK;
    case VT_BOOL:
      out->vt = VT_BOOL;
      out->boolVal = std::get<bool>(item) ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    case VT_UNKNOWN: {
      const ObjectRef& object = std::get<ObjectRef>(item);
      out->vt = VT_UNKNOWN;
      out->punkVal = object ? WrapObject(CopyObject(*object)) : nullptr;
      return S_OK;
    }
    default: {
      std::wstring textValue = ScalarText(type, item);
      BSTR bstr = SysAllocStringLen(textValue.data(), static_cast<UINT>(textValue.size()));
      if (!bstr) return WBEM_E_OUT_OF_MEMORY;
      out->vt = VT_BSTR;
      out->bstrVal = bstr;
      return S_OK;
    }
  }
}

HRESULT ArrayToVariant(const Value& value, VARIANT* out) {
  CIMTYPE element = value.ElementType();
  VARTYPE vt = VariantTypeOf(element);
  SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(value.items.size()));
  if (!array) return WBEM_E_OUT_OF_MEMORY;
  for (LONG i = 0; i < static_cast<LONG>(value.items.size()); ++i) {
    ScopedVariant item;
    HRESULT hr = ScalarToVariant(element, value.items[static_cast<size_t>(i)], &item.v);
    if (SUCCEEDED(hr)) {
      void* data = vt == VT_BSTR ? static_cast<void*>(item.v.bstrVal)
                   : vt == VT_UNKNOWN ? static_cast<void*>(item.v.punkVal)
                                      : static_cast<void*>(&item.v.llVal);
      hr = SafeArrayPutElement(array, &i, data);
    }
    if (FAILED(hr)) {
      SafeArrayDestroy(array);
      return hr;
    }
  }
  out->vt = static_cast<VARTYPE>(VT_ARRAY | vt);
  out->parray = array;
  return S_OK;
}

bool SignedOf(const VARIANT& v, long long& number) {
  switch (v.vt) {
    case VT_I1: number = v.cVal; return true;
    case VT_UI1: number = v.bVal; return true;
    case VT_I2: number = v.iVal; return true;
    case VT_UI2: number = v.uiVal; return true;
    case VT_I4: number = v.lVal; return true;
    case VT_UI4: number = v.ulVal; return true;
    case VT_INT: number = v.intVal; return true;
    case VT_UINT: number = v.uintVal; return true;
    case VT_I8: number = v.llVal; return true;
    case VT_UI8: number = static_cast<long long>(v.ullVal); return true;
    default: return false;
  }
}

bool NumberOfText(BSTR textValue, CIMTYPE type, long long& number) {
  if (!textValue || !*textValue) return false;
  wchar_t* end = nullptr;
  errno = 0;
  if (type == CIM_UINT64 && textValue[0] != L'-')
    number = static_cast<long long>(std::wcstoull(textValue, &end, 10));
  else
    number = std::wcstoll(textValue, &end, 10);
  return errno == 0 && end && *end == L'\0';
}

HRESULT ScalarFromVariant(const VARIANT& v, CIMTYPE type, std::wstring_view objectClass, Scalar& out) {
  if (IsIntegerType(type)) {
    long long number = 0;
    bool ok = SignedOf(v, number) || (v.vt == VT_BSTR && NumberOfText(v.bstrVal, type, number));
    if (!ok || !FitsIntegerType(type, number)) return WBEM_E_TYPE_MISMATCH;
    out = NormalizeInteger(type, number);
    return S_OK;
  }
  if (type == CIM_REAL32 || type == CIM_REAL64) {
    long long number = 0;
    if (v.vt == VT_R4)
      out = static_cast<double>(v.fltVal);
    else if (v.vt == VT_R8)
      out = v.dblVal;
    else if (SignedOf(v, number))
      out = static_cast<double>(number);
    else
      return WBEM_E_TYPE_MISMATCH;
    return S_OK;
  }
  if (type == CIM_BOOLEAN) {
    if (v.vt != VT_BOOL) return WBEM_E_TYPE_MISMATCH;
    out = v.boolVal != VARIANT_FALSE;
    return S_OK;
  }
  if (IsTextType(type)) {
    if (v.vt != VT_BSTR) return WBEM_E_TYPE_MISMATCH;
    out = TextOf(v.bstrVal);
    return S_OK;
  }
  if (type == CIM_OBJECT) {
    if (v.vt != VT_UNKNOWN && v.vt != VT_DISPATCH) return WBEM_E_TYPE_MISMATCH;
    ObjectPtr object = SnapshotOf(v.punkVal);
    if (!object || object->isClass) return WBEM_E_TYPE_MISMATCH;
    if (!objectClass.empty() && !object->cls->IsA(objectClass)) return WBEM_E_TYPE_MISMATCH;
    out = ObjectRef(std::move(object));
    return S_OK;
  }
  return WBEM_E_TYPE_MISMATCH;
}

// An element of a SAFEARRAY seen as a VARIANT that does not own it.
VARIANT ElementView(VARTYPE vt, const void* data, ULONG size) {
  if (vt == VT_VARIANT) return *static_cast<const VARIANT*>(data);
  VARIANT view;
  VariantInit(&view);
  view.vt = vt;
  std::memcpy(&view.llVal, data, size < sizeof view.llVal ? size : sizeof view.llVal);
  return view;
}

HRESULT ArrayFromVariant(const VARIANT& v, CIMTYPE element, std::wstring_view objectClass, Value& out) {
  SAFEARRAY* array = v.parray;
  if (!array) {
    out = Value::Null(element | CIM_FLAG_ARRAY);
    return S_OK;
  }
  if (SafeArrayGetDim(array) != 1) return WBEM_E_TYPE_MISMATCH;
  VARTYPE vt = static_cast<VARTYPE>(v.vt & VT_TYPEMASK);
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  void* data = nullptr;
  if (HRESULT hr = SafeArrayAccessData(array, &data); FAILED(hr)) return hr;
  ULONG size = SafeArrayGetElemsize(array);
  std::vector<Scalar> items;
  HRESULT hr = S_OK;
  for (LONG i = 0; i <= upper - lower && SUCCEEDED(hr); ++i) {
    VARIANT view = ElementView(vt, static_cast<char*>(data) + static_cast<size_t>(i) * size, size);
    Scalar item;
    hr = ScalarFromVariant(view, element, objectClass, item);
    if (SUCCEEDED(hr)) items.push_back(std::move(item));
  }
  SafeArrayUnaccessData(array);
  if (FAILED(hr)) return hr;
  out = Value::Array(element, std::move(items));
  return S_OK;
}

}  // namespace

VARTYPE VariantTypeOf(CIMTYPE type) {
  switch (type & ~CIM_FLAG_ARRAY) {
    case CIM_SINT8:
    case CIM_SINT16:
    case CIM_CHAR16: return VT_I2;
    case CIM_UINT8: return VT_UI1;
    case CIM_UINT16:
    case CIM_SINT32:
    case CIM_UINT32: return VT_I4;
    case CIM_REAL32: return VT_R4;
    case CIM_REAL64: return VT_R8;
    case CIM_BOOLEAN: return VT_BOOL;
    case CIM_OBJECT: return VT_UNKNOWN;
    default: return VT_BSTR;
  }
}

HRESULT ToVariant(const Value& value, VARIANT* out) {
  VariantInit(out);
  if (value.null) {
    out->vt = VT_NULL;
    return S_OK;
  }
  if (value.IsArray()) return ArrayToVariant(value, out);
  if (value.items.empty()) {
    out->vt = VT_NULL;
    return S_OK;
  }
  return ScalarToVariant(value.type, value.items.front(), out);
}

HRESULT FromVariant(const VARIANT& v, CIMTYPE type, std::wstring_view objectClass, Value& out) {
  if (v.vt == VT_NULL || v.vt == VT_EMPTY) {
    out = Value::Null(type);
    return S_OK;
  }
  bool isArray = (type & CIM_FLAG_ARRAY) != 0;
  if (((v.vt & VT_ARRAY) != 0) != isArray || (v.vt & VT_BYREF)) return WBEM_E_TYPE_MISMATCH;
  if (isArray) return ArrayFromVariant(v, type & ~CIM_FLAG_ARRAY, objectClass, out);
  Scalar item;
  if (HRESULT hr = ScalarFromVariant(v, type, objectClass, item); FAILED(hr)) return hr;
  out = Value::Of(type, std::move(item));
  return S_OK;
}

SAFEARRAY* NamesArray(const std::vector<std::wstring>& names) {
  std::vector<Scalar> items(names.begin(), names.end());
  VARIANT v;
  if (FAILED(ArrayToVariant(Value::Array(CIM_STRING, std::move(items)), &v))) return nullptr;
  return v.parray;
}

std::optional<CIMTYPE> CimTypeOfVariant(const VARIANT& v) {
  CIMTYPE element;
  switch (v.vt & VT_TYPEMASK) {
    case VT_I1: element = CIM_SINT8; break;
    case VT_UI1: element = CIM_UINT8; break;
    case VT_I2: element = CIM_SINT16; break;
    case VT_UI2: element = CIM_UINT16; break;
    case VT_I4:
    case VT_INT: element = CIM_SINT32; break;
    case VT_UI4:
    case VT_UINT: element = CIM_UINT32; break;
    case VT_I8: element = CIM_SINT64; break;
    case VT_UI8: element = CIM_UINT64; break;
    case VT_R4: element = CIM_REAL32; break;
    case VT_R8: element = CIM_REAL64; break;
    case VT_BOOL: element = CIM_BOOLEAN; break;
    case VT_BSTR:
    case VT_VARIANT: element = CIM_STRING; break;
    case VT_UNKNOWN:
    case VT_DISPATCH: element = CIM_OBJECT; break;
    default: return std::nullopt;
  }
  if (v.vt & VT_BYREF) return std::nullopt;
  return (v.vt & VT_ARRAY) ? element | CIM_FLAG_ARRAY : element;
}

std::optional<Value> ValueOfVariant(const VARIANT& v) {
  if (v.vt == VT_NULL || v.vt == VT_EMPTY) return Value::Null(CIM_EMPTY);
  auto type = CimTypeOfVariant(v);
  if (!type) return std::nullopt;
  Value value;
  if (FAILED(FromVariant(v, *type, {}, value))) return std::nullopt;
  return value;
}

}  // namespace winplat::wbem
