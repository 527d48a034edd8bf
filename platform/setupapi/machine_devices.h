#pragma once
// The machine's devices as the Plug and Play manager knows them: one per instance key
// under Enum (enumerator\device\instance), with its setup class, its driver key under
// the class key, its device node number, whether it is present and whether it is
// disabled. State changes of the class installer land here.
#include <windows.h>
#include <setupapi.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winplat::setupapi {

// ConfigFlags of a device disabled in every hardware profile.
inline constexpr DWORD kConfigFlagDisabled = 0x00000001;
// The problem code of a disabled device node.
inline constexpr DWORD kProblemDisabled = 0x00000016;

struct MachineDevice {
  std::wstring instanceId;  // as the Enum keys spell it
  std::optional<GUID> classGuid;
  std::wstring driver;  // "{class GUID}\NNNN" below the class key; empty when none
};

// In the order of the Enum keys.
std::vector<MachineDevice> MachineDevices();
std::optional<MachineDevice> FindMachineDevice(std::wstring_view instanceId);

// The network device whose driver key holds the NetCfgInstanceId, without regard to case.
std::optional<MachineDevice> FindNetworkDevice(std::wstring_view netCfgInstanceId);

// The name Device Manager shows: the friendly name, else the description, else the
// instance id.
std::wstring DeviceName(const MachineDevice& device);

std::wstring EnumKeyPath(std::wstring_view instanceId);
// The driver key below HKEY_LOCAL_MACHINE; empty for a device without one.
std::wstring DriverKeyPath(const MachineDevice& device);

// The device node's number, the same for the device for as long as the world lives.
DEVINST DevInstOf(std::wstring_view instanceId);

bool IsPresent(std::wstring_view instanceId);
void SetPresent(std::wstring_view instanceId, bool present);
bool IsDisabled(std::wstring_view instanceId);

// What the class installer applies for a global state change: the device disabled or
// enabled in its ConfigFlags. False for a device that does not exist.
bool SetDisabled(std::wstring_view instanceId, bool disabled);
// Removes the device: its instance key, its driver key and, for a network device, its
// connection's key. False for a device that does not exist.
bool RemoveMachineDevice(std::wstring_view instanceId);

// "{xxxxxxxx-...}" as the registry writes a class GUID, in lower case.
std::wstring GuidText(const GUID& guid);
std::optional<GUID> ParseGuidText(std::wstring_view text);

}  // namespace winplat::setupapi
