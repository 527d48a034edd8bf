/*
 * Keeps the property pages of the module in five vectors, one for each page type, and finds them
 * by the NetCfgInstanceID that a page reports at the moment of the search. A Create method for a
 * registered page allocates it, erases at most one old page of its type, adds the new one and
 * gives it its device data. The Refresh methods change only state and flags on the pages they
 * find. Registered pages belong to this object until an Erase method or UninitTAVOCutomPage
 * deletes them.
 */
#include "tavocustompage.h"

#include <new>
#include <string>

#include "advsetting.h"
#include "datacenterpage.h"
#include "deviceinfo.h"
#include "powermgmtpage.h"
#include "powermgmtpagenpar.h"
#include "qor2tavo.h"
#include "qor2tavolinkpage.h"
#include "qor2teampage.h"
#include "qordebug.h"
#include "siblinglibs.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\tavo\\src\\tavocustompage.cpp";

// The key of a page: the NetCfgInstanceID of the device it serves, as the page reports
// it now.
std::wstring KeyOf(const CAdvSettingPage& cPage) {
  std::wstring wsKey;
  cPage.GetDevNetCfgInstance(wsKey);
  return wsKey;
}
std::wstring KeyOf(const CPowerMgmtPage& cPage) {
  std::wstring wsKey;
  cPage.GetDevNetCfgInstance(wsKey);
  return wsKey;
}
std::wstring KeyOf(const CLinkPage& cPage) {
  std::wstring wsKey;
  cPage.m_AdapterInfo.GetNetCfgInstanceID(wsKey);
  return wsKey;
}
std::wstring KeyOf(const CQOR2TeamPage& cPage) {
  std::wstring wsKey;
  cPage.m_AdapterInfo.GetNetCfgInstanceID(wsKey);
  return wsKey;
}
std::wstring KeyOf(const CDataCenterPage& cPage) {
  CQorString wsKey;
  cPage.GetNetCfgInstanceID(wsKey);
  return wsKey;
}

// Exact, letter case included. An empty id names no device: it would otherwise reach
// every page whose sheet has closed.
template <class TPage>
bool HasKey(const TPage* pPage, const wchar_t* pszNetCfgInstanceID) {
  // The tests before KeyOf matter: a list entry may be null, and KeyOf dereferences the page.
  return pPage && pszNetCfgInstanceID && *pszNetCfgInstanceID && KeyOf(*pPage) == pszNetCfgInstanceID;
}

template <class TPage>
void SetState(TPage& cPage, UINT uDeviceState, bool bRefresh) {
  cPage.m_nDeviceState = uDeviceState;
  // The flag is only ever set here. A later state-only update does not withdraw a refresh that is
  // still waiting.
  if (bRefresh) cPage.m_bRefreshRequested = true;
}

// Deletes the first page that matches and is no longer in use; a page that a sheet, its
// window or a worker of it may still reach is kept (and erased by a later call once it
// is not).
template <class TPage, class TMatch>
void EraseFirst(std::vector<TPage*>& vPages, TMatch fnMatch, const wchar_t* pszKind) {
  // If the first match is in use and the second is not, the first is kept and the second deleted.
  // Any further match waits for a later call.
  for (auto it = vPages.begin(); it != vPages.end(); ++it) {
    TPage* pPage = *it;
    if (!pPage || !fnMatch(*pPage)) continue;
    if (pPage->IsPageInUse()) {
      gTAVODebug.Print(L"The %s page is still in use, kept", pszKind);
      continue;
    }
    delete pPage;
    // Erasing makes the iterator invalid, so the loop has to end here.
    vPages.erase(it);
    return;
  }
}

template <class TPage>
void DeleteAll(std::vector<TPage*>& vPages) {
  // Unlike EraseFirst this does not ask IsPageInUse, so no sheet, window or worker may still need
  // a page when it runs.
  for (TPage*& pPage : vPages) {
    delete pPage;
    // Set to null straight after the delete, so a search through the list during a later page's
    // destructor meets null, which HasKey and EraseFirst skip, and not a dead pointer.
    pPage = nullptr;
  }
  vPages.clear();
}

template <class TPage>
TPage* LastWithKey(const std::vector<TPage*>& vPages, const wchar_t* pszNetCfgInstanceID) {
  // Runs backwards so that the newest page wins. Two pages can share an id when the older one was
  // still in use and could not be erased.
  for (auto it = vPages.rbegin(); it != vPages.rend(); ++it)
    if (HasKey(*it, pszNetCfgInstanceID)) return *it;
  return nullptr;
}

