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

// A drop-down list is made high enough for this many items.
constexpr int kVisibleComboItems = 10;
// Item texts are measured up to this many characters.
constexpr size_t kComboItemChars = 519;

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

// The device context of a window, released with the scope.
class CWindowDeviceContext {
 public:
  explicit CWindowDeviceContext(HWND hWnd) : m_hWnd(hWnd), m_hDC(::GetDC(hWnd)) {}
  ~CWindowDeviceContext() {
    if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
  }
  CWindowDeviceContext(const CWindowDeviceContext&) = delete;
  CWindowDeviceContext& operator=(const CWindowDeviceContext&) = delete;

  HDC Get() const { return m_hDC; }

 private:
  HWND m_hWnd;
  HDC m_hDC;
};

// The window's font and the text mapping mode in a device context, until the scope
// ends and both are put back.
class CTextMeasuring {
 public:
  CTextMeasuring(HDC hDC, HFONT hFont)
      : m_hDC(hDC), m_hOldFont(::SelectObject(hDC, hFont)), m_nOldMapMode(::SetMapMode(hDC, MM_TEXT)) {}
  ~CTextMeasuring() {
    ::SetMapMode(m_hDC, m_nOldMapMode);
    ::SelectObject(m_hDC, m_hOldFont);
  }
  CTextMeasuring(const CTextMeasuring&) = delete;
  CTextMeasuring& operator=(const CTextMeasuring&) = delete;

  LONG Width(const wchar_t* pszText, size_t cchText) const {
    SIZE cSize{};
    ::GetTextExtentPoint32W(m_hDC, pszText, static_cast<int>(cchText), &cSize);
    return cSize.cx;
  }

 private:
  HDC m_hDC;
  HGDIOBJ m_hOldFont;
  int m_nOldMapMode;
};

// The list's height for its first ten items and its edges.
int ComboListHeight(CComboBox& cCombo) {
  const int nItems = std::min(cCombo.GetCount(), kVisibleComboItems);
  int nHeight = 0;
  for (int nIndex = 0; nIndex < nItems; ++nIndex) nHeight += cCombo.GetItemHeight(nIndex);
  return nHeight + 2 * ::GetSystemMetrics(SM_CYEDGE);
}

// An item's text is read whole, whatever its length, and measured up to its limit.
LONG WidestItem(CComboBox& cCombo, const CTextMeasuring& cMeasuring) {
  LONG nWidest = 0;
  const int nCount = cCombo.GetCount();
  for (int nIndex = 0; nIndex < nCount; ++nIndex) {
    const int nLength = cCombo.GetLBTextLen(nIndex);
    if (nLength < 0) continue;
    std::wstring wsItem(static_cast<size_t>(nLength) + 1, L'\0');
    const int nRead = cCombo.GetLBText(nIndex, wsItem.data());
    if (nRead < 0) continue;
    const size_t cchMeasured = std::min({static_cast<size_t>(nRead), static_cast<size_t>(nLength), kComboItemChars});
    nWidest = std::max(nWidest, cMeasuring.Width(wsItem.c_str(), cchMeasured));
  }
  return nWidest;
}

// A list lower than its items are high is made that high, and as wide as the widest.
void GrowDroppedList(CComboBox& cCombo, LONG nWidth, int nHeight) {
  COMBOBOXINFO cInfo{};
  cInfo.cbSize = sizeof(cInfo);
  if (!cCombo.GetComboBoxInfo(&cInfo) || !cInfo.hwndList) return;
  RECT rcCombo{};
  cCombo.GetWindowRect(&rcCombo);
  const LONG nListWidth = std::max(nWidth, rcCombo.right - rcCombo.left);
  RECT rcList{};
  ::GetWindowRect(cInfo.hwndList, &rcList);
  if (rcList.bottom - rcList.top >= nHeight) return;
  ::SetWindowPos(cInfo.hwndList, nullptr, 0, 0, nListWidth, nHeight, SWP_NOMOVE | SWP_NOZORDER);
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

int ExtendComboWidth(CComboBox& cCombo) {
  int nResult = 1;
  CQorFunctionTrace cTrace(L"ExtendComboWidth", &nResult);
  CWindowDeviceContext cDC(cCombo);
  if (!cDC.Get()) return nResult;
  const int nHeight = ComboListHeight(cCombo);
  LONG nWidth = 0;
  {
    CTextMeasuring cMeasuring(cDC.Get(), cCombo.GetFont());
    nWidth = WidestItem(cCombo, cMeasuring) + cMeasuring.Width(L" ", 1) + ::GetSystemMetrics(SM_CXVSCROLL) +
             2 * ::GetSystemMetrics(SM_CXEDGE);
  }
  cCombo.SetDroppedWidth(static_cast<UINT>(nWidth));
  GrowDroppedList(cCombo, nWidth, nHeight);
  nResult = 0;
  return nResult;
}

UINT GetBrandingResourceId(const std::wstring& /*wsAdapterId*/) { return BRANDING_BITMAP_LOGO; }
