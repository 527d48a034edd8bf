#pragma once
// Settings and the values they take. The kind of a setting is told by its class name,
// as the module reads it; each kind checks a proposed current value against the
// stored instance (never against what the client sent along with it).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "provider/state.h"
#include "wbem/repository.h"

namespace winplat::provider {

enum class SettingKind { Int, MultiString, String, Enum, Slider, MultiSelection, None };

SettingKind KindOf(std::wstring_view className);
bool IsSetting(const wbem::ClassDef& cls);
// The property that holds the current value: CurrentValues for a list of texts.
std::wstring_view CurrentProperty(SettingKind kind);

// A refusal of a proposed value: the warning the validation methods answer and the
// result a write fails with.
struct Refused {
  HRESULT result;
  Warning warning;
};

std::optional<Refused> CheckProposal(const wbem::Object& setting, const wbem::Value& proposed);

// A proposed current value, typed for the setting, from the texts of a SettingObj's
// SettingValueList or from ValidateSetting's number. None when the texts do not make a
// value of the kind, or a number does not apply to it (texts).
std::optional<wbem::Value> ProposalFromTexts(const wbem::Object& setting, const std::vector<std::wstring>& texts);
std::optional<wbem::Value> ProposalFromNumber(const wbem::Object& setting, long long number);

// The stored setting of a device by Caption, among the instances of one setting base.
wbem::ObjectRef FindSetting(const wbem::Namespace& ns, std::wstring_view baseClass, std::wstring_view parentId,
                            std::wstring_view caption);

// A write of the setting's current value.
HeldWrite SettingWrite(const wbem::Object& setting, const wbem::Value& proposed);

// The warning for texts that make no value of the setting's kind.
Warning UnreadableValue(const wbem::Object& setting);
// The warning for a setting the device does not have.
Warning UnknownSetting(std::wstring_view caption);

}  // namespace winplat::provider
