/*
 * Fills the fixed-size page record of a device's property sheet with the tabs that suit an
 * adapter, a team or a VLAN. The create functions set the order of the tabs and check for room
 * before each slot; the Add functions decide whether one tab applies and get its handle from
 * gTAVOCustomPage or from an export of a sibling library. The builders ignore what the Add
 * functions return, so one tab that fails does not keep the next from being tried. A builder's
 * false therefore means a full record, and its true does not promise that a tab was added.
 */
#include "tabsets.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <new>
#include <vector>

#include "accesor.h"
#include "advsetting.h"
#include "commonadapdeviceinfo.h"
#include "datacenterpage.h"
#include "deviceinfo.h"
#include "devicekinds.h"
#include "helper.h"
#include "ostype.h"
#include "pagechecks.h"
#include "powermgmtpage.h"
#include "powermgmtpagenpar.h"
#include "qor2tavo.h"
#include "qordebug.h"
#include "siblinglibs.h"
#include "tabs_ids.h"
#include "tavocustompage.h"
#include "teamdeviceinfo.h"
#include "vlandeviceinfo.h"
#include "warningpartition.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\tavo\\src\\tabsets.cpp";
const wchar_t kLimitReached[] = L"AddPropertyPageData.NumDynamicPages has exceeded MAX_INSTALLWIZARD_DYNAPAGES limit";

// Adapter warning bits of the checks of mask 64.
constexpr UINT kVirtualWarningsMask = 64;
constexpr ULONGLONG kWarningVirtualDevice = 0x2000;
constexpr ULONGLONG kWarningTeamingOnVirtual = 0x8000;

// LoadStringW cuts a longer title to 259 characters and the terminator.
constexpr size_t kTitleCapacity = 260;

// The record holds as many handles as it can; bLog writes why the builder stops.
bool IsRecordFull(const SP_ADDPROPERTYPAGE_DATA* pRecord, bool bLog) {
  // The count is also the next free index. With the limit of 20, a count of 19 leaves room for one
  // more handle and 20 is full.
  if (pRecord->NumDynamicPages < MAX_INSTALLWIZARD_DYNAPAGES) return false;
  if (bLog) gTAVODebug.Error(kSourceFile, __LINE__, kLimitReached);
  return true;
}

void AddHandle(SP_ADDPROPERTYPAGE_DATA* pRecord, HPROPSHEETPAGE hPage) {
  // A null handle takes no slot, so later tabs move up. In a record that starts empty, Link gets
  // index 0, Advanced 1 and power 2; without the Advanced tab, power gets 1.
  if (hPage && pRecord->NumDynamicPages < MAX_INSTALLWIZARD_DYNAPAGES)
    pRecord->DynamicPages[pRecord->NumDynamicPages++] = hPage;
}

std::wstring LoadTitle(UINT uId) {
  // Starts empty, so a string that cannot be loaded gives an empty title and not uninitialised
  // memory.
  wchar_t szTitle[kTitleCapacity] = L"";
  LoadStringW(gTAVOGlobalVariable.m_hInstTAVOLang, uId, szTitle, static_cast<int>(kTitleCapacity));
  return szTitle;
}

// The module's own instance, not the language library's, is what the libraries get.
HINSTANCE ModuleInstance() { return gAppModule.GetModuleInstance(); }

// The result points at the adapter record's own block, not at a copy. Null means no adapter or no
// capabilities in it, and callers treat both as lacking the feature.
const AdapterCapabilities* CapabilitiesOf(const CCommonAdapDeviceInfo* pAdapter) {
  return pAdapter ? pAdapter->m_AdapterCapInfo.m_pAdapterCapabilities : nullptr;
}

bool HasPowerCapability(const AdapterCapabilities* pCaps) {
  // Either flag is enough, so an adapter that can only wake the machine qualifies as well.
  return pCaps && (pCaps->C_ETHERNET_ADAPTER_CAPABILITY_POWER_MGMT || pCaps->C_ETHERNET_ADAPTER_CAPABILITY_WAKE_ON_LAN);
}

std::wstring PathOf(const CCommonAdapDeviceInfo* pAdapter) {
  std::wstring wsPath;
  if (pAdapter) pAdapter->GetAdapUniqueID(wsPath);
  return wsPath;
}

