/*
 * Serves one device, an adapter, a team or a VLAN, as the kind given at construction says. The
 * page keeps its own copy of that device's record, and the same kind later decides which copy
 * yields or loses the NetCfgInstanceID. Destroying the window empties the id, so a search by id no
 * longer finds the page although the object lives on. The connectivity question keeps an accepted
 * answer in the object, for later questions that allow it.
 */
#include "advsetting.h"

#include <new>

#include "qor2tavo.h"
#include "qordebug.h"

// The device info is allocated without throwing, so it can be null and needs a test before use.
CAdvSettingPage::CAdvSettingPage(const wchar_t* pszTitle, UINT uDeviceKind, CCommonAdapDeviceInfo* pAdapter,
                                 CTeamDeviceInfo* pTeam, CVLANDeviceInfo* pVLAN, UINT uParentKind)
    : WTL::CAxPropertyPageImpl<CAdvSettingPage>(pszTitle),
      m_pDeviceInfo(new (std::nothrow) CDeviceInfo),
      m_nDeviceKind(uDeviceKind),
      m_nParentKind(uParentKind) {
  CQorFunctionTrace trace(L"CAdvSettingPage::CAdvSettingPage");
  // Only the record that matches the kind is copied; a null or mismatched pointer leaves the
  // default record.
  if (uDeviceKind == DEVICE_KIND_ADAPTER && pAdapter) m_CommonAdapDeviceInfo = *pAdapter;
  if (uDeviceKind == DEVICE_KIND_TEAM && pTeam) m_TeamDeviceInfo = *pTeam;
  if (uDeviceKind == DEVICE_KIND_VLAN && pVLAN) m_VLANDeviceInfo = *pVLAN;
}

CAdvSettingPage::~CAdvSettingPage() { CQorFunctionTrace trace(L"CAdvSettingPage::~CAdvSettingPage"); }

void CAdvSettingPage::SetCommonAdapDeviceInfo(CCommonAdapDeviceInfo* pAdapter) {
  if (pAdapter) m_CommonAdapDeviceInfo = *pAdapter;
}

void CAdvSettingPage::SetVLANDeviceInfo(CVLANDeviceInfo* pVLAN) {
  if (pVLAN) m_VLANDeviceInfo = *pVLAN;
}

void CAdvSettingPage::GetDevNetCfgInstance(std::wstring& wsNetCfgInstanceID) const {
  GetNetCfgInstanceOfKind(m_nDeviceKind, m_CommonAdapDeviceInfo, m_TeamDeviceInfo, m_VLANDeviceInfo,
                          wsNetCfgInstanceID);
}

void CAdvSettingPage::ResetDevNetCfgInstance() {
  switch (m_nDeviceKind) {
    case DEVICE_KIND_ADAPTER: m_CommonAdapDeviceInfo.SetCommonAdapDeviceInfo(L"", L""); break;
    // A team carries two ids, and both are cleared.
    case DEVICE_KIND_TEAM:
      m_TeamDeviceInfo.m_szNetCfgInstanceID[0] = L'\0';
      m_TeamDeviceInfo.m_sTeamUniqueID.clear();
      break;
    case DEVICE_KIND_VLAN: m_VLANDeviceInfo.SetVLANDeviceInfo(L"", L""); break;
    default: break;
  }
}

LRESULT CAdvSettingPage::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  ResetDevNetCfgInstance();
  // Leaves the message unhandled, so the rest of the message map still sees it.
  bHandled = FALSE;
  return 0;
}

// The page lists no setting yet; answers so until the Advanced tab is built.
CSetting* CAdvSettingPage::GetModifiedAdvancedSetting(CQorString) { return nullptr; }

BOOL CAdvSettingPage::PromptTeamConnectivityLoss(HWND hOwner, UINT uTextId, UINT uCaptionId, UINT uSecondTextId,
                                                 UINT, bool bRemember) {
  CQorFunctionTrace cTrace(L"CAdvSettingPage::PromptTeamConnectivityLoss");
  // Both the flag and an earlier Yes are needed to skip the box; a call without bRemember asks
  // every time.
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
  // Anything but Yes counts as a refusal, including the 0 of a box that could not be shown.
  if (::MessageBoxW(hOwner, sMessage.c_str(), sCaption.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES) return FALSE;
  if (bRemember) m_bConnectivityLossAccepted = true;
  return TRUE;
}
