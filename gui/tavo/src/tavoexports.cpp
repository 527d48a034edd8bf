/*
 * Exports that reach the custom property pages of network adapters and keep them up to date when
 * settings, teams or devices change. Page lookups and refreshes go through the shared
 * gTAVOCustomPage. Device and team changes are also passed on to the VLAN library, and removal of
 * a device of kind 0 to the boot-agent library, through exports looked up by name at the time of
 * the call. HandleFor_DevStateUpdate is the entry for a changed device and picks the pages by
 * device kind, while the two functions at the end walk lists of adapters.
 */
#include "tavoexports.h"

#include "accesor.h"
#include "adapter.h"
#include "advsetting.h"
#include "qor2tavo.h"
#include "qordebug.h"
#include "qorsecure.h"
#include "removal.h"
#include "removal_ids.h"
#include "siblinglibs.h"
#include "tavocommon.h"
#include "tavocustompage.h"
#include "team.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\tavo\\src\\tavoexports.cpp";

// Page kinds of the sibling libraries' refresh requests.
constexpr UINT kSiblingFirstPage = 0;
// The numbers are relative to the library that receives them: a removal sends the first page to
// the boot-agent library but the second to the VLAN library.
constexpr UINT kSiblingSecondPage = 1;

// The boot-agent library is only asked when the module already holds it.
HMODULE LoadedBootService() { return gTAVOGlobalVariable.m_hInstBootPane; }

// Does nothing when the export can't be had. The id must not be null, because a std::wstring is
// built from it; callers check it or pass a local array.
void RefreshVLANPages(const wchar_t* pszNetCfgInstanceID, UINT uPageKind, UINT uDeviceState, bool bStateOnly) {
  if (auto pfnRefresh = SiblingExport<PfnVLAN_RefreshVLANCustomPages>(LoadVLANService(), "VLAN_RefreshVLANCustomPages"))
    pfnRefresh(std::wstring(pszNetCfgInstanceID), uPageKind, uDeviceState, bStateOnly);
}

// The DeviceID of a member or an adapter, bounded as a NetCfgInstanceID.
bool CopyDeviceId(const CQorString& sDeviceId, wchar_t (&szId)[MAX_PATH]) {
  // Zero means the copy succeeded. On any other result both list walks skip the device rather than
  // refresh pages under an incomplete id.
  return QorSafeCopy(kSourceFile, __LINE__, szId, sDeviceId.c_str()) == 0;
}

}  // namespace

bool TAVO_GetAdapterBasicInfo(CAccesor* pAccesor, const std::wstring& wsAdapterId, CAdapter& cAdapter) {
  // Declared before the trace that receives its address, so it is still alive when the trace is
  // destroyed.
  bool bResult = false;
  CQorFunctionTrace cTrace(L"TAVO_GetAdapterBasicInfo", &bResult);
  if (!pAccesor) return bResult;
  HRESULT hr = pAccesor->GetAdapterBasicInfo(wsAdapterId, cAdapter);
  // Success is exactly S_OK. Another success code such as S_FALSE, which is 1, is logged as
  // 0x00000001 and the function returns false.
  if (hr != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterBasicInfo FAILED: 0x%08X", static_cast<unsigned>(hr));
    return bResult;
  }
  bResult = true;
  return bResult;
}

CSetting* TAVO_GetModifiedAdvancedSetting(CQorString sNetCfgInstanceID, CQorString sSettingName) {
  CQorFunctionTrace cTrace(L"TAVO_GetModifiedAdvancedSetting");
  CAdvSettingPage* pPage = gTAVOCustomPage.GetAdvancedPage(sNetCfgInstanceID.c_str());
  // Null is also the answer when the device has no Advanced page, so callers must test the result
  // before using it.
  if (!pPage) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"No Advanced page for %s", sNetCfgInstanceID.c_str());
    return nullptr;
  }
  return pPage->GetModifiedAdvancedSetting(sSettingName);
}

bool TAVO_PromptTeamConnectivityLoss(const wchar_t* pszNetCfgInstanceID, HWND hOwner, UINT uTextId, UINT uCaptionId,
                                     UINT uSecondTextId, UINT uReserved, bool bRemember) {
  // Starts as true: with no Advanced page there is nobody to ask, and the caller gets the same
  // answer as from a prompt that returned nonzero.
  bool bResult = true;
  CQorFunctionTrace cTrace(L"TAVO_PromptTeamConnectivityLoss", &bResult);
  CAdvSettingPage* pPage = gTAVOCustomPage.GetAdvancedPage(pszNetCfgInstanceID);
  if (!pPage) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"No Advanced page for the device, connectivity loss not asked");
    return bResult;
  }
  bResult = pPage->PromptTeamConnectivityLoss(hOwner, uTextId, uCaptionId, uSecondTextId, uReserved, bRemember) !=
            FALSE;
  return bResult;
}

void TAVO_RefreshAdvancedSettingList(CQorString sNetCfgInstanceID) {
  CQorFunctionTrace cTrace(L"TAVO_RefreshAdvancedSettingList");
  // An empty id is only logged; the refresh below is still requested with it.
  if (sNetCfgInstanceID.empty()) gTAVODebug.Error(kSourceFile, __LINE__, L"NetCfgInstanceID is empty");
  gTAVOCustomPage.RefreshTAVOCustomPages(sNetCfgInstanceID.c_str(), TAVO_PAGE_ADVANCED, DEVICE_STATE_USABLE, false);
}

