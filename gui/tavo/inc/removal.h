#pragma once
// The removal of adapters, teams and VLANs.
#include <windows.h>

#include <setupapi.h>

// NO_ERROR lets the removal go on; anything else refuses it.
DWORD TAVO_DIF_REMOVE_Handler(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// The device is an adapter with a paging file on a remote (FCoE) target.
bool DoesDeviceHaveRemotePagingFile(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// The device is an adapter the system boots over FCoE through.
bool IsDeviceFcoeBooted(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// A settings apply of some process is in progress.
bool HasApplyBeenStarted();
