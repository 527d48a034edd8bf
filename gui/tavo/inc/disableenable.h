#pragma once
// Disabling and enabling a device in step with the adapter's team.
#include <windows.h>

#include <setupapi.h>

#include <string>

class CAccesor;

void HandleDisableStateChange(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// Before the driver starts: NO_ERROR, or ERROR_DI_POSTPROCESSING_REQUIRED when the
// adapter's team must be reloaded afterwards, whose adapter then goes into wsTeamId.
DWORD UnloadTeamOnDeviceEnable(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, std::wstring& wsTeamId,
                               CAccesor* pAccesor);
// After the driver started: reloads the team that UnloadTeamOnDeviceEnable named.
void ReloadTeamOnDeviceEnable(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, const std::wstring& wsTeamId,
                              CAccesor cAccesor);
void SyncMaxRssProcessorsValueOnDriverReload(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
