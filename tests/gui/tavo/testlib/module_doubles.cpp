// The module's code with doubles of the DIF handlers that its other parts own, which
// record each call and answer as the test says; and the module's functions without an
// export, for the test program (tavo_test_api.h). The companion is linked with this
// file first and multiple definitions allowed, so the doubles stand in for the
// handlers, whatever the handlers' own files hold.
#include <atlbase.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "accesor.h"
#include "devicekinds.h"
#include "disableenable.h"
#include "postprocessing.h"
#include "proppages.h"
#include "qor2tavo.h"
#include "qor2tavoentry.h"
#include "qorexport.h"
#include "removal.h"
#include "siblinglibs.h"
#include "tavo_test_api.h"

namespace {

struct Doubles {
  std::mutex lock;
  std::condition_variable released;
  bool holdForeground = false;
  std::vector<tavotest::HandlerCall> calls;
  std::map<std::string, DWORD> answers;
  std::wstring teamIdToStore;
};

Doubles& State() {
  static Doubles doubles;
  return doubles;
}

std::wstring InstanceId(HDEVINFO set, PSP_DEVINFO_DATA device) {
  wchar_t id[MAX_PATH] = L"";
  if (!device || !SetupDiGetDeviceInstanceIdW(set, device, id, MAX_PATH, nullptr)) return L"";
  return id;
}

DWORD Record(tavotest::HandlerCall call, DWORD stubAnswer) {
  call.instanceId = InstanceId(call.set, call.device);
  Doubles& doubles = State();
  std::lock_guard guard(doubles.lock);
  doubles.calls.push_back(call);
  auto answer = doubles.answers.find(call.function);
  return answer == doubles.answers.end() ? stubAnswer : answer->second;
}

DWORD Record(const char* function, HDEVINFO set, PSP_DEVINFO_DATA device, DWORD stubAnswer) {
  return Record({function, set, device, L"", L"", nullptr}, stubAnswer);
}

void WaitUntilReleased() {
  Doubles& doubles = State();
  std::unique_lock guard(doubles.lock);
  doubles.released.wait(guard, [&] { return !doubles.holdForeground; });
}

}  // namespace

BOOL IsDeviceGuiSupported(HDEVINFO set, PSP_DEVINFO_DATA device) {
  return Record("IsDeviceGuiSupported", set, device, TRUE) != 0;
}

int TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler(HDEVINFO set, PSP_DEVINFO_DATA device) {
  return static_cast<int>(Record("TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler", set, device, 0));
}

DWORD WINAPI BringTaVoToForeground(LPVOID parameter) {
  std::unique_ptr<CDeviceSetCopy> copy(static_cast<CDeviceSetCopy*>(parameter));
  WaitUntilReleased();
  return Record("BringTaVoToForeground", copy ? copy->Set() : nullptr, copy ? copy->Device() : nullptr, 0);
}

void HandleDisableStateChange(HDEVINFO set, PSP_DEVINFO_DATA device) {
  Record("HandleDisableStateChange", set, device, 0);
}

DWORD UnloadTeamOnDeviceEnable(HDEVINFO set, PSP_DEVINFO_DATA device, std::wstring& teamId, CAccesor* accessor) {
  DWORD answer = Record({"UnloadTeamOnDeviceEnable", set, device, L"", teamId, accessor}, NO_ERROR);
  std::lock_guard guard(State().lock);
  teamId = State().teamIdToStore;
  return answer;
}

void ReloadTeamOnDeviceEnable(HDEVINFO set, PSP_DEVINFO_DATA device, const std::wstring& teamId, CAccesor) {
  Record({"ReloadTeamOnDeviceEnable", set, device, L"", teamId, nullptr}, 0);
}

void SyncMaxRssProcessorsValueOnDriverReload(HDEVINFO set, PSP_DEVINFO_DATA device) {
  Record("SyncMaxRssProcessorsValueOnDriverReload", set, device, 0);
}

DWORD TAVO_DIF_REMOVE_Handler(HDEVINFO set, PSP_DEVINFO_DATA device) {
  return Record("TAVO_DIF_REMOVE_Handler", set, device, NO_ERROR);
}

bool DoesDeviceHaveRemotePagingFile(HDEVINFO set, PSP_DEVINFO_DATA device) {
  return Record("DoesDeviceHaveRemotePagingFile", set, device, 0) != 0;
}

bool IsDeviceFcoeBooted(HDEVINFO set, PSP_DEVINFO_DATA device) {
  return Record("IsDeviceFcoeBooted", set, device, 0) != 0;
}

namespace {

std::vector<tavotest::HandlerCall> Calls() {
  std::lock_guard guard(State().lock);
  return State().calls;
}

void ClearCalls() {
  std::lock_guard guard(State().lock);
  State().calls.clear();
}

void Answer(const std::string& function, DWORD answer) {
  std::lock_guard guard(State().lock);
  State().answers[function] = answer;
}

void StoreTeamId(const std::wstring& teamId) {
  std::lock_guard guard(State().lock);
  State().teamIdToStore = teamId;
}

void HoldForegroundThreads(bool hold) {
  {
    std::lock_guard guard(State().lock);
    State().holdForeground = hold;
  }
  State().released.notify_all();
}

tavotest::ModuleState ModuleState() {
  const CGlobalVariable& g = gTAVOGlobalVariable;
  return {g.m_hInstTAVOLang,
          g.m_hBrandingRes,
          g.m_hInstTeamPane,
          g.m_hInstVLANPane,
          _AtlBaseModule.GetResourceInstance(),
          _AtlBaseModule.GetModuleInstance()};
}

const tavotest::Api kApi = {
    Calls,
    ClearCalls,
    Answer,
    StoreTeamId,
    HoldForegroundThreads,
    ModuleState,
    IsHostProcess,
    IsAdministrator,
    GetDeviceGUID,
    RemoveBracketsFromGUID,
    LoadBrandingResource,
    LoadTeamService,
    LoadVLANService,
    TeamAPI_GetTeamID,
    TeamAPI_GetTeamStatus,
    TeamAPI_GetMemberAdapters,
    TeamAPI_RemoveTeam,
    VLANAPI_GetVLANID,
    VLANAPI_GetVlanStatus,
    VLANAPI_GetVLANInfo,
    VlanAPI_RemoveVLAN,
};

}  // namespace

QOR_EXPORT_C const tavotest::Api* TestApi() { return &kApi; }