template <class TPage>
void SetStateOfEach(const std::vector<TPage*>& vPages, const wchar_t* pszNetCfgInstanceID, UINT uDeviceState,
                    bool bStateOnly) {
  // Reaches every page with the id, so an older page that is still open changes together with its
  // replacement.
  for (TPage* pPage : vPages)
    if (HasKey(pPage, pszNetCfgInstanceID)) SetState(*pPage, uDeviceState, !bStateOnly);
}

// A page that no longer names its device: its window was destroyed.
constexpr auto HasEmptyKey = [](const auto& cPage) { return KeyOf(cPage).empty(); };

}  // namespace

CTAVOCustomPage::CTAVOCustomPage() { CQorFunctionTrace trace(L"CTAVOCustomPage::CTAVOCustomPage"); }

// Destroying the manager does not delete the registered pages; that takes a call of
// UninitTAVOCutomPage beforehand.
CTAVOCustomPage::~CTAVOCustomPage() { CQorFunctionTrace trace(L"CTAVOCustomPage::~CTAVOCustomPage"); }

CAdvSettingPage* CTAVOCustomPage::CreateAdvancedTabForAdapter(const wchar_t* pszTitle, UINT uDeviceKind,
                                                              HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                                                              CCommonAdapDeviceInfo* pAdapter) {
  CQorFunctionTrace trace(L"CTAVOCustomPage::CreateAdvancedTabForAdapter");
  // The constructor wants a record for each device kind, so the two that do not apply are passed
  // empty.
  CTeamDeviceInfo cNoTeam;
  CVLANDeviceInfo cNoVLAN;
  auto* pPage = new (std::nothrow) CAdvSettingPage(pszTitle, uDeviceKind, pAdapter, &cNoTeam, &cNoVLAN, 0xFFFFFFFF);
  // Leaves before anything is erased, so a failed allocation costs no registered page.
  if (!pPage) return nullptr;
  // Must come before the push_back: the new page is not in the list yet and cannot be the one that
  // is erased.
  EraseAdvancedSettingPage(NetCfgInstanceIDOf(pAdapter).c_str());
  m_AdvancedPages.push_back(pPage);
  pPage->SetDeviceInfo(hDevInfo, pDevInfoData);
  pPage->SetCommonAdapDeviceInfo(pAdapter);
  // Returned without a handle. The caller creates it once the record has room for the tab.
  return pPage;
}

HPROPSHEETPAGE CTAVOCustomPage::CreateAdvancedTabForTeam(const wchar_t* pszTitle, UINT uDeviceKind, HDEVINFO hDevInfo,
                                                         PSP_DEVINFO_DATA pDevInfoData, CTeamDeviceInfo* pTeam) {
  CQorFunctionTrace trace(L"CTAVOCustomPage::CreateAdvancedTabForTeam");
  CCommonAdapDeviceInfo cNoAdapter;
  CVLANDeviceInfo cNoVLAN;
  auto* pPage = new (std::nothrow) CAdvSettingPage(pszTitle, uDeviceKind, &cNoAdapter, pTeam, &cNoVLAN, 0xFFFFFFFF);
  if (!pPage) return nullptr;
  // A null team counts as an empty id, which matches a page that no longer names a device.
  EraseAdvancedSettingPage(pTeam ? pTeam->m_szNetCfgInstanceID : nullptr);
  m_AdvancedPages.push_back(pPage);
  HPROPSHEETPAGE hPage = pPage->Create();
  pPage->SetDeviceInfo(hDevInfo, pDevInfoData);
  // May be null when Create fails; the page stays registered all the same.
  return hPage;
}

HPROPSHEETPAGE CTAVOCustomPage::CreateAdvancedTabForVLAN(const wchar_t* pszTitle, UINT uDeviceKind, HDEVINFO hDevInfo,
                                                         PSP_DEVINFO_DATA pDevInfoData, CVLANDeviceInfo* pVLAN,
                                                         UINT uParentKind) {
  CQorFunctionTrace trace(L"CTAVOCustomPage::CreateAdvancedTabForVLAN");
  CCommonAdapDeviceInfo cNoAdapter;
  CTeamDeviceInfo cNoTeam;
  auto* pPage = new (std::nothrow) CAdvSettingPage(pszTitle, uDeviceKind, &cNoAdapter, &cNoTeam, pVLAN, uParentKind);
  if (!pPage) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Allocation for CAdvSettingPage FAILED");
    return nullptr;
  }
  std::wstring wsVLANId;
  // Without a VLAN record the id stays empty, and the erase below then looks for a page with an
  // empty key.
  if (pVLAN) pVLAN->GetVLANNetCfgInstanceID(wsVLANId);
  EraseAdvancedSettingPage(wsVLANId.c_str());
  m_AdvancedPages.push_back(pPage);
  HPROPSHEETPAGE hPage = pPage->Create();
  pPage->SetDeviceInfo(hDevInfo, pDevInfoData);
  pPage->SetVLANDeviceInfo(pVLAN);
  return hPage;
}

