#pragma once
// What the removal's companion of the tests (testlib/removal_doubles.cpp) offers the test
// program through its export RemovalTestApi: the removal's and the exports' functions
// that have no export of their own, and doubles of the device kinds and the page
// manager, which a test sets up and whose refresh requests it reads back.
#include <windows.h>

#include <setupapi.h>

#include <string>
#include <vector>

#include "qorstring.h"

class CAccesor;
class CAdapters;
class CTeamedAdapters;

namespace tavotest {

// One request the page manager was given.
struct PageRefresh {
  std::wstring id;
  UINT pageKind = 0;
  UINT deviceState = 0;
  bool stateOnly = false;
  bool operator==(const PageRefresh&) const = default;
};

struct RemovalApi {
  // The device with that NetCfgInstanceId is an adapter; a team (1) or a VLAN (2).
  void (*SetAdapter)(const std::wstring& id);
  void (*SetVirtual)(const std::wstring& id, DWORD kind);
  // The VLAN's parent as its registry gives it.
  void (*SetVLANParent)(const std::wstring& id, DWORD parentKind, const std::wstring& parentId);
  void (*SetAdapterInUse)(const std::wstring& id, bool inUse);
  // An open Advanced page with that key, until the companion is unloaded.
  void (*OpenAdvancedPage)(const std::wstring& id);
  std::vector<PageRefresh> (*Refreshes)();
  // The adapters whose use was asked, in order.
  std::vector<std::wstring> (*InUseChecks)();
  void (*ClearRecords)();
  HMODULE (*Language)();
  // The boot-agent library loaded as the tab builders load it.
  void (*LoadBootPane)();

  DWORD (*Handler)(HDEVINFO set, PSP_DEVINFO_DATA device);
  bool (*DoesDeviceHaveRemotePagingFile)(HDEVINFO set, PSP_DEVINFO_DATA device);
  bool (*IsDeviceFcoeBooted)(HDEVINFO set, PSP_DEVINFO_DATA device);
  bool (*HandleFor_DevStateUpdate)(CAccesor* accessor, UINT kind, const wchar_t* title, const wchar_t* id,
                                   UINT parentKind);
  void (*UpdateRefreshFlag_AfterModifyTeam)(CTeamedAdapters& members);
  void (*RefreshTeamingTab_ForAllAdapters)(CAdapters& adapters);
  bool (*HasApplyBeenStarted)();
  void (*FillAllTeamNames)(std::vector<CQorString>& teams, std::vector<CQorString>& members, const wchar_t* id);
  BOOL (*DoesStringMatchStringResource)(HINSTANCE module, UINT id, const wchar_t* text, size_t* maxChars);
};

using RemovalTestApiFn = const RemovalApi* (*)();

}  // namespace tavotest
