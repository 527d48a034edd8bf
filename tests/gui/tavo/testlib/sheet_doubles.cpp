// The module's code with doubles of the parts its sheet building calls and that other
// parts own: the device kinds (as the test sets them), the sheet warnings, the sheet
// search (a sheet is titled "<device name> Properties") and the tab sets (one fake
// handle each). Linked first, with multiple definitions allowed, they stand in for
// whatever the module's own files hold.
#include <map>
#include <mutex>

#include "commonadapdeviceinfo.h"
#include "devicekinds.h"
#include "devicesheet.h"
#include "sheet_test_api.h"
#include "postprocessing.h"
#include "proppages.h"
#include "qorexport.h"
#include "sheetwarnings.h"
#include "tabsets.h"
#include "vlandeviceinfo.h"

namespace {

// Lets the sheet-building code run against devices, windows and tabs that a test controls, and
// logs what that code asked for. SetDeviceKind stores a kind and parent under a device instance
// id, and the device functions answer from that map. The warning and tab-set functions append one
// text line per call, and the tab sets also add a fake page handle to the caller's data. The sheet
// search looks at the real top-level windows and compares titles. One mutex guards the map and the
// log, and each function takes it only for its own access.
struct Kind {
  DWORD kind = 3;
  std::wstring parentId;
  DWORD parentKind = 2;
};

struct Doubles {
  std::mutex lock;
  std::map<std::wstring, Kind> kinds;
  std::vector<std::wstring> calls;
};

Doubles& State() {
  static Doubles doubles;
  return doubles;
}

// Takes the lock itself, so it must not be called with the lock held.
void Record(const std::wstring& line) {
  std::lock_guard guard(State().lock);
  State().calls.push_back(line);
}

// The key is the device instance id, not the NetCfgInstanceId, and must match exactly, including
// case. A null device, an unreadable id or an unset device gives the defaults: kind 3 and parent
// kind 2.
Kind KindOf(HDEVINFO set, PSP_DEVINFO_DATA device) {
  wchar_t id[MAX_PATH] = L"";
  if (!device || !SetupDiGetDeviceInstanceIdW(set, device, id, MAX_PATH, nullptr)) return {};
  std::lock_guard guard(State().lock);
  auto found = State().kinds.find(id);
  return found == State().kinds.end() ? Kind{} : found->second;
}

bool AddPage(SP_ADDPROPERTYPAGE_DATA* data, tavotest::TabSet set) {
  // The page array has a fixed size, so a full one is left untouched and the tab set reports
  // false. Otherwise the handle is the set's number shifted by four bits: Team is 3, which gives
  // 0x30.
  if (data->NumDynamicPages >= MAX_INSTALLWIZARD_DYNAPAGES) return false;
  data->DynamicPages[data->NumDynamicPages++] = tavotest::FakePage(set);
  return true;
}

std::wstring Title(HWND window) {
  // Longer titles are cut to 259 characters plus the terminator, so a match on the end of such a
  // title fails.
  wchar_t title[260] = L"";
  GetWindowTextW(window, title, 260);
  return title;
}

}  // namespace

bool IsThisAdapterDevice(HDEVINFO set, PSP_DEVINFO_DATA device) { return KindOf(set, device).kind == 0; }

void CheckForVirtualAdapter(HDEVINFO set, PSP_DEVINFO_DATA device, DWORD* kind) {
  DWORD found = KindOf(set, device).kind;
  // Leaves the caller's value alone for an adapter or an unknown device.
  if (found == 1 || found == 2) *kind = found;
}

DWORD GetParentKeyForVLAN(HDEVINFO set, PSP_DEVINFO_DATA device, std::wstring& parentId) {
  Kind kind = KindOf(set, device);
  // Overwritten in every case: a device without an entry empties the caller's string.
  parentId = kind.parentId;
  return kind.parentKind;
}

BOOL ProcessGlobalWarnings(CAccesor*) {
  Record(L"ProcessGlobalWarnings");
  return TRUE;
}

BOOL ProcessAdapterWarnings(const std::wstring& path, const wchar_t* id, CAccesor*) {
  Record(L"ProcessAdapterWarnings: " + std::wstring(id) + L" " + path);
  return TRUE;
}

HWND FindWindowByTitle(const std::wstring& first, const wchar_t* second, const size_t&) {
  // Walks the desktop's children from the top of the Z order, so with several matches the topmost
  // window wins. Both texts must occur in the title, in either order and with the same case.
  for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
    std::wstring title = Title(window);
    if (title.find(first) != std::wstring::npos && title.find(second) != std::wstring::npos) return window;
  }
  return nullptr;
}

