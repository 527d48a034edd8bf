#include "provider/vlans.h"

#include "provider/names.h"
#include "provider/validation.h"
#include "provider/values.h"

namespace winplat::provider {
namespace {

HRESULT ValidateSetting(MethodCall& call) {
  return ValidateNamedSetting(call, kVlanSettingClass, TextProperty(*call.instance, L"Name"));
}

}  // namespace

HRESULT RunVlanMethod(MethodCall& call) {
  static const std::vector<MethodEntry> methods{{L"ValidateSetting", ValidateSetting}};
  return RunMethod(call, methods);
}

}  // namespace winplat::provider
