#pragma once
// Building the property pages of a device for its sheet: the connection-status window
// that would stand beside it, the kind of device, the warnings, and the tabs handed to
// SetupAPI in the request's add-property-page data.
#include <windows.h>

#include <setupapi.h>

#include <string>
#include <vector>

#include "devicekinds.h"

class CAccesor;
class CCommonAdapDeviceInfo;

// Adds the device's tabs to the request's add-property-page data; 0.
int TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// Whether the machine started since the last sheet opening; the opening's time is stored
// in every case, and after a restart the status window counts as not closed yet.
BOOL CheckRebootSinceLastTavoLaunch();
// The connection-status window was closed since the machine started.
BOOL CheckRegForStatusKey();
// A sheet of the same device is open already.
bool IsDevicePropertySheetAlreadyOpen(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// Adds the tabs of that kind of device and writes the data back when some were added; 0.
int PropPageProvider(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, const wchar_t* pszNetCfgInstanceId,
                     std::wstring wsPath, CAccesor* pAccesor, DWORD dwDeviceKind);

// What tells a device's sheet from other windows by its title.
struct CSheetTitleKeys {
  DWORD dwKind = DEVICE_KIND_ADAPTER;  // adapter unless the device is a team or a VLAN
  std::wstring wsDeviceName;          // friendly name, else description
  std::vector<std::wstring> vTeamNames;    // a team's: every team's caption
  std::vector<std::wstring> vMemberNames;  // a team's: its members' names
  std::wstring wsTeamPrefix;               // a team's: the provider's team-name prefix
};

// Kind 0 unless the device is a team or a VLAN; the rest for a team only. False (logged)
// when the device has no name.
bool ReadSheetTitleKeys(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, CSheetTitleKeys& cKeys);
// The top-level windows titled as the device's sheet, in z-order, at most nMost of them.
std::vector<HWND> FindDeviceSheets(const CSheetTitleKeys& cKeys, size_t nMost);
// A dialog window ("#32770") of this process: the only kind of window the module sends
// a close or a message that carries a pointer.
bool IsOwnDialogWindow(HWND hWnd);

namespace Qor2TAVO {
// (identity with its provider path; accessor) -> its basic information was read.
bool GetAdapterBasicInfo(CCommonAdapDeviceInfo* pAdapter, CAccesor* pAccesor);
// Reads its capabilities; a failure is shown.
bool GetAdapterCapabilities(CCommonAdapDeviceInfo* pAdapter, CAccesor* pAccesor);
// The provider path of the adapter with that NetCfgInstanceId into wsPath.
void GetAdapterID(const wchar_t* pszNetCfgInstanceId, std::wstring& wsPath, CAccesor* pAccesor);
// Fills the path, then *pbEnabled from the adapter's dynamic information; a failed read
// is shown. False when the state is unknown.
bool GetAdapterStatus(const wchar_t* pszNetCfgInstanceId, std::wstring& wsPath, bool* pbEnabled,
                      CAccesor* pAccesor);
}  // namespace Qor2TAVO
