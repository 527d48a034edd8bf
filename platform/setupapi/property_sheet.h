#pragma once
// A device's property sheet as Device Manager puts it together: the system's own pages,
// then the pages the device's installers added, in the order of the tabs.
#include <windows.h>
#include <setupapi.h>

#include <string>
#include <vector>

namespace winplat::setupapi {

struct SheetPage {
  std::wstring title;               // the tab of one of the system's own pages
  HPROPSHEETPAGE handle = nullptr;  // a page an installer made
  bool system = true;
};

struct DeviceSheet {
  std::wstring device;  // the instance id
  std::wstring title;   // "<device name> Properties"
  HWND owner = nullptr;
  std::vector<SheetPage> pages;
  DWORD pagesResult = NO_ERROR;  // how DIF_ADDPROPERTYPAGE_ADVANCED ended
  bool restartDue = false;       // what the installers asked for once the sheet closed
};

// Shows the sheet and returns once it is closed, while the set that holds the device
// stays open. The platform here has no property sheets yet: the sheet closes at once, as
// though cancelled, and none of its pages is created or destroyed.
void ShowDeviceSheet(HDEVINFO set, PSP_DEVINFO_DATA device, const DeviceSheet& sheet);

}  // namespace winplat::setupapi
