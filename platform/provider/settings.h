#pragma once
// Writes of settings (PutInstance) and the settings' own validation method.
#include "provider/method_call.h"

namespace winplat::provider {

// Takes the instance's current value (nothing else of it) for the stored setting: a value
// the setting does not take is refused, a write outside a client set applies at once.
HRESULT PutSetting(wbem::Namespace& ns, const wbem::CallContext& call, const wbem::Object& instance);

// ValidateSettingModification of a setting instance.
HRESULT RunSettingMethod(MethodCall& call);

}  // namespace winplat::provider