HPROPSHEETPAGE CTAVOCustomPage::CreateLinkTab(const wchar_t* pszTitle, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                                              CCommonAdapDeviceInfo* pAdapter, CAdvSettingPage* pAdvancedPage,
                                              bool bAdvancedTabHidden, CPowerMgmtPage* pPowerMgmtPage,
                                              bool bNoPowerMgmt) {
  CQorFunctionTrace trace(L"CTAVOCustomPage::CreateLinkTab");
  // The two flags reach the page through its constructor, while the pages they are about are
  // assigned further down.
  auto* pPage = new (std::nothrow) CLinkPage(pszTitle, pAdapter, bAdvancedTabHidden, bNoPowerMgmt);
  if (!pPage) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Allocation for CLinkPage FAILED");
    return nullptr;
  }
  // Removes a page whose key has gone empty, whichever adapter it served. A Link page that still
  // names this adapter is kept, so the list can hold more than one for it.
  EraseLinkPage(pAdapter);
  m_LinkPages.push_back(pPage);
  HPROPSHEETPAGE hPage = pPage->Create();
  pPage->SetDeviceInfo(hDevInfo, pDevInfoData);
  // Either pointer may be null: the Advanced page when its tab is hidden, the power page when
  // there is none or a partition has its own kind. Both pages remain owned by their lists.
  pPage->AssignSettingDataContainer(pAdvancedPage);
  pPage->AssignPowerMgmtContainer(pPowerMgmtPage);
  return hPage;
}

CPowerMgmtPage* CTAVOCustomPage::CreatePowerMgmtTab(const wchar_t* pszTitle, UINT uDeviceKind, HDEVINFO hDevInfo,
                                                    PSP_DEVINFO_DATA pDevInfoData, CCommonAdapDeviceInfo* pAdapter) {
  CQorFunctionTrace trace(L"CTAVOCustomPage::CreatePowerMgmtTab");
  CTeamDeviceInfo cNoTeam;
  CVLANDeviceInfo cNoVLAN;
  auto* pPage = new (std::nothrow) CPowerMgmtPage(pszTitle, uDeviceKind, pAdapter, &cNoTeam, &cNoVLAN);
  if (!pPage) return nullptr;
  // Goes by the empty key and not by this adapter, so GetPowerMgmtPage may find an older page next
  // to the new one and picks the newer.
  ErasePowerMgmtPage(pAdapter);
  m_PowerMgmtPages.push_back(pPage);
  pPage->SetDeviceInfo(hDevInfo, pDevInfoData);
  pPage->SetCommonAdapDeviceInfo(pAdapter);
  return pPage;
}

CPowerMgmtPageNPAR* CTAVOCustomPage::CreatePowerMgmtTabNPAR(const wchar_t* pszTitle, UINT uDeviceKind,
                                                            HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                                                            CCommonAdapDeviceInfo* pAdapter) {
  CQorFunctionTrace trace(L"CTAVOCustomPage::CreatePowerMgmtTabNPAR");
  // Not added to m_PowerMgmtPages, so GetPowerMgmtPage and the refresh calls do not reach it. The
  // caller has to delete it if it gets no handle.
  auto* pPage = new (std::nothrow) CPowerMgmtPageNPAR(pszTitle, uDeviceKind, pAdapter);
  if (!pPage) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Allocation for CPowerMgmtPageNPAR FAILED");
    return nullptr;
  }
  pPage->SetDeviceInfo(hDevInfo, pDevInfoData);
  pPage->SetCommonAdapDeviceInfo(pAdapter);
  return pPage;
}

CDataCenterPage* CTAVOCustomPage::CreateDataCenterTab(const wchar_t* pszTitle, HDEVINFO hDevInfo,
                                                      PSP_DEVINFO_DATA pDevInfoData, CCommonAdapDeviceInfo* pAdapter,
                                                      CAdvSettingPage* pAdvancedPage) {
  CQorFunctionTrace trace(L"CTAVOCustomPage::CreateDataCenterTab");
  auto* pPage = new (std::nothrow) CDataCenterPage(pszTitle, pAdapter);
  if (!pPage) return nullptr;
  // Searches by the adapter's id, unlike the Link, power and teaming pages, so an earlier page of
  // the same adapter goes once it is not in use.
  EraseDataCenterPage(pAdapter);
  m_DataCenterPages.push_back(pPage);
  pPage->SetDeviceInfo(hDevInfo, pDevInfoData);
  pPage->SetCommonAdapDeviceInfo(pAdapter);
  // Null when the Advanced tab is hidden.
  pPage->AssignAdvancedTab(pAdvancedPage);
  return pPage;
}

