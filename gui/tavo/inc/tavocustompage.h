#pragma once
// The page manager: the only owner of the property-page objects the module makes for
// adapters, teams and VLANs, kept by kind in the order they were made.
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

 private:
  std::vector<CAdvSettingPage*> m_AdvancedPages;
  std::vector<CLinkPage*> m_LinkPages;
  std::vector<CPowerMgmtPage*> m_PowerMgmtPages;
  std::vector<CDataCenterPage*> m_DataCenterPages;
  std::vector<CQOR2TeamPage*> m_TeamingPages;
};

extern CTAVOCustomPage gTAVOCustomPage;
