#pragma once
// What the module's companion of the tests (testlib/module_doubles.cpp) offers the test
// program through its one export TestApi: the module's own functions that have no
// export, and doubles of the DIF handlers of the module's other parts, which record
// how the entry called them and answer as a test tells them.
#include <windows.h>

#include <setupapi.h>

#include <string>
#include <vector>

class CAccesor;
class CTeamedAdapters;
class CVLAN;

namespace tavotest {

// One call of a handler double, with the device as the call named it.
struct HandlerCall {
  std::string function;
  HDEVINFO set = nullptr;
  PSP_DEVINFO_DATA device = nullptr;
  std::wstring instanceId;  // read through the call's set and device; empty when that failed
  std::wstring teamId;      // the enable handlers: the team id they were given
  CAccesor* accessor = nullptr;  // UnloadTeamOnDeviceEnable: the accessor it was given
};

// What the module holds after its start.
struct ModuleState {
  HMODULE language = nullptr;
  HMODULE branding = nullptr;
  HMODULE teamPane = nullptr;
  HMODULE vlanPane = nullptr;
  HINSTANCE resourceInstance = nullptr;
  HINSTANCE moduleInstance = nullptr;
};

struct Api {
  std::vector<HandlerCall> (*Calls)();
  void (*ClearCalls)();
  // The answer of a double until the module is unloaded: the boolean doubles take 0 or
  // 1, the others their DWORD result. Unanswered doubles give the stubs' answers.
  void (*Answer)(const std::string& function, DWORD answer);
  // The team id UnloadTeamOnDeviceEnable stores for the post-processing.
  void (*StoreTeamId)(const std::wstring& teamId);
  // While held, the foreground threads wait before they look at their device.
  void (*HoldForegroundThreads)(bool hold);

  ModuleState (*State)();
  BOOL (*IsHostProcess)(const wchar_t* name);
  BOOL (*IsAdministrator)();
  BOOL (*GetDeviceGUID)(HDEVINFO set, PSP_DEVINFO_DATA device, wchar_t* guid);
  std::wstring (*RemoveBracketsFromGUID)(std::wstring guid);
  bool (*LoadBrandingResource)();

  HMODULE (*LoadTeamService)();
  HMODULE (*LoadVLANService)();
  void (*TeamAPI_GetTeamID)(const wchar_t* id, std::wstring& teamId, CAccesor* accessor);
  BYTE (*TeamAPI_GetTeamStatus)(const std::wstring& teamId, CAccesor* accessor);
  void (*TeamAPI_GetMemberAdapters)(CAccesor* accessor, const std::wstring& teamId, CTeamedAdapters& members);
  bool (*TeamAPI_RemoveTeam)(const std::wstring& teamId, const wchar_t* id, CAccesor* accessor, bool* cancelled,
                             bool teamDeviceRemoved);
  void (*VLANAPI_GetVLANID)(const wchar_t* id, std::wstring& vlanId, CAccesor* accessor);
  BYTE (*VLANAPI_GetVlanStatus)(const std::wstring& vlanId, CAccesor* accessor);
  bool (*VLANAPI_GetVLANInfo)(CAccesor* accessor, const std::wstring& vlanId, CVLAN& vlan);
  bool (*VlanAPI_RemoveVLAN)(const std::wstring& vlanId, const wchar_t* id, CAccesor* accessor);
};

using TestApiFn = const Api* (*)();

}  // namespace tavotest
