#include "provider/client_sets.h"

#include "provider/values.h"

namespace winplat::provider {
namespace {

// Whether the write changed what was stored. An instance removed meanwhile takes nothing.
bool Commit(wbem::Namespace& ns, const HeldWrite& write) {
  wbem::ObjectRef stored = InstanceAt(ns, write.path);
  if (!stored) return false;
  wbem::ObjectPtr changed = wbem::CopyObject(*stored);
  wbem::Value* slot = changed->Find(write.property);
  if (!slot || wbem::SameValue(*slot, write.value)) return false;
  *slot = write.value;
  return SUCCEEDED(ns.StoreInstance(*changed, WBEM_FLAG_UPDATE_ONLY));
}

bool NeedsRestart(const HeldWrite& write) {
  return !write.setting.empty() && State().restartSettings.count(write.setting) != 0;
}

}  // namespace

HeldWrite PropertyWrite(const wbem::Object& instance, std::wstring_view property, std::vector<wbem::Scalar> items,
                        std::wstring setting) {
  auto index = instance.cls->FindProperty(property);
  wbem::Value value = index ? TypedValue(instance.cls->properties[*index], std::move(items)) : wbem::Value{};
  return HeldWrite{instance.RelPath().value_or(L""), std::wstring(property), std::move(value), std::move(setting)};
}

long long ClientSetOf(const wbem::CallContext& call) { return NumberOf(call.ContextValue(L"ClientSetId")).value_or(0); }

long long OpenClientSet() {
  ProviderState& state = State();
  long long handle = state.nextClientSet++;
  state.openSets[handle];
  return handle;
}

HRESULT Submit(wbem::Namespace& ns, const wbem::CallContext& call, std::vector<HeldWrite> writes) {
  long long handle = ClientSetOf(call);
  if (handle == 0) {
    for (const HeldWrite& write : writes) Commit(ns, write);
    return WBEM_S_NO_ERROR;
  }
  auto set = State().openSets.find(handle);
  if (set == State().openSets.end()) return WBEM_E_INVALID_CONTEXT;
  for (HeldWrite& write : writes) set->second.push_back(std::move(write));
  return WBEM_S_NO_ERROR;
}

bool ApplyClientSet(wbem::Namespace& ns, long long handle) {
  auto set = State().openSets.find(handle);
  if (set == State().openSets.end()) return false;
  std::vector<HeldWrite> writes = std::move(set->second);
  State().openSets.erase(set);
  bool restart = false;
  for (const HeldWrite& write : writes) restart = (Commit(ns, write) && NeedsRestart(write)) || restart;
  return restart;
}

}  // namespace winplat::provider
