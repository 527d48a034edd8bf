#pragma once
// Device Manager for tests: what it does when a user opens a device's properties,
// disables, enables or uninstalls a device, and the calls of devmgr's
// DeviceProperties_RunDLLW. Devices are named by their instance ids; a device the
// machine does not have throws std::runtime_error.
#include <windows.h>
#include <setupapi.h>

#include <string>
#include <vector>

namespace sim::devmgr {

// A tab of a sheet: one of the system's own pages (its title), or a page an installer
// made (its handle), in the order of the tabs.
struct Page {
  std::wstring title;
  HPROPSHEETPAGE handle = nullptr;
  bool system = true;
};

struct Sheet {
  std::wstring device;
  std::wstring title;  // "<device name> Properties"
  HWND owner = nullptr;
  std::vector<Page> pages;
  DWORD pagesResult = NO_ERROR;  // how DIF_ADDPROPERTYPAGE_ADVANCED ended
  bool restartDue = false;
};

// DIF_ADDPROPERTYPAGE_ADVANCED for the device, then its sheet. The platform has no
// property sheets yet: the sheet closes at once, as though cancelled.
Sheet OpenProperties(const std::wstring& instanceId, HWND owner = nullptr);

struct Change {
  DWORD result = NO_ERROR;
  bool restartDue = false;
};

// DIF_PROPERTYCHANGE with DICS_DISABLE or DICS_ENABLE in every hardware profile, and
// DIF_REMOVE for the device.
Change Disable(const std::wstring& instanceId, HWND owner = nullptr);
Change Enable(const std::wstring& instanceId, HWND owner = nullptr);
Change Remove(const std::wstring& instanceId, HWND owner = nullptr);

// Every sheet shown since the last reset, also through DeviceProperties_RunDLLW.
std::vector<Sheet> Sheets();

struct RunDllCall {
  HWND owner = nullptr;
  HINSTANCE instance = nullptr;
  std::wstring commandLine;
  int showCommand = 0;
  std::wstring machine;   // as the command line named it; empty for the local machine
  std::wstring deviceId;  // empty when the command line names none
  bool opened = false;    // a sheet of a device of this machine was shown
};

std::vector<RunDllCall> RunDllCalls();

}  // namespace sim::devmgr
