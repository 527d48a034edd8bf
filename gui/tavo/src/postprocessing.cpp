/*
 * Tidies a device's property sheet once Windows shows it. BringTaVoToForeground runs on a thread
 * of its own and first looks for an older sheet of the same device; if there is one, the new sheet
 * is cancelled and the older one raised, except for a VLAN, where both stay. Otherwise it waits
 * for the new sheet, gives this module's tab the title of the system's Advanced tab and removes
 * the system's one. That title is read from a dialog resource in netcfgx.dll. Tabs are changed
 * only in sheets of this process.
 */
#include "postprocessing.h"

#include <commctrl.h>

#include <memory>
#include <vector>

#include "devicekinds.h"
#include "devicesheet.h"
#include "helper.h"
#include "netcfgx_ids.h"
#include "proppages.h"
#include "qor2tavo.h"
#include "qor2tavoentry.h"
#include "qordebug.h"
#include "tabs_ids.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\tavo\\src\\postprocessing.cpp";

constexpr size_t kTextChars = 260;
constexpr size_t kDeviceNameChars = 520;
// The new sheet shows within this time, looked for this often.
constexpr ULONGLONG kSheetWaitMs = 60000;
// With a limit of 60000 ms this gives at most about 1200 searches, fewer when the searches
// themselves take time.
constexpr DWORD kSheetPollMs = 50;
// Lets the new sheet come up before the windows are walked.
constexpr DWORD kSettleMs = 100;

struct CLibraryFreer {
  void operator()(HMODULE hModule) const { FreeLibrary(hModule); }
};
using CLibrary = std::unique_ptr<std::remove_pointer_t<HMODULE>, CLibraryFreer>;

// A dialog template's name-or-ordinal field (menu, class); false when it runs past the end.
bool SkipNameOrOrdinal(const WORD* pUnits, size_t cUnits, size_t& nAt) {
  // Reads one field at nAt and moves nAt past it: one unit for an empty field (0x0000), two for an
  // ordinal (0xFFFF and its number), else the text and its terminator.
  if (nAt >= cUnits) return false;
  if (pUnits[nAt] == 0x0000) {
    ++nAt;
    return true;
  }
  if (pUnits[nAt] == 0xFFFF) {
    nAt += 2;
    return nAt <= cUnits;
  }
  while (nAt < cUnits && pUnits[nAt]) ++nAt;
  // Steps over the terminator. If the text ran to the end without one, nAt is cUnits here and
  // becomes cUnits + 1, so the answer is false; a terminator in the last unit gives exactly cUnits
  // and passes.
  return ++nAt <= cUnits;
}

// 16-bit units as resources store them, in this platform's wide characters.
CQorString WidenUnits(const WORD* pUnits, size_t cUnits) {
  CQorString wsText;
  for (size_t nAt = 0; nAt < cUnits; ++nAt) {
    char32_t ch = pUnits[nAt];
    // Where wchar_t has 32 bits, a surrogate pair must become one character: 0xD83D 0xDE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. With 16-bit wchar_t the units are copied as they
    // are, and so is a surrogate without its partner.
    if constexpr (sizeof(wchar_t) == 4) {
      if (ch >= 0xD800 && ch < 0xDC00 && nAt + 1 < cUnits && pUnits[nAt + 1] >= 0xDC00 && pUnits[nAt + 1] < 0xE000)
        ch = 0x10000 + ((ch - 0xD800) << 10) + (pUnits[++nAt] - 0xDC00);
    }
    wsText.push_back(static_cast<wchar_t>(ch));
  }
  return wsText;
}

// The caption of a DLGTEMPLATE or DLGTEMPLATEEX; false when the block is too short.
bool ReadDialogCaption(const void* pTemplate, DWORD cbTemplate, CQorString& wsCaption) {
  // Works in 16-bit units because the header and the fields after it are counted in them; an odd
  // last byte is dropped by the division.
  const WORD* pUnits = static_cast<const WORD*>(pTemplate);
  const size_t cUnits = cbTemplate / sizeof(WORD);
  // The fixed header: 13 units in the extended form (version 1, signature 0xFFFF), 9 else.
  size_t nAt = cUnits >= 2 && pUnits[0] == 1 && pUnits[1] == 0xFFFF ? 13 : 9;
  // The menu and the class come before the caption, in that order, and each has a variable length,
  // so both must be skipped to find where the caption starts.
  if (nAt > cUnits || !SkipNameOrOrdinal(pUnits, cUnits, nAt) || !SkipNameOrOrdinal(pUnits, cUnits, nAt)) return false;
  const size_t nStart = nAt;
  while (nAt < cUnits && pUnits[nAt]) ++nAt;
  // A caption without a terminator inside the block is refused, and wsCaption is left unchanged.
  if (nAt >= cUnits) return false;
  wsCaption = WidenUnits(pUnits + nStart, nAt - nStart);
  return true;
}

