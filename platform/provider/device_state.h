#pragma once
// The adapters' state as their devices have it: the provider learns of a device that
// Device Manager disabled, and reports its adapter disabled (neither enabled nor linked)
// whatever its stored AdapterStatus says, until the device is enabled again.
#include "wbem/repository.h"

namespace winplat::provider {

// The instance as it is, or a copy with the device's state in its AdapterStatus.
wbem::ObjectRef WithDeviceState(const wbem::ObjectRef& instance);

}  // namespace winplat::provider
