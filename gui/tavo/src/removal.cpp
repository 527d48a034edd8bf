#include "removal.h"

// The stubs below let every removal go on and answer so until the removal is built.

DWORD TAVO_DIF_REMOVE_Handler(HDEVINFO, PSP_DEVINFO_DATA) { return NO_ERROR; }

bool DoesDeviceHaveRemotePagingFile(HDEVINFO, PSP_DEVINFO_DATA) { return false; }

bool IsDeviceFcoeBooted(HDEVINFO, PSP_DEVINFO_DATA) { return false; }

// Both lists stay empty; answers so until the removal is built.
void FillAllTeamNames(std::vector<CQorString>&, std::vector<CQorString>&, const wchar_t*) {}