bool HasDevice(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
  if (hDevInfo && hDevInfo != INVALID_HANDLE_VALUE && pDevInfoData) return true;
  gTAVODebug.Error(kSourceFile, __LINE__, L"The sheet's device is NULL");
  return false;
}

// Polls until a sheet with the device's name turns up that also belongs to this process; another
// process's sheet for the device does not end the wait. Null means that the time ran out.
HWND WaitForOwnSheet(const std::wstring& wsDeviceName) {
  const ULONGLONG nStart = GetTickCount64();
  const std::vector<std::wstring> vNone;
  gTAVODebug.Print(L"Waiting for the sheet of %s", wsDeviceName.c_str());
  while (GetTickCount64() - nStart < kSheetWaitMs) {
    HWND hSheet = nullptr;
    if (FindDevicePropertySheet(DEVICE_KIND_ADAPTER, vNone, vNone, wsDeviceName.c_str(), kDeviceNameChars, false,
                                &hSheet) &&
        IsOwnDialogWindow(hSheet))
      return hSheet;
    Sleep(kSheetPollMs);
  }
  return nullptr;
}

}  // namespace

DWORD WINAPI BringTaVoToForeground(LPVOID pDeviceSetCopy) {
  // The thread owns the copy from here on, so it is freed on each way out.
  std::unique_ptr<CDeviceSetCopy> pDevice(static_cast<CDeviceSetCopy*>(pDeviceSetCopy));
  CQorFunctionTrace cTrace(L"BringTaVoToForeground");
  // Without a valid copy both values stay null; the two calls below then log this and do nothing.
  HDEVINFO hDevInfo = pDevice && pDevice->IsValid() ? pDevice->Set() : nullptr;
  PSP_DEVINFO_DATA pDevInfoData = pDevice && pDevice->IsValid() ? pDevice->Device() : nullptr;
  bool bFound = false;
  FindAndSetFocusToDevPropsheet_IfOpened(hDevInfo, pDevInfoData, &bFound);
  if (!bFound) RemoveDefaultMicrosoftAdvancedTab(hDevInfo, pDevInfoData);
  return 0;
}

// Sets *pbFound only when both a new and an older sheet exist. The caller takes true to mean that
// the tabs need no change.
int FindAndSetFocusToDevPropsheet_IfOpened(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, bool* pbFound) {
  CQorFunctionTrace cTrace(L"FindAndSetFocusToDevPropsheet_IfOpened");
  *pbFound = false;
  CSheetTitleKeys cKeys;
  if (!HasDevice(hDevInfo, pDevInfoData) || !ReadSheetTitleKeys(hDevInfo, pDevInfoData, cKeys)) return 0;
  Sleep(kSettleMs);
  // The new sheet is the highest one of this process; any other of the device's sheets
  // is an older one, wherever it runs.
  HWND hNew = nullptr;
  HWND hOlder = nullptr;
  // Relies on the sheets coming topmost first. With own sheets A above B, A is the new one and B
  // the older; a foreign sheet above A is still counted as older.
  for (HWND hSheet : FindDeviceSheets(cKeys, SIZE_MAX)) {
    if (!hNew && IsOwnDialogWindow(hSheet))
      hNew = hSheet;
    else if (!hOlder)
      hOlder = hSheet;
    if (hNew && hOlder) break;
  }
  if (!hNew || !hOlder) return 0;
  *pbFound = true;
  // A VLAN's two sheets are both left open, yet *pbFound is already true, so the tab removal is
  // skipped as well.
  if (cKeys.dwKind == DEVICE_KIND_VLAN) return 0;
  gTAVODebug.Print(L"A sheet of %s is open already: the new one is cancelled", cKeys.wsDeviceName.c_str());
  ShowWindow(hNew, SW_HIDE);
  // Posted rather than sent, so this thread does not wait while the sheet handles its Cancel
  // button.
  PostMessageW(hNew, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  BringWindowToTop(hOlder);
  if (!SetForegroundWindow(hOlder)) SetFocus(hOlder);
  return 0;
}

void RemoveDefaultMicrosoftAdvancedTab(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
  CQorFunctionTrace cTrace(L"RemoveDefaultMicrosoftAdvancedTab");
  if (!HasDevice(hDevInfo, pDevInfoData)) return;
  // Only adapters' sheets are changed.
  DWORD dwKind = DEVICE_KIND_ADAPTER;
  // dwKind starts as an adapter, so the device counts as one unless this call changes the value.
  CheckForVirtualAdapter(hDevInfo, pDevInfoData, &dwKind);
  if (dwKind == DEVICE_KIND_TEAM || dwKind == DEVICE_KIND_VLAN) return;
  CSheetTitleKeys cKeys;
  if (!ReadSheetTitleKeys(hDevInfo, pDevInfoData, cKeys)) return;
  HWND hSheet = WaitForOwnSheet(cKeys.wsDeviceName);
  if (!hSheet) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"The sheet of %s did not show within a minute",
                     cKeys.wsDeviceName.c_str());
    return;
  }
  RemoveWindowsAdvancedTab(hSheet);
}

