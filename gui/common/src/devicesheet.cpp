#include "devicesheet.h"

#include <wchar.h>

#include <memory>
#include <new>
#include <type_traits>

#include "accesor.h"
#include "helper.h"
#include "pagechecks.h"
#include "qordebug.h"
#include "qorsecure.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\common\\src\\devicesheet.cpp";

// A window that does not give its title within this time is passed over.
constexpr UINT kTitleTimeoutMs = 100;
const wchar_t kTooltipClass[] = L"tooltips_class";
const wchar_t kCommandLinePrefix[] = L"/MachineName \"\" /DeviceID ";

using PfnDeviceProperties_RunDLLW = void(WINAPI*)(HWND, HINSTANCE, LPCWSTR, int);

bool Contains(const wchar_t* pszText, const wchar_t* pszPart) { return wcsstr(pszText, pszPart) != nullptr; }

// The name stays one field of devmgr's command line and names a device, never an option:
// printable ASCII without blanks, double quotes or commas, and no leading "/". Instance
// ids and braced GUIDs are of this form.
bool IsCommandLineSafeId(const std::wstring& wsId) {
  if (wsId.empty() || wsId.front() == L'/') return false;
  for (wchar_t ch : wsId)
    if (ch < 0x21 || ch > 0x7E || ch == L'"' || ch == L',') return false;
  return true;
}

BOOL IsAdapterTitle(const wchar_t* pszTitle, const wchar_t* pszDeviceName, size_t cchName) {
  const wchar_t* pszAt = wcsstr(pszTitle, pszDeviceName);
  if (!pszAt) return FALSE;
  const wchar_t* pszRest = pszAt + cchName;
  if (!*pszRest) return TRUE;
  // Another adapter of the same model: its title carries a number such as "#2".
  if (pszRest[1] == L'#') return FALSE;
  // The sheet of a VLAN over this adapter.
  return Contains(pszRest, VLAN_TITLE_MARKER) ? FALSE : TRUE;
}

BOOL IsVirtualDeviceTitle(UINT uDeviceKind, const wchar_t* pszTitle, const wchar_t* pszDeviceName, size_t cchName,
                          const std::vector<std::wstring>& vOtherNames, const std::vector<std::wstring>& vExcludedNames,
                          const wchar_t* pszTeamPrefix) {
  const wchar_t* pszAt = wcsstr(pszTitle, pszDeviceName);
  if (!pszAt) return FALSE;
  // An empty prefix occurs in every title: without one only the name counts.
  if (!Contains(pszTitle, VLAN_TITLE_MARKER) && !Contains(pszTitle, TEAM_TITLE_MARKER) &&
      !Contains(pszTitle, pszTeamPrefix ? pszTeamPrefix : L""))
    return FALSE;
  if (uDeviceKind == SHEET_KIND_TEAM) {
    const wchar_t* pszRest = pszAt + cchName;
    if (*pszRest && Contains(pszRest, VLAN_TITLE_MARKER)) return FALSE;
  }
  // A longer name that contains this one and occurs too is the other device's sheet.
  for (const std::wstring& wsOther : vOtherNames)
    if (wsOther != pszDeviceName && Contains(pszTitle, wsOther.c_str()) && cchName < wsOther.size()) return FALSE;
  // An empty name would occur in every title; it names no member.
  for (const std::wstring& wsExcluded : vExcludedNames)
    if (!wsExcluded.empty() && Contains(pszTitle, wsExcluded.c_str())) return FALSE;
  return TRUE;
}

// The provider's default team-name prefix through a connection of its own; empty when
// the provider cannot be reached.
std::wstring ReadTeamNamePrefix() {
  std::wstring wsPrefix;
  std::unique_ptr<CAccesor> pAccesor(new (std::nothrow) CAccesor(L"127.0.0.1"));
  if (!pAccesor) return wsPrefix;
  if (FAILED(pAccesor->InitAccesor())) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"InitAccesor FAILED: the team-name prefix stays empty");
    return wsPrefix;
  }
  if (FAILED(pAccesor->GetTeamNamePrefix(wsPrefix))) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetTeamNamePrefix FAILED");
    wsPrefix.clear();
  }
  pAccesor->UninitAccesor();
  return wsPrefix;
}

