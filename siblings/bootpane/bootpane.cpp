// BootPane: the boot-agent page of an adapter, and what the module asks of it when its
// pages refresh or an adapter is removed.
#include "sibling_call.h"
#include "sibling_export.h"
#include "siblings/exports.h"
#include "tab_page.h"
#include "tab_page_ids.h"

namespace {

constexpr const wchar_t* kLibrary = sim::siblings::kBootPane;

}  // namespace

SIBLING_EXPORT bool CreateBootAgentTab(HPROPSHEETPAGE* page, HDEVINFO set, PSP_DEVINFO_DATA device,
                                       CCommonAdapDeviceInfo* adapter, HMODULE branding, HINSTANCE caller) {
  siblings::SiblingCall call(kLibrary, "CreateBootAgentTab");
  std::wstring netCfgInstanceId, adapterPath;
  if (adapter) {
    adapter->GetNetCfgInstanceID(netCfgInstanceId);
    adapter->GetAdapUniqueID(adapterPath);
  }
  call.Pointer(page)
      .Pointer(set)
      .Pointer(device)
      .Text(adapter ? netCfgInstanceId.c_str() : nullptr)
      .Pointer(branding)
      .Pointer(caller);
  std::wstring name = siblings::DeviceName(set, device);
  return siblings::AnswerTabPage(
      call, page,
      {IDD_SIBLING_BOOT_OPTIONS, netCfgInstanceId, adapterPath, caller, name.empty() ? netCfgInstanceId : name, L"", {}});
}

SIBLING_EXPORT void BA_RefreshBACustomPages(const wchar_t* netCfgInstanceId, UINT pageKind, UINT deviceState,
                                            bool stateOnly) {
  siblings::SiblingCall call(kLibrary, "BA_RefreshBACustomPages");
  call.Text(netCfgInstanceId).Number(pageKind).Number(deviceState).Flag(stateOnly).Answer();
}

// No boot-agent update runs unless a test says so.
SIBLING_EXPORT bool BA_IsUpdateBootAgentInUse(const wchar_t* netCfgInstanceId) {
  siblings::SiblingCall call(kLibrary, "BA_IsUpdateBootAgentInUse");
  call.Text(netCfgInstanceId);
  return call.Answer(call.ResultOr(false));
}
