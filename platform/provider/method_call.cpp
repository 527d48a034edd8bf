#include "provider/method_call.h"

#include "provider/values.h"
#include "provider/warnings.h"

namespace winplat::provider {

const wbem::Value* MethodCall::In(std::wstring_view name) const {
  const wbem::Value* value = in ? in->Find(name) : nullptr;
  return value && !value->null ? value : nullptr;
}

const wbem::PropertyDef* MethodCall::OutDefinition(std::wstring_view name) const {
  auto index = out ? out->cls->FindProperty(name) : std::nullopt;
  return index ? &out->cls->properties[*index] : nullptr;
}

void MethodCall::Set(std::wstring_view name, std::vector<wbem::Scalar> items) {
  if (out) SetProperty(*out, name, std::move(items));
}

void MethodCall::SetValue(std::wstring_view name, const wbem::Value& value) {
  if (!value.null) return Set(name, value.items);
  if (wbem::Value* slot = out ? out->Find(name) : nullptr) *slot = wbem::Value::Null(slot->type);
}

void MethodCall::SetWarnings(const std::vector<Warning>& warnings) {
  if (const wbem::PropertyDef* definition = OutDefinition(L"WarningMessages"))
    SetValue(definition->name, WarningArray(ns, *definition, warnings));
}

HRESULT MethodCall::Done(long long returnValue) {
  if (method.returnType != CIM_EMPTY) Set(L"ReturnValue", {returnValue});
  return WBEM_S_NO_ERROR;
}

HRESULT RunMethod(MethodCall& call, const std::vector<MethodEntry>& methods) {
  for (const MethodEntry& entry : methods)
    if (text::EqualsNoCase(entry.name, call.method.name)) return entry.run(call);
  return WBEM_E_METHOD_NOT_IMPLEMENTED;
}

}  // namespace winplat::provider
