/*
 * Shows the user the provider's global warnings and one adapter's hardware alarms as message
 * boxes. Each Process function asks its Do...Exist partner for the data and returns TRUE on every
 * path, so its callers learn nothing about failures, which go only to the log. The global pass is
 * repeated on later calls until one pass has gone through a whole list, which
 * gbGlobalWarningsShown records. Adapter alarms have no such flag and come up again on each call
 * while they are set.
 */
#include "sheetwarnings.h"

#include <atlbase.h>

#include "accesor.h"
#include "commonadapdeviceinfo.h"
#include "entry_ids.h"
#include "proppages.h"
#include "qor2tavo.h"
#include "qordebug.h"
#include "qorstring.h"
#include "sheetwarnings_ids.h"

namespace {

// Categories 1 and 2 of the service stack's warnings.
constexpr UINT kGlobalWarningsMask = 3;
// Records of these actions are for the provider's own use, never shown.
constexpr int kHiddenAction4 = 4;
constexpr int kHiddenAction5 = 5;
// The answer to this warning chooses the performance profile of every adapter.
constexpr int kProfileChoiceWarning = 0x30000000 | 0x04000000 | 130;
constexpr DWORD kProfileOnYes = 98;
constexpr DWORD kProfileOtherwise = 1;

// This alarm alone never shows a message.
constexpr UINT64 kSilentAlarm = 0x20;

// The first alarm of this list that is set chooses the text.
constexpr struct {
  UINT64 ullBit;
  UINT uTextId;
} kAlarmTexts[] = {
    {0x1, IDS_ALARM_OVERHEATED},
    {0x4, IDS_ALARM_THERMAL_WARNING},
    {0x10, IDS_ALARM_UNSUPPORTED_MODULE},
    {0x80, IDS_ALARM_FIRMWARE_RECOVERY},
};

const wchar_t kSourceFile[] = L"gui\\tavo\\src\\sheetwarnings.cpp";

CQorString LoadText(UINT uId) {
  CQorString wsText;
  wsText.LoadStringW(_AtlBaseModule.GetResourceInstance(), uId);
  return wsText;
}

// 0 when no alarm of the list is set.
UINT AlarmTextId(UINT64 ullBits) {
  // List order decides, not the size of the bit: 0x14 holds both 0x4 and 0x10 and gives
  // IDS_ALARM_THERMAL_WARNING.
  for (const auto& cAlarm : kAlarmTexts)
    if (ullBits & cAlarm.ullBit) return cAlarm.uTextId;
  return 0;
}

// The adapter's display name, else the module's error caption.
CQorString AlarmCaption(const std::wstring& wsAdapterPath, const wchar_t* pszNetCfgInstanceId, CAccesor* pAccesor) {
  CCommonAdapDeviceInfo cAdapter;
  cAdapter.SetCommonAdapDeviceInfo(pszNetCfgInstanceId, wsAdapterPath);
  // The id and the path have to be in the record by now, as they tell the query which adapter to
  // read.
  if (Qor2TAVO::GetAdapterBasicInfo(&cAdapter, pAccesor) && !cAdapter.m_AdapterBasicInfo.m_sOriginalDisplayName.empty())
    return cAdapter.m_AdapterBasicInfo.m_sOriginalDisplayName;
  return LoadText(IDS_ERROR_CAPTION);
}

}  // namespace

