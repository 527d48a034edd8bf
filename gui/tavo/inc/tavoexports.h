#pragma once
// The functions the sibling page libraries call in the module by name, to reach its open
// pages, and the spreading of one device change to every page that shows it.
#include <windows.h>

#include <string>

#include "qorexport.h"
#include "qorstring.h"

class CAccesor;
class CAdapter;
class CAdapters;
class CSetting;
class CTeamedAdapters;

// The adapter's basic information (Name, OriginalDisplayName, DeviceID, SlotID) through
// the caller's connection; false for a null accessor (not logged) or a failed read.
QOR_EXPORT_C bool TAVO_GetAdapterBasicInfo(CAccesor* pAccesor, const std::wstring& wsAdapterId, CAdapter& cAdapter);
// The open Advanced page's working setting of that name, as the user left it; null
// without such a page or setting. The page keeps the setting.
QOR_EXPORT_C CSetting* TAVO_GetModifiedAdvancedSetting(CQorString sNetCfgInstanceID, CQorString sSettingName);
// The question of the device's open Advanced page whether a team may lose its
// connectivity; true (go on) without such a page.
QOR_EXPORT_C bool TAVO_PromptTeamConnectivityLoss(const wchar_t* pszNetCfgInstanceID, HWND hOwner, UINT uTextId,
                                                  UINT uCaptionId, UINT uSecondTextId, UINT uReserved,
                                                  bool bRemember);
// The device's Advanced page takes the usable state and re-reads its settings when next
// shown.
QOR_EXPORT_C void TAVO_RefreshAdvancedSettingList(CQorString sNetCfgInstanceID);
// The module's pages of that kind for the device take the state and, unless state only,
// a refresh request (page kinds and states as the page manager takes them).
QOR_EXPORT_C void TAVO_RefreshTAVOCustomPages(const wchar_t* pszNetCfgInstanceID, UINT uPageKind, UINT uDeviceState,
                                              bool bStateOnly);

// Every page of a device about to go is told so, in this module and in the sibling
// libraries; false only for an adapter in use (the user is told), which stops the
// removal. uDeviceKind 0 adapter, 1 team, 2 VLAN; uVLANParentKind as the VLAN's
// registry gives it. The accessor is not used.
bool HandleFor_DevStateUpdate(CAccesor* pAccesor, UINT uDeviceKind, const wchar_t* pszDeviceTitle,
                              const wchar_t* pszNetCfgInstanceID, UINT uVLANParentKind);
// The VLAN library's pages of the VLAN device, and its own Advanced page when the VLAN
// lies on an adapter (parent kind 0), take the removed state.
void SetDevUnknown_ForVLANCustomPages(const wchar_t* pszNetCfgInstanceID, UINT uVLANParentKind);
// The former members of a removed team: their Advanced and Teaming pages, and the VLAN
// library's pages, re-read their data. Nothing at all without the VLAN library.
void UpdateRefreshFlag_AfterModifyTeam(CTeamedAdapters& cMembers);
// The Teaming page of every adapter re-reads its data.
void RefreshTeamingTab_ForAllAdapters(CAdapters& cAdapters);
