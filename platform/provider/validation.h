#pragma once
// The validation methods: each answers a warning record for every change it refuses
// (MessageAction 1) and then what tests scripted for the method, always as an array
// (empty when nothing is to be said). A change they may store goes through the call's
// client set.
#include <string_view>

#include "provider/method_call.h"

namespace winplat::provider {

// Of a setting instance: its CurrentValue, or CurrentValues for a list of texts.
HRESULT ValidateSettingModification(MethodCall& call);
// Of an adapter: one SettingObj per setting; a bSetValues other than 0 stores them all
// when no warning forbids it.
HRESULT ValidateSettingsModification(MethodCall& call);
// ValidateSetting of a team or a VLAN: SettingName and the number Value, for the setting
// of that name among the device's (`baseClass`, `parentId`).
HRESULT ValidateNamedSetting(MethodCall& call, std::wstring_view baseClass, std::wstring_view parentId);

}  // namespace winplat::provider