HPROPSHEETPAGE CTAVOCustomPage::CreateTeamingTab(const wchar_t* pszTitle, HDEVINFO hDevInfo,
                                                 PSP_DEVINFO_DATA pDevInfoData, CCommonAdapDeviceInfo* pAdapter) {
  CQorFunctionTrace trace(L"CTAVOCustomPage::CreateTeamingTab");
  auto* pPage = new (std::nothrow) CQOR2TeamPage(pszTitle, pAdapter);
  if (!pPage) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Allocation for CQOR2TeamPage FAILED");
    return nullptr;
  }
  EraseTeamingPage(pAdapter);
  m_TeamingPages.push_back(pPage);
  // The page is registered before its handle exists, so a failed Create leaves it to the list and
  // needs no delete here.
  HPROPSHEETPAGE hPage = pPage->Create();
  pPage->SetDeviceInfo(hDevInfo, pDevInfoData);
  return hPage;
}

void CTAVOCustomPage::EraseAdvancedSettingPage(const wchar_t* pszNetCfgInstanceID) {
  // Null becomes an empty id. Here an empty id does match pages with an empty key, whereas HasKey
  // refuses it.
  const std::wstring wsId = pszNetCfgInstanceID ? pszNetCfgInstanceID : L"";
  EraseFirst(m_AdvancedPages, [&](const CAdvSettingPage& cPage) { return KeyOf(cPage) == wsId; }, L"Advanced");
}

void CTAVOCustomPage::EraseDataCenterPage(CCommonAdapDeviceInfo* pAdapter) {
  const std::wstring wsId = NetCfgInstanceIDOf(pAdapter);
  EraseFirst(m_DataCenterPages, [&](const CDataCenterPage& cPage) { return KeyOf(cPage) == wsId; }, L"Data Center");
}

void CTAVOCustomPage::EraseLinkPage(CCommonAdapDeviceInfo*) { EraseFirst(m_LinkPages, HasEmptyKey, L"Link"); }

void CTAVOCustomPage::ErasePowerMgmtPage(CCommonAdapDeviceInfo*) {
  EraseFirst(m_PowerMgmtPages, HasEmptyKey, L"Power Management");
}

void CTAVOCustomPage::EraseTeamingPage(CCommonAdapDeviceInfo*) {
  EraseFirst(m_TeamingPages, HasEmptyKey, L"Teaming");
}

CAdvSettingPage* CTAVOCustomPage::GetAdvancedPage(const wchar_t* pszNetCfgInstanceID) {
  return LastWithKey(m_AdvancedPages, pszNetCfgInstanceID);
}

CPowerMgmtPage* CTAVOCustomPage::GetPowerMgmtPage(const wchar_t* pszNetCfgInstanceID) {
  return LastWithKey(m_PowerMgmtPages, pszNetCfgInstanceID);
}

void CTAVOCustomPage::RefreshTAVOCustomPages(const wchar_t* pszNetCfgInstanceID, UINT uPageKind, UINT uDeviceState,
                                             bool bStateOnly) {
  CQorFunctionTrace trace(L"CTAVOCustomPage::RefreshTAVOCustomPages");
  // An unknown kind changes nothing.
  switch (uPageKind) {
    // The in-use answer is dropped; only the update matters here.
    case TAVO_PAGE_LINK: LinkPage_UpdateORCheckIfInUse(pszNetCfgInstanceID, uDeviceState, bStateOnly); break;
    case TAVO_PAGE_ADVANCED: RefreshAdvnacedPage(pszNetCfgInstanceID, uDeviceState, bStateOnly); break;
    case TAVO_PAGE_TEAMING: RefreshTeamingPage(pszNetCfgInstanceID, uDeviceState, bStateOnly); break;
    case TAVO_PAGE_BOOTAGENT: RefreshBootAgentPage(pszNetCfgInstanceID, uDeviceState, bStateOnly); break;
    case TAVO_PAGE_POWERMGMT: RefreshPowerMgmtPage(pszNetCfgInstanceID, uDeviceState, bStateOnly); break;
    case TAVO_PAGE_DATACENTER: RefreshDataCenterPage(pszNetCfgInstanceID, uDeviceState, bStateOnly); break;
    // Calls itself once for each listed kind. TAVO_PAGE_ALL is not in the list, so the recursion
    // is one level deep.
    case TAVO_PAGE_ALL:
      // The boot-agent page is not among them.
      for (UINT uKind : {TAVO_PAGE_LINK, TAVO_PAGE_ADVANCED, TAVO_PAGE_TEAMING, TAVO_PAGE_POWERMGMT, TAVO_PAGE_DATACENTER})
        RefreshTAVOCustomPages(pszNetCfgInstanceID, uKind, uDeviceState, bStateOnly);
      break;
    default: break;
  }
}

