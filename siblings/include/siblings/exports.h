#pragma once
// The exports of the sibling page libraries TeamPane, VLANPane, BootPane and DiagPane,
// as a caller looks them up by name: what each takes, in order, and what it answers.
// Objects a library puts into a caller's list are made by the library's code: the
// caller frees its lists while the library is still loaded.
#include <windows.h>
#include <setupapi.h>

#include <string>
#include <vector>

#include "accesor.h"
#include "adapter.h"
#include "commonadapdeviceinfo.h"
#include "commonvlandeviceinfo.h"
#include "qorstring.h"
#include "team.h"
#include "vlan.h"
#include "vlandeviceinfo.h"
#include "warningpartition.h"

namespace siblings {

// TeamPane: team pages and team operations. A team id is the team's provider object
// path, as TEAM_GetTeamID gives it.
using CreateTeamSettingTabFn = bool (*)(HPROPSHEETPAGE* page, HDEVINFO set, PSP_DEVINFO_DATA device,
                                        std::wstring* teamId, const wchar_t* teamNetCfgInstanceId, HINSTANCE caller);
using TeamGetTeamIdFn = bool (*)(CAccesor* accessor, const wchar_t* netCfgInstanceId, std::wstring& teamId);
// *status: 1 for a team the provider knows, else left as preset.
using TeamGetTeamStatusFn = bool (*)(CAccesor* accessor, const std::wstring& teamId, BYTE* status);
using TeamGetMemberAdaptersFn = bool (*)(CAccesor* accessor, const std::wstring& teamId, CTeamedAdapters& members);
// Shows the warnings; answers whether to go on, and *shown whether there were any.
using TeamDisplayWarningsFn = bool (*)(HWND owner, const wchar_t* caption, std::vector<WarningMessage>* warnings,
                                       bool* shown);
using TeamModifyMemberListFn = bool (*)(CAccesor* accessor, const std::wstring& teamId, CTeamedAdapters& current,
                                        CAdapters& members, bool flag, bool* reboot);
using TeamRefreshCustomPagesFn = void (*)(const wchar_t* teamNetCfgInstanceId, UINT pageKind, UINT deviceState,
                                          bool stateOnly);
using TeamRemoveTeamFn = bool (*)(HWND owner, const std::wstring& teamId, const wchar_t* teamNetCfgInstanceId,
                                  CAccesor* accessor, bool* reboot, bool* cancelled, bool flag, bool teamDeviceRemoved,
                                  HINSTANCE caller, bool lastFlag);
using TeamDoesTeamHaveVlansFn = bool (*)(CAccesor* accessor, const CQorString& teamId, CVLANs& vlans);

// VLANPane: VLAN pages and VLAN operations. A VLAN id is the VLAN's provider object
// path, as VLAN_GetVLANID gives it. The VLANs page of an adapter or a team reads only
// the parent's identity of the VLAN information it is given, the settings page of a
// VLAN device the VLAN's own.
using CreateVlanTabFn = bool (*)(HPROPSHEETPAGE* page, HDEVINFO set, PSP_DEVINFO_DATA device, HMODULE branding,
                                 CVLANDeviceInfo* parent, HINSTANCE caller);
using CreateVlanSettingsTabFn = bool (*)(HPROPSHEETPAGE* page, HDEVINFO set, PSP_DEVINFO_DATA device, HMODULE branding,
                                         CVLANDeviceInfo* vlan, HINSTANCE caller);
using VlanGetVlanIdFn = bool (*)(CAccesor* accessor, const wchar_t* netCfgInstanceId, std::wstring& vlanId);
using VlanGetVlanStatusFn = bool (*)(CAccesor* accessor, const std::wstring& vlanId, BYTE* status);
using VlanGetVlanInfoFn = bool (*)(CAccesor* accessor, const std::wstring& vlanId, CVLAN& vlan);
using VlanEnumerateVlansFn = bool (*)(CAccesor* accessor, const std::wstring& parentId, CVLANs& vlans);
using VlanRemoveVlanFn = bool (*)(const std::wstring& vlanId, const std::wstring& netCfgInstanceId, CAccesor* accessor,
                                  bool withAdapter, bool* reboot);
using VlanRefreshCustomPagesFn = void (*)(const std::wstring& netCfgInstanceId, UINT pageKind, UINT deviceState,
                                          bool stateOnly);

// BootPane: the boot-agent page.
using CreateBootAgentTabFn = bool (*)(HPROPSHEETPAGE* page, HDEVINFO set, PSP_DEVINFO_DATA device,
                                      CCommonAdapDeviceInfo* adapter, HMODULE branding, HINSTANCE caller);
using BaRefreshCustomPagesFn = void (*)(const wchar_t* netCfgInstanceId, UINT pageKind, UINT deviceState,
                                        bool stateOnly);
using BaIsUpdateBootAgentInUseFn = bool (*)(const wchar_t* netCfgInstanceId);

// DiagPane: adapter diagnostics. The adapter under test is named by its NetCfgInstanceId,
// possibly with braces; empty when no test runs.
using ChangeTestStateFn = void (*)(bool run);
using ReturnTavoAdapIdFn = void (*)(std::wstring& adapterId);
using LoadDiagResourceFn = bool (*)(HINSTANCE* resource);
using RunDiagnosticsServiceFn = void (*)(CCommonAdapDeviceInfo* adapter, HWND owner);
using FreeDiagResourceFn = void (*)(HINSTANCE resource);

}  // namespace siblings
