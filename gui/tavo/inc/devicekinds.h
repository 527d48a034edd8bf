#pragma once
// What a device is, adapter, team or VLAN, and whether the module adds tabs to it,
// from its driver key, the network class key and the provider.
#include <windows.h>

#include <setupapi.h>

// The module may add tabs to the device.
BOOL IsDeviceGuiSupported(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