// A short-lived connection to the local provider, released when it goes.
class CLocalAccesor {
 public:
  // When memory runs out the pointer stays null; the members here test it before use, and get()
  // passes the null on.
  CLocalAccesor() : m_pAccesor(new (std::nothrow) CAccesor(L"127.0.0.1")) {
    // Its calls fail on their own when it cannot connect.
    if (m_pAccesor) m_pAccesor->InitAccesor();
  }
  ~CLocalAccesor() {
    // The destructor's body runs before the members are destroyed, so the object still exists when
    // it is uninitialised.
    if (m_pAccesor) m_pAccesor->UninitAccesor();
  }
  CLocalAccesor(const CLocalAccesor&) = delete;
  CLocalAccesor& operator=(const CLocalAccesor&) = delete;

  CAccesor* get() const { return m_pAccesor.get(); }

  // The capability block of the adapter read now; false when it could not be read.
  bool IsPartitioned(const std::wstring& wsAdapterPath) const {
    // The capability block is reached through this local record, so the flag is read before the
    // method returns. The tests run from left to right: accessor, successful read, block present,
    // then the flag.
    CAdapter cAdapter;
    return m_pAccesor && SUCCEEDED(m_pAccesor->GetAdapterCapabilities(wsAdapterPath, cAdapter)) &&
           cAdapter.m_pAdapterCapabilities && cAdapter.m_pAdapterCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_NPAR;
  }

 private:
  std::unique_ptr<CAccesor> m_pAccesor;
};

// The partitions of the adapter's port, when it is partitioned and they can be read.
bool ReadPartitions(const CLocalAccesor& cAccesor, const CCommonAdapDeviceInfo* pAdapter,
                    std::vector<Partition>& vPartitions) {
  // IsPartitioned is true only with a live accessor, so get() cannot be null in the second half.
  // Swapping the two would lose that guarantee.
  return cAccesor.IsPartitioned(PathOf(pAdapter)) &&
         SUCCEEDED(cAccesor.get()->GetPartitionsForPort(NetCfgInstanceIDOf(pAdapter), vPartitions));
}

// Some partition of the port, in list order, can manage power or wake the machine.
// Each partition is read into a record of its own: a record that holds capabilities
// takes no others.
bool PortHasPowerCapability(const CLocalAccesor& cAccesor, const std::vector<Partition>& vPartitions) {
  for (const Partition& cPartition : vPartitions) {
    std::wstring wsPath;
    CAccesor::GetAdapterID(cPartition.DeviceGuid, wsPath);
    CAdapter cAdapter;
    // An unreadable partition is passed over and the search goes on, so it does not decide for the
    // whole port.
    if (FAILED(cAccesor.get()->GetAdapterCapabilities(wsPath, cAdapter))) continue;
    if (HasPowerCapability(cAdapter.m_pAdapterCapabilities)) return true;
  }
  return false;
}

// The handle of a page that the manager gave back, null without a page.
template <class TPage>
HPROPSHEETPAGE HandleOf(TPage* pPage) {
  return pPage ? pPage->Create() : nullptr;
}

// The handle of a tab that stays off the sheet is given back, so that the sheet page it
// counts as releases its object.
void Discard(HPROPSHEETPAGE hPage) {
  if (hPage) DestroyPropertySheetPage(hPage);
}

// The power tab's handle; *ppPowerPage the registered page, null for a partition's.
HPROPSHEETPAGE CreatePowerTab(const wchar_t* pszTitle, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                              CCommonAdapDeviceInfo* pAdapter, CPowerMgmtPage** ppPowerPage) {
  *ppPowerPage = nullptr;
  CLocalAccesor cAccesor;
  std::vector<Partition> vPartitions;
  // Compared below with the partitions' DeviceGuid exactly, letter case included.
  const std::wstring wsId = NetCfgInstanceIDOf(pAdapter);
  // The first partition in the list counts as the primary one. With partitions A, B and C, an
  // adapter B or C is secondary and gets the partition page, while A goes on to the ordinary one.
  // An adapter that is not partitioned, or whose list is empty or unreadable, is treated like A.
  const bool bSecondaryPartition = ReadPartitions(cAccesor, pAdapter, vPartitions) && !vPartitions.empty() &&
                                   vPartitions.front().DeviceGuid != wsId;
  if (bSecondaryPartition) {
    // A secondary partition is judged by the whole port, so it gets its tab even when only another
    // partition has the capability.
    if (!PortHasPowerCapability(cAccesor, vPartitions)) return nullptr;
    CPowerMgmtPageNPAR* pPage = gTAVOCustomPage.CreatePowerMgmtTabNPAR(pszTitle, 0, hDevInfo, pDevInfoData, pAdapter);
    HPROPSHEETPAGE hPage = HandleOf(pPage);
    // The manager does not register this kind of page, so without a handle nothing else would
    // delete it. The registered page below needs no such step, because the manager keeps it.
    if (pPage && !hPage) delete pPage;
    return hPage;
  }
  // Here the adapter's own capabilities decide, from the block read earlier and not from a new
  // query.
  if (!HasPowerCapability(CapabilitiesOf(pAdapter))) return nullptr;
  *ppPowerPage = gTAVOCustomPage.CreatePowerMgmtTab(pszTitle, 0, hDevInfo, pDevInfoData, pAdapter);
  return HandleOf(*ppPowerPage);
}

