// One performance profile for every adapter of the machine, and the team membership of
// an adapter's port.
#include <memory>
#include <new>

#include "accesor.h"
#include "adapter.h"
#include "adapterport.h"
#include "qordebug.h"
#include "qorobjectpath.h"
#include "settingtypes.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_profiles.cpp";
const wchar_t kPerformanceProfile[] = L"PerformanceProfile";

}  // namespace

HRESULT CAccesor::GetTeamOfPort(const std::wstring& wsAdapterID, bool* pbTeamed, std::wstring& wsTeamPath,
                                const wchar_t* pszFailureLine) {
  *pbTeamed = false;
  CAdapterPorts vPorts;
  HRESULT hRes = EnumerateOtherPortOfAdapter(wsAdapterID, vPorts);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s", pszFailureLine);
    return hRes;
  }
  // The other ports of the card may be teamed; only the adapter's own counts.
  for (const CAdapterPort* pPort : vPorts) {
    if (!pPort || !pPort->m_bIsTeamed || pPort->m_sAdapterPath != wsAdapterID) continue;
    *pbTeamed = true;
    wsTeamPath = pPort->m_sTeamPath;
    break;
  }
  return S_OK;
}

HRESULT CAccesor::IsAdapterTeamed(const std::wstring& wsAdapterID, bool* pbTeamed, std::wstring* pwsTeamID) {
  std::wstring wsTeamPath;
  HRESULT hRes = GetTeamOfPort(wsAdapterID, pbTeamed, wsTeamPath, L"IsAdapterTeamed() call FAILED");
  if (hRes != S_OK || !*pbTeamed) return hRes;
  gTAVODebug.Print(L"IsAdapterTeamed() sTeamPath: %s", wsTeamPath.c_str());
  CQorObjectPath cTeamPath;
  if (!cTeamPath.Parse(wsTeamPath.c_str())) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"IsAdapterTeamed() Parse FAILED");
    return S_OK;
  }
  const wchar_t* pszTeamUniqueID = GetClassOrNameFromPath(false, cTeamPath);
  if (pszTeamUniqueID && *pszTeamUniqueID) {
    *pwsTeamID = pszTeamUniqueID;
    gTAVODebug.Print(L"IsAdapterTeamed() wsTeamUniqueID %s", pszTeamUniqueID);
  }
  return S_OK;
}

// A failure of one adapter does not stop the others, and a later success does not hide
// it: the result is the first failure to open, write or close, else S_OK. An adapter
// without the setting has nothing to write and is no failure.
HRESULT CAccesor::ChangeAllAdapterProfilesFromSpecifiedProfile(DWORD dwProfile) {
  HRESULT hResult = S_OK;
  CQorFunctionTrace trace(L"CAccesor::ChangeAllAdapterProfilesFromSpecifiedProfile", &hResult);
  CAdapters vAdapters;
  HRESULT hRes = EnumerateAdapters(vAdapters);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"EnumerateAdapters failed");
    hResult = hRes;
    return hResult;
  }
  auto fnKeepFirstFailure = [&hResult](HRESULT hStep) {
    if (FAILED(hStep) && SUCCEEDED(hResult)) hResult = hStep;
  };
  bool bTransactionOpen = false;
  for (const CAdapter* pAdapter : vAdapters) {
    if (!pAdapter) continue;
    std::unique_ptr<CSettingEnum> pProfile(new (std::nothrow) CSettingEnum);
    if (!pProfile) continue;
    pProfile->m_sName = kPerformanceProfile;
    if (FAILED(GetAdapterSettingAsync(pAdapter->m_sDeviceID, pProfile.get()))) continue;
    if (!bTransactionOpen) {
      hRes = BeginApply();
      if (FAILED(hRes)) {
        gTAVODebug.Error(kSourceFile, __LINE__, L"BeginApply() call FAILED");
        fnKeepFirstFailure(hRes);
        continue;
      }
      bTransactionOpen = true;
    }
    pProfile->SetCurrentVal(dwProfile);
    hRes = SetSetting(pProfile->m_sPath, *pProfile);
    if (FAILED(hRes)) gTAVODebug.Error(kSourceFile, __LINE__, L"SetSetting() call FAILED");
    fnKeepFirstFailure(hRes);
  }
  if (bTransactionOpen) {
    bool bReboot = false;
    hRes = ApplyDone(&bReboot);
    gTAVODebug.Print(L"ChangeAllAdapterProfilesFromSpecifiedProfile() bReboot %d", bReboot);
    if (FAILED(hRes)) gTAVODebug.Error(kSourceFile, __LINE__, L"ApplyDone() call FAILED");
    fnKeepFirstFailure(hRes);
  }
  return hResult;
}
