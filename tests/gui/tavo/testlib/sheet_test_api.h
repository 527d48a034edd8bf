#pragma once
// What the companion of the sheet tests (testlib/sheet_doubles.cpp) offers the test
// program through its export SheetApi: the module's sheet-building and post-processing
// functions, and doubles of the device kinds, the sheet search and the tab sets that
// they call. Each tab-set double adds one handle of its own to the page data.
#include <windows.h>

#include <setupapi.h>

#include <string>
#include <vector>

namespace tavotest {

// The fake handle a tab-set double adds; never a page of the platform.
enum class TabSet { Adapter = 1, AdapterTeamVLANBoot, Team, VLAN };
inline HPROPSHEETPAGE FakePage(TabSet set) { return reinterpret_cast<HPROPSHEETPAGE>(static_cast<INT_PTR>(set) << 4); }

struct SheetApi {
  // The kind the device doubles give the device: 0 adapter, 1 team, 2 VLAN, 3 none; for
  // a VLAN also its parent's NetCfgInstanceId and kind.
  void (*SetDeviceKind)(const std::wstring& instanceId, DWORD kind, const std::wstring& parentId, DWORD parentKind);
  // One line per call of a double, "name: arguments", in order.
  std::vector<std::wstring> (*Calls)();
  void (*ClearCalls)();

  BOOL (*CheckRebootSinceLastTavoLaunch)();
  BOOL (*CheckRegForStatusKey)();
  int (*FindAndSetFocusToDevPropsheet_IfOpened)(HDEVINFO set, PSP_DEVINFO_DATA device, bool* found);
  void (*RemoveWindowsAdvancedTab)(HWND sheet);
  std::wstring (*GetWindowsAdvancedTabString)();
};

using SheetApiFn = const SheetApi* (*)();

}  // namespace tavotest
