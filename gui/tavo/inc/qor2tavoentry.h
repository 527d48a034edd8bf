#pragma once
// The co-installer entry that SetupAPI calls for every device-installation request
// (DIF code) of the devices the module is installed for, and the small device helpers
// of its handlers.
#include <windows.h>

#include <setupapi.h>

#include <string>

#include "qorexport.h"

// Capacity, in characters, of a NetCfgInstanceId buffer given to GetDeviceGUID.
inline constexpr size_t kDeviceGuidChars = 50;

// (DIF code, the device information set, the device, the co-installer context).
QOR_EXPORT_C DWORD QOR2TAVOEntry(DI_FUNCTION difCode, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                                 PCOINSTALLER_CONTEXT_DATA pContext);

// The caller is an enabled member of the built-in Administrators group.
BOOL IsAdministrator();
// Copies the device's NetCfgInstanceId, braces included, into pszGuid (at least
// kDeviceGuidChars characters). FALSE when the driver key or the value cannot be read,
// and also when the value is no braced GUID: the text goes into kernel-object names
// and registry paths.
BOOL GetDeviceGUID(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, wchar_t* pszGuid);
// The text from after its first "{" up to before its last "}".
std::wstring RemoveBracketsFromGUID(std::wstring wsGuid);

// The device of a DIF call opened again in a device information set of its own, for
// work that outlives the call: the caller's set may be gone once the call has returned.
class CDeviceSetCopy {
 public:
  CDeviceSetCopy(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
  // Destroys the set.
  ~CDeviceSetCopy();
  CDeviceSetCopy(const CDeviceSetCopy&) = delete;
  CDeviceSetCopy& operator=(const CDeviceSetCopy&) = delete;

  // The device could be opened in the new set.
  bool IsValid() const { return m_bOpened; }
  HDEVINFO Set() const { return m_hDevInfo; }
  PSP_DEVINFO_DATA Device() { return &m_DevInfoData; }

 private:
  HDEVINFO m_hDevInfo;
  SP_DEVINFO_DATA m_DevInfoData;
  bool m_bOpened;
};
