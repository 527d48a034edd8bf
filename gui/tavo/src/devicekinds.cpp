#include "devicekinds.h"

// Every device may get tabs; answers so until the device tests are built.
BOOL IsDeviceGuiSupported(HDEVINFO, PSP_DEVINFO_DATA) { return TRUE; }

// No device is told apart yet; these answer so until the device tests are built.
bool IsThisAdapterDevice(HDEVINFO, PSP_DEVINFO_DATA) { return false; }

void CheckForVirtualAdapter(HDEVINFO, PSP_DEVINFO_DATA, DWORD*) {}

DWORD GetParentKeyForVLAN(HDEVINFO, PSP_DEVINFO_DATA, std::wstring&) { return 2; }

// No team gets the VLANs tab; answers so until the device tests are built.
BOOL IsVlanPropertyPageToBeDisplayed(const std::wstring&, CAccesor*) { return FALSE; }

// No adapter gets the boot-agent tab; answers so until the device tests are built.
bool IsBootAgentSupported(CAccesor*, CCommonAdapDeviceInfo*) { return false; }

// No adapter gets the VLANs tab; answers so until the device tests are built.
bool CheckIfVLANTabBeCreated(const std::wstring&, CAccesor*, CCommonAdapDeviceInfo*) { return false; }