// A sibling library's tab creator of the form (handle, set, device, branding, VLAN
// info, module) gives a handle; null when it is missing or makes none.
HPROPSHEETPAGE CreateVLANLibraryTab(const char* pszName, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                                    CVLANDeviceInfo* pVLANInfo) {
  auto pfnCreate = SiblingExport<PfnCreateVLANTab>(LoadVLANService(), pszName);
  // Stays null when the export is missing or does not fill it, which is how the callers detect
  // failure.
  HPROPSHEETPAGE hPage = nullptr;
  if (pfnCreate) pfnCreate(&hPage, hDevInfo, pDevInfoData, gTAVOGlobalVariable.m_hBrandingRes, pVLANInfo, ModuleInstance());
  return hPage;
}

}  // namespace

bool createAdapterPropPages(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pRecord,
                            CCommonAdapDeviceInfo* pAdapter) {
  CQorFunctionTrace trace(L"createAdapterPropPages");
  const bool bAdvancedHidden = !IsGUIOptionPresent(L"DEVICE", L"AdvancedTab");
  CAdvSettingPage* pAdvancedPage = nullptr;
  // The page object is made now, without a handle, because the Data Center and Link pages are
  // given its address below. It stays null when the tab is hidden, and they are then given null.
  if (!bAdvancedHidden)
    pAdvancedPage = gTAVOCustomPage.CreateAdvancedTabForAdapter(L"Wendix Advanced", 0, hDevInfo, pDevInfoData, pAdapter);
  const std::wstring wsLinkTitle = LoadTitle(IDS_LINK_TITLE);
  const std::wstring wsPowerTitle = LoadTitle(IDS_POWERMGMT_TITLE);
  // The pages keep the titles' addresses until their handles are made.
  const std::wstring wsDataCenterTitle = LoadTitle(IDS_DATACENTER_TITLE);

  // Device Manager then adds no power tab of its own, whether or not the module does.
  SetDevInstallFlags(hDevInfo, pDevInfoData, 0, DI_FLAGSEX_POWERPAGE_ADDED);
  const AdapterCapabilities* pCaps = CapabilitiesOf(pAdapter);
  // Looks at power management alone. An adapter with only wake-on-LAN can have a power tab and
  // still make this true for the Link page.
  const bool bNoPowerMgmt = !(pCaps && pCaps->C_ETHERNET_ADAPTER_CAPABILITY_POWER_MGMT);

  CPowerMgmtPage* pPowerPage = nullptr;
  // Runs before the Link page is made, since that page takes pPowerPage. For a secondary partition
  // the handle can be set while pPowerPage is null.
  HPROPSHEETPAGE hPowerPage = CreatePowerTab(wsPowerTitle.c_str(), hDevInfo, pDevInfoData, pAdapter, &pPowerPage);

  const bool bDCB = pCaps && pCaps->C_ETHERNET_ADAPTER_CAPABILITY_DCB;
  const bool bPartitioned = pCaps && pCaps->C_ETHERNET_ADAPTER_CAPABILITY_NPAR;
  CDataCenterPage* pDataCenterPage = nullptr;
  bool bDataCenterShown = false;
  // A partitioned adapter gets the page without DCB and even when the GUI option is absent. An
  // unpartitioned one needs both, and then shows the tab only if DCB is installed or the system is
  // Server 2012 or later.
  if ((IsGUIOptionPresent(L"DEVICE", L"DataCenter") && bDCB) || bPartitioned) {
    pDataCenterPage = gTAVOCustomPage.CreateDataCenterTab(wsDataCenterTitle.c_str(), hDevInfo, pDevInfoData, pAdapter,
                                                          pAdvancedPage);
    // The page stays registered without a tab.
    bDataCenterShown = bPartitioned || GetDCBInstallStatus() || COSType().IsServer2012OrLater();
  }

  // Made last because it needs the Advanced and power pages, though its tab goes into the record
  // first.
  HPROPSHEETPAGE hLinkPage = gTAVOCustomPage.CreateLinkTab(wsLinkTitle.c_str(), hDevInfo, pDevInfoData, pAdapter,
                                                           pAdvancedPage, bAdvancedHidden, pPowerPage, bNoPowerMgmt);

  // The handles made before a slot proved to be out of room are given back.
  if (IsRecordFull(pRecord, false)) {
    Discard(hLinkPage);
    Discard(hPowerPage);
    return false;
  }
  AddHandle(pRecord, hLinkPage);
  if (!bAdvancedHidden) {
    // The record holds the Link handle by now, so it must not be destroyed here; the power handle
    // is still outside.
    if (IsRecordFull(pRecord, false)) {
      Discard(hPowerPage);
      return false;
    }
    // This handle is made only once there is room for it, so no exit has to discard it.
    AddHandle(pRecord, HandleOf(pAdvancedPage));
  }
  if (IsRecordFull(pRecord, false)) {
    Discard(hPowerPage);
    return false;
  }
  // From here on the record holds the handle, and the remaining exit leaves it alone. Without a
  // power tab it is null and adds nothing.
  AddHandle(pRecord, hPowerPage);
  // Slot 3 holds nothing; the Data Center tab takes slot 4.
  if (IsRecordFull(pRecord, false)) return false;
  if (bDataCenterShown) AddHandle(pRecord, HandleOf(pDataCenterPage));
  return true;
}

