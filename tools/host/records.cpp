#include "records.h"

#include <atlbase.h>

namespace qorhost {
namespace {

std::wstring ScalarText(VARIANT& value) {
  if (value.vt == VT_BSTR) return value.bstrVal ? value.bstrVal : L"";
  if (value.vt == VT_BOOL) return value.boolVal ? L"TRUE" : L"FALSE";
  if (value.vt == VT_UNKNOWN) {
    ATL::CComQIPtr<IWbemClassObject> embedded(value.punkVal);
    ATL::CComVariant cls;
    if (embedded && SUCCEEDED(embedded->Get(L"__CLASS", 0, &cls, nullptr, nullptr)) && cls.vt == VT_BSTR)
      return L"<" + std::wstring(cls.bstrVal) + L">";
    return L"<object>";
  }
  ATL::CComVariant text;
  if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR))) return L"?";
  return text.bstrVal ? text.bstrVal : L"";
}

// Arrays as {a, b}.
std::wstring ArrayText(const VARIANT& value) {
  VARTYPE element = static_cast<VARTYPE>(value.vt & ~VT_ARRAY);
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(value.parray, 1, &lower);
  SafeArrayGetUBound(value.parray, 1, &upper);
  std::wstring joined = L"{";
  for (LONG i = lower; i <= upper; ++i) {
    ATL::CComVariant item;
    item.vt = element;
    if (FAILED(SafeArrayGetElement(value.parray, &i, &item.bstrVal))) item.vt = VT_EMPTY;
    joined += (i == lower ? L"" : L", ") + ScalarText(item);
  }
  return joined + L"}";
}

}  // namespace

const std::optional<std::wstring>* Record::Find(const std::wstring& name) const {
  for (const auto& [propertyName, value] : properties)
    if (propertyName == name) return &value;
  return nullptr;
}

Record RecordOf(IWbemClassObject* object) {
  Record record;
  ATL::CComVariant path;
  if (SUCCEEDED(object->Get(L"__RELPATH", 0, &path, nullptr, nullptr)) && path.vt == VT_BSTR)
    record.path = path.bstrVal;
  if (FAILED(object->BeginEnumeration(WBEM_FLAG_NONSYSTEM_ONLY))) return record;
  while (true) {
    ATL::CComBSTR name;
    ATL::CComVariant value;
    if (object->Next(0, &name, &value, nullptr, nullptr) != WBEM_S_NO_ERROR) break;
    std::optional<std::wstring> text;
    if (value.vt & VT_ARRAY)
      text = ArrayText(value);
    else if (value.vt != VT_NULL && value.vt != VT_EMPTY)
      text = ScalarText(value);
    record.properties.emplace_back(name.m_str, std::move(text));
  }
  object->EndEnumeration();
  return record;
}

}  // namespace qorhost
