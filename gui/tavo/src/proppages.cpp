#include "proppages.h"

#include <memory>
#include <new>

#include "accesor.h"
#include "adapter.h"
#include "commonadapdeviceinfo.h"
#include "commonvlandeviceinfo.h"
#include "devicekinds.h"
#include "devicesheet.h"
#include "entry_ids.h"
#include "helper.h"
#include "netshell_ids.h"
#include "proppages_ids.h"
#include "qor2tavo.h"
#include "qor2tavoentry.h"
#include "qordebug.h"
#include "qorregkey.h"
#include "qorsecure.h"
#include "qorstring.h"
#include "removal.h"
#include "sheetwarnings.h"
#include "siblinglibs.h"
#include "tabsets.h"
#include "tavocominit.h"
#include "tavocommon.h"
#include "vlandeviceinfo.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\tavo\\src\\proppages.cpp";
const wchar_t kModuleKey[] = L"Software\\Bramox\\Network_Services\\TAVO";
const wchar_t kNetworkClassKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002bE10318}\\";
const wchar_t kLaunchTimeValue[] = L"TavoLaunchTimeinSec";
const wchar_t kStatusClosedValue[] = L"NCPStatusWndClosed";
const wchar_t kDialogClass[] = L"#32770";

constexpr size_t kTextChars = 260;
constexpr size_t kDeviceNameChars = 520;
// FILETIME counts 100 ns from 1601; the stored time counts seconds from 1970.
constexpr ULONGLONG kFileTimeAt1970 = 116444736000000000ULL;
constexpr ULONGLONG kFileTimeUnitsPerSecond = 10000000ULL;

// The local time in seconds since 1970 as the stored DWORD holds it; false (logged)
// when it cannot be had or does not fit.
bool LocalSecondsSince1970(DWORD& dwSeconds) {
  SYSTEMTIME cNow{};
  GetLocalTime(&cNow);
  FILETIME cFileTime{};
  if (!SystemTimeToFileTime(&cNow, &cFileTime)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"SystemTimeToFileTime failed: %u", GetLastError());
    return false;
  }
  const ULONGLONG nUnits = (static_cast<ULONGLONG>(cFileTime.dwHighDateTime) << 32) | cFileTime.dwLowDateTime;
  const ULONGLONG nSeconds = nUnits < kFileTimeAt1970 ? ~0ULL : (nUnits - kFileTimeAt1970) / kFileTimeUnitsPerSecond;
  if (nSeconds > 0xFFFFFFFFULL) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"The local time does not fit in seconds since 1970");
    return false;
  }
  dwSeconds = static_cast<DWORD>(nSeconds);
  return true;
}

// The window with the connection's status title, a dialog as the system's status window
// is; null when there is none.
HWND FindConnectionStatusWindow(const CQorString& wsConnection) {
  wchar_t szTitle[kTextChars] = L"";
  QorSafeCopy(kSourceFile, __LINE__, szTitle, kTextChars, wsConnection.c_str());
  HWND hWindow = nullptr;
  if (CHelper::FindOSNCPStatusString(szTitle, kTextChars * sizeof(wchar_t), IDS_NETSHELL_CONNECTION_STATUS)) {
    hWindow = FindWindowW(kDialogClass, szTitle);
  } else {
    CQorString wsStatus;
    wsStatus.LoadStringW(gTAVOGlobalVariable.m_hInstTAVOLang, IDS_CONNECTION_STATUS_TITLE);
    hWindow = FindWindowByTitle(wsConnection, wsStatus.c_str(), kTextChars);
    wchar_t szClass[kTextChars] = L"";
    if (hWindow && (!GetClassNameW(hWindow, szClass, kTextChars) || wcscmp(szClass, kDialogClass) != 0))
      hWindow = nullptr;
  }
  return hWindow;
}

// The system's status window of the device's connection would stand beside the sheet.
void CloseConnectionStatusWindow(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
  wchar_t szGuid[kDeviceGuidChars] = L"";
  if (!GetDeviceGUID(hDevInfo, pDevInfoData, szGuid)) return;
  CQorString wsKey = kNetworkClassKey;
  wsKey.append(szGuid).append(L"\\Connection");
  CQorRegKey cConnection;
  CQorString wsName;
  if (!cConnection.Open(HKEY_LOCAL_MACHINE, wsKey, false) || !cConnection.GetValue(L"Name", wsName) || wsName.empty())
    return;
  HWND hStatus = FindConnectionStatusWindow(wsName);
  if (!hStatus) return;
  gTAVODebug.Print(L"Closing the status window of connection %s", wsName.c_str());
  SendMessageW(hStatus, WM_CLOSE, 0, 0);
  CQorRegKey cModule;
  if (cModule.Open(HKEY_LOCAL_MACHINE, kModuleKey, true)) cModule.SetValue(kStatusClosedValue, 1UL);
}

