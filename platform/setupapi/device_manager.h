#pragma once
// Device Manager as the platform runs it for one device: the property sheet with the
// system's own pages and those of DIF_ADDPROPERTYPAGE_ADVANCED, disabling and enabling
// through DIF_PROPERTYCHANGE, and uninstalling through DIF_REMOVE, each in a device
// information set of its own made for the device, as Device Manager makes one. Once a
// sheet closes, a restart its pages or the installers asked for goes to SetupAPI's
// reboot prompt.
#include <windows.h>
#include <setupapi.h>

#include <memory>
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

class SheetRun;

// A device's sheet shown modeless on the thread that opened it. The device's set, and
// the libraries the system's pages come from, stay until the sheet is finished.
class OpenedSheet {
 public:
  explicit OpenedSheet(std::unique_ptr<SheetRun> run);
  ~OpenedSheet();
  OpenedSheet(const OpenedSheet&) = delete;
  OpenedSheet& operator=(const OpenedSheet&) = delete;

  // Null when the sheet could not be shown.
  HWND Window() const { return m_window; }
  const DeviceSheet& Sheet() const;
  // Takes the thread's queued messages, each through the sheet first, until none is left.
  void Pump();
  // OK or Cancel ended the sheet, or its window is gone.
  bool Closed() const;
  // What the installers asked for so far.
  bool RestartDue() const;
  // Destroys the window (as it stands, when the sheet is still open), then prompts for
  // a restart when one is due. Later calls give the same record.
  const DeviceSheet& Finish();

 private:
  std::unique_ptr<SheetRun> m_run;
  HWND m_window = nullptr;
  bool m_finished = false;
};

// ERROR_NO_SUCH_DEVINST for a device the machine does not have; otherwise the sheet was
// shown modally (and recorded), whatever its installers answered.
DWORD OpenDeviceProperties(std::wstring_view instanceId, HWND owner, DeviceSheet* shown);
// The same sheet, modeless; recorded once it is finished.
DWORD OpenDeviceSheet(std::wstring_view instanceId, HWND owner, std::unique_ptr<OpenedSheet>* opened);
// DICS_DISABLE or DICS_ENABLE, in every hardware profile.
DeviceChange ChangeDeviceState(std::wstring_view instanceId, DWORD stateChange, HWND owner);
DeviceChange RemoveDevice(std::wstring_view instanceId, HWND owner);

// Every sheet finished since the last reset, in order.
std::vector<DeviceSheet> ShownSheets();

}  // namespace winplat::setupapi
