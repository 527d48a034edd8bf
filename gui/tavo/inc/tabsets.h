#pragma once
// Which tabs an adapter, a team or a VLAN gets, in which order and under which titles:
// each builder makes its tabs through the page manager or the sibling libraries and
// appends their handles to the device's add-property-page record, whose order is the
// order of the tabs after the system's own. A record holds at most
// MAX_INSTALLWIZARD_DYNAPAGES handles; a builder that finds it full stops and answers
// false, keeping the handles already added.
#include <windows.h>

#include <setupapi.h>

#include <string>

class CAccesor;
class CCommonAdapDeviceInfo;
class CCommonVLANDeviceInfo;
class CTeamDeviceInfo;
class CVLANDeviceInfo;

// Link, Advanced, Power Management and Data Center.
bool createAdapterPropPages(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pRecord,
                            CCommonAdapDeviceInfo* pAdapter);
// Teaming, VLANs and boot agent; only after createAdapterPropPages answered true.
bool createTeamVLANBootAgentPagesforAdpts(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                                          SP_ADDPROPERTYPAGE_DATA* pRecord, CCommonAdapDeviceInfo* pAdapter,
                                          CCommonVLANDeviceInfo* pParentInfo, CAccesor* pAccesor);
// The team library's settings, Advanced and VLANs.
bool createTeamPropPages(SP_ADDPROPERTYPAGE_DATA* pRecord, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                         const std::wstring& wsTeamPath, const wchar_t* pszTeamNetCfgInstanceId,
                         CCommonVLANDeviceInfo* pParentInfo, CAccesor* pAccesor);
// The VLAN library's settings and Advanced. The accessor is not used.
bool createVLANPropPages(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pRecord,
                         CVLANDeviceInfo* pVLAN, const wchar_t* pszNetCfgInstanceId, std::wstring wsPath,
                         CAccesor* pAccesor, DWORD dwParentKind);

// The adders: each appends the handle it obtained, when there is one; false when its
// tab was due and could not be made.
bool AddTeamPageForAdapter(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pRecord,
                           CCommonAdapDeviceInfo* pAdapter, CAccesor* pAccesor);
// The accessor is not used.
bool AddVLANPage(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pRecord,
                 CCommonVLANDeviceInfo* pParentInfo, CAccesor* pAccesor);
bool AddBtAgntPageForAdapter(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pRecord,
                             CCommonAdapDeviceInfo* pAdapter, CAccesor* pAccesor);
bool AddTeamSettingPageForTeam(SP_ADDPROPERTYPAGE_DATA* pRecord, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                               const std::wstring& wsTeamPath, const wchar_t* pszTeamNetCfgInstanceId);
bool AddAdvancedPageForTeam(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pRecord,
                            CTeamDeviceInfo* pTeam);
bool AddSettingsPageForVLAN(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pRecord,
                            CVLANDeviceInfo* pVLAN);
// The id and path are not used.
bool AddAdvancedPageForVLAN(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pRecord,
                            CVLANDeviceInfo* pVLAN, const wchar_t* pszNetCfgInstanceId, const std::wstring& wsPath,
                            DWORD dwParentKind);