bool createTeamVLANBootAgentPagesforAdpts(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                                          SP_ADDPROPERTYPAGE_DATA* pRecord, CCommonAdapDeviceInfo* pAdapter,
                                          CCommonVLANDeviceInfo* pParentInfo, CAccesor* pAccesor) {
  CQorFunctionTrace trace(L"createTeamVLANBootAgentPagesforAdpts");
  // Room is checked before the options are read, so a full record gives false even when the next
  // tab would have been hidden.
  if (IsRecordFull(pRecord, true)) return false;
  if (IsGUIOptionPresent(L"DEVICE", L"Team")) AddTeamPageForAdapter(hDevInfo, pDevInfoData, pRecord, pAdapter, pAccesor);
  if (IsRecordFull(pRecord, true)) return false;
  if (IsGUIOptionPresent(L"DEVICE", L"VLAN")) {
    std::wstring wsParentPath;
    // Without a parent record the path stays empty and is passed on like that.
    if (pParentInfo) pParentInfo->GetParentUniqueID(wsParentPath);
    if (CheckIfVLANTabBeCreated(wsParentPath, pAccesor, pAdapter))
      AddVLANPage(hDevInfo, pDevInfoData, pRecord, pParentInfo, pAccesor);
  }
  if (IsRecordFull(pRecord, true)) return false;
  if (IsGUIOptionPresent(L"DEVICE", L"BootAgent"))
    AddBtAgntPageForAdapter(hDevInfo, pDevInfoData, pRecord, pAdapter, pAccesor);
  // Reached with or without new tabs; a boot-agent page that failed does not show in the result.
  return true;
}

bool createTeamPropPages(SP_ADDPROPERTYPAGE_DATA* pRecord, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                         const std::wstring& wsTeamPath, const wchar_t* pszTeamNetCfgInstanceId,
                         CCommonVLANDeviceInfo* pParentInfo, CAccesor* pAccesor) {
  CQorFunctionTrace trace(L"createTeamPropPages");
  if (IsRecordFull(pRecord, true)) return false;
  AddTeamSettingPageForTeam(pRecord, hDevInfo, pDevInfoData, wsTeamPath, pszTeamNetCfgInstanceId);
  if (IsRecordFull(pRecord, true)) return false;
  if (IsGUIOptionPresent(L"DEVICE", L"AdvancedTab")) {
    CTeamDeviceInfo cTeam;
    if (pszTeamNetCfgInstanceId) {
      // An id that is too long is cut to one less than the capacity, so the terminator written at
      // cchCopy stays inside the array.
      const size_t cchCopy = std::min(wcslen(pszTeamNetCfgInstanceId), CTeamDeviceInfo::kNetCfgInstanceIDCapacity - 1);
      wmemcpy(cTeam.m_szNetCfgInstanceID, pszTeamNetCfgInstanceId, cchCopy);
      cTeam.m_szNetCfgInstanceID[cchCopy] = L'\0';
    }
    // Set with or without an id, so a team that has no NetCfgInstanceID is still known by its
    // path.
    cTeam.m_sTeamUniqueID = wsTeamPath;
    AddAdvancedPageForTeam(hDevInfo, pDevInfoData, pRecord, &cTeam);
  }
  if (IsRecordFull(pRecord, true)) return false;
  // The team's members are asked first.
  if (IsVlanPropertyPageToBeDisplayed(wsTeamPath, pAccesor) && IsGUIOptionPresent(L"DEVICE", L"VLAN"))
    AddVLANPage(hDevInfo, pDevInfoData, pRecord, pParentInfo, pAccesor);
  return true;
}

