#include "disableenable.h"

#include "accesor.h"

// The stubs below do nothing and answer so until disabling and enabling are built.

void HandleDisableStateChange(HDEVINFO, PSP_DEVINFO_DATA) {}

DWORD UnloadTeamOnDeviceEnable(HDEVINFO, PSP_DEVINFO_DATA, std::wstring&, CAccesor*) { return NO_ERROR; }

void ReloadTeamOnDeviceEnable(HDEVINFO, PSP_DEVINFO_DATA, const std::wstring&, CAccesor) {}

void SyncMaxRssProcessorsValueOnDriverReload(HDEVINFO, PSP_DEVINFO_DATA) {}
