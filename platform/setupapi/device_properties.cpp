// A device's instance id and the properties its instance key stores.
#include <windows.h>
#include <setupapi.h>

#include <cstring>

#include "base/last_error.h"
#include "setupapi/device_sets.h"
#include "setupapi/registry_view.h"

namespace winplat::setupapi {
namespace {

// The value of the instance key behind each property the key stores; the others are
// valid codes that no device here has.
const wchar_t* StoredProperty(DWORD property) {
  // The caller answers ERROR_INVALID_DATA for a null name, just as it does for a value missing
  // from the key.
  switch (property) {
    case SPDRP_DEVICEDESC:
      return L"DeviceDesc";
    case SPDRP_HARDWAREID:
      return L"HardwareID";
    case SPDRP_COMPATIBLEIDS:
      return L"CompatibleIDs";
    case SPDRP_SERVICE:
      return L"Service";
    case SPDRP_CLASS:
      return L"Class";
    case SPDRP_CLASSGUID:
      return L"ClassGUID";
    case SPDRP_DRIVER:
      return L"Driver";
    case SPDRP_CONFIGFLAGS:
      return L"ConfigFlags";
    case SPDRP_MFG:
      return L"Mfg";
    case SPDRP_FRIENDLYNAME:
      return L"FriendlyName";
    case SPDRP_LOCATION_INFORMATION:
      return L"LocationInformation";
    case SPDRP_UPPERFILTERS:
      return L"UpperFilters";
    case SPDRP_LOWERFILTERS:
      return L"LowerFilters";
    default:
      return nullptr;
  }
}

// The element's instance id, checked as the property calls check their record.
DWORD ElementInstanceId(HDEVINFO set, PSP_DEVINFO_DATA data, std::wstring* instanceId, bool* removed) {
  // The id is copied out under the lock, because the element may go with its set once the lock is
  // dropped. Removal is handed back as a flag instead of an error, since the two callers treat it
  // differently.
  LockedSet locked(set);
  DeviceElement* element = nullptr;
  if (DWORD error = locked.Element(data, &element)) return error;
  *instanceId = element->instanceId;
  *removed = element->removed;
  return ERROR_SUCCESS;
}

}  // namespace
}  // namespace winplat::setupapi

using namespace winplat;
using namespace winplat::setupapi;

BOOL WINAPI SetupDiGetDeviceInstanceIdW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, PWSTR DeviceInstanceId,
                                        DWORD DeviceInstanceIdSize, PDWORD RequiredSize) {
  if (FailedByTest("SetupDiGetDeviceInstanceIdW")) return FALSE;
  std::wstring id;
  bool removed = false;
  // The removed flag is not looked at: a removed device still tells its instance id.
  if (DWORD error = ElementInstanceId(DeviceInfoSet, DeviceInfoData, &id, &removed)) return Fail(error, FALSE);
  if (!DeviceInstanceId && DeviceInstanceIdSize) return Fail(ERROR_INVALID_USER_BUFFER, FALSE);
  // Counted in characters with the terminator: "ROOT\NET\0000" has 13, so 14 are needed.
  DWORD needed = static_cast<DWORD>(id.size() + 1);
  if (RequiredSize) *RequiredSize = needed;
  // A null buffer has size 0 by now and at least 1 is needed, so a size query ends here with
  // RequiredSize filled and the copy never sees null.
  if (DeviceInstanceIdSize < needed) return Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
  std::wmemcpy(DeviceInstanceId, id.c_str(), needed);
  return TRUE;
}

BOOL WINAPI SetupDiGetDeviceRegistryPropertyW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, DWORD Property,
                                              PDWORD PropertyRegDataType, PBYTE PropertyBuffer,
                                              DWORD PropertyBufferSize, PDWORD RequiredSize) {
  if (FailedByTest("SetupDiGetDeviceRegistryPropertyW")) return FALSE;
  std::wstring id;
  bool removed = false;
  if (DWORD error = ElementInstanceId(DeviceInfoSet, DeviceInfoData, &id, &removed)) return Fail(error, FALSE);
  // A bad property code or buffer is reported ahead of the removal, even for a removed device.
  if (Property >= SPDRP_MAXIMUM_PROPERTY) return Fail(ERROR_INVALID_REG_PROPERTY, FALSE);
  if (!PropertyBuffer && PropertyBufferSize) return Fail(ERROR_INVALID_USER_BUFFER, FALSE);
  if (removed) return Fail(ERROR_NO_SUCH_DEVINST, FALSE);
  const wchar_t* name = StoredProperty(Property);
  std::optional<RegistryValue> value = name ? ReadValue(EnumKeyPath(id), name) : std::nullopt;
  if (!value) return Fail(ERROR_INVALID_DATA, FALSE);
  // This size is in bytes, unlike the instance id's, and covers the data just as ReadValue gave
  // it, with no terminator added.
  DWORD needed = static_cast<DWORD>(value->data.size());
  // Type and size are written before the buffer is checked, so a call with a null buffer of size 0
  // learns both.
  if (PropertyRegDataType) *PropertyRegDataType = value->type;
  if (RequiredSize) *RequiredSize = needed;
  if (PropertyBufferSize < needed) return Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
  // An empty value succeeds even with a null buffer, which memcpy must not be given even for zero
  // bytes.
  if (needed) std::memcpy(PropertyBuffer, value->data.data(), needed);
  return TRUE;
}
