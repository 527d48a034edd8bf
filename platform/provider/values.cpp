#include "provider/values.h"

#include "wbem/object_path.h"

namespace winplat::provider {

std::optional<long long> NumberOf(const wbem::Value* value) {
  const wbem::Scalar* item = value ? value->Item() : nullptr;
  if (!item) return std::nullopt;
  if (const auto* number = std::get_if<long long>(item)) return *number;
  if (const auto* flag = std::get_if<bool>(item)) return *flag ? 1 : 0;
  return std::nullopt;
}

std::optional<std::wstring> TextOf(const wbem::Value* value) {
  const wbem::Scalar* item = value ? value->Item() : nullptr;
  const auto* text = item ? std::get_if<std::wstring>(item) : nullptr;
  if (!text) return std::nullopt;
  return *text;
}

std::vector<std::wstring> TextsOf(const wbem::Value* value) {
  std::vector<std::wstring> texts;
  if (!value || value->null) return texts;
  for (const wbem::Scalar& item : value->items)
    if (const auto* text = std::get_if<std::wstring>(&item)) texts.push_back(*text);
  return texts;
}

bool FlagOf(const wbem::Value* value) { return NumberOf(value).value_or(0) != 0; }

std::optional<long long> NumberProperty(const wbem::Object& object, std::wstring_view name) {
  return NumberOf(object.Find(name));
}

std::wstring TextProperty(const wbem::Object& object, std::wstring_view name) {
  return TextOf(object.Find(name)).value_or(L"");
}

std::wstring Decimal(long long number) { return wbem::ScalarText(CIM_SINT64, number); }

wbem::Value TypedValue(const wbem::PropertyDef& property, std::vector<wbem::Scalar> items) {
  CIMTYPE element = property.type & ~CIM_FLAG_ARRAY;
  if (wbem::IsIntegerType(element))
    for (wbem::Scalar& item : items)
      if (auto* number = std::get_if<long long>(&item)) *number = wbem::NormalizeInteger(element, *number);
  if (property.type & CIM_FLAG_ARRAY) return wbem::Value::Array(element, std::move(items));
  if (items.empty()) return wbem::Value::Null(property.type);
  return wbem::Value::Of(property.type, std::move(items.front()));
}

bool SetProperty(wbem::Object& object, std::wstring_view name, std::vector<wbem::Scalar> items) {
  auto index = object.cls->FindProperty(name);
  if (!index) return false;
  object.values[*index] = TypedValue(object.cls->properties[*index], std::move(items));
  return true;
}

std::vector<wbem::ObjectRef> InstancesWhere(const wbem::Namespace& ns, std::wstring_view className,
                                            std::wstring_view property, std::wstring_view text) {
  std::vector<wbem::ObjectRef> found;
  wbem::ClassRef cls = ns.FindClass(className);
  if (!cls) return found;
  for (const wbem::ObjectRef& instance : ns.Instances(*cls, true))
    if (auto value = TextOf(instance->Find(property)); value && text::EqualsNoCase(*value, text))
      found.push_back(instance);
  return found;
}

wbem::ObjectRef InstanceAt(const wbem::Namespace& ns, std::wstring_view pathText) {
  auto path = wbem::ParseObjectPath(pathText);
  if (!path || path->IsClass()) return nullptr;
  return ns.FindInstance(*path);
}

}  // namespace winplat::provider
