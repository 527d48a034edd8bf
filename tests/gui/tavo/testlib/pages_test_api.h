#pragma once
// What the pages' companion of the tests (testlib/pages_api.cpp) offers the test program
// through its one export PagesTestApi: the page manager and the tab builders of the
// module, over devices named by their NetCfgInstanceIds, and the answers of the device
// tests the builders ask.
#include <windows.h>

#include <prsht.h>
#include <setupapi.h>

#include <string>
#include <vector>

namespace pagestest {

// The page manager's lists.
enum class List { Advanced, Link, PowerMgmt, DataCenter, Teaming };

// A registered page as the manager sees it.
struct PageView {
  std::wstring key;
  UINT state = 0;
  bool refresh = false;
  bool window = false;
  bool operator==(const PageView&) const = default;
};

// What the device tests of the builders answer, and which of them were asked.
struct DeviceTests {
  bool adapterVLANTab = false;
  bool bootAgent = false;
  BOOL teamVLANTab = FALSE;
};

struct Api {
  // The page of that list for the device (an adapter's; a team's for Advanced when
  // team is set) made through the manager, and its handle: the one the manager makes,
  // or for the pages it gives back, the one a builder would make.
  HPROPSHEETPAGE (*Create)(List list, const wchar_t* id, HDEVINFO set, PSP_DEVINFO_DATA device);
  std::vector<PageView> (*Pages)(List list);
  // A diagnostics run and an identify blink on the Link page at that place of its list.
  void (*SetLinkWork)(size_t index, bool diagnostics, bool identify);
  void (*Refresh)(const wchar_t* id, UINT pageKind, UINT state, bool stateOnly);
  bool (*LinkPageInUse)(const wchar_t* id, UINT state, bool stateOnly);
  bool (*IsAdapterInUse)(const wchar_t* id);
  void (*Uninit)();

  // The adapter's identity is read from the provider by its NetCfgInstanceId, as the
  // page host reads it. createAdapterPropPages, then when it answered true
  // createTeamVLANBootAgentPagesforAdpts with the adapter as VLAN parent; *second says
  // whether the second ran.
  bool (*AdapterTabs)(HDEVINFO set, PSP_DEVINFO_DATA device, SP_ADDPROPERTYPAGE_DATA* record, const wchar_t* id,
                      bool* second);
  bool (*TeamTabs)(SP_ADDPROPERTYPAGE_DATA* record, HDEVINFO set, PSP_DEVINFO_DATA device, const wchar_t* teamPath,
                   const wchar_t* teamId);
  bool (*VLANTabs)(HDEVINFO set, PSP_DEVINFO_DATA device, SP_ADDPROPERTYPAGE_DATA* record, const wchar_t* id,
                   const wchar_t* path, DWORD parentKind);
  void (*AnswerDeviceTests)(const DeviceTests& answers);
  // The device tests asked since the last call, by name, in order.
  std::vector<std::string> (*TakeDeviceTestCalls)();
};

using PagesTestApiFn = const Api* (*)();

}  // namespace pagestest
