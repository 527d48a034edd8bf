#pragma once
// Device Manager shows each device's property sheet as a top-level window titled with
// the device's name. These find such windows by title (to bring an open sheet forward
// rather than open a second one, to find a sheet just opened, to close the system's
// connection-status window) and open another device's sheet through devmgr, on a
// worker thread so that the calling page can poll for the new window.
#include <windows.h>

#include <string>
#include <vector>

// The texts by which team and VLAN sheets are told from adapter sheets; the provider's
// default team-name prefix counts as a team marker too.
inline constexpr wchar_t TEAM_TITLE_MARKER[] = L"TEAM: ";
inline constexpr wchar_t VLAN_TITLE_MARKER[] = L"VLAN : ";

// Device kinds of the title test.
constexpr UINT SHEET_KIND_ADAPTER = 0;
constexpr UINT SHEET_KIND_TEAM = 1;
constexpr UINT SHEET_KIND_VLAN = 2;

constexpr size_t kSheetTextChars = 260;

// What FindWindowByTitle hands the window enumeration.
struct CWindowTitleSearch {
  HWND hFound;
  wchar_t szFirstText[kSheetTextChars];
  wchar_t szSecondText[kSheetTextChars];
  DWORD dwFound;           // 1 after a match
  DWORD dwHasSecondText;   // 1 when a non-empty second text was given
};

// The argument of Thread_InvokeDeviceProperty. The page that opens other devices' sheets
// owns the critical section and the NetCfgInstanceId buffer this points to.
struct CInvokeDeviceParams {
  const wchar_t* pszNetCfgInstanceId;
  CRITICAL_SECTION* pcsInvokeDevice;
};

// The first top-level window, in EnumWindows order, whose title contains the first text
// and, when the second text is not empty (its length counted up to cchMaxLength), the
// second one too. A window that does not give its title within 100 ms is passed over.
// NULL when none matches, and for an empty first text or one of 260 characters or more.
HWND FindWindowByTitle(const std::wstring& wsFirstText, const wchar_t* pszSecondText, const size_t& cchMaxLength);
// FALSE (stop) on a match; lParam is the CWindowTitleSearch.
BOOL CALLBACK EnumWindowsProc(HWND hWnd, LPARAM lParam);

// The title is that of the sheet of the device of that kind and name. For a team,
// otherNames holds every team's name (a longer one that contains this one and occurs in
// the title is the other team's sheet) and excludedNames the names of its members.
BOOL IsWindowTitleMatched(UINT uDeviceKind, const wchar_t* pszTitle, const wchar_t* pszDeviceName,
                          const std::vector<std::wstring>& vOtherNames, const std::vector<std::wstring>& vExcludedNames,
                          const wchar_t* pszTeamPrefix, const size_t& cchMaxLength);
// Some top-level window in z-order is the device's sheet: it goes to *phFound (when
// given) and, with bActivate, is brought forward.
BOOL FindDevicePropertySheet(UINT uDeviceKind, const std::vector<std::wstring>& vOtherNames,
                             const std::vector<std::wstring>& vExcludedNames, const wchar_t* pszDeviceName,
                             const size_t& cchMaxLength, bool bActivate, HWND* phFound);

// Opens the device's sheet through devmgr's DeviceProperties_RunDLLW, naming the device
// instance of the NetCfgInstanceId, or the text itself when no device has it. Only a
// name of printable ASCII without blanks, double quotes or commas, not starting with
// "/", goes on devmgr's command line; any other is logged and nothing is opened.
void InvokeDeviceProperty(HWND hOwner, const wchar_t* pszNetCfgInstanceId);
// Thread routine over a CInvokeDeviceParams: one opening per page at a time, taken
// with a try-lock, so that a second click while one runs does nothing. 1.
DWORD WINAPI Thread_InvokeDeviceProperty(LPVOID pParams);