bool createVLANPropPages(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pRecord,
                         CVLANDeviceInfo* pVLAN, const wchar_t* pszNetCfgInstanceId, std::wstring wsPath, CAccesor*,
                         DWORD dwParentKind) {
  CQorFunctionTrace trace(L"createVLANPropPages");
  // The record gets its id and path before either tab is made, because both tabs are built from
  // it.
  if (pVLAN) pVLAN->SetVLANDeviceInfo(pszNetCfgInstanceId, wsPath);
  if (IsRecordFull(pRecord, true)) return false;
  AddSettingsPageForVLAN(hDevInfo, pDevInfoData, pRecord, pVLAN);
  if (IsRecordFull(pRecord, true)) return false;
  AddAdvancedPageForVLAN(hDevInfo, pDevInfoData, pRecord, pVLAN, pszNetCfgInstanceId, wsPath, dwParentKind);
  return true;
}

bool AddTeamPageForAdapter(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pRecord,
                           CCommonAdapDeviceInfo* pAdapter, CAccesor* pAccesor) {
  CQorFunctionTrace trace(L"AddTeamPageForAdapter");
  // A missing teaming stack is a normal state and not an error, hence the true.
  if (!GetTLXInstallStatus()) {
    gTAVODebug.Print(L"The teaming stack is not installed, not creating the teaming tab");
    return true;
  }
  ULONGLONG ullWarnings = 0;
  // Without an accessor, or when the call writes nothing, the bits stay 0 and the adapter is
  // treated as not virtual.
  if (pAccesor) pAccesor->GetAdapterWarnings(PathOf(pAdapter), kVirtualWarningsMask, &ullWarnings);
  if (ullWarnings & kWarningVirtualDevice) {
    const AdapterCapabilities* pCaps = CapabilitiesOf(pAdapter);
    const bool bServerAdapter = pCaps && pCaps->C_ETHERNET_ADAPTER_CAPABILITY_SERVER_ADAPTER;
    // A virtual device keeps the tab only on Server 2008 R2, and there only as a server adapter or
    // with 0x8000 set. Bits 0xA000 pass on that system; 0x2000 alone passes only for a server
    // adapter. On other systems neither does.
    if ((!bServerAdapter && !(ullWarnings & kWarningTeamingOnVirtual)) || !COSType().IsServer2008R2()) {
      gTAVODebug.Print(L"this is a virtual device, not creating the teaming tab");
      return true;
    }
  }
  // A page that could not be made gives a null handle, which adds nothing, and the result is still
  // true.
  AddHandle(pRecord, gTAVOCustomPage.CreateTeamingTab(L"Teaming", hDevInfo, pDevInfoData, pAdapter));
  return true;
}

bool AddVLANPage(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pRecord,
                 CCommonVLANDeviceInfo* pParentInfo, CAccesor*) {
  CQorFunctionTrace trace(L"AddVLANPage");
  HPROPSHEETPAGE hPage =
      CreateVLANLibraryTab("CreateVLANTab", hDevInfo, pDevInfoData, static_cast<CVLANDeviceInfo*>(pParentInfo));
  // Null covers a missing library, a missing export and a creator that made no page.
  if (!hPage) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Creating VLAN tab for Team FAILED");
    return false;
  }
  AddHandle(pRecord, hPage);
  return true;
}

bool AddSettingsPageForVLAN(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pRecord,
                            CVLANDeviceInfo* pVLAN) {
  CQorFunctionTrace trace(L"AddSettingsPageForVLAN");
  HPROPSHEETPAGE hPage = CreateVLANLibraryTab("CreateVLANSettingsTab", hDevInfo, pDevInfoData, pVLAN);
  if (!hPage) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Creating Settings tab for VLAN FAILED");
    return false;
  }
  AddHandle(pRecord, hPage);
  return true;
}

