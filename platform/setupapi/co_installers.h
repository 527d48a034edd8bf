#pragma once
// The co-installers SetupAPI calls for a device: first those registered for its setup
// class (CoDeviceInstallers, a value named by the class GUID), then the device's own
// (CoInstallers32 of its driver key), each entry "file.dll,EntryPoint". Files are taken
// from the system folder only, never through the library search.
#include <optional>
#include <string>
#include <vector>

#include "setupapi/device_sets.h"

namespace winplat::setupapi {

std::vector<std::wstring> RegisteredCoInstallers(const std::optional<GUID>& classGuid, const std::wstring& driverKey);

// The entry's module loaded and its routine found; a failure leaves both null and the
// loader's error in loadError.
CoInstaller LoadCoInstaller(const std::wstring& entry);

}  // namespace winplat::setupapi
