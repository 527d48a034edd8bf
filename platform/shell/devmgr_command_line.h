#pragma once
// The command line of devmgr's DeviceProperties_RunDLL: "[/MachineName name] /DeviceID
// id", fields separated by blanks, a field in double quotes when it holds blanks or an
// ampersand; an empty machine name ("") is the local machine.
#include <optional>
#include <string>
#include <string_view>

namespace winplat::shell {

struct DevicePropertiesCommand {
  std::wstring machine;  // empty: the local machine
  std::wstring deviceId;
};

// Nothing when the line names no device or has a field it does not know.
std::optional<DevicePropertiesCommand> ParseDevicePropertiesCommand(std::wstring_view commandLine);

}  // namespace winplat::shell
