// VLANPane: the VLANs page of an adapter or a team, the settings page of a VLAN device,
// and the VLAN operations the module asks for. Answers come from the provider through
// the caller's accessor unless a test scripted them; a removal only answers.
#include <functional>
#include <optional>
#include <vector>

#include "sibling_call.h"
#include "sibling_export.h"
#include "siblings/exports.h"
#include "tab_page.h"
#include "tab_page_ids.h"

namespace {

constexpr const wchar_t* kLibrary = sim::siblings::kVLANPane;

bool ContainsNoCase(const std::wstring& text, const std::wstring& part) {
  CQorString upperText(text.c_str()), upperPart(part.c_str());
  upperText.MakeUpper();
  upperPart.MakeUpper();
  return !upperPart.empty() && upperText.find(upperPart) != std::wstring::npos;
}

// A VLAN id is its object path; a relative one names the VLAN by its Name key too.
bool Names(const CVLAN& vlan, const std::wstring& vlanId) {
  return CQorString(vlan.m_sPath).CompareI(vlanId.c_str()) || ContainsNoCase(vlanId, vlan.m_sName);
}

std::optional<CVLAN> FindVlan(CAccesor* accessor, const std::function<bool(const CVLAN&)>& match) {
  CVLANs vlans;
  if (!accessor || FAILED(accessor->EnumerateVLANsOfComponent(L"", vlans))) return std::nullopt;
  for (const CVLAN* vlan : vlans)
    if (vlan && match(*vlan)) return *vlan;
  return std::nullopt;
}

// Every VLAN the provider lists, read through a connection of the library's own: the
// tab creators get none from their caller. None when it cannot connect.
std::vector<CVLAN> ProviderVlans() {
  std::vector<CVLAN> found;
  CAccesor accessor(L"127.0.0.1");
  if (FAILED(accessor.InitAccesor())) return found;
  CVLANs vlans;
  if (SUCCEEDED(accessor.EnumerateVLANsOfComponent(L"", vlans)))
    for (const CVLAN* vlan : vlans)
      if (vlan) found.push_back(*vlan);
  accessor.UninitAccesor();
  return found;
}

// "Management (VLAN 20)"
std::wstring VlanLine(const CVLAN& vlan) {
  CQorString line;
  line.FormatString(L"%s (VLAN %d)", vlan.m_sVLANName.c_str(), vlan.m_nVLANNumber);
  return line;
}

bool Enumerate(const char* function, CAccesor* accessor, const std::wstring& parentId, CVLANs& vlans,
               HRESULT (CAccesor::*enumerate)(const std::wstring&, CVLANs&)) {
  siblings::SiblingCall call(kLibrary, function);
  call.Pointer(accessor).Text(parentId);
  bool read = call.ResultOr(true) && accessor && SUCCEEDED((accessor->*enumerate)(parentId, vlans));
  return call.Answer(read, {{L"vlans", siblings::Joined(vlans, &CVLAN::m_sPath)}});
}

}  // namespace

SIBLING_EXPORT bool CreateVLANTab(HPROPSHEETPAGE* page, HDEVINFO set, PSP_DEVINFO_DATA device, HMODULE branding,
                                  CVLANDeviceInfo* vlanInfo, HINSTANCE caller) {
  const CCommonVLANDeviceInfo* parent = vlanInfo;
  siblings::SiblingCall call(kLibrary, "CreateVLANTab");
  std::wstring parentId, parentPath;
  if (parent) {
    parent->GetParentNetCfgInstanceID(parentId);
    parent->GetParentUniqueID(parentPath);
  }
  call.Pointer(page)
      .Pointer(set)
      .Pointer(device)
      .Pointer(branding)
      .Text(parent ? parentId.c_str() : nullptr)
      .Pointer(caller);
  siblings::TabPage tab{IDD_SIBLING_VLANS, parentId, parentPath, caller, siblings::DeviceName(set, device), L"", {}};
  if (tab.name.empty()) tab.name = parentId;
  for (CVLAN& vlan : ProviderVlans())
    if (!parentId.empty() && vlan.m_sParentID.CompareI(parentId.c_str())) tab.items.push_back(VlanLine(vlan));
  return siblings::AnswerTabPage(call, page, tab);
}