void BringForward(HWND hWnd) {
  BringWindowToTop(hWnd);
  if (!SetForegroundWindow(hWnd)) SetFocus(hWnd);
}

// devmgr's command line for the device: its instance id, else the text itself. Empty
// (logged) when that name is not safe on a command line or the line would not fit.
std::wstring DevicePropertiesCommandLine(const wchar_t* pszNetCfgInstanceId) {
  std::wstring wsDevice;
  if (!getDeviceInstanceValue(pszNetCfgInstanceId, wsDevice)) {
    gTAVODebug.Print(L"No device instance for %s: devmgr is given the text itself", pszNetCfgInstanceId);
    wsDevice = pszNetCfgInstanceId;
  }
  if (!IsCommandLineSafeId(wsDevice)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"The device name is not fit for devmgr's command line: no sheet opened");
    return L"";
  }
  std::wstring wsLine = std::wstring(kCommandLinePrefix) + wsDevice;
  if (wsLine.size() >= kSheetTextChars) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"devmgr's command line of %u characters is too long: no sheet opened",
                     static_cast<unsigned>(wsLine.size()));
    return L"";
  }
  return wsLine;
}

struct CLibraryFreer {
  void operator()(HMODULE hModule) const { FreeLibrary(hModule); }
};

struct CCriticalSectionLeaver {
  void operator()(CRITICAL_SECTION* pSection) const { LeaveCriticalSection(pSection); }
};

}  // namespace

HWND FindWindowByTitle(const std::wstring& wsFirstText, const wchar_t* pszSecondText, const size_t& cchMaxLength) {
  CQorFunctionTrace cTrace(L"FindWindowByTitle");
  CWindowTitleSearch cSearch{};
  // An empty text occurs in every title: it would take the first window there is.
  if (wsFirstText.empty() || QorSafeCopy(kSourceFile, __LINE__, cSearch.szFirstText, wsFirstText.c_str()) != 0) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"FindWindowByTitle: no first text to look for");
    return nullptr;
  }
  if (pszSecondText && wcsnlen(pszSecondText, cchMaxLength) > 0) {
    cSearch.dwHasSecondText = 1;
    QorSafeCopy(kSourceFile, __LINE__, cSearch.szSecondText, pszSecondText);
  }
  EnumWindows(EnumWindowsProc, reinterpret_cast<LPARAM>(&cSearch));
  return cSearch.dwFound ? cSearch.hFound : nullptr;
}

BOOL CALLBACK EnumWindowsProc(HWND hWnd, LPARAM lParam) {
  auto* pSearch = reinterpret_cast<CWindowTitleSearch*>(lParam);
  if (!pSearch) return FALSE;
  wchar_t szTitle[kSheetTextChars] = L"";
  DWORD_PTR dwLength = 0;
  if (!SendMessageTimeoutW(hWnd, WM_GETTEXT, kSheetTextChars, reinterpret_cast<LPARAM>(szTitle), SMTO_ABORTIFHUNG,
                           kTitleTimeoutMs, &dwLength) ||
      dwLength == 0 || !szTitle[0])
    return TRUE;
  szTitle[kSheetTextChars - 1] = L'\0';
  if (!Contains(szTitle, pSearch->szFirstText)) return TRUE;
  if (pSearch->dwHasSecondText && (!pSearch->szSecondText[0] || !Contains(szTitle, pSearch->szSecondText)))
    return TRUE;
  pSearch->hFound = hWnd;
  pSearch->dwFound = 1;
  return FALSE;
}

BOOL IsWindowTitleMatched(UINT uDeviceKind, const wchar_t* pszTitle, const wchar_t* pszDeviceName,
                          const std::vector<std::wstring>& vOtherNames, const std::vector<std::wstring>& vExcludedNames,
                          const wchar_t* pszTeamPrefix, const size_t& cchMaxLength) {
  if (!pszTitle || !pszDeviceName) return FALSE;
  const size_t cchName = wcsnlen(pszDeviceName, cchMaxLength);
  if (uDeviceKind == SHEET_KIND_ADAPTER) return IsAdapterTitle(pszTitle, pszDeviceName, cchName);
  if (uDeviceKind != SHEET_KIND_TEAM && uDeviceKind != SHEET_KIND_VLAN) return FALSE;
  return IsVirtualDeviceTitle(uDeviceKind, pszTitle, pszDeviceName, cchName, vOtherNames, vExcludedNames,
                              pszTeamPrefix);
}

