#pragma once
// Device Manager for tests: what it does when a user opens a device's properties,
// disables, enables or uninstalls a device, and the calls of devmgr's
// DeviceProperties_RunDLLW. Devices are named by their instance ids; a device the
// machine does not have throws std::runtime_error.
#include <windows.h>
#include <setupapi.h>

#include <memory>
#include <string>
#include <vector>

namespace sim::devmgr {

// A tab of a sheet, in the order of the tabs: one of the system's own pages (General,
// Driver, Details, Events, Resources, Advanced, Power Management) or a page an installer
// made. Handles are gone once the sheet is.
struct Page {
  std::wstring title;  // the tab's text
  HPROPSHEETPAGE handle = nullptr;
  bool system = true;
};

struct Sheet {
  std::wstring device;
  std::wstring title;  // "<device name> Properties"
  HWND owner = nullptr;
  std::vector<Page> pages;
  DWORD pagesResult = NO_ERROR;  // how DIF_ADDPROPERTYPAGE_ADVANCED ended
  INT_PTR result = 0;            // PropertySheetW's result: 1 applied, ID_PSRESTARTWINDOWS, ...
  bool restartDue = false;       // then SetupPromptReboot was asked
};

// DIF_ADDPROPERTYPAGE_ADVANCED for the device, then its sheet, shown modeless on the
// calling thread until the object finishes it (or goes). The caller drives the sheet
// with the window messages a user's input gives, and lets it work with Pump().
class OpenSheet {
 public:
  explicit OpenSheet(const std::wstring& instanceId, HWND owner = nullptr);
  ~OpenSheet();
  OpenSheet(const OpenSheet&) = delete;
  OpenSheet& operator=(const OpenSheet&) = delete;

  // Null when the sheet could not be shown (its pages are gone then).
  HWND Window() const;
  // The record as it stands; pages and titles are known once the sheet is shown.
  Sheet Record() const;
  // Takes the thread's queued messages, each through the sheet first, until none is left.
  void Pump();
  // OK or Cancel ended the sheet (or its window is gone).
  bool Closed() const;
  // What the installers asked for so far (DI_NEEDRESTART, DI_NEEDREBOOT).
  bool RestartDue() const;
  // The window destroyed (as it stands when still open), then the reboot prompt when a
  // restart is due; later calls give the same record.
  Sheet Finish();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The sheet opened and closed at once with Cancel.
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

// Every sheet finished since the last reset, also through DeviceProperties_RunDLLW
// (whose sheet is modal: a test closes it from sim::user32::WhenIdle).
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