SIBLING_EXPORT bool CreateVLANSettingsTab(HPROPSHEETPAGE* page, HDEVINFO set, PSP_DEVINFO_DATA device, HMODULE branding,
                                          CVLANDeviceInfo* vlan, HINSTANCE caller) {
  siblings::SiblingCall call(kLibrary, "CreateVLANSettingsTab");
  std::wstring vlanNetCfgInstanceId, vlanPath;
  if (vlan) {
    vlan->GetVLANNetCfgInstanceID(vlanNetCfgInstanceId);
    vlan->GetVLANUniqueID(vlanPath);
  }
  call.Pointer(page)
      .Pointer(set)
      .Pointer(device)
      .Pointer(branding)
      .Text(vlan ? vlanNetCfgInstanceId.c_str() : nullptr)
      .Pointer(caller);
  siblings::TabPage tab{IDD_SIBLING_VLAN_SETTINGS, vlanNetCfgInstanceId, vlanPath, caller,
                        siblings::DeviceName(set, device), L"", {}};
  for (CVLAN& found : ProviderVlans())
    if (!vlanNetCfgInstanceId.empty() && found.m_sName.CompareI(vlanNetCfgInstanceId.c_str())) {
      tab.name = found.m_sVLANName;
      tab.detail.FormatString(L"%d", found.m_nVLANNumber);
    }
  if (tab.name.empty()) tab.name = vlanNetCfgInstanceId;
  return siblings::AnswerTabPage(call, page, tab);
}

SIBLING_EXPORT bool VLAN_GetVLANID(CAccesor* accessor, const wchar_t* netCfgInstanceId, std::wstring& vlanId) {
  siblings::SiblingCall call(kLibrary, "VLAN_GetVLANID");
  call.Pointer(accessor).Text(netCfgInstanceId);
  std::optional<CVLAN> vlan;
  if (netCfgInstanceId)
    vlan = FindVlan(accessor,
                    [&](const CVLAN& candidate) { return CQorString(candidate.m_sName).CompareI(netCfgInstanceId); });
  return call.AnswerId(L"vlanId", vlan ? std::optional<std::wstring>(vlan->m_sPath) : std::nullopt, vlanId);
}

SIBLING_EXPORT bool VLAN_GetVlanStatus(CAccesor* accessor, const std::wstring& vlanId, BYTE* status) {
  siblings::SiblingCall call(kLibrary, "VLAN_GetVlanStatus");
  call.Pointer(accessor).Text(vlanId);
  bool known = FindVlan(accessor, [&](const CVLAN& vlan) { return Names(vlan, vlanId); }).has_value();
  return call.AnswerStatus(known, status);
}

SIBLING_EXPORT bool VLAN_GetVLANInfo(CAccesor* accessor, const std::wstring& vlanId, CVLAN& vlan) {
  siblings::SiblingCall call(kLibrary, "VLAN_GetVLANInfo");
  call.Pointer(accessor).Text(vlanId);
  std::optional<CVLAN> found = FindVlan(accessor, [&](const CVLAN& candidate) { return Names(candidate, vlanId); });
  bool answer = call.ResultOr(found.has_value());
  if (answer && found) vlan = *found;
  return call.Answer(answer, {{L"vlan", answer && found ? std::wstring(found->m_sCaption) : L""}});
}

SIBLING_EXPORT bool VLAN_EnumerateVLANsOfAdapter(CAccesor* accessor, const std::wstring& adapterId, CVLANs& vlans) {
  return Enumerate("VLAN_EnumerateVLANsOfAdapter", accessor, adapterId, vlans, &CAccesor::EnumerateVLANsOfAdapter);
}

SIBLING_EXPORT bool VLAN_EnumerateVLANsOfTeam(CAccesor* accessor, const std::wstring& teamId, CVLANs& vlans) {
  return Enumerate("VLAN_EnumerateVLANsOfTeam", accessor, teamId, vlans, &CAccesor::EnumerateVLANsOfTeam);
}

SIBLING_EXPORT bool VLAN_RemoveVLAN(const std::wstring& vlanId, const std::wstring& netCfgInstanceId,
                                    CAccesor* accessor, bool withAdapter, bool* reboot) {
  siblings::SiblingCall call(kLibrary, "VLAN_RemoveVLAN");
  call.Text(vlanId).Text(netCfgInstanceId).Pointer(accessor).Flag(withAdapter);
  if (reboot) *reboot = call.Reboot();
  return call.Answer(call.ResultOr(true), {{L"reboot", siblings::FlagText(reboot && *reboot)}});
}

SIBLING_EXPORT void VLAN_RefreshVLANCustomPages(const std::wstring& netCfgInstanceId, UINT pageKind, UINT deviceState,
                                                bool stateOnly) {
  siblings::SiblingCall call(kLibrary, "VLAN_RefreshVLANCustomPages");
  call.Text(netCfgInstanceId).Number(pageKind).Number(deviceState).Flag(stateOnly).Answer();
}
