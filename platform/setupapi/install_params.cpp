// Device installation parameters and class installation parameters of a set or of one
// of its devices.
#include <windows.h>
#include <setupapi.h>

#include <cstring>

#include "base/last_error.h"
#include "setupapi/device_sets.h"

namespace winplat::setupapi {
namespace {

// The class-parameter bit is never kept: CopyIn strips it and it is derived here from whether a
// record is stored, so the two cannot disagree. cbSize stays as the caller set it, since
// InstallParamsHolder has already checked it.
void CopyOut(const ParameterHolder& holder, SP_DEVINSTALL_PARAMS_W& out) {
  const InstallParams& in = holder.install;
  // With stored flags 0x4 and a class record present, the caller reads 0x00100004; once the record
  // is cleared, it reads 0x4 again.
  out.Flags = (in.flags & ~static_cast<DWORD>(DI_CLASSINSTALLPARAMS)) |
              (holder.classParams.empty() ? 0 : DI_CLASSINSTALLPARAMS);
  out.FlagsEx = in.flagsEx;
  out.hwndParent = in.parent;
  out.InstallMsgHandler = in.messageHandler;
  out.InstallMsgHandlerContext = in.messageHandlerContext;
  out.FileQueue = in.fileQueue;
  out.ClassInstallReserved = in.classInstallReserved;
  out.Reserved = 0;
  // MAX_PATH is 260, so at most 259 characters are copied and the terminator lands at index 259 at
  // the latest. A stored path of 260 characters loses its last one.
  size_t length = std::min(in.driverPath.size(), static_cast<size_t>(MAX_PATH - 1));
  std::wmemcpy(out.DriverPath, in.driverPath.c_str(), length);
  out.DriverPath[length] = L'\0';
}

void CopyIn(const SP_DEVINSTALL_PARAMS_W& in, InstallParams& out) {
  out.flags = in.Flags & ~static_cast<DWORD>(DI_CLASSINSTALLPARAMS);
  out.flagsEx = in.FlagsEx;
  out.parent = in.hwndParent;
  out.messageHandler = in.InstallMsgHandler;
  out.messageHandlerContext = in.InstallMsgHandlerContext;
  out.fileQueue = in.FileQueue;
  out.classInstallReserved = in.ClassInstallReserved;
  // The bound stops the scan at the end of the array when the caller's path has no terminator.
  out.driverPath.assign(in.DriverPath, wcsnlen(in.DriverPath, MAX_PATH));
}

// The record a DIF code's parameters must have, checked as SetupAPI checks it before
// it keeps them; codes without a record of their own take whatever they are given.
DWORD CheckClassParams(const SP_CLASSINSTALL_HEADER& header, DWORD size) {
  // Expects the caller to have checked that the header itself fits. In each case the size test
  // must come before the cast, because the fields read after it lie beyond the header.
  switch (header.InstallFunction) {
    case DIF_PROPERTYCHANGE: {
      if (size != sizeof(SP_PROPCHANGE_PARAMS)) return ERROR_INVALID_PARAMETER;
      const auto& params = reinterpret_cast<const SP_PROPCHANGE_PARAMS&>(header);
      // The DICS_ state changes run without gaps from 1 (enable) to 5 (stop), so 0 and 6 are
      // refused.
      if (params.StateChange < DICS_ENABLE || params.StateChange > DICS_STOP) return ERROR_INVALID_FLAGS;
      // The scope must be exactly one of the two values; both combined, 1 | 2 = 3, is refused.
      if (params.Scope != DICS_FLAG_GLOBAL && params.Scope != DICS_FLAG_CONFIGSPECIFIC) return ERROR_INVALID_FLAGS;
      return ERROR_SUCCESS;
    }
    case DIF_REMOVE: {
      if (size != sizeof(SP_REMOVEDEVICE_PARAMS)) return ERROR_INVALID_PARAMETER;
      const auto& params = reinterpret_cast<const SP_REMOVEDEVICE_PARAMS&>(header);
      if (params.Scope != DI_REMOVEDEVICE_GLOBAL && params.Scope != DI_REMOVEDEVICE_CONFIGSPECIFIC)
        return ERROR_INVALID_FLAGS;
      return ERROR_SUCCESS;
    }
    case DIF_ADDPROPERTYPAGE_ADVANCED: {
      if (size != sizeof(SP_ADDPROPERTYPAGE_DATA)) return ERROR_INVALID_PARAMETER;
      const auto& params = reinterpret_cast<const SP_ADDPROPERTYPAGE_DATA&>(header);
      // The count tells how much of the record's fixed page array is in use, so it may equal the
      // array's size but not exceed it.
      if (params.NumDynamicPages > MAX_INSTALLWIZARD_DYNAPAGES) return ERROR_INVALID_USER_BUFFER;
      return ERROR_SUCCESS;
    }
    default:
      return ERROR_SUCCESS;
  }
}

// The holder whose installation parameters a call reads or writes, and the caller's
// record checked.
DWORD InstallParamsHolder(LockedSet& locked, const SP_DEVINFO_DATA* data, const SP_DEVINSTALL_PARAMS_W* params,
                          ParameterHolder** holder) {
  // A bad set or device is reported before a bad record, so a call with both wrong gets the
  // holder's error.
  if (DWORD error = locked.Holder(data, holder)) return error;
  if (!params) return ERROR_INVALID_PARAMETER;
  if (params->cbSize != sizeof(SP_DEVINSTALL_PARAMS_W)) return ERROR_INVALID_USER_BUFFER;
  return ERROR_SUCCESS;
}

}  // namespace
}  // namespace winplat::setupapi

