#pragma once
// The page manager: the only owner of the property-page objects the module makes for
// adapters, teams and VLANs, kept by kind in the order they were made.
#include <windows.h>

#include <vector>

class CAdvSettingPage;
class CLinkPage;
class CPowerMgmtPage;
class CDataCenterPage;
class CQOR2TeamPage;

class CTAVOCustomPage {
 public:
  CTAVOCustomPage();
  // Frees the lists, not the pages: they are deleted when the module stops.
  virtual ~CTAVOCustomPage();
  CTAVOCustomPage(const CTAVOCustomPage&) = delete;
  CTAVOCustomPage& operator=(const CTAVOCustomPage&) = delete;

  // Deletes every page of the lists; the module's stop calls it.
  void UninitTAVOCutomPage();

  // The last registered Advanced page with that key; null for a null id or none.
  CAdvSettingPage* GetAdvancedPage(const wchar_t* pszNetCfgInstanceID);
  // Hands the pages of that kind (7: all the module's own) the device state and, unless
  // state only, a refresh request.
  void RefreshTAVOCustomPages(const wchar_t* pszNetCfgInstanceID, UINT uPageKind, UINT uDeviceState,
                              bool bStateOnly);
  // A diagnostics test or identify blink on the adapter's Link tab, or a boot-agent update.
  bool IsAdapterInUse(const wchar_t* pszNetCfgInstanceID);

 private:
  std::vector<CAdvSettingPage*> m_AdvancedPages;
  std::vector<CLinkPage*> m_LinkPages;
  std::vector<CPowerMgmtPage*> m_PowerMgmtPages;
  std::vector<CDataCenterPage*> m_DataCenterPages;
  std::vector<CQOR2TeamPage*> m_TeamingPages;
};

extern CTAVOCustomPage gTAVOCustomPage;