BOOL ProcessGlobalWarnings(CAccesor* pAccesor) {
  CQorFunctionTrace cTrace(L"ProcessGlobalWarnings");
  // A call without an accessor leaves the flag alone, so a later call with one can still show the
  // warnings.
  if (gbGlobalWarningsShown || !pAccesor) return TRUE;
  std::vector<WarningMessage> vWarnings;
  if (!DoGlobalWarningsExist(pAccesor, kGlobalWarningsMask, &vWarnings)) return TRUE;
  const CQorString wsCaption = LoadText(IDS_ERROR_CAPTION);
  for (const WarningMessage& cWarning : vWarnings) {
    // A hidden record skips its box and the profile choice too. A list of nothing but hidden
    // records still sets the flag at the end.
    if (cWarning.MessageAction == kHiddenAction4 || cWarning.MessageAction == kHiddenAction5) continue;
    int nAnswer = MessageBoxW(nullptr, cWarning.MessageText.c_str(), wsCaption.c_str(),
                              static_cast<UINT>(cWarning.MessageType));
    if (cWarning.ErrorCode != kProfileChoiceWarning) continue;
    // Only IDYES selects 98. No, Cancel or the 0 of a box that could not be shown select 1.
    const DWORD dwProfile = nAnswer == IDYES ? kProfileOnYes : kProfileOtherwise;
    HRESULT hRes = pAccesor->ChangeAllAdapterProfilesFromSpecifiedProfile(dwProfile);
    if (FAILED(hRes))
      gTAVODebug.Error(kSourceFile, __LINE__, L"ChangeAllAdapterProfilesFromSpecifiedProfile(%lu) FAILED: 0x%X",
                       dwProfile, hRes);
  }
  gbGlobalWarningsShown = true;
  return TRUE;
}

// False stands for a bad argument, a failed read and an empty list alike; only the log tells them
// apart.
bool DoGlobalWarningsExist(CAccesor* pAccesor, UINT uMask, std::vector<WarningMessage>* pvWarnings) {
  if (!pAccesor) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"DoGlobalWarningsExist() - accesor pointer is invalid!!!");
    return false;
  }
  if (!pvWarnings) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"DoGlobalWarningsExist() - no list for the warnings");
    return false;
  }
  if (FAILED(pAccesor->GetWarnings(uMask, *pvWarnings))) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"DoGlobalWarningsExist() - call to GetWarnings() failed!!!");
    return false;
  }
  return !pvWarnings->empty();
}

BOOL ProcessAdapterWarnings(const std::wstring& wsAdapterPath, const wchar_t* pszNetCfgInstanceId,
                            CAccesor* pAccesor) {
  CQorFunctionTrace cTrace(L"ProcessAdapterWarnings");
  UINT64 ullBits = 0;
  // The whole value is compared: 0x20 alone ends here, while 0x21 goes on and shows the text of
  // 0x1.
  if (!DoAdapterWarningsExist(wsAdapterPath, pAccesor, &ullBits) || ullBits == kSilentAlarm) return TRUE;
  const UINT uTextId = AlarmTextId(ullBits);
  // An alarm without a text, such as 0x40, ends here, before the provider is asked for a name that
  // no box would use.
  if (!uTextId) return TRUE;
  const CQorString wsCaption = AlarmCaption(wsAdapterPath, pszNetCfgInstanceId, pAccesor);
  MessageBoxW(nullptr, LoadText(uTextId).c_str(), wsCaption.c_str(), MB_ICONWARNING);
  return TRUE;
}

bool DoAdapterWarningsExist(const std::wstring& wsAdapterPath, CAccesor* pAccesor, UINT64* pullBits) {
  UINT64 ullBits = 0;
  // Cleared before the checks, so the caller reads 0 after every failure. A null pullBits is
  // allowed for callers that want only the yes or no.
  if (pullBits) *pullBits = 0;
  if (!pAccesor) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"DoAdapterWarningsExist() - accesor pointer is invalid!!!");
    return false;
  }
  if (wsAdapterPath.empty()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"DoAdapterWarningsExist() - adapter GUID is invalid!!!");
    return false;
  }
  HRESULT hRes = pAccesor->GetAdapterHardwareAlarms(wsAdapterPath, &ullBits);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"DoAdapterWarningsExist() - GetAdapterHardwareAlarms FAILED: 0x%X", hRes);
    return false;
  }
  if (pullBits) *pullBits = ullBits;
  return ullBits != 0;
}