BOOL IsWindowTitleMatched(UINT, const wchar_t* title, const wchar_t* name, const std::vector<std::wstring>&,
                          const std::vector<std::wstring>&, const wchar_t*, const size_t&) {
  // Compares the whole title, so the name "Team 1" matches "Team 1 Properties" but not "Team 10
  // Properties". A null title or name never matches.
  return title && name && std::wstring(title) == std::wstring(name) + L" Properties";
}

BOOL FindDevicePropertySheet(UINT kind, const std::vector<std::wstring>& other, const std::vector<std::wstring>& excluded,
                             const wchar_t* name, const size_t& most, bool, HWND* found) {
  for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT))
    if (IsWindowTitleMatched(kind, Title(window).c_str(), name, other, excluded, L"", most)) {
      // The caller may pass null to learn only whether a sheet is open; on a miss the handle is
      // not written.
      if (found) *found = window;
      return TRUE;
    }
  return FALSE;
}

bool createAdapterPropPages(HDEVINFO, PSP_DEVINFO_DATA, SP_ADDPROPERTYPAGE_DATA* data, CCommonAdapDeviceInfo* adapter) {
  std::wstring id;
  adapter->GetNetCfgInstanceID(id);
  // Logged before the page is added, so the call shows up even when the page array is full.
  Record(L"createAdapterPropPages: " + id + L" " + adapter->m_sAdapUniqueID);
  return AddPage(data, tavotest::TabSet::Adapter);
}

bool createTeamVLANBootAgentPagesforAdpts(HDEVINFO, PSP_DEVINFO_DATA, SP_ADDPROPERTYPAGE_DATA* data,
                                          CCommonAdapDeviceInfo*, CCommonVLANDeviceInfo* parent, CAccesor*) {
  // 9 lies outside the device kinds 0 to 3, so it appears in the log line if GetParentKey stores
  // nothing.
  UINT kind = 9;
  parent->GetParentKey(&kind);
  std::wstring id;
  parent->GetParentNetCfgInstanceID(id);
  Record(L"createTeamVLANBootAgentPagesforAdpts: parent " + std::to_wstring(kind) + L" " + id);
  return AddPage(data, tavotest::TabSet::AdapterTeamVLANBoot);
}

bool createTeamPropPages(SP_ADDPROPERTYPAGE_DATA* data, HDEVINFO, PSP_DEVINFO_DATA, const std::wstring& path,
                         const wchar_t* id, CCommonVLANDeviceInfo* parent, CAccesor*) {
  UINT kind = 9;
  parent->GetParentKey(&kind);
  Record(L"createTeamPropPages: " + std::wstring(id) + L" " + path + L" parent " + std::to_wstring(kind));
  return AddPage(data, tavotest::TabSet::Team);
}

bool createVLANPropPages(HDEVINFO, PSP_DEVINFO_DATA, SP_ADDPROPERTYPAGE_DATA* data, CVLANDeviceInfo* vlan,
                         const wchar_t* id, std::wstring path, CAccesor*, DWORD parentKind) {
  std::wstring parentId;
  std::wstring parentPath;
  // The parent's id and path come from the VLAN object while its kind comes from the argument, so
  // the line shows whether the caller filled in both.
  vlan->GetParentNetCfgInstanceID(parentId);
  vlan->GetParentUniqueID(parentPath);
  Record(L"createVLANPropPages: " + std::wstring(id) + L" " + path + L" parent " + std::to_wstring(parentKind) + L" " +
         parentId + L" " + parentPath);
  return AddPage(data, tavotest::TabSet::VLAN);
}

namespace {

void SetDeviceKind(const std::wstring& instanceId, DWORD kind, const std::wstring& parentId, DWORD parentKind) {
  std::lock_guard guard(State().lock);
  // Replaces the whole entry, including a parent set earlier for the same device.
  State().kinds[instanceId] = {kind, parentId, parentKind};
}

std::vector<std::wstring> Calls() {
  std::lock_guard guard(State().lock);
  return State().calls;
}

void ClearCalls() {
  std::lock_guard guard(State().lock);
  State().calls.clear();
}

// Gives the module's function the exact by-value std::wstring signature the table needs.
std::wstring WindowsAdvancedTabString() { return GetWindowsAdvancedTabString(); }

// Filled by position in the order of SheetApi. The first two checks share a signature, so swapping
// them would still compile.
const tavotest::SheetApi kApi = {
    SetDeviceKind,
    Calls,
    ClearCalls,
    CheckRebootSinceLastTavoLaunch,
    CheckRegForStatusKey,
    FindAndSetFocusToDevPropsheet_IfOpened,
    RemoveWindowsAdvancedTab,
    WindowsAdvancedTabString,
};

}  // namespace

QOR_EXPORT_C const tavotest::SheetApi* SheetApi() { return &kApi; }
