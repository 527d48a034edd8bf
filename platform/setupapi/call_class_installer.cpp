// SetupDiCallClassInstaller: the co-installers' pre-processing in registration order,
// then the class installer, then the post-processing of the co-installers that asked
// for it, in reverse order, each told the result so far.
#include <windows.h>
#include <setupapi.h>

#include "base/last_error.h"
#include "setupapi/class_installer.h"
#include "setupapi/co_installers.h"
#include "setupapi/device_sets.h"
#include "setupapi/installer_journal.h"

namespace winplat::setupapi {
namespace {

struct CallTarget {
  std::wstring instanceId;
  std::optional<GUID> classGuid;
  std::wstring driverKey;
};

DWORD ResolveTarget(HDEVINFO set, PSP_DEVINFO_DATA device, CallTarget* target, bool* loaded) {
  LockedSet locked(set);
  ParameterHolder* holder = nullptr;
  if (DWORD error = locked.Holder(device, &holder)) return error;
  *loaded = holder->coInstallers.has_value();
  if (!device) {
    target->classGuid = locked.Set().classGuid;
    return ERROR_SUCCESS;
  }
  auto* element = static_cast<DeviceElement*>(holder);
  if (element->removed) return ERROR_NO_SUCH_DEVINST;
  target->instanceId = element->instanceId;
  target->classGuid = element->classGuid;
  return ERROR_SUCCESS;
}

// The holder's co-installers, loaded at its first call and kept until the set goes.
// Loading runs DllMain, so it happens outside the sets' lock.
DWORD CoInstallersFor(HDEVINFO set, PSP_DEVINFO_DATA device, CallTarget* target, std::vector<CoInstaller>* out) {
  bool loaded = false;
  if (DWORD error = ResolveTarget(set, device, target, &loaded)) return error;
  std::vector<CoInstaller> fresh;
  if (!loaded) {
    if (device)
      if (std::optional<MachineDevice> found = FindMachineDevice(target->instanceId))
        target->driverKey = DriverKeyPath(*found);
    for (const std::wstring& entry : RegisteredCoInstallers(target->classGuid, target->driverKey))
      fresh.push_back(LoadCoInstaller(entry));
  }
  LockedSet locked(set);
  ParameterHolder* holder = nullptr;
  DWORD error = locked.Holder(device, &holder);
  if (!error && !holder->coInstallers) {
    holder->coInstallers = std::move(fresh);
    fresh.clear();
  }
  if (!error) *out = *holder->coInstallers;
  for (CoInstaller& unused : fresh)
    if (unused.module) FreeLibrary(unused.module);
  return error;
}

struct PendingPost {
  const CoInstaller* coInstaller;
  COINSTALLER_CONTEXT_DATA context;
};

DWORD Run(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA device, const CallTarget& target,
          const std::vector<CoInstaller>& coInstallers) {
  DWORD result = NO_ERROR;
  std::vector<PendingPost> post;
  for (const CoInstaller& coInstaller : coInstallers) {
    if (!coInstaller.routine) {
      RecordInstallerCall(
          {function, target.instanceId, coInstaller.entry, false, NO_ERROR, coInstaller.loadError, false});
      continue;
    }
    COINSTALLER_CONTEXT_DATA context{FALSE, NO_ERROR, nullptr};
    DWORD answer = coInstaller.routine(function, set, device, &context);
    RecordInstallerCall({function, target.instanceId, coInstaller.entry, false, NO_ERROR, answer, true});
    if (answer == ERROR_DI_POSTPROCESSING_REQUIRED) {
      post.push_back({&coInstaller, context});
    } else if (answer != NO_ERROR) {
      result = answer;
      break;
    }
  }
  if (result == NO_ERROR) result = RunClassInstaller(function, set, device);
  for (auto it = post.rbegin(); it != post.rend(); ++it) {
    it->context.PostProcessing = TRUE;
    it->context.InstallResult = result;
    DWORD installResult = result;
    result = it->coInstaller->routine(function, set, device, &it->context);
    RecordInstallerCall({function, target.instanceId, it->coInstaller->entry, true, installResult, result, true});
  }
  return result;
}

}  // namespace
}  // namespace winplat::setupapi

using namespace winplat;
using namespace winplat::setupapi;

BOOL WINAPI SetupDiCallClassInstaller(DI_FUNCTION InstallFunction, HDEVINFO DeviceInfoSet,
                                      PSP_DEVINFO_DATA DeviceInfoData) {
  if (FailedByTest("SetupDiCallClassInstaller")) return FALSE;
  CallTarget target;
  std::vector<CoInstaller> coInstallers;
  if (DWORD error = CoInstallersFor(DeviceInfoSet, DeviceInfoData, &target, &coInstallers)) return Fail(error, FALSE);
  DWORD result = Run(InstallFunction, DeviceInfoSet, DeviceInfoData, target, coInstallers);
  if (result != NO_ERROR) return Fail(result, FALSE);
  return TRUE;
}
