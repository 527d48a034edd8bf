#include "provider/partitions.h"

#include <algorithm>
#include <map>
#include <utility>

#include "provider/client_sets.h"
#include "provider/names.h"
#include "provider/values.h"
#include "provider/warnings.h"

namespace winplat::provider {
namespace {

constexpr long long kNoPartition = -1;
constexpr long long kWholePort = 100;

std::optional<long long> PartitionNumberOf(const wbem::Object& adapter) {
  auto number = NumberProperty(adapter, L"PartitionNumber");
  if (!number || *number == kNoPartition) return std::nullopt;
  return number;
}

bool SamePort(const wbem::Object& a, const wbem::Object& b) {
  return text::EqualsNoCase(TextProperty(a, L"SlotID"), TextProperty(b, L"SlotID")) &&
         NumberProperty(a, L"PortNumber") == NumberProperty(b, L"PortNumber");
}

wbem::ObjectRef AdapterOf(const wbem::Namespace& ns, const std::wstring& deviceGuid) {
  auto found = InstancesWhere(ns, kAdapterClass, L"DeviceID", deviceGuid);
  return found.empty() ? nullptr : found.front();
}

struct Share {
  long long low = 0;
  long long high = 0;
};

std::wstring PortName(const wbem::Object& adapter) {
  return L"port " + Decimal(NumberProperty(adapter, L"PortNumber").value_or(0) + 1) + L" of the card in slot " +
         TextProperty(adapter, L"SlotID");
}

void CheckShare(const wbem::Object& adapter, Share share, std::vector<Warning>& warnings) {
  if (share.low >= 0 && share.high >= 1 && share.high <= kWholePort && share.low <= share.high) return;
  warnings.push_back(Refusal(kWarningBandwidth, L"The shares of " + TextProperty(adapter, L"Name") +
                                                    L" must keep a minimum of 0 to its maximum, and a maximum of 1 "
                                                    L"to 100 per cent."));
}

// The port's minimum shares, the requested ones in place of the stored ones, add up to 100.
void CheckPort(const wbem::Namespace& ns, const wbem::Object& anyPartition,
               const std::map<std::wstring, Share, text::LessNoCase>& requested, std::vector<Warning>& warnings) {
  long long total = 0;
  for (const wbem::ObjectRef& partition : PortPartitions(ns, anyPartition)) {
    auto asked = requested.find(TextProperty(*partition, L"DeviceID"));
    total += asked != requested.end() ? asked->second.low : NumberProperty(*partition, L"MinBWPercent").value_or(0);
  }
  if (total == kWholePort) return;
  warnings.push_back(Refusal(kWarningBandwidth, L"The minimum shares of " + PortName(anyPartition) + L" add up to " +
                                                    Decimal(total) + L" per cent instead of 100."));
}

}  // namespace

std::vector<wbem::ObjectRef> PortPartitions(const wbem::Namespace& ns, const wbem::Object& adapter) {
  std::vector<wbem::ObjectRef> partitions;
  if (!PartitionNumberOf(adapter)) return partitions;
  wbem::ClassRef cls = ns.FindClass(kAdapterClass);
  for (const wbem::ObjectRef& other : ns.Instances(*cls, true))
    if (PartitionNumberOf(*other) && SamePort(adapter, *other)) partitions.push_back(other);
  std::stable_sort(partitions.begin(), partitions.end(), [](const wbem::ObjectRef& a, const wbem::ObjectRef& b) {
    return *PartitionNumberOf(*a) < *PartitionNumberOf(*b);
  });
  return partitions;
}

wbem::Value PartitionArray(const wbem::Namespace& ns, const wbem::PropertyDef& property,
                           const std::vector<wbem::ObjectRef>& partitions) {
  wbem::ClassRef cls = ns.FindClass(property.refClass.empty() ? kPartitionClass : property.refClass);
  std::vector<wbem::Scalar> items;
  for (const wbem::ObjectRef& adapter : partitions) {
    if (!cls) break;
    wbem::ObjectPtr record = wbem::NewInstance(cls);
    SetProperty(*record, L"DeviceGuid", {TextProperty(*adapter, L"DeviceID")});
    SetProperty(*record, L"Name", {TextProperty(*adapter, L"Name")});
    for (const wchar_t* number : {L"PortNumber", L"PartitionNumber", L"MaxBWPercent", L"MinBWPercent"})
      if (auto value = NumberProperty(*adapter, number)) SetProperty(*record, number, {*value});
    items.emplace_back(std::in_place_type<wbem::ObjectRef>, std::move(record));
  }
  return TypedValue(property, std::move(items));
}

BandwidthAnswer CheckBandwidths(const wbem::Namespace& ns, const wbem::Value* requested) {
  BandwidthAnswer answer;
  std::map<std::wstring, Share, text::LessNoCase> shares;
  std::vector<wbem::ObjectRef> ports;  // one partition of each port asked about
  for (const wbem::Scalar& item : requested ? requested->items : std::vector<wbem::Scalar>{}) {
    const auto* object = std::get_if<wbem::ObjectRef>(&item);
    if (!object || !*object) continue;
    std::wstring guid = TextProperty(**object, L"DeviceGuid");
    wbem::ObjectRef adapter = AdapterOf(ns, guid);
    if (!adapter || !PartitionNumberOf(*adapter)) {
      answer.warnings.push_back(Refusal(kWarningBandwidth, L"No partition has the device " + guid + L"."));
      continue;
    }
    Share share{NumberProperty(**object, L"MinBWPercent").value_or(0),
                NumberProperty(**object, L"MaxBWPercent").value_or(0)};
    CheckShare(*adapter, share, answer.warnings);
    shares[guid] = share;
    if (std::none_of(ports.begin(), ports.end(), [&](const wbem::ObjectRef& p) { return SamePort(*p, *adapter); }))
      ports.push_back(adapter);
    answer.writes.push_back(PropertyWrite(*adapter, L"MinBWPercent", {share.low}));
    answer.writes.push_back(PropertyWrite(*adapter, L"MaxBWPercent", {share.high}));
  }
  for (const wbem::ObjectRef& port : ports) CheckPort(ns, *port, shares, answer.warnings);
  return answer;
}

}  // namespace winplat::provider
