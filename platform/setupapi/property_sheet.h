#pragma once
// A device's property sheet as Device Manager puts it together: the system's own pages,
// then the pages the device's installers added, in the order of the tabs.
#include <windows.h>
#include <prsht.h>
#include <setupapi.h>

#include <string>
#include <vector>

namespace winplat::setupapi {

struct SheetPage {
  std::wstring title;               // the tab's text
  HPROPSHEETPAGE handle = nullptr;  // destroyed with the sheet
  bool system = true;               // one of the system's own pages
};

struct DeviceSheet {
  std::wstring device;  // the instance id
  std::wstring title;   // "<device name> Properties"
  HWND owner = nullptr;
  std::vector<SheetPage> pages;
  DWORD pagesResult = NO_ERROR;  // how DIF_ADDPROPERTYPAGE_ADVANCED ended
  INT_PTR result = 0;            // what the sheet ended with, as PropertySheetW answers
  bool restartDue = false;       // what the installers and the pages asked for once the sheet closed
};

// PropertySheetW over the sheet's pages, under its title and owned by its owner; the
// sheet takes the pages, also when it cannot be shown. Modal: returns once the sheet is
// closed, with its result, or -1 when it could not be shown. Modeless: returns the
// sheet's window, open, or null.
INT_PTR ShowDeviceSheet(const DeviceSheet& sheet, bool modal);

}  // namespace winplat::setupapi
