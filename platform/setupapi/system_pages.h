#pragma once
// The system's own pages of a device's property sheet: Device Manager's General,
// Driver, Details, Events, Resources and Power Management pages from devmgr.dll's
// templates, and the network class installer's Advanced page from netcfgx.dll's dialog
// 1505. Each page shows what the machine records of the device when it is shown; none
// of them changes anything.
#include <windows.h>
#include <prsht.h>

#include "setupapi/machine_devices.h"

namespace winplat::setupapi {

enum class SystemPage { General, Driver, Details, Events, Resources, Advanced, PowerManagement };

// The system folder's libraries that hold the pages' templates, loaded by their full
// paths for as long as pages made of them live.
class SystemModules {
 public:
  SystemModules();
  ~SystemModules();
  SystemModules(const SystemModules&) = delete;
  SystemModules& operator=(const SystemModules&) = delete;

  HMODULE ModuleOf(SystemPage page) const;

 private:
  HMODULE m_devmgr = nullptr;
  HMODULE m_netcfgx = nullptr;
};

// The page for the device; null when the machine lacks its template.
HPROPSHEETPAGE MakeSystemPage(SystemPage page, const SystemModules& modules, const MachineDevice& device);

}  // namespace winplat::setupapi
