#include "provider/settings.h"

#include "provider/client_sets.h"
#include "provider/setting_checks.h"
#include "provider/validation.h"
#include "provider/values.h"

namespace winplat::provider {

HRESULT PutSetting(wbem::Namespace& ns, const wbem::CallContext& call, const wbem::Object& instance) {
  auto relPath = instance.RelPath();
  wbem::ObjectRef stored = relPath ? InstanceAt(ns, *relPath) : nullptr;
  // Settings come with their devices; a client cannot make new ones.
  if (!stored) return WBEM_E_NOT_FOUND;
  std::wstring_view name = CurrentProperty(KindOf(stored->ClassName()));
  const wbem::Value* sent = instance.Find(name);
  auto index = stored->cls->FindProperty(name);
  if (!sent || !index) return WBEM_E_INVALID_OBJECT;
  wbem::Value proposed = sent->null ? *sent : TypedValue(stored->cls->properties[*index], sent->items);
  if (auto refused = CheckProposal(*stored, proposed)) return refused->result;
  return Submit(ns, call, {SettingWrite(*stored, proposed)});
}

HRESULT RunSettingMethod(MethodCall& call) {
  static const std::vector<MethodEntry> methods{{L"ValidateSettingModification", ValidateSettingModification}};
  return RunMethod(call, methods);
}

}  // namespace winplat::provider
