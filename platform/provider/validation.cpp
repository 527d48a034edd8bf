#include "provider/validation.h"

#include "provider/client_sets.h"
#include "provider/names.h"
#include "provider/setting_checks.h"
#include "provider/values.h"
#include "provider/warnings.h"

namespace winplat::provider {
namespace {

// One SettingObj: the warnings it gets and, when it may be stored, its write.
void CheckSettingObject(MethodCall& call, const wbem::Object& object, std::vector<Warning>& warnings,
                        std::vector<HeldWrite>& writes) {
  std::wstring caption = TextProperty(object, L"SettingName");
  wbem::ObjectRef setting =
      FindSetting(call.ns, kAdapterSettingClass, TextProperty(*call.instance, L"DeviceID"), caption);
  auto proposed = setting ? ProposalFromTexts(*setting, TextsOf(object.Find(L"SettingValueList"))) : std::nullopt;
  if (!setting) {
    warnings.push_back(UnknownSetting(caption));
  } else if (!proposed) {
    warnings.push_back(UnreadableValue(*setting));
  } else if (auto refused = CheckProposal(*setting, *proposed)) {
    warnings.push_back(refused->warning);
  } else {
    writes.push_back(SettingWrite(*setting, *proposed));
  }
  AddScripted(warnings, call.method.name, caption);
}

HRESULT Answer(MethodCall& call, const std::vector<Warning>& warnings) {
  call.SetWarnings(warnings);
  return call.Done();
}

}  // namespace

HRESULT ValidateSettingModification(MethodCall& call) {
  const wbem::Object& setting = *call.instance;
  std::wstring_view name = CurrentProperty(KindOf(setting.ClassName()));
  const wbem::Value* sent = call.In(name);
  auto index = setting.cls->FindProperty(name);
  std::vector<Warning> warnings;
  if (!sent || !index) {
    warnings.push_back(UnreadableValue(setting));
  } else if (auto refused = CheckProposal(setting, TypedValue(setting.cls->properties[*index], sent->items))) {
    warnings.push_back(refused->warning);
  }
  AddScripted(warnings, call.method.name, TextProperty(setting, L"Caption"));
  return Answer(call, warnings);
}

HRESULT ValidateSettingsModification(MethodCall& call) {
  std::vector<Warning> warnings;
  std::vector<HeldWrite> writes;
  if (const wbem::Value* settings = call.In(L"settings"))
    for (const wbem::Scalar& item : settings->items)
      if (const auto* object = std::get_if<wbem::ObjectRef>(&item); object && *object)
        CheckSettingObject(call, **object, warnings, writes);
  bool store = NumberOf(call.In(L"bSetValues")).value_or(0) != 0;
  if (store && !Forbids(warnings))
    if (HRESULT hr = Submit(call.ns, call.call, std::move(writes)); FAILED(hr)) return hr;
  return Answer(call, warnings);
}

HRESULT ValidateNamedSetting(MethodCall& call, std::wstring_view baseClass, std::wstring_view parentId) {
  std::wstring name = TextOf(call.In(L"SettingName")).value_or(L"");
  wbem::ObjectRef setting = FindSetting(call.ns, baseClass, parentId, name);
  auto value = NumberOf(call.In(L"Value"));
  auto proposed = setting && value ? ProposalFromNumber(*setting, *value) : std::nullopt;
  std::vector<Warning> warnings;
  if (auto refused = proposed ? CheckProposal(*setting, *proposed) : std::nullopt) warnings.push_back(refused->warning);
  AddScripted(warnings, call.method.name, name);
  return Answer(call, warnings);
}

}  // namespace winplat::provider
