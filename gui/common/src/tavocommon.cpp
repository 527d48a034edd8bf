#include "tavocommon.h"

#include <atlbase.h>

#include <algorithm>
#include <mutex>

#include "accesor.h"
#include "adapter.h"
#include "devicestate_ids.h"
#include "qordebug.h"
#include "tavocominit.h"

std::vector<CQorString> gRecoveryModeWarnedIds;
std::vector<CQorString> gStateBit2WarnedIds;
std::vector<CQorString> gSafeModeWarnedIds;

namespace {

const wchar_t kSourceFile[] = L"gui\\common\\src\\tavocommon.cpp";

constexpr size_t kCaptionChars = 259;
constexpr size_t kTextChars = 519;

constexpr UINT kProviderStateUnknown = 0xFFFFFFFF;
constexpr UINT kProviderStateRecoveryMode = 3;
constexpr UINT kStateBitRecoveryMode = 0x1;
constexpr UINT kStateBitWarning = 0x2;
constexpr UINT kStateBitSafeMode = 0x4;

// Sheets of several devices may check their adapters on threads of their own; the
// lists are only touched under this lock, never while a message box is up.
std::mutex gWarnedIdsLock;

// Whether the adapter's message is due (not yet shown for it, or forced); a message
// that is due records the adapter again, so a forced one adds it once more.
bool TakeWarning(std::vector<CQorString>& vWarnedIds, const CQorString& wsId, bool bForce) {
  std::lock_guard<std::mutex> cGuard(gWarnedIdsLock);
  const bool bWarned = std::find(vWarnedIds.begin(), vWarnedIds.end(), wsId) != vWarnedIds.end();
  if (bWarned && !bForce) return false;
  vWarnedIds.push_back(wsId);
  return true;
}

void WarnOnce(std::vector<CQorString>& vWarnedIds, const CQorString& wsId, bool bForce, HWND hOwner,
              UINT uCaptionId, UINT uTextId) {
  if (TakeWarning(vWarnedIds, wsId, bForce)) DisplayMessage(hOwner, uCaptionId, uTextId, DISPLAY_MESSAGE_ERROR);
}

CQorString LoadLimited(HINSTANCE hResources, UINT uId, size_t cchLimit) {
  CQorString wsText;
  wsText.LoadStringW(hResources, uId);
  if (wsText.size() > cchLimit) wsText.resize(cchLimit);
  return wsText;
}

UINT IconOfKind(UINT uKind) {
  switch (uKind) {
    case DISPLAY_MESSAGE_ERROR: return MB_ICONERROR;
    case DISPLAY_MESSAGE_INFORMATION: return MB_ICONINFORMATION;
    default: return MB_ICONWARNING;
  }
}

// The code for a disabled adapter when its dynamic information says so; the code as
// it was otherwise, also when that information cannot be read.
int ApplyEnabledState(CAccesor* pAccesor, const CCommonAdapDeviceInfo& cAdapter, int nState) {
  std::wstring wsAdapterID;
  cAdapter.GetAdapUniqueID(wsAdapterID);
  CAdapter cDynamic;
  HRESULT hRes = pAccesor->GetAdapterDynamicInfo(wsAdapterID, cDynamic);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetAdapterDynamicInfo() call FAILED");
    return nState;
  }
  if (cDynamic.m_pAdapterDynamicInfo && !cDynamic.m_pAdapterDynamicInfo->m_bEnabled) return DEVICE_STATE_DISABLED;
  return nState;
}

CQorString NetCfgInstanceIdOf(const CCommonAdapDeviceInfo& cAdapter) {
  std::wstring wsId;
  cAdapter.GetNetCfgInstanceID(wsId);
  CQorString wsResult;
  wsResult = wsId;
  return wsResult;
}

// Recovery mode hides the other bits; safe mode wins over the warning state, whose
// message still comes first.
int StateOfBits(UINT uBits, const CQorString& wsId, HWND hOwner, bool bForce) {
  if (uBits & kStateBitRecoveryMode) {
    WarnOnce(gRecoveryModeWarnedIds, wsId, bForce, hOwner, IDS_RECOVERY_MODE_CAPTION, IDS_RECOVERY_MODE_TEXT);
    return DEVICE_STATE_RECOVERY_MODE;
  }
  int nState = DEVICE_STATE_USABLE;
  if (uBits & kStateBitWarning) {
    WarnOnce(gStateBit2WarnedIds, wsId, bForce, hOwner, IDS_STATE_WARNING_CAPTION, IDS_STATE_WARNING_TEXT);
    nState = DEVICE_STATE_WARNING;
  }
  if (uBits & kStateBitSafeMode) {
    WarnOnce(gSafeModeWarnedIds, wsId, bForce, hOwner, IDS_SAFE_MODE_CAPTION, IDS_SAFE_MODE_TEXT);
    nState = DEVICE_STATE_SAFE_MODE;
  }
  return nState;
}

}  // namespace

void DisplayMessage(HWND hOwner, UINT uCaptionId, UINT uTextId, UINT uKind) {
  CQorFunctionTrace cTrace(L"DisplayMessage");
  HINSTANCE hResources = _AtlBaseModule.GetResourceInstance();
  const CQorString wsCaption = LoadLimited(hResources, uCaptionId, kCaptionChars);
  const CQorString wsText = LoadLimited(hResources, uTextId, kTextChars);
  MessageBoxW(hOwner, wsText.c_str(), wsCaption.c_str(), MB_OK | IconOfKind(uKind));
}

int GetDeviceState(CCommonAdapDeviceInfo cAdapter, CAccesor* pAccesor, HWND hOwner, UINT uTextId, bool bForce) {
  int nResult = DEVICE_STATE_USABLE;
  CQorFunctionTrace cTrace(L"GetDeviceState", &nResult);
  TAVOCOMInit cCom;
  if (!pAccesor) return nResult;
  const CQorString wsId = NetCfgInstanceIdOf(cAdapter);
  UINT uState = kProviderStateUnknown;
  pAccesor->GetAdapterState(wsId, &uState);
  if (uState == kProviderStateRecoveryMode) {
    nResult = DEVICE_STATE_RECOVERY_MODE;
    if (uTextId != 0) WarnOnce(gRecoveryModeWarnedIds, wsId, bForce, hOwner, IDS_RECOVERY_MODE_CAPTION, uTextId);
    return nResult;
  }
  nResult = ApplyEnabledState(pAccesor, cAdapter, nResult);
  return nResult;
}

int GetDeviceStateBitmask(CCommonAdapDeviceInfo cAdapter, CAccesor* pAccesor, HWND hOwner, bool bForce) {
  int nResult = DEVICE_STATE_USABLE;
  CQorFunctionTrace cTrace(L"GetDeviceStateBitmask", &nResult);
  TAVOCOMInit cCom;
  if (!pAccesor) return nResult;
  const CQorString wsId = NetCfgInstanceIdOf(cAdapter);
  // A provider that does not answer leaves every bit set: the adapter is taken to be in
  // recovery mode.
  UINT uBits = kProviderStateUnknown;
  pAccesor->GetAdapterStateBitmask(wsId, &uBits);
  nResult = StateOfBits(uBits, wsId, hOwner, bForce);
  nResult = ApplyEnabledState(pAccesor, cAdapter, nResult);
  return nResult;
}

UINT GetBrandingResourceId(const std::wstring& /*wsAdapterId*/) { return BRANDING_BITMAP_LOGO; }
