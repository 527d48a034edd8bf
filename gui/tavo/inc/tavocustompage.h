#pragma once
// The page manager: the only owner of the property-page objects the module makes for
// adapters, teams and VLANs, kept by kind in the order they were made, so that a later
// event can find the page of a device by its NetCfgInstanceID and have it re-read its
// data when it is next shown.
#include <windows.h>

#include <prsht.h>
#include <setupapi.h>

#include <vector>

class CAdvSettingPage;
class CCommonAdapDeviceInfo;
class CDataCenterPage;
class CLinkPage;
class CPowerMgmtPage;
class CPowerMgmtPageNPAR;
class CQOR2TeamPage;
class CTeamDeviceInfo;
class CVLANDeviceInfo;

// Page kinds of a refresh request.
constexpr UINT TAVO_PAGE_LINK = 0;
constexpr UINT TAVO_PAGE_ADVANCED = 1;
constexpr UINT TAVO_PAGE_TEAMING = 2;
constexpr UINT TAVO_PAGE_BOOTAGENT = 3;
constexpr UINT TAVO_PAGE_POWERMGMT = 4;
constexpr UINT TAVO_PAGE_DATACENTER = 6;
constexpr UINT TAVO_PAGE_ALL = 7;

class CTAVOCustomPage {
 public:
  CTAVOCustomPage();
  // Frees the lists, not the pages: they are deleted when the module stops.
  virtual ~CTAVOCustomPage();
  CTAVOCustomPage(const CTAVOCustomPage&) = delete;
  CTAVOCustomPage& operator=(const CTAVOCustomPage&) = delete;

  // Each makes the page and, only when it exists, erases an old page of its list,
  // registers the new one, makes its handle where it returns one and hands it its
  // device. Null when the page or its handle could not be made.
  CAdvSettingPage* CreateAdvancedTabForAdapter(const wchar_t* pszTitle, UINT uDeviceKind, HDEVINFO hDevInfo,
                                               PSP_DEVINFO_DATA pDevInfoData, CCommonAdapDeviceInfo* pAdapter);
  HPROPSHEETPAGE CreateAdvancedTabForTeam(const wchar_t* pszTitle, UINT uDeviceKind, HDEVINFO hDevInfo,
                                          PSP_DEVINFO_DATA pDevInfoData, CTeamDeviceInfo* pTeam);
  HPROPSHEETPAGE CreateAdvancedTabForVLAN(const wchar_t* pszTitle, UINT uDeviceKind, HDEVINFO hDevInfo,
                                          PSP_DEVINFO_DATA pDevInfoData, CVLANDeviceInfo* pVLAN, UINT uParentKind);
  HPROPSHEETPAGE CreateLinkTab(const wchar_t* pszTitle, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                               CCommonAdapDeviceInfo* pAdapter, CAdvSettingPage* pAdvancedPage,
                               bool bAdvancedTabHidden, CPowerMgmtPage* pPowerMgmtPage, bool bNoPowerMgmt);
  CPowerMgmtPage* CreatePowerMgmtTab(const wchar_t* pszTitle, UINT uDeviceKind, HDEVINFO hDevInfo,
                                     PSP_DEVINFO_DATA pDevInfoData, CCommonAdapDeviceInfo* pAdapter);
  // In no list: the page frees itself once its sheet has released it.
  CPowerMgmtPageNPAR* CreatePowerMgmtTabNPAR(const wchar_t* pszTitle, UINT uDeviceKind, HDEVINFO hDevInfo,
                                             PSP_DEVINFO_DATA pDevInfoData, CCommonAdapDeviceInfo* pAdapter);
  CDataCenterPage* CreateDataCenterTab(const wchar_t* pszTitle, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                                       CCommonAdapDeviceInfo* pAdapter, CAdvSettingPage* pAdvancedPage);
  HPROPSHEETPAGE CreateTeamingTab(const wchar_t* pszTitle, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                                  CCommonAdapDeviceInfo* pAdapter);

  // The last registered page with that key; null for a null or empty id.
  CAdvSettingPage* GetAdvancedPage(const wchar_t* pszNetCfgInstanceID);
  CPowerMgmtPage* GetPowerMgmtPage(const wchar_t* pszNetCfgInstanceID);

  // Gives the pages of that kind (TAVO_PAGE_*) of the device the state and, unless
  // bStateOnly, asks them to re-read their data when next shown.
  void RefreshTAVOCustomPages(const wchar_t* pszNetCfgInstanceID, UINT uPageKind, UINT uDeviceState, bool bStateOnly);
  // Gives the adapter's Link pages the state; unless bStateOnly also the refresh
  // request, and then whether a diagnostics run or an identify blink works on the open
  // one.
  bool LinkPage_UpdateORCheckIfInUse(const wchar_t* pszNetCfgInstanceID, UINT uDeviceState, bool bStateOnly);
  // A diagnostics run, an identify blink or a boot-agent update works on the adapter.
  bool IsAdapterInUse(const wchar_t* pszNetCfgInstanceID);

  // Deletes every page of the lists; the module's stop calls it.
  void UninitTAVOCutomPage();

  // The lists, in the order of registration, for the module's own reading.
  const std::vector<CAdvSettingPage*>& AdvancedPages() const { return m_AdvancedPages; }
  const std::vector<CLinkPage*>& LinkPages() const { return m_LinkPages; }
  const std::vector<CPowerMgmtPage*>& PowerMgmtPages() const { return m_PowerMgmtPages; }
  const std::vector<CDataCenterPage*>& DataCenterPages() const { return m_DataCenterPages; }
  const std::vector<CQOR2TeamPage*>& TeamingPages() const { return m_TeamingPages; }

 private:
  // Each deletes the first page of its list that matches and that no sheet, window or
  // worker of it can reach any more; a page still in use is left for a later erase.
  void EraseAdvancedSettingPage(const wchar_t* pszNetCfgInstanceID);
  void EraseDataCenterPage(CCommonAdapDeviceInfo* pAdapter);
  // The first page with an empty key, whatever the adapter.
  void EraseLinkPage(CCommonAdapDeviceInfo* pAdapter);
  void ErasePowerMgmtPage(CCommonAdapDeviceInfo* pAdapter);
  void EraseTeamingPage(CCommonAdapDeviceInfo* pAdapter);

  void RefreshAdvnacedPage(const wchar_t* pszNetCfgInstanceID, UINT uDeviceState, bool bStateOnly);
  void RefreshTeamingPage(const wchar_t* pszNetCfgInstanceID, UINT uDeviceState, bool bStateOnly);
  void RefreshBootAgentPage(const wchar_t* pszNetCfgInstanceID, UINT uDeviceState, bool bStateOnly);
  void RefreshPowerMgmtPage(const wchar_t* pszNetCfgInstanceID, UINT uDeviceState, bool bStateOnly);
  void RefreshDataCenterPage(const wchar_t* pszNetCfgInstanceID, UINT uDeviceState, bool bStateOnly);

  std::vector<CAdvSettingPage*> m_AdvancedPages;
  std::vector<CLinkPage*> m_LinkPages;
  std::vector<CPowerMgmtPage*> m_PowerMgmtPages;
  std::vector<CDataCenterPage*> m_DataCenterPages;
  std::vector<CQOR2TeamPage*> m_TeamingPages;
};

extern CTAVOCustomPage gTAVOCustomPage;
