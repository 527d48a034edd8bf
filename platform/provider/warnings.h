#pragma once
// The warning records the methods answer: the provider's own refusals and the ones a
// test scripted for a method.
#include <string>
#include <string_view>
#include <vector>

#include "provider/state.h"
#include "wbem/repository.h"

namespace winplat::provider {

// Codes of the provider's own warnings; every one forbids the change it answers.
inline constexpr long long kWarningValueRefused = 0x34000001;     // outside the setting's values or range
inline constexpr long long kWarningSettingReadOnly = 0x34000002;  // the setting is not writable
inline constexpr long long kWarningUnknownSetting = 0x34000003;   // the device has no such setting
inline constexpr long long kWarningTeamingMode = 0x31000001;      // no such teaming mode
inline constexpr long long kWarningUnknownMember = 0x31000002;    // a proposed member is no adapter
inline constexpr long long kWarningBandwidth = 0x36000001;        // partition shares that do not add up

inline constexpr long long kActionForbid = 1;
inline constexpr long long kStyleError = 0x10;  // MB_OK | MB_ICONERROR

Warning Refusal(long long code, std::wstring text);
bool Forbids(const std::vector<Warning>& warnings);

// Appends what tests scripted for the method; `setting` is what the call concerns
// (empty when it concerns no setting).
void AddScripted(std::vector<Warning>& answer, std::wstring_view method, std::wstring_view setting = {});

// The warnings as the embedded objects of an out-parameter (its EmbeddedInstance class).
wbem::Value WarningArray(const wbem::Namespace& ns, const wbem::PropertyDef& property,
                         const std::vector<Warning>& warnings);

}  // namespace winplat::provider
