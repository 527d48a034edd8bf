#include "provider/teams.h"

#include "provider/names.h"
#include "provider/validation.h"
#include "provider/values.h"
#include "provider/warnings.h"

namespace winplat::provider {
namespace {

constexpr long long kLastTeamingMode = 6;

HRESULT ValidateSetting(MethodCall& call) {
  auto adapterPath = TextOf(call.In(L"Adapter"));
  if (!adapterPath || adapterPath->empty())
    return ValidateNamedSetting(call, kTeamSettingClass, TextProperty(*call.instance, L"Name"));
  wbem::ObjectRef adapter = InstanceAt(call.ns, *adapterPath);
  return ValidateNamedSetting(call, kAdapterSettingClass, adapter ? TextProperty(*adapter, L"DeviceID") : L"");
}

HRESULT ValidateAddAdapters(MethodCall& call) {
  std::vector<Warning> warnings;
  long long mode = NumberOf(call.In(L"TeamingMode")).value_or(-1);
  if (mode < 0 || mode > kLastTeamingMode)
    warnings.push_back(Refusal(kWarningTeamingMode, L"The teaming mode " + Decimal(mode) + L" does not exist."));
  for (const std::wstring& path : TextsOf(call.In(L"Adapters"))) {
    wbem::ObjectRef adapter = InstanceAt(call.ns, path);
    if (!adapter || !adapter->cls->IsA(kAdapterClass))
      warnings.push_back(Refusal(kWarningUnknownMember, L"No adapter has the path " + path + L"."));
  }
  AddScripted(warnings, call.method.name);
  call.SetWarnings(warnings);
  return call.Done();
}

}  // namespace

HRESULT RunTeamMethod(MethodCall& call) {
  static const std::vector<MethodEntry> methods{{L"ValidateSetting", ValidateSetting},
                                                {L"ValidateAddAdapters", ValidateAddAdapters}};
  return RunMethod(call, methods);
}

}  // namespace winplat::provider
