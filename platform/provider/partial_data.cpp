#include "provider/partial_data.h"

#include <array>
#include <string_view>

#include "provider/names.h"
#include "provider/setting_checks.h"
#include "provider/values.h"

namespace winplat::provider {
namespace {

struct PropertyGroup {
  unsigned long bit;
  std::array<std::wstring_view, 8> properties;
};

constexpr std::array<PropertyGroup, 3> kAdapterGroups{{
    {0x1, {L"Name", L"Caption", L"Description", L"OriginalDisplayName", L"SlotID", L"PortNumber", L"PartitionNumber"}},
    {0x8, {L"Capabilities"}},
    {0x40,
     {L"AdapterStatus", L"ExtendedStatus", L"SpeedString", L"Status", L"StatusInfo", L"Availability", L"HardwareStatus",
      L"EEE"}},
}};

constexpr unsigned long kQueueBits = 256 | 1024;
constexpr unsigned long kFirstProfileBit = 0x800;
constexpr int kFirstProfile = 2;
constexpr int kLastProfile = 7;

bool Selected(unsigned long mask, std::wstring_view property) {
  for (const PropertyGroup& group : kAdapterGroups)
    if (mask & group.bit)
      for (std::wstring_view name : group.properties)
        if (!name.empty() && text::EqualsNoCase(name, property)) return true;
  return false;
}

// Nulls every property that is no key and that `keep` does not want.
template <typename Keep>
wbem::ObjectRef Narrowed(const wbem::ObjectRef& instance, Keep keep) {
  wbem::ObjectPtr shown = wbem::CopyObject(*instance);
  for (size_t i = 0; i < shown->values.size(); ++i) {
    const wbem::PropertyDef& property = shown->cls->properties[i];
    if (!property.IsKey() && !keep(property.name)) shown->values[i] = wbem::Value::Null(property.type);
  }
  return shown;
}

std::optional<int> ProfileOf(unsigned long mask) {
  for (int profile = kFirstProfile; profile <= kLastProfile; ++profile)
    if (mask & (kFirstProfileBit << (profile - kFirstProfile))) return profile;
  return std::nullopt;
}

// The setting with its value under the profile; null when the profile leaves it alone.
wbem::ObjectRef UnderProfile(const wbem::ObjectRef& setting, int profile) {
  std::wstring prefix = Decimal(profile) + L"=";
  for (const std::wstring& entry : TextsOf(setting->Find(L"ProfileValues"))) {
    if (entry.rfind(prefix, 0) != 0) continue;
    auto value = wbem::ParseInteger(std::wstring_view(entry).substr(prefix.size()));
    if (!value) return nullptr;
    wbem::ObjectPtr shown = wbem::CopyObject(*setting);
    SetProperty(*shown, L"CurrentValue", {*value});
    return shown;
  }
  return nullptr;
}

wbem::ObjectRef SettingShown(unsigned long mask, const wbem::ObjectRef& setting) {
  if (mask & kQueueBits)
    return NumberProperty(*setting, L"PartialDataMask").value_or(0) & mask & kQueueBits ? setting : nullptr;
  if (auto profile = ProfileOf(mask)) return UnderProfile(setting, *profile);
  return setting;
}

}  // namespace

Retrieval RetrievalOf(const wbem::CallContext& call) {
  Retrieval retrieval;
  retrieval.keysOnly = FlagOf(call.ContextValue(L"GET_EXT_KEYS_ONLY"));
  auto mask = NumberOf(call.ContextValue(L"Sulan_PartialData"));
  if (mask && static_cast<unsigned long>(*mask & 0xFFFFFFFF) != 0xFFFFFFFF)
    retrieval.mask = static_cast<unsigned long>(*mask & 0xFFFFFFFF);
  return retrieval;
}

wbem::ObjectRef Shown(const Retrieval& retrieval, const wbem::ObjectRef& instance) {
  if (retrieval.keysOnly) return Narrowed(instance, [](std::wstring_view) { return false; });
  if (!retrieval.mask || !instance->cls->IsA(kAdapterClass)) return instance;
  unsigned long mask = *retrieval.mask;
  return Narrowed(instance, [mask](std::wstring_view property) { return Selected(mask, property); });
}

wbem::ObjectRef Enumerated(const Retrieval& retrieval, const wbem::ObjectRef& instance) {
  if (retrieval.keysOnly || !retrieval.mask || !IsSetting(*instance->cls)) return Shown(retrieval, instance);
  return SettingShown(*retrieval.mask, instance);
}

}  // namespace winplat::provider
