// Creating, filling, walking and destroying device information sets.
#include <windows.h>
#include <setupapi.h>

#include "base/last_error.h"
#include "base/text.h"
#include "setupapi/device_sets.h"

namespace winplat::setupapi {
namespace {

bool InClass(const MachineDevice& device, const GUID* classGuid) {
  // A device without a class GUID matches only when there is no filter.
  return !classGuid || (device.classGuid && *device.classGuid == *classGuid);
}

// An enumerator names the first part of the instance id ("PCI", "ROOT").
bool FromEnumerator(const MachineDevice& device, PCWSTR enumerator) {
  if (!enumerator || !*enumerator) return true;
  std::wstring_view id = device.instanceId;
  // For "PCI\DEV\1" only "PCI" is compared, so an enumerator that itself contains a backslash
  // matches nothing.
  return text::EqualsNoCase(id.substr(0, id.find(L'\\')), enumerator);
}

SetRef NewSet(const GUID* classGuid, HWND parent) {
  auto set = std::make_shared<DeviceInfoSet>();
  if (classGuid) set->classGuid = *classGuid;
  // The parent has to be in place before devices are added, because AddElement copies it into each
  // new element.
  set->install.parent = parent;
  return set;
}

}  // namespace
}  // namespace winplat::setupapi

using namespace winplat;
using namespace winplat::setupapi;

HDEVINFO WINAPI SetupDiGetClassDevsW(const GUID* ClassGuid, PCWSTR Enumerator, HWND hwndParent, DWORD Flags) {
  if (FailedByTest("SetupDiGetClassDevsW")) return INVALID_HANDLE_VALUE;
  bool allClasses = Flags & DIGCF_ALLCLASSES;
  if (!ClassGuid && !allClasses) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  // With DIGCF_ALLCLASSES a given GUID is ignored, and the set itself gets no class, so devices of
  // any class can be opened into it later.
  const GUID* filter = allClasses ? nullptr : ClassGuid;
  std::vector<MachineDevice> devices = MachineDevices();
  SetRef set = NewSet(filter, hwndParent);
  // AddElement and InsertSet need this lock. IsPresent runs under it as well and must not take it
  // again, as std::mutex is not recursive.
  std::lock_guard guard(SetsLock());
  for (const MachineDevice& device : devices) {
    if (!InClass(device, filter) || !FromEnumerator(device, Enumerator)) continue;
    if ((Flags & DIGCF_PRESENT) && !IsPresent(device.instanceId)) continue;
    AddElement(*set, device);
  }
  return InsertSet(std::move(set));
}

HDEVINFO WINAPI SetupDiCreateDeviceInfoList(const GUID* ClassGuid, HWND hwndParent) {
  if (FailedByTest("SetupDiCreateDeviceInfoList")) return INVALID_HANDLE_VALUE;
  SetRef set = NewSet(ClassGuid, hwndParent);
  std::lock_guard guard(SetsLock());
  return InsertSet(std::move(set));
}

BOOL WINAPI SetupDiOpenDeviceInfoW(HDEVINFO DeviceInfoSet, PCWSTR DeviceInstanceId, HWND, DWORD,
                                   PSP_DEVINFO_DATA DeviceInfoData) {
  if (FailedByTest("SetupDiOpenDeviceInfoW")) return FALSE;
  if (!DeviceInstanceId) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  // The lookup is done before the lock is taken, but its failure is reported only after the
  // handle's own error.
  std::optional<MachineDevice> device = FindMachineDevice(DeviceInstanceId);
  LockedSet locked(DeviceInfoSet);
  if (DWORD error = locked.Error()) return Fail(error, FALSE);
  if (!device) return Fail(ERROR_NO_SUCH_DEVINST, FALSE);
  // Checked before AddElement, so that a rejected call leaves the set unchanged.
  if (DeviceInfoData && DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA))
    return Fail(ERROR_INVALID_USER_BUFFER, FALSE);
  const std::optional<GUID>& setClass = locked.Set().classGuid;
  // A set of class GUID_NULL takes any device. In a set of another class, a device without a class
  // GUID counts as a mismatch, since an empty optional never equals a filled one.
  if (setClass && *setClass != GUID_NULL && device->classGuid != setClass) return Fail(ERROR_CLASS_MISMATCH, FALSE);
  DeviceElement& element = AddElement(locked.Set(), *device);
  if (DeviceInfoData) FillDevInfoData(element, *DeviceInfoData);
  return TRUE;
}

BOOL WINAPI SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex, PSP_DEVINFO_DATA DeviceInfoData) {
  if (FailedByTest("SetupDiEnumDeviceInfo")) return FALSE;
  LockedSet locked(DeviceInfoSet);
  if (DWORD error = locked.Error()) return Fail(error, FALSE);
  if (!DeviceInfoData) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) return Fail(ERROR_INVALID_USER_BUFFER, FALSE);
  // A removed device drops out of the walk, as it drops out of the set.
  DWORD index = 0;
  for (const auto& element : locked.Set().elements) {
    if (element->removed) continue;
    // The index counts only devices still in the walk: with A, a removed B and C, member 1 is C.
    if (index++ == MemberIndex) {
      FillDevInfoData(*element, *DeviceInfoData);
      return TRUE;
    }
  }
  return Fail(ERROR_NO_MORE_ITEMS, FALSE);
}

BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet) {
  SetRef set;
  {
    // The lock covers only the removal from the table. ReleaseSet unloads modules, whose DllMain
    // may run then and would deadlock if it called back in here under the lock.
    std::lock_guard guard(SetsLock());
    set = TakeSet(DeviceInfoSet);
  }
  // TakeSet erased the entry, so destroying the same handle twice ends here the second time.
  if (!set) return Fail(ERROR_INVALID_HANDLE, FALSE);
  ReleaseSet(*set);
  return TRUE;
}
