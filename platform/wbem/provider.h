#pragma once
// The hooks of a namespace's dynamic provider. Every call at the interfaces that reaches
// instances or methods goes through the namespace's Handler(); the base class serves the
// store as it is, so a provider overrides only what it answers itself and calls the base
// for the rest. Hooks run under RepositoryLock() on the calling thread.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wbem/object_path.h"
#include "wbem/repository.h"

namespace winplat::wbem {

using NamedValues = std::vector<std::pair<std::wstring, Value>>;

const Value* FindNamed(const NamedValues& values, std::wstring_view name);

// What one call at the interfaces brings along.
struct CallContext {
  std::wstring operation;  // "GetObject", "ExecQuery", "ExecMethod", "PutInstance", ...
  LONG flags = 0;
  std::wstring locale;  // the connection's, as ConnectServer received it
  NamedValues context;  // the IWbemContext's values at the time of the call

  const Value* ContextValue(std::wstring_view name) const { return FindNamed(context, name); }
};

class Provider {
 public:
  virtual ~Provider() = default;

  // The instances of a class, with those of derived classes when deep.
  virtual HRESULT GetInstances(Namespace& ns, const CallContext& call, const ClassDef& cls, bool deep,
                               std::vector<ObjectRef>& out);
  // One instance; WBEM_E_NOT_FOUND when there is none.
  virtual HRESULT GetInstance(Namespace& ns, const CallContext& call, const ObjectPath& path, ObjectRef& out);
  virtual HRESULT PutInstance(Namespace& ns, const CallContext& call, const Object& instance, LONG flags);
  virtual HRESULT DeleteInstance(Namespace& ns, const CallContext& call, const ObjectPath& path);
  // A method of the target (a class path for static methods). `in` may be null; `out` is
  // the method's out-parameter class spawned empty, to be filled (or replaced) here.
  // Without a provider no method has an implementation: WBEM_E_METHOD_NOT_IMPLEMENTED.
  virtual HRESULT ExecMethod(Namespace& ns, const CallContext& call, const ObjectPath& target,
                             const MethodDef& method, const Object* in, ObjectPtr& out);
};

}  // namespace winplat::wbem
