#pragma once
// Device Manager as the platform runs it for one device: the property sheet with the
// pages of DIF_ADDPROPERTYPAGE_ADVANCED, disabling and enabling through
// DIF_PROPERTYCHANGE, and uninstalling through DIF_REMOVE, each in a device information
// set of its own made for the device, as Device Manager makes one.
#include <windows.h>
#include <setupapi.h>

#include <string_view>
#include <vector>

#include "setupapi/property_sheet.h"

namespace winplat::setupapi {

// What a change of the device ended with, and whether the installers asked for a
// restart for it.
struct DeviceChange {
  DWORD result = NO_ERROR;
  bool restartDue = false;
};

// ERROR_NO_SUCH_DEVINST for a device the machine does not have; otherwise the sheet was
// shown (and recorded), whatever its installers answered.
DWORD OpenDeviceProperties(std::wstring_view instanceId, HWND owner, DeviceSheet* shown);
// DICS_DISABLE or DICS_ENABLE, in every hardware profile.
DeviceChange ChangeDeviceState(std::wstring_view instanceId, DWORD stateChange, HWND owner);
DeviceChange RemoveDevice(std::wstring_view instanceId, HWND owner);

// Every sheet shown since the last reset, in order.
std::vector<DeviceSheet> ShownSheets();

}  // namespace winplat::setupapi
