// SetupDiOpenDevRegKey: a device's hardware key (below its instance key) or its driver
// key (below the class key), as a registry handle the caller closes.
#include <windows.h>
#include <setupapi.h>

#include "base/last_error.h"
#include "setupapi/device_sets.h"
#include "setupapi/registry_view.h"

namespace winplat::setupapi {
namespace {

// The hardware key of a device, which its driver's parameters use.
constexpr std::wstring_view kDeviceParameters = L"Device Parameters";

DWORD KeyPath(const MachineDevice& device, DWORD keyType, std::wstring* path) {
  if (keyType == DIREG_DEV) {
    *path = EnumKeyPath(device.instanceId) + L"\\" + std::wstring(kDeviceParameters);
  } else {
    *path = DriverKeyPath(device);
    if (path->empty()) return ERROR_KEY_DOES_NOT_EXIST;
  }
  return ERROR_SUCCESS;
}

}  // namespace
}  // namespace winplat::setupapi

using namespace winplat;
using namespace winplat::setupapi;

HKEY WINAPI SetupDiOpenDevRegKey(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, DWORD Scope, DWORD,
                                 DWORD KeyType, REGSAM samDesired) {
  HKEY failed = static_cast<HKEY>(INVALID_HANDLE_VALUE);
  if (FailedByTest("SetupDiOpenDevRegKey")) return failed;
  std::wstring instanceId;
  {
    LockedSet locked(DeviceInfoSet);
    DeviceElement* element = nullptr;
    if (DWORD error = locked.Element(DeviceInfoData, &element)) return Fail(error, failed);
    if (element->removed) return Fail(ERROR_NO_SUCH_DEVINST, failed);
    instanceId = element->instanceId;
  }
  if (Scope != DICS_FLAG_GLOBAL && Scope != DICS_FLAG_CONFIGSPECIFIC) return Fail(ERROR_INVALID_FLAGS, failed);
  if (KeyType != DIREG_DEV && KeyType != DIREG_DRV) return Fail(ERROR_INVALID_FLAGS, failed);
  // Hardware profiles are not kept: no configuration-specific key exists.
  if (Scope == DICS_FLAG_CONFIGSPECIFIC) return Fail(ERROR_KEY_DOES_NOT_EXIST, failed);
  std::optional<MachineDevice> device = FindMachineDevice(instanceId);
  if (!device) return Fail(ERROR_NO_SUCH_DEVINST, failed);
  std::wstring path;
  if (DWORD error = KeyPath(*device, KeyType, &path)) return Fail(error, failed);
  HKEY key = OpenKeyHandle(path, samDesired);
  if (!key) return Fail(ERROR_KEY_DOES_NOT_EXIST, failed);
  return key;
}
