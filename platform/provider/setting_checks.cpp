#include "provider/setting_checks.h"

#include <array>

#include "provider/client_sets.h"
#include "provider/names.h"
#include "provider/values.h"
#include "provider/warnings.h"

namespace winplat::provider {
namespace {

struct KindWord {
  std::wstring_view word;
  SettingKind kind;
};

// In the module's order, so that a MultiString class is never read as a String.
constexpr std::array<KindWord, 6> kKindWords{{
    {L"Int", SettingKind::Int},
    {L"MultiString", SettingKind::MultiString},
    {L"String", SettingKind::String},
    {L"Enum", SettingKind::Enum},
    {L"Slider", SettingKind::Slider},
    {L"Multi", SettingKind::MultiSelection},
}};

std::wstring NameOf(const wbem::Object& setting) {
  std::wstring name = TextProperty(setting, L"Description");
  return name.empty() ? TextProperty(setting, L"Caption") : name;
}

Refused ValueRefused(const wbem::Object& setting, const std::wstring& shown, const std::wstring& rule) {
  return {WBEM_E_INVALID_PARAMETER, Refusal(kWarningValueRefused, L"The value " + shown + L" is not valid for " +
                                                                      NameOf(setting) + L": " + rule)};
}

std::vector<long long> PossibleNumbers(const wbem::Object& setting) {
  std::vector<long long> numbers;
  for (const std::wstring& text : TextsOf(setting.Find(L"PossibleValues")))
    if (auto number = wbem::ParseInteger(text)) numbers.push_back(*number);
  return numbers;
}

std::optional<Refused> CheckListed(const wbem::Object& setting, long long value) {
  std::vector<long long> possible = PossibleNumbers(setting);
  for (long long candidate : possible)
    if (candidate == value) return std::nullopt;
  std::wstring listed;
  for (long long candidate : possible) listed += (listed.empty() ? L"" : L", ") + Decimal(candidate);
  return ValueRefused(setting, Decimal(value), L"it must be one of " + listed + L".");
}

std::optional<Refused> CheckRange(const wbem::Object& setting, long long value) {
  long long low = NumberProperty(setting, L"Min").value_or(value);
  long long high = NumberProperty(setting, L"Max").value_or(value);
  long long step = NumberProperty(setting, L"Step").value_or(0);
  if (value >= low && value <= high && (step <= 0 || (value - low) % step == 0)) return std::nullopt;
  std::wstring rule = L"it must lie between " + Decimal(low) + L" and " + Decimal(high);
  if (step > 1) rule += L" in steps of " + Decimal(step);
  return ValueRefused(setting, Decimal(value), rule + L".");
}

std::optional<Refused> CheckSelection(const wbem::Object& setting, long long value) {
  long long allowed = 0;
  for (long long candidate : PossibleNumbers(setting)) allowed |= candidate;
  if ((value & ~allowed) == 0) return std::nullopt;
  return ValueRefused(setting, Decimal(value), L"it combines values the setting does not offer.");
}

std::optional<Refused> CheckLength(const wbem::Object& setting, const std::wstring& text) {
  long long limit = NumberProperty(setting, L"MaxLength").value_or(0);
  if (limit <= 0 || static_cast<long long>(text.size()) <= limit) return std::nullopt;
  return ValueRefused(setting, L"\"" + text + L"\"", L"it may hold at most " + Decimal(limit) + L" characters.");
}

std::wstring Joined(const std::vector<std::wstring>& texts) {
  std::wstring joined;
  for (const std::wstring& text : texts) joined += (joined.empty() ? L"" : L",") + text;
  return joined;
}

}  // namespace

SettingKind KindOf(std::wstring_view className) {
  for (const KindWord& entry : kKindWords)
    if (className.find(entry.word) != std::wstring_view::npos) return entry.kind;
  return SettingKind::None;
}

bool IsSetting(const wbem::ClassDef& cls) {
  return cls.IsA(kAdapterSettingClass) || cls.IsA(kTeamSettingClass) || cls.IsA(kVlanSettingClass);
}

std::wstring_view CurrentProperty(SettingKind kind) {
  return kind == SettingKind::MultiString ? L"CurrentValues" : L"CurrentValue";
}

std::optional<Refused> CheckProposal(const wbem::Object& setting, const wbem::Value& proposed) {
  if (!FlagOf(setting.Find(L"Writable")))
    return Refused{WBEM_E_ACCESS_DENIED, Refusal(kWarningSettingReadOnly, NameOf(setting) + L" cannot be changed.")};
  SettingKind kind = KindOf(setting.ClassName());
  if (kind == SettingKind::String) return CheckLength(setting, TextOf(&proposed).value_or(L""));
  if (kind == SettingKind::MultiString) return CheckLength(setting, Joined(TextsOf(&proposed)));
  auto number = NumberOf(&proposed);
  if (!number) return ValueRefused(setting, L"(none)", L"a number is needed.");
  switch (kind) {
    case SettingKind::Enum:
    case SettingKind::Slider:
      return CheckListed(setting, *number);
    case SettingKind::Int:
      return CheckRange(setting, *number);
    case SettingKind::MultiSelection:
      return CheckSelection(setting, *number);
    default:
      return std::nullopt;
  }
}

std::optional<wbem::Value> ProposalFromTexts(const wbem::Object& setting, const std::vector<std::wstring>& texts) {
  SettingKind kind = KindOf(setting.ClassName());
  auto index = setting.cls->FindProperty(CurrentProperty(kind));
  if (!index) return std::nullopt;
  const wbem::PropertyDef& property = setting.cls->properties[*index];
  std::vector<wbem::Scalar> items;
  if (kind == SettingKind::MultiString) {
    for (const std::wstring& text : texts) items.push_back(text);
  } else if (texts.size() != 1) {
    return std::nullopt;
  } else if (kind == SettingKind::String) {
    items.push_back(texts.front());
  } else if (auto number = wbem::ParseInteger(texts.front())) {
    items.push_back(*number);
  } else {
    return std::nullopt;
  }
  return TypedValue(property, std::move(items));
}

std::optional<wbem::Value> ProposalFromNumber(const wbem::Object& setting, long long number) {
  SettingKind kind = KindOf(setting.ClassName());
  auto index = setting.cls->FindProperty(CurrentProperty(kind));
  if (!index || kind == SettingKind::String || kind == SettingKind::MultiString) return std::nullopt;
  const wbem::PropertyDef& property = setting.cls->properties[*index];
  // The number travels as a 32-bit value; a signed setting reads it back as signed.
  long long value = property.type == CIM_SINT32 ? static_cast<int32_t>(static_cast<uint32_t>(number)) : number;
  return TypedValue(property, {value});
}

wbem::ObjectRef FindSetting(const wbem::Namespace& ns, std::wstring_view baseClass, std::wstring_view parentId,
                            std::wstring_view caption) {
  for (const wbem::ObjectRef& setting : InstancesWhere(ns, baseClass, L"ParentId", parentId))
    if (text::EqualsNoCase(TextProperty(*setting, L"Caption"), caption)) return setting;
  return nullptr;
}

HeldWrite SettingWrite(const wbem::Object& setting, const wbem::Value& proposed) {
  return PropertyWrite(setting, CurrentProperty(KindOf(setting.ClassName())), proposed.items,
                       TextProperty(setting, L"Caption"));
}

Warning UnreadableValue(const wbem::Object& setting) {
  return Refusal(kWarningValueRefused, L"The value sent for " + NameOf(setting) + L" is no value of its kind.");
}

Warning UnknownSetting(std::wstring_view caption) {
  return Refusal(kWarningUnknownSetting, L"The device has no setting " + std::wstring(caption) + L".");
}

}  // namespace winplat::provider
