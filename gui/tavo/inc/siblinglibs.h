#pragma once
// The product's sibling page libraries TeamPane, VLANPane, BootPane and DiagPane: the
// type of every function the module looks up in them by name, the loading of the team
// and VLAN libraries, and the module's wrappers of the team and VLAN functions. A
// missing library or function is logged and the wrapper gives its neutral answer.
#include <windows.h>

#include <setupapi.h>

#include <string>
#include <vector>

#include "qorstring.h"
#include "warningpartition.h"

class CAccesor;
class CAdapters;
class CCommonAdapDeviceInfo;
class CTeamedAdapters;
class CVLAN;
class CVLANDeviceInfo;
class CVLANs;

// TeamPane. A team id is the provider's id that TEAM_GetTeamID gives.
using PfnCreateTeamSettingTab = bool (*)(HPROPSHEETPAGE* phPage, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                                         std::wstring* pwsTeamId, const wchar_t* pszTeamNetCfgInstanceId,
                                         HINSTANCE hModule);
using PfnTEAM_GetTeamID = bool (*)(CAccesor* pAccesor, const wchar_t* pszNetCfgInstanceId, std::wstring& wsTeamId);
// *pStatus: 1 for a team the provider knows.
using PfnTEAM_GetTeamStatus = bool (*)(CAccesor* pAccesor, const std::wstring& wsTeamId, BYTE* pStatus);
using PfnTEAM_GetMemberAdapters = bool (*)(CAccesor* pAccesor, const std::wstring& wsTeamId,
                                           CTeamedAdapters& cMembers);
// True: go on with the change the warnings are about.
using PfnTEAM_DisplayWarnings = bool (*)(HWND hOwner, const wchar_t* pszCaption,
                                         std::vector<WarningMessage>* pWarnings, bool* pbOut);
using PfnTEAM_ModifyMemberList = bool (*)(CAccesor* pAccesor, const std::wstring& wsTeamId,
                                          CTeamedAdapters& cCurrentMembers, CAdapters& cNewMembers, bool bFlag,
                                          bool* pbReboot);
using PfnTEAM_RefreshTEAMCustomPages = void (*)(const wchar_t* pszTeamNetCfgInstanceId, UINT uPageKind,
                                                UINT uDeviceState, bool bStateOnly);
using PfnTEAM_RemoveTeam = bool (*)(HWND hOwner, const std::wstring& wsTeamId, const wchar_t* pszTeamNetCfgInstanceId,
                                    CAccesor* pAccesor, bool* pbReboot, bool* pbCancelled, bool bFlag,
                                    bool bTeamDeviceRemoved, HINSTANCE hModule, bool bLastFlag);
using PfnTEAM_DoesTeamHaveVLANs = bool (*)(CAccesor* pAccesor, const CQorString& wsTeamId, CVLANs& cVLANs);

// VLANPane. A VLAN id is the provider's id that VLAN_GetVLANID gives.
using PfnCreateVLANTab = bool (*)(HPROPSHEETPAGE* phPage, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                                  HMODULE hBranding, CVLANDeviceInfo* pVLANInfo, HINSTANCE hModule);
using PfnCreateVLANSettingsTab = bool (*)(HPROPSHEETPAGE* phPage, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                                          HMODULE hBranding, CVLANDeviceInfo* pVLANInfo, HINSTANCE hModule);
using PfnVLAN_GetVLANID = bool (*)(CAccesor* pAccesor, const wchar_t* pszNetCfgInstanceId, std::wstring& wsVLANId);
// *pStatus: 1 for a VLAN the provider knows.
using PfnVLAN_GetVlanStatus = bool (*)(CAccesor* pAccesor, const std::wstring& wsVLANId, BYTE* pStatus);
using PfnVLAN_GetVLANInfo = bool (*)(CAccesor* pAccesor, const std::wstring& wsVLANId, CVLAN& cVLAN);
using PfnVLAN_EnumerateVLANsOfAdapter = bool (*)(CAccesor* pAccesor, const std::wstring& wsAdapterId,
                                                 CVLANs& cVLANs);
