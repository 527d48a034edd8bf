#pragma once
// What a device is, adapter, team or VLAN, and whether the module adds tabs to it,
// from its driver key, the network class key and the provider. Each test only logs:
// a failed registry or provider call gives the answer stated with the function.
#include <windows.h>

#include <setupapi.h>

#include <string>

#include "qorstring.h"

class CAccesor;
class CCommonAdapDeviceInfo;

// Device kinds, shared with the device model; a device that stays at
// DEVICE_KIND_NONE is none of the module's business.
constexpr DWORD DEVICE_KIND_ADAPTER = 0;
constexpr DWORD DEVICE_KIND_TEAM = 1;
constexpr DWORD DEVICE_KIND_VLAN = 2;
constexpr DWORD DEVICE_KIND_NONE = 3;

// Kinds of a VLAN's parent.
constexpr DWORD VLAN_PARENT_ADAPTER = 0;
constexpr DWORD VLAN_PARENT_TEAM = 1;
constexpr DWORD VLAN_PARENT_OTHER = 2;

// The miniport's "SupportedFeatures" (bit 0x4 aside): 1 a team, 8 or 9 a VLAN. Sets
// *pdwKind to DEVICE_KIND_TEAM or DEVICE_KIND_VLAN, and leaves it as the caller set it
// for any other device or when the value cannot be read.
void CheckForVirtualAdapter(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, DWORD* pdwKind);
// The driver's "Characteristics" has NCF_PHYSICAL.
bool IsThisAdapterDevice(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// The module may add tabs: only "WendixNdi\SupportFilter" 3 says no; a driver key that
// cannot be opened says yes.
BOOL IsDeviceGuiSupported(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// Some subkey of the network class key with exactly that "NetCfgInstanceId" has
// "TLXLoaded" 1: the adapter is bound to the teaming stack.
bool IsThisDeviceTeamed(CQorString wsNetCfgInstanceId);
// The VLAN's "QorVlanParentKey" into wsParentId and the kind of that parent;
// VLAN_PARENT_OTHER when it cannot be read or names no device.
DWORD GetParentKeyForVLAN(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, std::wstring& wsParentId);
// The device with that NetCfgInstanceId is an adapter (NCF_PHYSICAL) or a team; the
// kind stays when no subkey with a readable "Characteristics" has the id.
void IdentifyParentKeyForVLAN(const wchar_t* pszParentId, DWORD* pdwKind);
// A team gets the VLANs tab, unless the OEM customisation bit 2 is set and one of its
// members is no adapter of the maker.
BOOL IsVlanPropertyPageToBeDisplayed(const std::wstring& wsTeamPath, CAccesor* pAccesor);
// The adapter's capabilities, as read into its identity, include the boot agent.
bool IsBootAgentSupported(CAccesor* pAccesor, CCommonAdapDeviceInfo* pAdapter);
// An adapter gets the VLANs tab: the teaming stack is installed, the adapter is no
// member of a team, and a virtual device says it supports VLANs.
bool CheckIfVLANTabBeCreated(const std::wstring& wsAdapterPath, CAccesor* pAccesor, CCommonAdapDeviceInfo* pAdapter);
// The device is a physical adapter.
bool IsThisAdapterDevice(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// Sets *pdwKind to 1 for a team, 2 for a VLAN; leaves it as it is for anything else.
void CheckForVirtualAdapter(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, DWORD* pdwKind);
// The NetCfgInstanceId of the VLAN's parent into wsParentId; 0 adapter, 1 team, 2 other.
DWORD GetParentKeyForVLAN(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, std::wstring& wsParentId);
