#pragma once
// The machine's network devices as Device Manager lists them, each with what the
// maker's provider makes of it: an adapter, a team or a VLAN, and its state.
#include <optional>
#include <string>
#include <vector>

#include "wmi_session.h"

namespace qorhost {

struct Device {
  std::wstring instanceId;
  std::wstring name;  // the friendly name, else the description
  std::wstring netCfgInstanceId;
  std::wstring connection;  // the name the user gave its connection ("Ethernet 3")
  std::wstring kind;        // "Adapter", "Team", "VLAN", or "Other" for none of the provider's
  std::wstring state;
};

// The present devices of the network class, in Device Manager's order. An adapter's
// state is the provider's (Connected, Not connected, Disabled, Hardware missing); a
// team's or a VLAN's is its device's (Enabled, Disabled).
std::vector<Device> NetworkDevices(WmiSession& session);

// The one device a user names by its instance id, its name, its connection's name or its
// NetCfgInstanceId, without regard to case; none, with the reason, when no device or
// more than one has that name.
std::optional<Device> FindDevice(WmiSession& session, const std::wstring& name, std::string& error);

// The adapter's state from its AdapterStatus bits, as the pages show it; empty for none.
std::wstring AdapterStateText(const std::optional<std::wstring>& status);

// The name the user gave the connection of the device with this NetCfgInstanceId; empty
// when it has none.
std::wstring ConnectionName(const std::wstring& netCfgInstanceId);

}  // namespace qorhost
