#pragma once
// The maker's provider over the WMI stand-in's hooks. Each class group has its unit:
// the core service (core_service), adapters (adapters), settings (settings), teams
// (teams), VLANs (vlans), the validation methods (validation) and client sets
// (client_sets); partial retrieval by the context is partial_data's.
#include <memory>
#include <string_view>

#include "wbem/provider.h"

namespace winplat::provider {

class MakerProvider final : public wbem::Provider {
 public:
  HRESULT GetInstances(wbem::Namespace& ns, const wbem::CallContext& call, const wbem::ClassDef& cls, bool deep,
                       std::vector<wbem::ObjectRef>& out) override;
  HRESULT GetInstance(wbem::Namespace& ns, const wbem::CallContext& call, const wbem::ObjectPath& path,
                      wbem::ObjectRef& out) override;
  // Only settings are written, and only their current value.
  HRESULT PutInstance(wbem::Namespace& ns, const wbem::CallContext& call, const wbem::Object& instance,
                      LONG flags) override;
  // Devices and their settings come and go with the machine, never through a client.
  HRESULT DeleteInstance(wbem::Namespace& ns, const wbem::CallContext& call, const wbem::ObjectPath& path) override;
  // Every method of the maker's classes runs on an instance.
  HRESULT ExecMethod(wbem::Namespace& ns, const wbem::CallContext& call, const wbem::ObjectPath& target,
                     const wbem::MethodDef& method, const wbem::Object* in, wbem::ObjectPtr& out) override;
};

// The provider answers for the namespace from now on (created when missing). The caller
// holds wbem::RepositoryLock().
void Install(std::wstring_view nspace);

}  // namespace winplat::provider
