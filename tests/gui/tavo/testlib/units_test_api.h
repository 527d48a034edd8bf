#pragma once
// What the module's second companion of the tests (testlib/module_units.cpp) offers the
// test program through its one export TestUnits: the module's own functions as they
// are, without doubles, for the tests that call a unit directly.
#include <windows.h>

#include <setupapi.h>

#include <string>
#include <vector>

#include "qorstring.h"

class CAccesor;
class CCommonAdapDeviceInfo;
struct WarningMessage;

namespace tavotest {

struct UnitsApi {
  void (*CheckForVirtualAdapter)(HDEVINFO set, PSP_DEVINFO_DATA device, DWORD* kind);
  bool (*IsThisAdapterDevice)(HDEVINFO set, PSP_DEVINFO_DATA device);
  BOOL (*IsDeviceGuiSupported)(HDEVINFO set, PSP_DEVINFO_DATA device);
  bool (*IsThisDeviceTeamed)(CQorString id);
  DWORD (*GetParentKeyForVLAN)(HDEVINFO set, PSP_DEVINFO_DATA device, std::wstring& parentId);
  BOOL (*IsVlanPropertyPageToBeDisplayed)(const std::wstring& teamPath, CAccesor* accessor);
  bool (*IsBootAgentSupported)(CAccesor* accessor, CCommonAdapDeviceInfo* adapter);
  bool (*CheckIfVLANTabBeCreated)(const std::wstring& adapterPath, CAccesor* accessor, CCommonAdapDeviceInfo* adapter);

  BOOL (*ProcessGlobalWarnings)(CAccesor* accessor);
  bool (*DoGlobalWarningsExist)(CAccesor* accessor, UINT mask, std::vector<WarningMessage>* list);
  BOOL (*ProcessAdapterWarnings)(const std::wstring& adapterPath, const wchar_t* id, CAccesor* accessor);
};

using TestUnitsFn = const UnitsApi* (*)();

}  // namespace tavotest