void TAVO_RefreshTAVOCustomPages(const wchar_t* pszNetCfgInstanceID, UINT uPageKind, UINT uDeviceState,
                                 bool bStateOnly) {
  CQorFunctionTrace cTrace(L"TAVO_RefreshTAVOCustomPages");
  // This check guards the public entry; the callers in this file pass an id they have already
  // tested or copied.
  if (!pszNetCfgInstanceID) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"pszNetCfgInstanceID is NULL");
    return;
  }
  gTAVOCustomPage.RefreshTAVOCustomPages(pszNetCfgInstanceID, uPageKind, uDeviceState, bStateOnly);
}

bool HandleFor_DevStateUpdate(CAccesor*, UINT uDeviceKind, const wchar_t* pszDeviceTitle,
                              const wchar_t* pszNetCfgInstanceID, UINT uVLANParentKind) {
  // The result is false in one case only, when a device of kind 0 fails the check below. Null
  // strings and kinds other than 0 and 2 return true with nothing refreshed.
  bool bResult = true;
  CQorFunctionTrace cTrace(L"HandleFor_DevStateUpdate", &bResult);
  if (!pszDeviceTitle || !pszNetCfgInstanceID) return bResult;
  // uVLANParentKind matters only on this path, where the VLAN pages and perhaps the Advanced page
  // are marked as removed.
  if (uDeviceKind == 2) {
    SetDevUnknown_ForVLANCustomPages(pszNetCfgInstanceID, uVLANParentKind);
    return bResult;
  }
  if (uDeviceKind != 0) return bResult;
  // Must come before the refreshes: on refusal the user sees a warning and no page has yet been
  // told that the device is gone.
  if (!IsAdapUnistallSupported(pszNetCfgInstanceID)) {
    DisplayMessage(nullptr, IDS_REMOVAL_CAPTION, IDS_OPERATION_IN_PROGRESS, DISPLAY_MESSAGE_WARNING);
    bResult = false;
    return bResult;
  }
  // From here on the result stays true, whether or not the sibling libraries can be reached.
  TAVO_RefreshTAVOCustomPages(pszNetCfgInstanceID, TAVO_PAGE_ALL, DEVICE_STATE_REMOVED, true);
  // A boot-agent library without its refresh is logged; the VLAN library is still told.
  if (LoadedBootService()) {
    if (auto pfnRefresh = SiblingExport<PfnBA_RefreshBACustomPages>(LoadedBootService(), "BA_RefreshBACustomPages"))
      pfnRefresh(pszNetCfgInstanceID, kSiblingFirstPage, DEVICE_STATE_REMOVED, true);
  } else {
    gTAVODebug.Error(kSourceFile, __LINE__, L"The boot agent library is not loaded");
  }
  RefreshVLANPages(pszNetCfgInstanceID, kSiblingSecondPage, DEVICE_STATE_REMOVED, true);
  return bResult;
}

void SetDevUnknown_ForVLANCustomPages(const wchar_t* pszNetCfgInstanceID, UINT uVLANParentKind) {
  CQorFunctionTrace cTrace(L"SetDevUnknown_ForVLANCustomPages");
  if (!pszNetCfgInstanceID) return;
  RefreshVLANPages(pszNetCfgInstanceID, kSiblingFirstPage, DEVICE_STATE_REMOVED, true);
  // The device's own Advanced page is refreshed only for parent kind 0; for other kinds just the
  // VLAN library is told.
  if (uVLANParentKind == 0)
    TAVO_RefreshTAVOCustomPages(pszNetCfgInstanceID, TAVO_PAGE_ADVANCED, DEVICE_STATE_REMOVED, true);
}

void UpdateRefreshFlag_AfterModifyTeam(CTeamedAdapters& cMembers) {
  CQorFunctionTrace cTrace(L"UpdateRefreshFlag_AfterModifyTeam");
  // Without the VLAN library the whole update is skipped, including this module's own Advanced and
  // Teaming pages.
  if (cMembers.empty() || !LoadVLANService()) return;
  for (CTeamedAdapter* pMember : cMembers) {
    wchar_t szId[MAX_PATH] = L"";
    // One null or uncopyable member is passed over and the remaining members are still refreshed.
    if (!pMember || !CopyDeviceId(pMember->m_sDeviceID, szId)) continue;
    TAVO_RefreshTAVOCustomPages(szId, TAVO_PAGE_ADVANCED, DEVICE_STATE_USABLE, false);
    TAVO_RefreshTAVOCustomPages(szId, TAVO_PAGE_TEAMING, DEVICE_STATE_USABLE, false);
    RefreshVLANPages(szId, kSiblingSecondPage, DEVICE_STATE_USABLE, false);
  }
}

void RefreshTeamingTab_ForAllAdapters(CAdapters& cAdapters) {
  CQorFunctionTrace cTrace(L"RefreshTeamingTab_ForAllAdapters");
  for (CAdapter* pAdapter : cAdapters) {
    wchar_t szId[MAX_PATH] = L"";
    // Unlike the update after a team change, this walk needs no VLAN library and touches only the
    // Teaming page.
    if (!pAdapter || !CopyDeviceId(pAdapter->m_sDeviceID, szId)) continue;
    TAVO_RefreshTAVOCustomPages(szId, TAVO_PAGE_TEAMING, DEVICE_STATE_USABLE, false);
  }
}
