#pragma once
// The Advanced tab of an adapter, a team or a VLAN.
#include <windows.h>

#include "qorstring.h"

class CSetting;

class CAdvSettingPage {
 public:
  CAdvSettingPage() = default;
  virtual ~CAdvSettingPage() = default;
  CAdvSettingPage(const CAdvSettingPage&) = delete;
  CAdvSettingPage& operator=(const CAdvSettingPage&) = delete;

  // The page's working setting of that name (without regard to case), pending change
  // or not; null when there is none. The page keeps it.
  CSetting* GetModifiedAdvancedSetting(CQorString sName);
  // Whether losing a team's connectivity is acceptable (Yes and No, owned by hOwner):
  // the caption, the text, a blank line and the second text, by string id. With
  // bRemember, a Yes is remembered and not asked again on this page. uReserved is not read.
  BOOL PromptTeamConnectivityLoss(HWND hOwner, UINT uTextId, UINT uCaptionId, UINT uSecondTextId, UINT uReserved,
                                  bool bRemember);

 private:
  bool m_bConnectivityLossAccepted = false;
};
