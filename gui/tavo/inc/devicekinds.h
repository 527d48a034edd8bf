#pragma once
// What a device is, adapter, team or VLAN, and whether the module adds tabs to it,
// from its driver key, the network class key and the provider.
#include <windows.h>

#include <setupapi.h>

#include <string>

class CAccesor;
class CCommonAdapDeviceInfo;

// The module may add tabs to the device.
BOOL IsDeviceGuiSupported(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// A team gets the VLANs tab.
BOOL IsVlanPropertyPageToBeDisplayed(const std::wstring& wsTeamPath, CAccesor* pAccesor);
// The adapter gets the boot-agent tab.
bool IsBootAgentSupported(CAccesor* pAccesor, CCommonAdapDeviceInfo* pAdapter);
// An adapter gets the VLANs tab.
bool CheckIfVLANTabBeCreated(const std::wstring& wsAdapterPath, CAccesor* pAccesor, CCommonAdapDeviceInfo* pAdapter);
// The device is a physical adapter.
bool IsThisAdapterDevice(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// Sets *pdwKind to 1 for a team, 2 for a VLAN; leaves it as it is for anything else.
void CheckForVirtualAdapter(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, DWORD* pdwKind);
// The NetCfgInstanceId of the VLAN's parent into wsParentId; 0 adapter, 1 team, 2 other.
DWORD GetParentKeyForVLAN(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, std::wstring& wsParentId);