using PfnVLAN_EnumerateVLANsOfTeam = bool (*)(CAccesor* pAccesor, const std::wstring& wsTeamId, CVLANs& cVLANs);
using PfnVLAN_RemoveVLAN = bool (*)(const std::wstring& wsVLANId, const std::wstring& wsNetCfgInstanceId,
                                    CAccesor* pAccesor, bool bWithAdapter, bool* pbReboot);
using PfnVLAN_RefreshVLANCustomPages = void (*)(const std::wstring& wsNetCfgInstanceId, UINT uPageKind,
                                                UINT uDeviceState, bool bStateOnly);

// BootPane.
using PfnCreateBootAgentTab = bool (*)(HPROPSHEETPAGE* phPage, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                                       CCommonAdapDeviceInfo* pAdapter, HMODULE hBranding, HINSTANCE hModule);
using PfnBA_RefreshBACustomPages = void (*)(const wchar_t* pszNetCfgInstanceId, UINT uPageKind, UINT uDeviceState,
                                            bool bStateOnly);
using PfnBA_IsUpdateBootAgentInUse = bool (*)(const wchar_t* pszNetCfgInstanceId);

// DiagPane. The adapter under test is named by its NetCfgInstanceId, possibly with braces.
using PfnChangeTestState = void (*)(bool bRun);
using PfnReturnTAVOAdapID = void (*)(std::wstring& wsAdapterId);
using PfnLoadDiagResource = bool (*)(HINSTANCE* phResource);
using PfnRunDiagnosticsService = void (*)(CCommonAdapDeviceInfo* pAdapter, HWND hOwner);
using PfnFreeDiagResource = void (*)(HINSTANCE hResource);

// The team and VLAN libraries, loaded once into gTAVOGlobalVariable and freed when the
// module stops; null (logged) when they cannot be loaded.
HMODULE LoadTeamService();
HMODULE LoadVLANService();
// An export of a sibling library that the module loaded; null (logged) when the
// library is not loaded or lacks it.
FARPROC GetSiblingExport(HMODULE hLibrary, const char* pszName);
template <class TFunction>
TFunction SiblingExport(HMODULE hLibrary, const char* pszName) {
  return reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetSiblingExport(hLibrary, pszName)));
}

// Each loads its library first when needed; the neutral answer of a missing library or
// function is given with each.
// The team id stays as it was.
void TeamAPI_GetTeamID(const wchar_t* pszNetCfgInstanceId, std::wstring& wsTeamId, CAccesor* pAccesor);
// 0.
BYTE TeamAPI_GetTeamStatus(const std::wstring& wsTeamId, CAccesor* pAccesor);
// The list stays as it was.
void TeamAPI_GetMemberAdapters(CAccesor* pAccesor, const std::wstring& wsTeamId, CTeamedAdapters& cMembers);
// False. A removal that needs a restart asks the user for it.
bool TeamAPI_RemoveTeam(const std::wstring& wsTeamId, const wchar_t* pszNetCfgInstanceId, CAccesor* pAccesor,
                        bool* pbCancelled, bool bTeamDeviceRemoved);
// The VLAN id stays as it was.
void VLANAPI_GetVLANID(const wchar_t* pszNetCfgInstanceId, std::wstring& wsVLANId, CAccesor* pAccesor);
// 0.
BYTE VLANAPI_GetVlanStatus(const std::wstring& wsVLANId, CAccesor* pAccesor);
// False.
bool VLANAPI_GetVLANInfo(CAccesor* pAccesor, const std::wstring& wsVLANId, CVLAN& cVLAN);
// False. A removal that needs a restart asks the user for it.
bool VlanAPI_RemoveVLAN(const std::wstring& wsVLANId, const wchar_t* pszNetCfgInstanceId, CAccesor* pAccesor);
