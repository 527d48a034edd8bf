#include "advsetting.h"

#include "qor2tavo.h"
#include "qordebug.h"

// The page lists no setting yet; answers so until the Advanced tab is built.
CSetting* CAdvSettingPage::GetModifiedAdvancedSetting(CQorString) { return nullptr; }

BOOL CAdvSettingPage::PromptTeamConnectivityLoss(HWND hOwner, UINT uTextId, UINT uCaptionId, UINT uSecondTextId,
                                                 UINT, bool bRemember) {
  CQorFunctionTrace cTrace(L"CAdvSettingPage::PromptTeamConnectivityLoss");
  if (bRemember && m_bConnectivityLossAccepted) {
    gTAVODebug.Print(L"User already accepted connectivity loss, will not prompt");
    return TRUE;
  }
  HINSTANCE hLanguage = gTAVOGlobalVariable.m_hInstTAVOLang;
  CQorString sCaption, sText, sSecondText;
  sCaption.LoadStringW(hLanguage, uCaptionId);
  sText.LoadStringW(hLanguage, uTextId);
  sSecondText.LoadStringW(hLanguage, uSecondTextId);
  std::wstring sMessage = sText;
  sMessage += L"\n\n";
  sMessage += sSecondText;
  if (MessageBoxW(hOwner, sMessage.c_str(), sCaption.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES) return FALSE;
  if (bRemember) m_bConnectivityLossAccepted = true;
  return TRUE;
}
