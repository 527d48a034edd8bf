// The module's code with doubles of what the removal asks of the device kinds, the page
// builder's provider wrappers and the page manager, so that the removal's tests set the
// devices and the pages up themselves and read back every refresh request. The
// companion is linked with this file first and multiple definitions allowed.
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "accesor.h"
#include "advsetting.h"
#include "commonadapdeviceinfo.h"
#include "devicekinds.h"
#include "helper.h"
#include "teamdeviceinfo.h"
#include "vlandeviceinfo.h"
#include "proppages.h"
#include "qor2tavo.h"
#include "qor2tavoentry.h"
#include "qorexport.h"
#include "removal.h"
#include "removal_test_api.h"
#include "tavocustompage.h"
#include "tavoexports.h"

namespace {

// Keeps one locked record per loaded module of what a test says about its devices, and answers the
// removal code from it. A test first fills the record through the setters in kApi, keyed by device
// id, then runs the handler or another of the module's functions. Those reach the free functions
// and class members defined after the table, which look the device up or append the request to a
// list. The test then reads the lists back and clears them between steps. The mutex is not
// recursive, so code that holds it must not call another function here that takes it.
struct Doubles {
  std::mutex lock;
  std::map<std::wstring, DWORD> kinds;  // 0 adapter, 1 team, 2 VLAN
  std::map<std::wstring, std::pair<DWORD, std::wstring>> parents;
  std::set<std::wstring> inUse;
  std::map<std::wstring, std::unique_ptr<CAdvSettingPage>> pages;
  std::vector<tavotest::PageRefresh> refreshes;
  std::vector<std::wstring> inUseChecks;
};

Doubles& State() {
  static Doubles doubles;
  return doubles;
}

// A device whose GUID cannot be read becomes the empty id, which the maps look up like any other
// key.
std::wstring DeviceId(HDEVINFO set, PSP_DEVINFO_DATA device) {
  wchar_t id[kDeviceGuidChars] = L"";
  return GetDeviceGUID(set, device, id) ? id : L"";
}

// An id no test has set gives 3, which is neither adapter (0), team (1) nor VLAN (2), so both kind
// checks below treat the device as unknown.
DWORD KindOf(HDEVINFO set, PSP_DEVINFO_DATA device) {
  std::lock_guard guard(State().lock);
  auto kind = State().kinds.find(DeviceId(set, device));
  return kind == State().kinds.end() ? 3 : kind->second;
}

void SetAdapter(const std::wstring& id) {
  std::lock_guard guard(State().lock);
  State().kinds[id] = 0;
}

// Writes the same map as SetAdapter, so the last call for an id decides its kind.
void SetVirtual(const std::wstring& id, DWORD kind) {
  std::lock_guard guard(State().lock);
  State().kinds[id] = kind;
}

void SetVLANParent(const std::wstring& id, DWORD parentKind, const std::wstring& parentId) {
  std::lock_guard guard(State().lock);
  State().parents[id] = {parentKind, parentId};
}

void SetAdapterInUse(const std::wstring& id, bool inUse) {
  std::lock_guard guard(State().lock);
  if (inUse)
    State().inUse.insert(id);
  else
    State().inUse.erase(id);
}

// The page is built while the lock is held, so its constructor must not reach a double that locks.
// Opening a second page under the same id destroys the first, and pointers handed out for it
// earlier dangle.
void OpenAdvancedPage(const std::wstring& id) {
  std::lock_guard guard(State().lock);
  CCommonAdapDeviceInfo adapter;
  adapter.SetCommonAdapDeviceInfo(id.c_str(), L"");
  CTeamDeviceInfo team;
  CVLANDeviceInfo vlan;
  State().pages[id] = std::make_unique<CAdvSettingPage>(L"Advanced", 0, &adapter, &team, &vlan, 0xFFFFFFFF);
}

std::vector<tavotest::PageRefresh> Refreshes() {
  std::lock_guard guard(State().lock);
  return State().refreshes;
}

std::vector<std::wstring> InUseChecks() {
  std::lock_guard guard(State().lock);
  return State().inUseChecks;
}

// Only the two recorded lists are emptied; device kinds, parents, adapters in use and open pages
// carry over to the next step.
void ClearRecords() {
  std::lock_guard guard(State().lock);
  State().refreshes.clear();
  State().inUseChecks.clear();
}

HMODULE Language() { return gTAVOGlobalVariable.m_hInstTAVOLang; }

void LoadBootPane() {
  // A reference to the module's own global, so the loaded handle is stored where the module reads
  // it. A null result leaves it null and the next call tries again.
  HMODULE& bootPane = gTAVOGlobalVariable.m_hInstBootPane;
  if (!bootPane) bootPane = CHelper().TVLoadLibrary(L"TAVO\\BootPane.dll");
}

// Filled by position, so the order must follow RemovalApi. Neighbours with the same signature,
// such as the paging-file and FCoE checks, could be swapped without a compile error.
const tavotest::RemovalApi kApi = {
    SetAdapter,
    SetVirtual,
    SetVLANParent,
    SetAdapterInUse,
    OpenAdvancedPage,
    Refreshes,
    InUseChecks,
    ClearRecords,
    Language,
    LoadBootPane,
    TAVO_DIF_REMOVE_Handler,
    DoesDeviceHaveRemotePagingFile,
    IsDeviceFcoeBooted,
    HandleFor_DevStateUpdate,
    UpdateRefreshFlag_AfterModifyTeam,
    RefreshTeamingTab_ForAllAdapters,
    HasApplyBeenStarted,
    FillAllTeamNames,
    DoesStringMatchStringResource,
};

}  // namespace