using namespace winplat;
using namespace winplat::setupapi;

BOOL WINAPI SetupDiGetDeviceInstallParamsW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                           PSP_DEVINSTALL_PARAMS_W DeviceInstallParams) {
  // Tested before the set is touched, so a failure reported here leaves the set and the caller's
  // record as they were.
  if (FailedByTest("SetupDiGetDeviceInstallParamsW")) return FALSE;
  LockedSet locked(DeviceInfoSet);
  ParameterHolder* holder = nullptr;
  if (DWORD error = InstallParamsHolder(locked, DeviceInfoData, DeviceInstallParams, &holder))
    return Fail(error, FALSE);
  CopyOut(*holder, *DeviceInstallParams);
  return TRUE;
}

BOOL WINAPI SetupDiSetDeviceInstallParamsW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                           PSP_DEVINSTALL_PARAMS_W DeviceInstallParams) {
  if (FailedByTest("SetupDiSetDeviceInstallParamsW")) return FALSE;
  LockedSet locked(DeviceInfoSet);
  ParameterHolder* holder = nullptr;
  if (DWORD error = InstallParamsHolder(locked, DeviceInfoData, DeviceInstallParams, &holder))
    return Fail(error, FALSE);
  // Replaces every stored field rather than merging, so a caller that wants to change one flag has
  // to get the parameters, edit them and set them back.
  CopyIn(*DeviceInstallParams, holder->install);
  return TRUE;
}

BOOL WINAPI SetupDiGetClassInstallParamsW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                          PSP_CLASSINSTALL_HEADER ClassInstallParams, DWORD ClassInstallParamsSize,
                                          PDWORD RequiredSize) {
  if (FailedByTest("SetupDiGetClassInstallParamsW")) return FALSE;
  LockedSet locked(DeviceInfoSet);
  ParameterHolder* holder = nullptr;
  if (DWORD error = locked.Holder(DeviceInfoData, &holder)) return Fail(error, FALSE);
  // Two forms are accepted: a buffer of at least header size with cbSize filled in, or no buffer
  // and a size of 0. A null buffer with size 20 is refused.
  if (ClassInstallParams ? ClassInstallParamsSize < sizeof(SP_CLASSINSTALL_HEADER) ||
                               ClassInstallParams->cbSize != sizeof(SP_CLASSINSTALL_HEADER)
                         : ClassInstallParamsSize != 0)
    return Fail(ERROR_INVALID_USER_BUFFER, FALSE);
  const std::vector<BYTE>& stored = holder->classParams;
  // Fails before RequiredSize is written, so the caller's variable keeps its old value when
  // nothing is stored.
  if (stored.empty()) return Fail(ERROR_NO_CLASSINSTALL_PARAMS, FALSE);
  DWORD needed = static_cast<DWORD>(stored.size());
  // Written before the size is judged, so a first call without a buffer learns the length, for
  // example 20 for a property change, and a second call can pass that much.
  if (RequiredSize) *RequiredSize = needed;
  if (!ClassInstallParams) return Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
  // A buffer that only holds the header still learns which DIF code the record is for.
  ClassInstallParams->InstallFunction = reinterpret_cast<const SP_CLASSINSTALL_HEADER*>(stored.data())->InstallFunction;
  if (ClassInstallParamsSize < needed) return Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
  std::memcpy(ClassInstallParams, stored.data(), needed);
  return TRUE;
}

// Stores, replaces or, with a null record and size 0, clears the class installation parameters.
BOOL WINAPI SetupDiSetClassInstallParamsW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                          PSP_CLASSINSTALL_HEADER ClassInstallParams, DWORD ClassInstallParamsSize) {
  if (FailedByTest("SetupDiSetClassInstallParamsW")) return FALSE;
  LockedSet locked(DeviceInfoSet);
  ParameterHolder* holder = nullptr;
  if (DWORD error = locked.Holder(DeviceInfoData, &holder)) return Fail(error, FALSE);
  if (!ClassInstallParams) {
    if (ClassInstallParamsSize) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    // An empty vector means "no parameters": the getter then reports ERROR_NO_CLASSINSTALL_PARAMS
    // and CopyOut drops the flag.
    holder->classParams.clear();
    return TRUE;
  }
  if (ClassInstallParamsSize < sizeof(SP_CLASSINSTALL_HEADER) ||
      ClassInstallParams->cbSize != sizeof(SP_CLASSINSTALL_HEADER))
    return Fail(ERROR_INVALID_USER_BUFFER, FALSE);
  // Checked before anything is stored, so a refused record leaves the earlier one in place.
  if (DWORD error = CheckClassParams(*ClassInstallParams, ClassInstallParamsSize)) return Fail(error, FALSE);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(ClassInstallParams);
  // The length comes from the call, not from cbSize, which covers only the header. The size test
  // above also guarantees that a stored record holds a whole header, which the getter relies on
  // when it reads InstallFunction.
  holder->classParams.assign(bytes, bytes + ClassInstallParamsSize);
  return TRUE;
}
