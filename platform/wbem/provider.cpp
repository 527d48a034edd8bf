// The store's own answers, which a namespace without a provider gives and which a
// provider falls back on.
#include "wbem/provider.h"

namespace winplat::wbem {

const Value* FindNamed(const NamedValues& values, std::wstring_view name) {
  for (const auto& [valueName, value] : values)
    if (text::EqualsNoCase(valueName, name)) return &value;
  return nullptr;
}

HRESULT Provider::GetInstances(Namespace& ns, const CallContext&, const ClassDef& cls, bool deep,
                               std::vector<ObjectRef>& out) {
  out = ns.Instances(cls, deep);
  return WBEM_S_NO_ERROR;
}

HRESULT Provider::GetInstance(Namespace& ns, const CallContext&, const ObjectPath& path, ObjectRef& out) {
  out = ns.FindInstance(path);
  return out ? WBEM_S_NO_ERROR : WBEM_E_NOT_FOUND;
}

HRESULT Provider::PutInstance(Namespace& ns, const CallContext&, const Object& instance, LONG flags) {
  return ns.StoreInstance(instance, flags);
}

HRESULT Provider::DeleteInstance(Namespace& ns, const CallContext&, const ObjectPath& path) {
  return ns.RemoveInstance(path);
}

HRESULT Provider::ExecMethod(Namespace&, const CallContext&, const ObjectPath&, const MethodDef&, const Object*,
                             ObjectPtr&) {
  return WBEM_E_METHOD_NOT_IMPLEMENTED;
}

}  // namespace winplat::wbem
