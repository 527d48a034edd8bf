#pragma once
// What a device is, adapter, team or VLAN, and whether the module adds tabs to it,
// from its driver key, the network class key and the provider.
#include <windows.h>

#include <setupapi.h>

#include "qorstring.h"

// The module may add tabs to the device.
BOOL IsDeviceGuiSupported(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// The device is a physical adapter.
bool IsThisAdapterDevice(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// The adapter with that NetCfgInstanceId is bound to the teaming stack.
bool IsThisDeviceTeamed(CQorString wsNetCfgInstanceId);
