// TeamPane: the team settings page of a team device and the team operations the module
// asks for. Answers come from the provider through the caller's accessor unless a test
// scripted them; operations that would change a team only answer.
#include <optional>

#include "sibling_call.h"
#include "sibling_export.h"
#include "siblings/exports.h"
#include "tab_page.h"
#include "tab_page_ids.h"

namespace {

constexpr const wchar_t* kLibrary = sim::siblings::kTeamPane;

std::optional<CTeam> TeamOfDevice(CAccesor* accessor, const wchar_t* netCfgInstanceId) {
  CTeams teams;
  if (!accessor || !netCfgInstanceId || FAILED(accessor->EnumerateTeams(teams))) return std::nullopt;
  for (CTeam* team : teams)
    if (team && CQorString(team->m_sName).CompareI(netCfgInstanceId)) return *team;
  return std::nullopt;
}

std::wstring Codes(const std::vector<WarningMessage>* warnings) {
  std::wstring text;
  if (!warnings) return L"NULL";
  for (const WarningMessage& warning : *warnings) {
    CQorString code;
    code.FormatString(L"0x%08X", static_cast<unsigned>(warning.ErrorCode));
    text += (text.empty() ? L"" : L",") + code;
  }
  return text;
}

}  // namespace

SIBLING_EXPORT bool CreateTeamSettingTab(HPROPSHEETPAGE* page, HDEVINFO set, PSP_DEVINFO_DATA device,
                                         std::wstring* teamId, const wchar_t* teamNetCfgInstanceId, HINSTANCE caller) {
  siblings::SiblingCall call(kLibrary, "CreateTeamSettingTab");
  call.Pointer(page)
      .Pointer(set)
      .Pointer(device)
      .Text(teamId ? teamId->c_str() : nullptr)
      .Text(teamNetCfgInstanceId)
      .Pointer(caller);
  std::wstring name = siblings::DeviceName(set, device);
  std::wstring netCfgInstanceId = teamNetCfgInstanceId ? teamNetCfgInstanceId : L"";
  return siblings::AnswerTabPage(call, page,
                                 {IDD_SIBLING_TEAM_SETTINGS, netCfgInstanceId, teamId ? *teamId : L"", caller,
                                  name.empty() ? netCfgInstanceId : name, L"", {}});
}

SIBLING_EXPORT bool TEAM_GetTeamID(CAccesor* accessor, const wchar_t* netCfgInstanceId, std::wstring& teamId) {
  siblings::SiblingCall call(kLibrary, "TEAM_GetTeamID");
  call.Pointer(accessor).Text(netCfgInstanceId);
  std::optional<CTeam> team = TeamOfDevice(accessor, netCfgInstanceId);
  return call.AnswerId(L"teamId", team ? std::optional<std::wstring>(team->m_sPath) : std::nullopt, teamId);
}

SIBLING_EXPORT bool TEAM_GetTeamStatus(CAccesor* accessor, const std::wstring& teamId, BYTE* status) {
  siblings::SiblingCall call(kLibrary, "TEAM_GetTeamStatus");
  call.Pointer(accessor).Text(teamId);
  CTeam team;
  return call.AnswerStatus(accessor && SUCCEEDED(accessor->GetTeamInfo(teamId, team)), status);
}

SIBLING_EXPORT bool TEAM_GetMemberAdapters(CAccesor* accessor, const std::wstring& teamId, CTeamedAdapters& members) {
  siblings::SiblingCall call(kLibrary, "TEAM_GetMemberAdapters");
  call.Pointer(accessor).Text(teamId);
  bool read = call.ResultOr(true) && accessor && SUCCEEDED(accessor->GetMemberAdapters(teamId, members));
  return call.Answer(read, {{L"members", siblings::Joined(members, &CTeamedAdapter::m_sAdapterID)}});
}

SIBLING_EXPORT bool TEAM_DisplayWarnings(HWND owner, const wchar_t* caption, std::vector<WarningMessage>* warnings,
                                         bool* shown) {
  siblings::SiblingCall call(kLibrary, "TEAM_DisplayWarnings");
  call.Pointer(owner).Text(caption).Text(Codes(warnings));
  if (shown) *shown = warnings && !warnings->empty();
  return call.Answer(call.ResultOr(true));
}

SIBLING_EXPORT bool TEAM_ModifyMemberList(CAccesor* accessor, const std::wstring& teamId, CTeamedAdapters& current,
                                          CAdapters& members, bool flag, bool* reboot) {
  siblings::SiblingCall call(kLibrary, "TEAM_ModifyMemberList");
  call.Pointer(accessor)
      .Text(teamId)
      .Text(siblings::Joined(current, &CTeamedAdapter::m_sAdapterID))
      .Text(siblings::Joined(members, &CAdapter::m_sAdapterID))
      .Flag(flag);
  if (reboot) *reboot = call.Reboot();
  return call.Answer(call.ResultOr(true), {{L"reboot", siblings::FlagText(reboot && *reboot)}});
}

SIBLING_EXPORT void TEAM_RefreshTEAMCustomPages(const wchar_t* teamNetCfgInstanceId, UINT pageKind, UINT deviceState,
                                                bool stateOnly) {
  siblings::SiblingCall call(kLibrary, "TEAM_RefreshTEAMCustomPages");
  call.Text(teamNetCfgInstanceId).Number(pageKind).Number(deviceState).Flag(stateOnly).Answer();
}

SIBLING_EXPORT bool TEAM_RemoveTeam(HWND owner, const std::wstring& teamId, const wchar_t* teamNetCfgInstanceId,
                                    CAccesor* accessor, bool* reboot, bool* cancelled, bool flag,
                                    bool teamDeviceRemoved, HINSTANCE caller, bool lastFlag) {
  siblings::SiblingCall call(kLibrary, "TEAM_RemoveTeam");
  call.Pointer(owner)
      .Text(teamId)
      .Text(teamNetCfgInstanceId)
      .Pointer(accessor)
      .Flag(flag)
      .Flag(teamDeviceRemoved)
      .Pointer(caller)
      .Flag(lastFlag);
  if (reboot) *reboot = call.Reboot();
  if (cancelled) *cancelled = call.Cancelled();
  return call.Answer(call.ResultOr(true), {{L"reboot", siblings::FlagText(reboot && *reboot)},
                                           {L"cancelled", siblings::FlagText(cancelled && *cancelled)}});
}

SIBLING_EXPORT bool TEAM_DoesTeamHaveVLANs(CAccesor* accessor, const CQorString& teamId, CVLANs& vlans) {
  siblings::SiblingCall call(kLibrary, "TEAM_DoesTeamHaveVLANs");
  call.Pointer(accessor).Text(teamId);
  bool read = accessor && SUCCEEDED(accessor->EnumerateVLANsOfTeam(teamId, vlans));
  return call.Answer(call.ResultOr(read && !vlans.empty()), {{L"vlans", siblings::NumberText(vlans.size())}});
}
