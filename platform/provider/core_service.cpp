#include "provider/core_service.h"

#include "provider/client_sets.h"
#include "provider/names.h"
#include "provider/partitions.h"
#include "provider/values.h"
#include "provider/warnings.h"

namespace winplat::provider {
namespace {

constexpr long long kAdapterNotFound = 1;

HRESULT BeginApply(MethodCall& call) {
  call.Set(L"ClientSetHandle", {OpenClientSet()});
  return call.Done();
}

HRESULT Apply(MethodCall& call) {
  long long handle = NumberOf(call.In(L"ClientSetHandle")).value_or(0);
  bool restart = ApplyClientSet(call.ns, handle);
  call.Set(L"FollowupAction", {restart ? kFollowupRestart : 0});
  return call.Done();
}

wbem::ObjectRef AdapterByGuid(MethodCall& call, const wchar_t* parameter) {
  auto found = InstancesWhere(call.ns, kAdapterClass, L"DeviceID", TextOf(call.In(parameter)).value_or(L""));
  return found.empty() ? nullptr : found.front();
}

HRESULT GetPartitionsForPort(MethodCall& call) {
  wbem::ObjectRef adapter = AdapterByGuid(call, L"szDeviceID");
  std::vector<wbem::ObjectRef> partitions;
  if (adapter) partitions = PortPartitions(call.ns, *adapter);
  if (const wbem::PropertyDef* definition = call.OutDefinition(L"Partitions"))
    call.SetValue(definition->name, PartitionArray(call.ns, *definition, partitions));
  return call.Done(adapter ? 0 : kAdapterNotFound);
}

HRESULT ValidateAndSetBandwidthsForPort(MethodCall& call) {
  BandwidthAnswer answer = CheckBandwidths(call.ns, call.In(L"Partitions"));
  AddScripted(answer.warnings, call.method.name);
  bool store = NumberOf(call.In(L"SetValuesOnNoError")).value_or(0) != 0;
  if (store && !Forbids(answer.warnings))
    if (HRESULT hr = Submit(call.ns, call.call, std::move(answer.writes)); FAILED(hr)) return hr;
  call.SetWarnings(answer.warnings);
  return call.Done();
}

HRESULT GetWendixWarnings(MethodCall& call) {
  std::vector<Warning> warnings;
  AddScripted(warnings, call.method.name);
  call.SetWarnings(warnings);
  return call.Done();
}

HRESULT AnswerState(MethodCall& call, const wchar_t* property) {
  wbem::ObjectRef adapter = AdapterByGuid(call, L"Adapter");
  if (const wbem::Value* state = adapter ? adapter->Find(property) : nullptr) call.SetValue(L"State", *state);
  return call.Done(adapter ? 0 : kAdapterNotFound);
}

HRESULT GetAdapterState(MethodCall& call) { return AnswerState(call, L"ServiceState"); }
HRESULT GetAdapterStateBitmask(MethodCall& call) { return AnswerState(call, L"ServiceStateBitmask"); }

}  // namespace

HRESULT RunCoreServiceMethod(MethodCall& call) {
  static const std::vector<MethodEntry> methods{
      {L"BeginApply", BeginApply},
      {L"Apply", Apply},
      {L"GetPartitionsForPort", GetPartitionsForPort},
      {L"ValidateAndSetBandwidthsForPort", ValidateAndSetBandwidthsForPort},
      {L"GetWendixWarnings", GetWendixWarnings},
      {L"GetAdapterState", GetAdapterState},
      {L"GetAdapterStateBitmask", GetAdapterStateBitmask},
  };
  return RunMethod(call, methods);
}

}  // namespace winplat::provider
