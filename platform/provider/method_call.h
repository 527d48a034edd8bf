#pragma once
// One method call as the provider's units see it: the target and its stored instance,
// the in-parameters, and the out-parameters they fill.
#include <string_view>
#include <vector>

#include "provider/state.h"
#include "wbem/object_path.h"
#include "wbem/provider.h"

namespace winplat::provider {

struct MethodCall {
  wbem::Namespace& ns;
  const wbem::CallContext& call;
  const wbem::ObjectPath& target;
  const wbem::MethodDef& method;
  const wbem::Object* in;
  wbem::ObjectPtr& out;
  wbem::ObjectRef instance;  // the stored target; null for a class path

  // An in-parameter that is present and not null.
  const wbem::Value* In(std::wstring_view name) const;
  // The out-parameter's definition; null when the method has no such one.
  const wbem::PropertyDef* OutDefinition(std::wstring_view name) const;
  // Sets an out-parameter in its declared type; nothing when the method has no such one.
  void Set(std::wstring_view name, std::vector<wbem::Scalar> items);
  void SetValue(std::wstring_view name, const wbem::Value& value);
  void SetWarnings(const std::vector<Warning>& warnings);
  // ReturnValue, when the method returns one; the call itself succeeds.
  HRESULT Done(long long returnValue = 0);
};

// A method of a unit: its name and what answers it.
struct MethodEntry {
  std::wstring_view name;
  HRESULT (*run)(MethodCall&);
};

HRESULT RunMethod(MethodCall& call, const std::vector<MethodEntry>& methods);

}  // namespace winplat::provider