// Ends the provider connection the handler made, whether or not it was made.
struct CAccesorSession {
  CAccesor* pAccesor;
  ~CAccesorSession() { pAccesor->UninitAccesor(); }
};

// The device's kind and provider path, with the messages an adapter's opening shows.
DWORD IdentifyDevice(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, const wchar_t* pszGuid, std::wstring& wsPath,
                     CAccesor* pAccesor) {
  DWORD dwKind = DEVICE_KIND_NONE;
  if (IsThisAdapterDevice(hDevInfo, pDevInfoData)) {
    CCommonAdapDeviceInfo cAdapter;
    cAdapter.SetCommonAdapDeviceInfo(pszGuid, wsPath);
    // A blocking device state is announced at every opening.
    GetDeviceStateBitmask(cAdapter, pAccesor, nullptr, true);
    bool bEnabled = false;
    Qor2TAVO::GetAdapterStatus(pszGuid, wsPath, &bEnabled, pAccesor);
    ProcessAdapterWarnings(wsPath, pszGuid, pAccesor);
    return DEVICE_KIND_ADAPTER;
  }
  CheckForVirtualAdapter(hDevInfo, pDevInfoData, &dwKind);
  if (dwKind == DEVICE_KIND_TEAM) {
    TeamAPI_GetTeamID(pszGuid, wsPath, pAccesor);
    gTAVODebug.Print(L"Team %s: status %u", wsPath.c_str(), TeamAPI_GetTeamStatus(wsPath, pAccesor));
  } else if (dwKind == DEVICE_KIND_VLAN) {
    VLANAPI_GetVLANID(pszGuid, wsPath, pAccesor);
    gTAVODebug.Print(L"VLAN %s: status %u", wsPath.c_str(), VLANAPI_GetVlanStatus(wsPath, pAccesor));
  } else {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Device is Unknown, so exiting");
  }
  return dwKind;
}

bool ReadDeviceName(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, std::wstring& wsName) {
  for (DWORD dwProperty : {SPDRP_FRIENDLYNAME, SPDRP_DEVICEDESC}) {
    wchar_t szName[kDeviceNameChars] = L"";
    if (SetupDiGetDeviceRegistryPropertyW(hDevInfo, pDevInfoData, dwProperty, nullptr, reinterpret_cast<BYTE*>(szName),
                                          sizeof(szName) - sizeof(wchar_t), nullptr) &&
        szName[0]) {
      wsName = szName;
      return true;
    }
  }
  gTAVODebug.Error(kSourceFile, __LINE__, L"FAILED to get device name from registry");
  return false;
}

std::vector<std::wstring> Texts(const std::vector<CQorString>& vNames) { return {vNames.begin(), vNames.end()}; }

void ReadTeamNames(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, CSheetTitleKeys& cKeys) {
  wchar_t szGuid[kDeviceGuidChars] = L"";
  GetDeviceGUID(hDevInfo, pDevInfoData, szGuid);
  std::vector<CQorString> vTeams;
  std::vector<CQorString> vMembers;
  FillAllTeamNames(vTeams, vMembers, szGuid);
  cKeys.vTeamNames = Texts(vTeams);
  cKeys.vMemberNames = Texts(vMembers);
  // The query runs in whatever apartment the thread has; a thread without one gets one.
  TAVOCOMInit cCom;
  CAccesor cAccesor(L"127.0.0.1");
  if (FAILED(cAccesor.InitAccesor())) return;
  cAccesor.GetTeamNamePrefix(cKeys.wsTeamPrefix);
  cAccesor.UninitAccesor();
}

