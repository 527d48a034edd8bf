#include "provider/device_state.h"

#include <optional>

#include "provider/names.h"
#include "provider/values.h"
#include "setupapi/machine_devices.h"

namespace winplat::provider {
namespace {

// AdapterStatus: enabled, and the link that only an enabled adapter has.
constexpr long long kEnabled = 0x2;
constexpr long long kLinkUp = 0x20;

}  // namespace

wbem::ObjectRef WithDeviceState(const wbem::ObjectRef& instance) {
  if (!instance || !instance->cls->IsA(kAdapterClass)) return instance;
  std::optional<long long> status = NumberProperty(*instance, L"AdapterStatus");
  if (!status || !(*status & (kEnabled | kLinkUp))) return instance;
  std::optional<setupapi::MachineDevice> device = setupapi::FindNetworkDevice(TextProperty(*instance, L"DeviceID"));
  if (!device || !setupapi::IsDisabled(device->instanceId)) return instance;
  wbem::ObjectPtr shown = wbem::CopyObject(*instance);
  SetProperty(*shown, L"AdapterStatus", {*status & ~(kEnabled | kLinkUp)});
  return shown;
}

}  // namespace winplat::provider