void RemoveWindowsAdvancedTab(HWND hSheet) {
  CQorFunctionTrace cTrace(L"RemoveWindowsAdvancedTab");
  // The tab messages carry pointers into this process.
  if (!IsOwnDialogWindow(hSheet)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"RemoveWindowsAdvancedTab: the window is no sheet of this process");
    return;
  }
  CQorString wsWindowsTitle = GetWindowsAdvancedTabString();
  // Falls back to this module's own language string when the system's title cannot be read.
  if (wsWindowsTitle.empty()) {
    wsWindowsTitle.LoadStringW(gTAVOGlobalVariable.m_hInstTAVOLang, IDS_ADVANCED_TITLE);
    gTAVODebug.Print(L"The system's Advanced tab is taken to be titled %s", wsWindowsTitle.c_str());
  }
  HWND hTab = reinterpret_cast<HWND>(SendMessageW(hSheet, PSM_GETTABCONTROL, 0, 0));
  // A real property sheet is the parent of its tab control; this rejects a dialog that gives some
  // other answer to the message.
  if (!hTab || GetParent(hTab) != hSheet) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"RemoveWindowsAdvancedTab failed to get the tab control");
    return;
  }
  const int nCount = static_cast<int>(SendMessageW(hTab, TCM_GETITEMCOUNT, 0, 0));
  if (nCount <= 0) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"RemoveWindowsAdvancedTab failed to get page count");
    return;
  }
  // -1 means not found; either tab may be missing, and each is then left out below on its own.
  int nWindowsIndex = -1;
  int nOwnIndex = -1;
  for (int nIndex = 0; nIndex < nCount; ++nIndex) {
    wchar_t szText[kTextChars] = L"";
    TCITEMW cItem{};
    cItem.mask = TCIF_TEXT;
    cItem.pszText = szText;
    cItem.cchTextMax = kTextChars;
    // A failed read ends the scan, but tabs found before it are still handled.
    if (!SendMessageW(hTab, TCM_GETITEMW, nIndex, reinterpret_cast<LPARAM>(&cItem))) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"RemoveWindowsAdvancedTab failed to read tab %d", nIndex);
      break;
    }
    if (wsWindowsTitle == szText)
      nWindowsIndex = nIndex;
    else if (CQorString(szText).CompareI(kModuleAdvancedTabTitle))
      nOwnIndex = nIndex;
  }
  // The rename must come before the removal, because removing a page shifts the later indexes:
  // with the system's tab at 1 and the own tab at 3, the own tab would move to 2.
  if (nOwnIndex >= 0) {
    TCITEMW cItem{};
    cItem.mask = TCIF_TEXT;
    cItem.pszText = wsWindowsTitle.data();
    SendMessageW(hTab, TCM_SETITEMW, nOwnIndex, reinterpret_cast<LPARAM>(&cItem));
  }
  if (nWindowsIndex >= 0) {
    gTAVODebug.Print(L"Removing the system's Advanced tab %d", nWindowsIndex);
    SendMessageW(hSheet, PSM_REMOVEPAGE, nWindowsIndex, 0);
  }
}

// Returns an empty string on failure, which the caller takes as the sign to use its own title.
CQorString GetWindowsAdvancedTabString() {
  CQorFunctionTrace cTrace(L"GetWindowsAdvancedTabString");
  CQorString wsTitle;
  // Mapped from the system folder for its resources only: none of its code runs.
  CLibrary pLibrary(CHelper().TVLoadResourceLibrary(L"netcfgx.dll"));
  if (!pLibrary) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"netcfgx.dll could not be loaded: %u", GetLastError());
    return wsTitle;
  }
  HRSRC hInfo = FindResourceW(pLibrary.get(), MAKEINTRESOURCEW(IDD_NETCFGX_ADVANCED), RT_DIALOG);
  HGLOBAL hData = hInfo ? LoadResource(pLibrary.get(), hInfo) : nullptr;
  const void* pTemplate = hData ? LockResource(hData) : nullptr;
  // ReadDialogCaption copies the text, so the title outlives the library, which is unmapped on
  // return.
  if (!pTemplate || !ReadDialogCaption(pTemplate, SizeofResource(pLibrary.get(), hInfo), wsTitle)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"netcfgx.dll has no readable dialog %d", IDD_NETCFGX_ADVANCED);
    wsTitle.clear();
    return wsTitle;
  }
  gTAVODebug.Print(L"The system's Advanced tab is titled %s", wsTitle.c_str());
  return wsTitle;
}