bool AddBtAgntPageForAdapter(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pRecord,
                             CCommonAdapDeviceInfo* pAdapter, CAccesor* pAccesor) {
  CQorFunctionTrace trace(L"AddBtAgntPageForAdapter");
  bool bPartitioned = false;
  {
    // The inner block closes this connection before the boot library is loaded and its tab made.
    CLocalAccesor cAccesor;
    bPartitioned = cAccesor.IsPartitioned(PathOf(pAdapter));
  }
  // A partitioned adapter gets the tab even when the boot agent is not supported on it.
  if (!IsBootAgentSupported(pAccesor, pAdapter) && !bPartitioned) return true;
  // A reference to the shared handle, so the library is loaded once. The page manager uses the
  // same handle for its boot-agent calls and does not load the library itself.
  HMODULE& hBootPane = gTAVOGlobalVariable.m_hInstBootPane;
  if (!hBootPane) hBootPane = CHelper().TVLoadLibrary(L"TAVO\\BootPane.dll");
  if (!hBootPane) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"LoadLibrary for BootAgent FAILED");
    return false;
  }
  HPROPSHEETPAGE hPage = nullptr;
  if (auto pfnCreate = SiblingExport<PfnCreateBootAgentTab>(hBootPane, "CreateBootAgentTab"))
    pfnCreate(&hPage, hDevInfo, pDevInfoData, pAdapter, gTAVOGlobalVariable.m_hBrandingRes, ModuleInstance());
  if (!hPage) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Creating BootAgent tab FAILED");
    return false;
  }
  AddHandle(pRecord, hPage);
  return true;
}

bool AddTeamSettingPageForTeam(SP_ADDPROPERTYPAGE_DATA* pRecord, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                               const std::wstring& wsTeamPath, const wchar_t* pszTeamNetCfgInstanceId) {
  CQorFunctionTrace trace(L"AddTeamSettingPageForTeam");
  // A team without an id has no settings tab, and this is not reported as a failure.
  if (!pszTeamNetCfgInstanceId) return true;
  HMODULE hTeamPane = LoadTeamService();
  if (!hTeamPane) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"LoadLibrary for TeamPane DLL FAILED");
    return false;
  }
  HPROPSHEETPAGE hPage = nullptr;
  // The library takes the path as its own argument type, not as const.
  std::wstring wsPath = wsTeamPath;
  if (auto pfnCreate = SiblingExport<PfnCreateTeamSettingTab>(hTeamPane, "CreateTeamSettingTab"))
    pfnCreate(&hPage, hDevInfo, pDevInfoData, &wsPath, pszTeamNetCfgInstanceId, ModuleInstance());
  if (!hPage) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Creating Settings tab for Team FAILED");
    return false;
  }
  AddHandle(pRecord, hPage);
  return true;
}

bool AddAdvancedPageForTeam(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pRecord,
                            CTeamDeviceInfo* pTeam) {
  CQorFunctionTrace trace(L"AddAdvancedPageForTeam");
  // The temporary title lives until the end of this statement. That is enough because
  // CreateAdvancedTabForTeam makes the handle before it returns; a handle made later would read a
  // dead string. Kind 1 marks a team, against 0 for an adapter and 2 for a VLAN.
  AddHandle(pRecord, gTAVOCustomPage.CreateAdvancedTabForTeam(LoadTitle(IDS_ADVANCED_TITLE).c_str(), 1, hDevInfo,
                                                              pDevInfoData, pTeam));
  return true;
}

bool AddAdvancedPageForVLAN(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, SP_ADDPROPERTYPAGE_DATA* pRecord,
                            CVLANDeviceInfo* pVLAN, const wchar_t*, const std::wstring&, DWORD dwParentKind) {
  CQorFunctionTrace trace(L"AddAdvancedPageForVLAN");
  // Asked again here, so a direct caller with a full record does not register a page and create a
  // handle that has no slot.
  if (IsRecordFull(pRecord, true)) return false;
  // As for a team, the title is a temporary, and the handle has to be made inside the call.
  HPROPSHEETPAGE hPage = gTAVOCustomPage.CreateAdvancedTabForVLAN(LoadTitle(IDS_ADVANCED_TITLE).c_str(), 2, hDevInfo,
                                                                  pDevInfoData, pVLAN, dwParentKind);
  if (!hPage) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Creating Settings tab for Team FAILED");
    return false;
  }
  AddHandle(pRecord, hPage);
  return true;
}
