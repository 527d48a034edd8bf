#pragma once
// Device information sets: the handle table, the sets' devices (device information
// elements) and the parameters each of them carries. Every set counts as a live object
// until it is destroyed. Functions marked "locked" expect the caller to hold SetsLock().
#include <windows.h>
#include <setupapi.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "setupapi/machine_devices.h"

namespace winplat::setupapi {

// SP_DEVINSTALL_PARAMS_W without its size; DI_CLASSINSTALLPARAMS is not kept here but
// reported from whether class installation parameters are set.
struct InstallParams {
  DWORD flags = 0;
  DWORD flagsEx = 0;
  HWND parent = nullptr;
  PSP_FILE_CALLBACK_W messageHandler = nullptr;
  PVOID messageHandlerContext = nullptr;
  HSPFILEQ fileQueue = nullptr;
  ULONG_PTR classInstallReserved = 0;
  std::wstring driverPath;
};

// A co-installer as SetupAPI called it for an element: the registry entry that names
// it, and the module and routine once loaded (null when it could not be).
struct CoInstaller {
  std::wstring entry;
  HMODULE module = nullptr;
  PCOINSTALLER_ROUTINE routine = nullptr;
  DWORD loadError = ERROR_SUCCESS;
};

// What a set and each of its elements carry alike.
struct ParameterHolder {
  InstallParams install;
  std::vector<BYTE> classParams;                         // the record as it was set, header first; empty when none
  std::optional<std::vector<CoInstaller>> coInstallers;  // loaded at the first installer call
};

struct DeviceElement : ParameterHolder {
  ULONG_PTR id = 0;  // what SP_DEVINFO_DATA.Reserved holds
  std::wstring instanceId;
  GUID classGuid{};
  DEVINST devInst = 0;
  bool removed = false;
};

struct DeviceInfoSet : ParameterHolder {
  HDEVINFO handle = nullptr;
  std::optional<GUID> classGuid;
  std::vector<std::shared_ptr<DeviceElement>> elements;
};

using SetRef = std::shared_ptr<DeviceInfoSet>;

std::mutex& SetsLock();

// Sets not destroyed yet (locked).
size_t OpenSetCount();
// Enters a new set (locked).
HDEVINFO InsertSet(SetRef set);
// Null when the handle is no open set (locked).
SetRef FindSet(HDEVINFO handle);
// Takes the set out of the table; null when the handle is no open set (locked).
SetRef TakeSet(HDEVINFO handle);
// Frees what the set's installers left loaded; call without the lock.
void ReleaseSet(DeviceInfoSet& set);

// The element for the device, added when the set does not hold it yet (locked).
DeviceElement& AddElement(DeviceInfoSet& set, const MachineDevice& device);
void FillDevInfoData(const DeviceElement& element, SP_DEVINFO_DATA& data);

// After a removal: the element drops out of the set's walk, and calls on it fail.
void MarkRemoved(HDEVINFO handle, const SP_DEVINFO_DATA* data);

// Resolves a set handle and, optionally, an element under one lock, failing the way the
// platform does: ERROR_INVALID_HANDLE, then the element's checks.
class LockedSet {
 public:
  explicit LockedSet(HDEVINFO handle);
  LockedSet(const LockedSet&) = delete;
  LockedSet& operator=(const LockedSet&) = delete;

  // ERROR_SUCCESS when the handle is an open set.
  DWORD Error() const { return m_error; }
  DeviceInfoSet& Set() { return *m_set; }
  // The element a caller's SP_DEVINFO_DATA names: after the handle's own error, the
  // error the platform reports for a record of the wrong size or of another set.
  DWORD Element(const SP_DEVINFO_DATA* data, DeviceElement** element);
  // The element the record names, or the set itself for a null record.
  DWORD Holder(const SP_DEVINFO_DATA* data, ParameterHolder** holder);

 private:
  std::unique_lock<std::mutex> m_guard;
  SetRef m_set;
  DWORD m_error = ERROR_SUCCESS;
};

}  // namespace winplat::setupapi