void AddAdapterPages(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA& cData,
                     const wchar_t* pszGuid, const std::wstring& wsPath, CAccesor* pAccesor,
                     CCommonVLANDeviceInfo& cParent) {
  const UINT uParentKind = VLAN_PARENT_ADAPTER;
  cParent.SetVLANParentDeviceInfo(&uParentKind, pszGuid, wsPath);
  CCommonAdapDeviceInfo cAdapter;
  cAdapter.SetCommonAdapDeviceInfo(pszGuid, wsPath);
  if (!Qor2TAVO::GetAdapterBasicInfo(&cAdapter, pAccesor) || !Qor2TAVO::GetAdapterCapabilities(&cAdapter, pAccesor))
    return;
  const AdapterCapabilities* pCapabilities = cAdapter.m_AdapterCapInfo.m_pAdapterCapabilities;
  if (!pCapabilities) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"CommonAdapDeviceInfo.m_AdapterCapInfo.m_pAdapterCapabilities is NULL");
    return;
  }
  if (!pCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_BRAMOX_ADAPTER) {
    gTAVODebug.Print(L"This is non-bramox adapter, so returning withour adding pages");
    return;
  }
  if (createAdapterPropPages(hDevInfo, pDevInfoData, &cData, &cAdapter))
    createTeamVLANBootAgentPagesforAdpts(hDevInfo, pDevInfoData, &cData, &cAdapter, &cParent, pAccesor);
}

void AddVLANPages(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA& cData,
                  const wchar_t* pszGuid, const std::wstring& wsPath, CAccesor* pAccesor) {
  std::wstring wsParentGuid;
  const DWORD dwParentKind = GetParentKeyForVLAN(hDevInfo, pDevInfoData, wsParentGuid);
  std::wstring wsParentPath;
  if (dwParentKind == VLAN_PARENT_ADAPTER)
    Qor2TAVO::GetAdapterID(wsParentGuid.c_str(), wsParentPath, pAccesor);
  else if (dwParentKind == VLAN_PARENT_TEAM)
    TeamAPI_GetTeamID(wsParentGuid.c_str(), wsParentPath, pAccesor);
  CVLANDeviceInfo cVLAN;
  const UINT uParentKind = dwParentKind;
  cVLAN.SetVLANParentDeviceInfo(&uParentKind, wsParentGuid.c_str(), wsParentPath);
  cVLAN.SetDeviceInfo(hDevInfo, pDevInfoData);
  createVLANPropPages(hDevInfo, pDevInfoData, &cData, &cVLAN, pszGuid, wsPath, pAccesor, dwParentKind);
}

}  // namespace

int TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
  CQorFunctionTrace cTrace(L"TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler");
  // The reboot test comes first: it stores the opening's time whatever it answers.
  if (CheckRebootSinceLastTavoLaunch() || !CheckRegForStatusKey()) CloseConnectionStatusWindow(hDevInfo, pDevInfoData);

  std::unique_ptr<CAccesor> pAccesor(new (std::nothrow) CAccesor(L"127.0.0.1"));
  if (!pAccesor) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Memory Allocation for pAccesor FAILED");
    return 0;
  }
  TAVOCOMInit cCom;
  if (!cCom.IsInitialised()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"CoInitializeEx failed");
    return 0;
  }
  CAccesorSession cSession{pAccesor.get()};
  if (FAILED(pAccesor->InitAccesor())) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"InitAccesor() call FAILED");
    return 0;
  }
  wchar_t szGuid[kDeviceGuidChars] = L"";
  if (!GetDeviceGUID(hDevInfo, pDevInfoData, szGuid)) {
    DisplayMessage(nullptr, IDS_ERROR_CAPTION, IDS_DEVICE_ID_NOT_READ, DISPLAY_MESSAGE_ERROR);
    gTAVODebug.Error(kSourceFile, __LINE__, L"The device's NetCfgInstanceId could not be read");
    szGuid[0] = L'\0';
  }
  ProcessGlobalWarnings(pAccesor.get());

  std::wstring wsPath;
  const DWORD dwKind = IdentifyDevice(hDevInfo, pDevInfoData, szGuid, wsPath, pAccesor.get());
  if (dwKind != DEVICE_KIND_NONE && !IsDevicePropertySheetAlreadyOpen(hDevInfo, pDevInfoData))
    PropPageProvider(hDevInfo, pDevInfoData, szGuid, wsPath, pAccesor.get(), dwKind);
  return 0;
}

