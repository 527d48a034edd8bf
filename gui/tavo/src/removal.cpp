#include "removal.h"

// The stubs below let every removal go on and answer so until the removal is built.

DWORD TAVO_DIF_REMOVE_Handler(HDEVINFO, PSP_DEVINFO_DATA) { return NO_ERROR; }

bool DoesDeviceHaveRemotePagingFile(HDEVINFO, PSP_DEVINFO_DATA) { return false; }

bool IsDeviceFcoeBooted(HDEVINFO, PSP_DEVINFO_DATA) { return false; }

// No apply is in progress; answers so until the removal is built.
bool HasApplyBeenStarted() { return false; }
