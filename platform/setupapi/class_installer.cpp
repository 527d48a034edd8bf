#include "setupapi/class_installer.h"

#include <string>

#include "setupapi/device_sets.h"
#include "setupapi/installer_journal.h"
#include "setupapi/machine_devices.h"

namespace winplat::setupapi {
namespace {

std::wstring InstanceIdOf(HDEVINFO set, PSP_DEVINFO_DATA device) {
  if (!device) return L"";
  wchar_t id[MAX_PATH] = {};
  if (!SetupDiGetDeviceInstanceIdW(set, device, id, MAX_PATH, nullptr)) return L"";
  return id;
}

// The request's parameters of the device, or of the set when the device has none.
template <class Params>
bool ReadParams(HDEVINFO set, PSP_DEVINFO_DATA device, DI_FUNCTION function, Params* params) {
  for (PSP_DEVINFO_DATA holder : {device, static_cast<PSP_DEVINFO_DATA>(nullptr)}) {
    *params = {};
    params->ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
    if (SetupDiGetClassInstallParamsW(set, holder, &params->ClassInstallHeader, sizeof *params, nullptr))
      return params->ClassInstallHeader.InstallFunction == function;
  }
  return false;
}

DWORD ChangeState(HDEVINFO set, PSP_DEVINFO_DATA device, const std::wstring& instanceId) {
  SP_PROPCHANGE_PARAMS params;
  if (!ReadParams(set, device, DIF_PROPERTYCHANGE, &params)) return ERROR_NO_CLASSINSTALL_PARAMS;
  if (!FindMachineDevice(instanceId)) return ERROR_NO_SUCH_DEVINST;
  // Hardware profiles are not kept, so only a global change leaves a trace; starting,
  // stopping and restarting a driver change nothing that is kept either.
  if (params.Scope != DICS_FLAG_GLOBAL) return NO_ERROR;
  if (params.StateChange == DICS_DISABLE) SetDisabled(instanceId, true);
  if (params.StateChange == DICS_ENABLE) SetDisabled(instanceId, false);
  return NO_ERROR;
}

DWORD Remove(HDEVINFO set, PSP_DEVINFO_DATA device, const std::wstring& instanceId) {
  SP_REMOVEDEVICE_PARAMS params;
  bool global = !ReadParams(set, device, DIF_REMOVE, &params) || params.Scope == DI_REMOVEDEVICE_GLOBAL;
  if (!global) return NO_ERROR;
  if (!RemoveMachineDevice(instanceId)) return ERROR_NO_SUCH_DEVINST;
  MarkRemoved(set, device);
  return NO_ERROR;
}

DWORD Handle(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA device, const std::wstring& instanceId) {
  switch (function) {
    case DIF_PROPERTYCHANGE:
      return device ? ChangeState(set, device, instanceId) : ERROR_INVALID_PARAMETER;
    case DIF_REMOVE:
      return device ? Remove(set, device, instanceId) : ERROR_INVALID_PARAMETER;
    default:
      return NO_ERROR;
  }
}

}  // namespace

DWORD RunClassInstaller(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA device) {
  std::wstring instanceId = InstanceIdOf(set, device);
  DWORD result = Handle(function, set, device, instanceId);
  RecordInstallerCall({function, instanceId, kClassInstallerName, false, NO_ERROR, result, true});
  return result;
}

}  // namespace winplat::setupapi
