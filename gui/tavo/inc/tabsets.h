#pragma once
// The tabs of adapters, teams and VLANs, each added to the request's add-property-page
// data. Each builder answers false when the data filled up.
#include <windows.h>

#include <setupapi.h>

#include <string>

class CAccesor;
class CCommonAdapDeviceInfo;
class CCommonVLANDeviceInfo;
class CVLANDeviceInfo;

bool createAdapterPropPages(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pPageData,
                            CCommonAdapDeviceInfo* pAdapter);
// The Teaming, VLANs and boot-agent tabs of an adapter.
bool createTeamVLANBootAgentPagesforAdpts(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                                          SP_ADDPROPERTYPAGE_DATA* pPageData, CCommonAdapDeviceInfo* pAdapter,
                                          CCommonVLANDeviceInfo* pParent, CAccesor* pAccesor);
bool createTeamPropPages(SP_ADDPROPERTYPAGE_DATA* pPageData, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                         const std::wstring& wsTeamPath, const wchar_t* pszTeamNetCfgInstanceId,
                         CCommonVLANDeviceInfo* pParent, CAccesor* pAccesor);
bool createVLANPropPages(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pPageData,
                         CVLANDeviceInfo* pVLAN, const wchar_t* pszNetCfgInstanceId, std::wstring wsPath,
                         CAccesor* pAccesor, DWORD dwParentKind);