void CTAVOCustomPage::RefreshAdvnacedPage(const wchar_t* pszNetCfgInstanceID, UINT uDeviceState, bool bStateOnly) {
  SetStateOfEach(m_AdvancedPages, pszNetCfgInstanceID, uDeviceState, bStateOnly);
}

void CTAVOCustomPage::RefreshTeamingPage(const wchar_t* pszNetCfgInstanceID, UINT uDeviceState, bool bStateOnly) {
  SetStateOfEach(m_TeamingPages, pszNetCfgInstanceID, uDeviceState, bStateOnly);
}

void CTAVOCustomPage::RefreshPowerMgmtPage(const wchar_t* pszNetCfgInstanceID, UINT uDeviceState, bool bStateOnly) {
  // Updates only the newest page with the id, where the Advanced and teaming pages are all
  // updated.
  if (CPowerMgmtPage* pPage = GetPowerMgmtPage(pszNetCfgInstanceID)) SetState(*pPage, uDeviceState, !bStateOnly);
}

// The Data Center tab re-reads whether or not only the state changed.
void CTAVOCustomPage::RefreshDataCenterPage(const wchar_t* pszNetCfgInstanceID, UINT uDeviceState, bool) {
  // Ends at the first match in order of registration.
  for (CDataCenterPage* pPage : m_DataCenterPages) {
    if (!HasKey(pPage, pszNetCfgInstanceID)) continue;
    SetState(*pPage, uDeviceState, true);
    return;
  }
}

void CTAVOCustomPage::RefreshBootAgentPage(const wchar_t* pszNetCfgInstanceID, UINT uDeviceState, bool bStateOnly) {
  auto pfnRefresh =
      SiblingExport<PfnBA_RefreshBACustomPages>(gTAVOGlobalVariable.m_hInstBootPane, "BA_RefreshBACustomPages");
  // The boot library is not loaded for this. Until a boot-agent tab has caused the load its handle
  // is null, and the refresh does nothing.
  if (pfnRefresh) pfnRefresh(pszNetCfgInstanceID, 0, uDeviceState, bStateOnly);
}

bool CTAVOCustomPage::LinkPage_UpdateORCheckIfInUse(const wchar_t* pszNetCfgInstanceID, UINT uDeviceState,
                                                    bool bStateOnly) {
  for (CLinkPage* pPage : m_LinkPages) {
    if (!HasKey(pPage, pszNetCfgInstanceID)) continue;
    SetState(*pPage, uDeviceState, !bStateOnly);
    // With a refresh, the first matching page that has a window gives the answer and ends the
    // loop, so later matches are not updated. A match without a window is updated and passed over.
    // With bStateOnly every match is updated and the result is false.
    if (!bStateOnly && pPage->m_hWnd) return pPage->m_bDiagnosticsRunning || pPage->m_bIdentifyRunning;
  }
  return false;
}

bool CTAVOCustomPage::IsAdapterInUse(const wchar_t* pszNetCfgInstanceID) {
  CQorFunctionTrace trace(L"CTAVOCustomPage::IsAdapterInUse");
  // The question has a side effect: with state 0 and bStateOnly false, the adapter's Link pages
  // that it visits get device state 0 and a refresh request.
  if (LinkPage_UpdateORCheckIfInUse(pszNetCfgInstanceID, 0, false)) return true;
  auto pfnInUse =
      SiblingExport<PfnBA_IsUpdateBootAgentInUse>(gTAVOGlobalVariable.m_hInstBootPane, "BA_IsUpdateBootAgentInUse");
  // Without the boot library or its export, the Link pages' answer stands and the result is false.
  return pfnInUse && pfnInUse(pszNetCfgInstanceID);
}

void CTAVOCustomPage::UninitTAVOCutomPage() {
  // Each list is emptied as it goes, so a second call finds nothing to delete. The Link and Data
  // Center pages outlive the Advanced pages they were given, so their destructors must not use
  // them.
  DeleteAll(m_AdvancedPages);
  DeleteAll(m_LinkPages);
  DeleteAll(m_TeamingPages);
  DeleteAll(m_PowerMgmtPages);
  DeleteAll(m_DataCenterPages);
}
