#include "provider/warnings.h"

#include <algorithm>

#include "provider/names.h"
#include "provider/values.h"

namespace winplat::provider {

Warning Refusal(long long code, std::wstring text) {
  return Warning{code, std::move(text), kStyleError, kActionForbid, 0, L""};
}

bool Forbids(const std::vector<Warning>& warnings) {
  return std::any_of(warnings.begin(), warnings.end(),
                     [](const Warning& w) { return w.messageAction == kActionForbid; });
}

void AddScripted(std::vector<Warning>& answer, std::wstring_view method, std::wstring_view setting) {
  for (const ScriptedWarning& scripted : State().scripted) {
    if (!text::EqualsNoCase(scripted.method, method)) continue;
    if (!scripted.setting.empty() && !text::EqualsNoCase(scripted.setting, setting)) continue;
    answer.push_back(scripted.warning);
  }
}

wbem::Value WarningArray(const wbem::Namespace& ns, const wbem::PropertyDef& property,
                         const std::vector<Warning>& warnings) {
  wbem::ClassRef cls = ns.FindClass(property.refClass.empty() ? kWarningClass : property.refClass);
  std::vector<wbem::Scalar> items;
  for (const Warning& w : warnings) {
    if (!cls) break;
    wbem::ObjectPtr record = wbem::NewInstance(cls);
    // Every field is set: a reader that meets a missing one stops at it.
    SetProperty(*record, L"ErrorCode", {w.errorCode});
    SetProperty(*record, L"MessageText", {w.messageText});
    SetProperty(*record, L"MessageType", {w.messageType});
    SetProperty(*record, L"MessageAction", {w.messageAction});
    SetProperty(*record, L"reserved", {w.reserved});
    SetProperty(*record, L"reserved2", {w.reserved2});
    items.emplace_back(std::in_place_type<wbem::ObjectRef>, std::move(record));
  }
  return TypedValue(property, std::move(items));
}

}  // namespace winplat::provider
