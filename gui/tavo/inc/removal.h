#pragma once
// The removal of adapters, teams and VLANs: whether it may go on, the questions it
// asks, and what it takes with it through the provider and the sibling libraries.
#include <windows.h>

#include <setupapi.h>

#include <string>
#include <vector>

#include "qorstring.h"

class CAccesor;

// The handler's refusal of a removal: the shared mutex is busy, the adapter may not
// leave its team or is in use, or a provider or sibling-library step failed.
inline constexpr DWORD kRemovalRefused = 0x80040101;

// NO_ERROR lets the removal go on; anything else refuses it (ERROR_CANCELLED: the user
// cancelled; ERROR_CANT_REMOVE_DEVINST: No to the last-VLAN question).
DWORD TAVO_DIF_REMOVE_Handler(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// The device is an adapter with a paging file on a remote (FCoE) target.
bool DoesDeviceHaveRemotePagingFile(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// The device is an adapter the system boots over FCoE through.
bool IsDeviceFcoeBooted(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);

// An adapter outside any team may go; a teamed one only as CheckForRemoveAdapPossible says.
bool IsAdapterRemovalAllowed(CAccesor* pAccesor, const std::wstring& wsAdapterPath);
// Takes a teamed adapter out of its team, or removes the team when it is the last
// member and the user agrees; false refuses the removal.
bool CheckForRemoveAdapPossible(CAccesor* pAccesor, const std::wstring& wsAdapterPath, const std::wstring& wsTeamPath);
// Removes every VLAN of the adapter; false when the user cancelled (*pbCancelled) or a
// removal or the provider transaction failed. The NetCfgInstanceId is not used.
bool HandleRemoveVLANOnAdapter_IfExists(CAccesor* pAccesor, const wchar_t* pszNetCfgInstanceID,
                                        const std::wstring& wsAdapterPath, bool bBeginApply, bool* pbCancelled,
                                        bool bShowWarning);
// Asks whether the last (tagged) VLAN of its parent may go; true when it asked, and
// *pbUserSelection false on No. The VLAN's parent goes into *psParentId and *puParentKind.
bool PromptUser_ForLastVLANRemoval(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, CAccesor* pAccesor,
                                   bool* pbUserSelection, CQorString* psParentId, UINT* puParentKind,
                                   int nVLANNumber);
// The adapter is not in use (no diagnostics, identify blink or boot-agent update).
bool IsAdapUnistallSupported(const wchar_t* pszNetCfgInstanceID);
// Makes the VLAN device user-removable.
void SetCharacteristicVal(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// Clears the not-user-removable bit of the value read from the open driver key and
// writes it back; a value without the bit is left alone.
void UpdateReg_ForVirDevRemoval(HKEY* phKey, DWORD* pdwCharacteristics);

// A settings apply is in progress in some process.
bool HasApplyBeenStarted();
// Appends the captions of every team and the display names of the members of the team
// with that NetCfgInstanceId; the lists are never cleared.
void FillAllTeamNames(std::vector<CQorString>& vTeamCaptions, std::vector<CQorString>& vMemberNames,
                      const wchar_t* pszTeamNetCfgInstanceId);
// The text (of at most *pcchMax characters) is string uStringId of the module, exactly.
BOOL DoesStringMatchStringResource(HINSTANCE hModule, UINT uStringId, const wchar_t* pszString, size_t* pcchMax);
