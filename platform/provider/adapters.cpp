#include "provider/adapters.h"

#include <array>
#include <utility>

#include "provider/validation.h"

namespace winplat::provider {
namespace {

// A method that answers with the adapter's properties: out-parameter, property.
struct FactAnswer {
  std::wstring_view method;
  std::array<std::pair<std::wstring_view, std::wstring_view>, 3> outs;
};

constexpr std::array<FactAnswer, 7> kFacts{{
    {L"GetAdapterWarnings", {{{L"dwAdapterWarnings", L"AdapterWarnings"}}}},
    {L"GetHbaPath", {{{L"HbaPath", L"HbaPath"}}}},
    {L"GetNDISVersion", {{{L"dwMajorVersion", L"NDISMajorVersion"}, {L"dwMinorVersion", L"NDISMinorVersion"}}}},
    {L"IsiSCSIEnabled", {{{L"iSCSIStatus", L"iSCSIStatus"}}}},
    {L"IsiSCSISupported",
     {{{L"bIsiSCSIOS", L"iSCSIOSSupported"},
       {L"bIsiSCSIPatch", L"iSCSIPatchInstalled"},
       {L"bIsiSCSIHotFix", L"iSCSIHotFixInstalled"}}}},
    {L"IsFcoePagingFileLocatedOnTarget", {{{L"bHasRemotePagingFile", L"HasRemotePagingFile"}}}},
    // Identification blinks the port's light; nothing of it shows in the data.
    {L"IdentifyAdapter", {}},
}};

HRESULT AnswerFacts(MethodCall& call, const FactAnswer& answer) {
  for (const auto& [out, property] : answer.outs)
    if (const wbem::Value* value = out.empty() ? nullptr : call.instance->Find(property)) call.SetValue(out, *value);
  return call.Done();
}

}  // namespace

HRESULT RunAdapterMethod(MethodCall& call) {
  for (const FactAnswer& answer : kFacts)
    if (text::EqualsNoCase(answer.method, call.method.name)) return AnswerFacts(call, answer);
  static const std::vector<MethodEntry> methods{{L"ValidateSettingsModification", ValidateSettingsModification}};
  return RunMethod(call, methods);
}

}  // namespace winplat::provider