bool IsThisAdapterDevice(HDEVINFO set, PSP_DEVINFO_DATA device) { return KindOf(set, device) == 0; }

void CheckForVirtualAdapter(HDEVINFO set, PSP_DEVINFO_DATA device, DWORD* kind) {
  const DWORD found = KindOf(set, device);
  // For an adapter or an unknown device the caller's value stays as it was, so the caller has to
  // initialise it.
  if (found == 1 || found == 2) *kind = found;
}

DWORD GetParentKeyForVLAN(HDEVINFO set, PSP_DEVINFO_DATA device, std::wstring& parentId) {
  std::lock_guard guard(State().lock);
  auto parent = State().parents.find(DeviceId(set, device));
  // Without a registered parent the answer is 2 and parentId keeps what the caller had in it.
  if (parent == State().parents.end()) return 2;
  parentId = parent->second.second;
  return parent->second.first;
}

void Qor2TAVO::GetAdapterID(const wchar_t* id, std::wstring& path, CAccesor* accessor) {
  if (id && accessor) CAccesor::GetAdapterID(id, path);
}

bool Qor2TAVO::GetAdapterBasicInfo(CCommonAdapDeviceInfo* adapter, CAccesor* accessor) {
  // Only S_OK counts; another success code such as S_FALSE gives false, as does a null accessor.
  return accessor && accessor->GetAdapterBasicInfo(adapter->m_sAdapUniqueID, adapter->m_AdapterBasicInfo) == S_OK;
}

CAdvSettingPage* CTAVOCustomPage::GetAdvancedPage(const wchar_t* id) {
  if (!id) return nullptr;
  std::lock_guard guard(State().lock);
  auto page = State().pages.find(id);
  // The map keeps ownership; the caller gets a borrowed pointer.
  return page == State().pages.end() ? nullptr : page->second.get();
}

void CTAVOCustomPage::RefreshTAVOCustomPages(const wchar_t* id, UINT pageKind, UINT deviceState, bool stateOnly) {
  std::lock_guard guard(State().lock);
  State().refreshes.push_back({id ? id : L"(null)", pageKind, deviceState, stateOnly});
}

bool CTAVOCustomPage::IsAdapterInUse(const wchar_t* id) {
  std::lock_guard guard(State().lock);
  // Recorded before the answer is worked out, so a null id also leaves a trace, as "(null)",
  // although it answers false.
  State().inUseChecks.push_back(id ? id : L"(null)");
  return id && State().inUse.count(id) != 0;
}

QOR_EXPORT_C const tavotest::RemovalApi* RemovalTestApi() { return &kApi; }