BOOL CheckRebootSinceLastTavoLaunch() {
  int nResult = FALSE;
  CQorFunctionTrace cTrace(L"CheckRebootSinceLastTavoLaunch", &nResult);
  DWORD dwNow = 0;
  // Without the time nothing can be compared or stored: the stored value is kept.
  if (!LocalSecondsSince1970(dwNow)) return nResult;
  CQorRegKey cKey;
  if (!cKey.Open(HKEY_LOCAL_MACHINE, kModuleKey, true)) return nResult;
  DWORD dwLast = 0;
  // In 64 bits: neither the sum nor the uptime wraps.
  const ULONGLONG nUptime = GetTickCount64() / 1000;
  const bool bRebooted = !cKey.GetValue(kLaunchTimeValue, dwLast) || dwNow > dwLast + nUptime;
  cKey.SetValue(kLaunchTimeValue, dwNow);
  if (bRebooted) cKey.SetValue(kStatusClosedValue, 0UL);
  nResult = bRebooted ? TRUE : FALSE;
  return nResult;
}

BOOL CheckRegForStatusKey() {
  CQorRegKey cKey;
  DWORD dwClosed = 0;
  return cKey.Open(HKEY_LOCAL_MACHINE, kModuleKey, true) && cKey.GetValue(kStatusClosedValue, dwClosed) &&
                 dwClosed == 1
             ? TRUE
             : FALSE;
}

bool ReadSheetTitleKeys(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, CSheetTitleKeys& cKeys) {
  cKeys = CSheetTitleKeys{};
  if (!ReadDeviceName(hDevInfo, pDevInfoData, cKeys.wsDeviceName)) return false;
  CheckForVirtualAdapter(hDevInfo, pDevInfoData, &cKeys.dwKind);
  if (cKeys.dwKind == DEVICE_KIND_TEAM) ReadTeamNames(hDevInfo, pDevInfoData, cKeys);
  return true;
}

std::vector<HWND> FindDeviceSheets(const CSheetTitleKeys& cKeys, size_t nMost) {
  std::vector<HWND> vFound;
  for (HWND hWindow = GetWindow(GetDesktopWindow(), GW_CHILD); hWindow && vFound.size() < nMost;
       hWindow = GetWindow(hWindow, GW_HWNDNEXT)) {
    wchar_t szClass[kTextChars] = L"";
    GetClassNameW(hWindow, szClass, kTextChars);
    if (wcsstr(szClass, L"tooltips_class")) continue;
    wchar_t szTitle[kTextChars] = L"";
    GetWindowTextW(hWindow, szTitle, kTextChars - 1);
    if (IsWindowTitleMatched(cKeys.dwKind, szTitle, cKeys.wsDeviceName.c_str(), cKeys.vTeamNames, cKeys.vMemberNames,
                             cKeys.wsTeamPrefix.c_str(), kDeviceNameChars))
      vFound.push_back(hWindow);
  }
  return vFound;
}

bool IsOwnDialogWindow(HWND hWnd) {
  DWORD dwProcess = 0;
  if (!hWnd || !GetWindowThreadProcessId(hWnd, &dwProcess) || dwProcess != GetCurrentProcessId()) return false;
  wchar_t szClass[kTextChars] = L"";
  return GetClassNameW(hWnd, szClass, kTextChars) && wcscmp(szClass, kDialogClass) == 0;
}

bool IsDevicePropertySheetAlreadyOpen(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
  CSheetTitleKeys cKeys;
  if (!ReadSheetTitleKeys(hDevInfo, pDevInfoData, cKeys)) return false;
  const bool bOpen = !FindDeviceSheets(cKeys, 1).empty();
  if (bOpen) gTAVODebug.Print(L"A sheet of %s is open already: no tabs for this one", cKeys.wsDeviceName.c_str());
  return bOpen;
}