BOOL FindDevicePropertySheet(UINT uDeviceKind, const std::vector<std::wstring>& vOtherNames,
                             const std::vector<std::wstring>& vExcludedNames, const wchar_t* pszDeviceName,
                             const size_t& cchMaxLength, bool bActivate, HWND* phFound) {
  CQorFunctionTrace cTrace(L"FindDevicePropertySheet");
  if (!pszDeviceName) return FALSE;
  const std::wstring wsPrefix = uDeviceKind == SHEET_KIND_TEAM ? ReadTeamNamePrefix() : std::wstring();
  for (HWND hWnd = GetWindow(GetDesktopWindow(), GW_CHILD); hWnd; hWnd = GetWindow(hWnd, GW_HWNDNEXT)) {
    wchar_t szClass[kSheetTextChars] = L"";
    GetClassNameW(hWnd, szClass, static_cast<int>(kSheetTextChars));
    if (Contains(szClass, kTooltipClass)) continue;
    wchar_t szTitle[kSheetTextChars] = L"";
    GetWindowTextW(hWnd, szTitle, static_cast<int>(kSheetTextChars));
    if (!IsWindowTitleMatched(uDeviceKind, szTitle, pszDeviceName, vOtherNames, vExcludedNames, wsPrefix.c_str(),
                              cchMaxLength))
      continue;
    if (phFound) *phFound = hWnd;
    if (bActivate) BringForward(hWnd);
    return TRUE;
  }
  return FALSE;
}

void InvokeDeviceProperty(HWND hOwner, const wchar_t* pszNetCfgInstanceId) {
  CQorFunctionTrace cTrace(L"InvokeDeviceProperty");
  if (!pszNetCfgInstanceId) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"InvokeDeviceProperty: no NetCfgInstanceId");
    return;
  }
  const std::wstring wsLine = DevicePropertiesCommandLine(pszNetCfgInstanceId);
  if (wsLine.empty()) return;
  CHelper cHelper;
  std::unique_ptr<std::remove_pointer_t<HMODULE>, CLibraryFreer> hLoaded(cHelper.TVLoadLibrary(L"devmgr"));
  if (!hLoaded) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Loading devmgr FAILED");
    return;
  }
  auto pfnRunDll = reinterpret_cast<PfnDeviceProperties_RunDLLW>(
      reinterpret_cast<void*>(GetProcAddress(hLoaded.get(), "DeviceProperties_RunDLLW")));
  if (!pfnRunDll) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"DeviceProperties_RunDLLW not found in devmgr: %lu", GetLastError());
    return;
  }
  HMODULE hDevmgr = GetModuleHandleW(L"devmgr.dll");
  if (!hDevmgr) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetModuleHandle of devmgr FAILED: %lu", GetLastError());
    return;
  }
  wchar_t szCommandLine[kSheetTextChars] = L"";
  if (QorSafeCopy(kSourceFile, __LINE__, szCommandLine, wsLine.c_str()) != 0) return;
  pfnRunDll(hOwner, hDevmgr, szCommandLine, SW_SHOW);
}

DWORD WINAPI Thread_InvokeDeviceProperty(LPVOID pParams) {
  auto* pInvoke = static_cast<CInvokeDeviceParams*>(pParams);
  if (!pInvoke || !pInvoke->pcsInvokeDevice) return 1;
  // Never waited on: a second opening from the same page while one runs does nothing.
  if (!TryEnterCriticalSection(pInvoke->pcsInvokeDevice)) return 1;
  std::unique_ptr<CRITICAL_SECTION, CCriticalSectionLeaver> cLeave(pInvoke->pcsInvokeDevice);
  if (pInvoke->pszNetCfgInstanceId) {
    wchar_t szId[kSheetTextChars] = L"";
    if (QorSafeCopy(kSourceFile, __LINE__, szId, pInvoke->pszNetCfgInstanceId) == 0) InvokeDeviceProperty(nullptr, szId);
  }
  return 1;
}
