#include "provider/provider.h"

#include "provider/adapters.h"
#include "provider/core_service.h"
#include "provider/device_state.h"
#include "provider/names.h"
#include "provider/partial_data.h"
#include "provider/setting_checks.h"
#include "provider/settings.h"
#include "provider/teams.h"
#include "provider/vlans.h"
#include "wbem/object_path.h"

namespace winplat::provider {
namespace {

struct ClassUnit {
  std::wstring_view baseClass;
  HRESULT (*run)(MethodCall&);
};

const ClassUnit* UnitOf(const wbem::ClassDef& cls) {
  static const ClassUnit units[] = {
      {kNetServiceClass, RunCoreServiceMethod},
      {kAdapterClass, RunAdapterMethod},
      {kAdapterSettingClass, RunSettingMethod},
      {kTeamSettingClass, RunSettingMethod},
      {kVlanSettingClass, RunSettingMethod},
      {kTeamClass, RunTeamMethod},
      {kVlanClass, RunVlanMethod},
  };
  for (const ClassUnit& unit : units)
    if (cls.IsA(unit.baseClass)) return &unit;
  return nullptr;
}

}  // namespace

HRESULT MakerProvider::GetInstances(wbem::Namespace& ns, const wbem::CallContext& call, const wbem::ClassDef& cls,
                                    bool deep, std::vector<wbem::ObjectRef>& out) {
  std::vector<wbem::ObjectRef> stored;
  HRESULT hr = Provider::GetInstances(ns, call, cls, deep, stored);
  Retrieval retrieval = RetrievalOf(call);
  out.clear();
  for (const wbem::ObjectRef& instance : stored)
    if (wbem::ObjectRef shown = Enumerated(retrieval, WithDeviceState(instance))) out.push_back(shown);
  return hr;
}

HRESULT MakerProvider::GetInstance(wbem::Namespace& ns, const wbem::CallContext& call, const wbem::ObjectPath& path,
                                   wbem::ObjectRef& out) {
  HRESULT hr = Provider::GetInstance(ns, call, path, out);
  if (SUCCEEDED(hr)) out = Shown(RetrievalOf(call), WithDeviceState(out));
  return hr;
}

HRESULT MakerProvider::PutInstance(wbem::Namespace& ns, const wbem::CallContext& call, const wbem::Object& instance,
                                   LONG) {
  return IsSetting(*instance.cls) ? PutSetting(ns, call, instance) : WBEM_E_PROVIDER_NOT_CAPABLE;
}

HRESULT MakerProvider::DeleteInstance(wbem::Namespace&, const wbem::CallContext&, const wbem::ObjectPath&) {
  return WBEM_E_PROVIDER_NOT_CAPABLE;
}

HRESULT MakerProvider::ExecMethod(wbem::Namespace& ns, const wbem::CallContext& call, const wbem::ObjectPath& target,
                                  const wbem::MethodDef& method, const wbem::Object* in, wbem::ObjectPtr& out) {
  wbem::ClassRef cls = ns.FindClass(target.className);
  const ClassUnit* unit = cls ? UnitOf(*cls) : nullptr;
  if (!unit) return Provider::ExecMethod(ns, call, target, method, in, out);
  if (target.IsClass()) return WBEM_E_INVALID_OPERATION;
  wbem::ObjectRef instance = ns.FindInstance(target);
  if (!instance) return WBEM_E_NOT_FOUND;
  MethodCall methodCall{ns, call, target, method, in, out, instance};
  return unit->run(methodCall);
}

void Install(std::wstring_view nspace) { wbem::CreateNamespace(nspace).SetProvider(std::make_shared<MakerProvider>()); }

}  // namespace winplat::provider