int PropPageProvider(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, const wchar_t* pszNetCfgInstanceId,
                     std::wstring wsPath, CAccesor* pAccesor, DWORD dwDeviceKind) {
  CQorFunctionTrace cTrace(L"Qor2TAVO::PropPageProvider");
  SP_ADDPROPERTYPAGE_DATA cData{};
  cData.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
  if (!SetupDiGetClassInstallParamsW(hDevInfo, pDevInfoData, &cData.ClassInstallHeader, sizeof(cData), nullptr)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Getting class install params in Qor2TAVO::PropPageProvider() FAILED");
    return 0;
  }
  const DWORD nPagesBefore = cData.NumDynamicPages;
  if (!LoadBrandingResource()) {
    DisplayMessage(nullptr, IDS_ERROR_CAPTION, IDS_BRANDING_NOT_LOADED, DISPLAY_MESSAGE_WARNING);
    gTAVODebug.Error(kSourceFile, __LINE__, L"LoadBrandingResource failed");
  }
  // A VLAN record, of which the parent part is used: the VLANs tab hands the parent to
  // the VLAN library as a VLAN record.
  CVLANDeviceInfo cParent;
  cParent.SetDeviceInfo(hDevInfo, pDevInfoData);
  if (dwDeviceKind == DEVICE_KIND_ADAPTER) {
    AddAdapterPages(hDevInfo, pDevInfoData, cData, pszNetCfgInstanceId, wsPath, pAccesor, cParent);
  } else if (dwDeviceKind == DEVICE_KIND_TEAM) {
    const UINT uParentKind = VLAN_PARENT_TEAM;
    cParent.SetVLANParentDeviceInfo(&uParentKind, pszNetCfgInstanceId, wsPath);
    createTeamPropPages(&cData, hDevInfo, pDevInfoData, wsPath, pszNetCfgInstanceId, &cParent, pAccesor);
  } else if (dwDeviceKind == DEVICE_KIND_VLAN) {
    AddVLANPages(hDevInfo, pDevInfoData, cData, pszNetCfgInstanceId, wsPath, pAccesor);
  }
  if (cData.NumDynamicPages > nPagesBefore &&
      !SetupDiSetClassInstallParamsW(hDevInfo, pDevInfoData, &cData.ClassInstallHeader, sizeof(cData)))
    gTAVODebug.Error(kSourceFile, __LINE__, L"SetupDiSetClassInstallParams failed: %u", GetLastError());
  return 0;
}

namespace Qor2TAVO {

bool GetAdapterBasicInfo(CCommonAdapDeviceInfo* pAdapter, CAccesor* pAccesor) {
  if (!pAccesor || !pAdapter) return false;
  HRESULT hr = pAccesor->GetAdapterBasicInfo(pAdapter->m_sAdapUniqueID, pAdapter->m_AdapterBasicInfo);
  if (hr == S_OK) return true;
  gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterBasicInfo failed: 0x%08x", hr);
  return false;
}

bool GetAdapterCapabilities(CCommonAdapDeviceInfo* pAdapter, CAccesor* pAccesor) {
  if (!pAccesor || !pAdapter) return false;
  HRESULT hr = pAccesor->GetAdapterCapabilities(pAdapter->m_sAdapUniqueID, pAdapter->m_AdapterCapInfo);
  if (SUCCEEDED(hr)) return true;
  DisplayMessage(nullptr, IDS_ERROR_CAPTION, IDS_ADAPTER_CAPABILITIES_NOT_READ, DISPLAY_MESSAGE_ERROR);
  gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterCapabilities failed: 0x%08x", hr);
  return false;
}

void GetAdapterID(const wchar_t* pszNetCfgInstanceId, std::wstring& wsPath, CAccesor* pAccesor) {
  if (!pszNetCfgInstanceId) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"pszNetCfgInstanceID is NULL");
    return;
  }
  if (pAccesor) CAccesor::GetAdapterID(pszNetCfgInstanceId, wsPath);
}

bool GetAdapterStatus(const wchar_t* pszNetCfgInstanceId, std::wstring& wsPath, bool* pbEnabled,
                      CAccesor* pAccesor) {
  if (!pAccesor) return false;
  GetAdapterID(pszNetCfgInstanceId, wsPath, pAccesor);
  CAdapter cAdapter;
  HRESULT hr = pAccesor->GetAdapterDynamicInfo(wsPath, cAdapter);
  if (FAILED(hr)) {
    DisplayMessage(nullptr, IDS_ERROR_CAPTION, IDS_ADAPTER_STATUS_NOT_READ, DISPLAY_MESSAGE_ERROR);
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterDynamicInfo failed: 0x%08x", hr);
    return false;
  }
  if (!cAdapter.m_pAdapterDynamicInfo) return false;
  if (pbEnabled) *pbEnabled = cAdapter.m_pAdapterDynamicInfo->m_bEnabled;
  return true;
}

}  // namespace Qor2TAVO
