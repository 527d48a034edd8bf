/*
 * Answers the device installation calls (DIF codes) that Windows makes for a device. QOR2TAVOEntry
 * does nothing in the Services process, for a caller without administrator rights or while the
 * device's mutex is held; otherwise Dispatch picks the steps for the code. Windows calls again for
 * post-processing when the first pass returns ERROR_DI_POSTPROCESSING_REQUIRED. An enable hands
 * its team from the first pass to the second through EnableState, and the page steps use the
 * second pass to start a thread that works on a CDeviceSetCopy of the device.
 */
#include "qor2tavoentry.h"

#include <atlbase.h>

#include <memory>
#include <new>

#include "accesor.h"
#include "devicekinds.h"
#include "disableenable.h"
#include "entry_ids.h"
#include "ostype.h"
#include "postprocessing.h"
#include "proppages.h"
#include "qor2tavo.h"
#include "qordebug.h"
#include "qorregkey.h"
#include "qorsecure.h"
#include "qorstring.h"
#include "removal.h"
#include "tavocominit.h"
#include "tavocommon.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\tavo\\src\\qor2tavoentry.cpp";
// The device's braced GUID is appended to this. The Global prefix makes the name the same mutex in
// every session, so a service can hold it against a desktop process.
const wchar_t kDeviceMutexPrefix[] = L"Global\\QOR2TAVO";

// DisplayMessage's kind with the error icon.
constexpr UINT kErrorIcon = 0;

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".
constexpr size_t kBracedGuidChars = 38;

// Never freed: once the entry ran, the module stays until the process ends.
HMODULE ghSelfModule = nullptr;

// Memory from AllocateAndInitializeSid has to go back through FreeSid, not delete.
struct CSidFreer {
  void operator()(PSID pSid) const { FreeSid(pSid); }
};

bool IsHexDigit(wchar_t ch) { return (ch >= L'0' && ch <= L'9') || (ch >= L'a' && ch <= L'f') || (ch >= L'A' && ch <= L'F'); }

bool IsBracedGuid(const CQorString& wsText) {
  // The length is tested first, so front() and back() are never called on an empty text.
  if (wsText.size() != kBracedGuidChars || wsText.front() != L'{' || wsText.back() != L'}') return false;
  for (size_t nAt = 1; nAt + 1 < kBracedGuidChars; ++nAt) {
    // Index 0 is the brace, so 8-4-4-4-12 digits put the dashes at 9, 14, 19 and 24, and the last
    // digit at 36.
    const bool bDash = nAt == 9 || nAt == 14 || nAt == 19 || nAt == 24;
    if (bDash ? wsText[nAt] != L'-' : !IsHexDigit(wsText[nAt])) return false;
  }
  return true;
}

// The calling thread's token, else the process's; false (logged) when neither opens.
bool OpenCallerToken(ATL::CHandle& hToken) {
  HANDLE hOpened = nullptr;
  // TRUE has the access check made against the process rather than the impersonated user, who may
  // lack the right to open the token.
  if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &hOpened)) {
    hToken.Attach(hOpened);
    return true;
  }
  DWORD dwError = GetLastError();
  // Only a thread that is not impersonating falls back to the process token. After any other error
  // the fallback would judge an impersonated caller by the process's rights.
  if (dwError != ERROR_NO_TOKEN) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"OpenThreadToken failed: %u", dwError);
    return false;
  }
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hOpened)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"OpenProcessToken failed: %u", GetLastError());
    return false;
  }
  hToken.Attach(hOpened);
  return true;
}

// The token's groups in a block of their own; null (logged) when they cannot be read.
std::unique_ptr<BYTE[]> ReadTokenGroups(HANDLE hToken) {
  DWORD cbGroups = 0;
  // This call passes no buffer and is expected to fail with ERROR_INSUFFICIENT_BUFFER, leaving the
  // needed size in cbGroups.
  if (!GetTokenInformation(hToken, TokenGroups, nullptr, 0, &cbGroups) &&
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetTokenInformation failed: %u", GetLastError());
    return nullptr;
  }
  std::unique_ptr<BYTE[]> pGroups(cbGroups ? new (std::nothrow) BYTE[cbGroups] : nullptr);
  if (!pGroups) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Allocating %u bytes for the token groups failed", cbGroups);
    return nullptr;
  }
  if (!GetTokenInformation(hToken, TokenGroups, pGroups.get(), cbGroups, &cbGroups)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetTokenInformation failed: %u", GetLastError());
    return nullptr;
  }
  return pGroups;
}

// The built-in Administrators group, S-1-5-32-544.
std::unique_ptr<void, CSidFreer> AdministratorsSid() {
  SID_IDENTIFIER_AUTHORITY cNtAuthority = SECURITY_NT_AUTHORITY;
  PSID pSid = nullptr;
  if (!AllocateAndInitializeSid(&cNtAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                0, 0, &pSid)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"AllocateAndInitializeSid failed: %u", GetLastError());
    return nullptr;
  }
  return std::unique_ptr<void, CSidFreer>(pSid);
}

// Membership alone is not enough: under User Account Control, an administrator's unelevated token
// still lists the group, but for deny only, and that must not count.
bool IsEnabledGroup(const SID_AND_ATTRIBUTES& cGroup, PSID pSid) {
  return EqualSid(cGroup.Sid, pSid) && (cGroup.Attributes & SE_GROUP_ENABLED) &&
         !(cGroup.Attributes & SE_GROUP_USE_FOR_DENY_ONLY);
}

// Whether the service stack is removing the device: it holds the device's mutex then.
// A mutex its holder abandoned is ours once the wait returns; it is given back at once.
bool IsDeviceBeingRemoved(const wchar_t* pszGuid) {
  CQorString wsName = kDeviceMutexPrefix;
  wsName.append(pszGuid);
  // Opens the mutex if it exists and creates it otherwise, without taking it. If neither works the
  // device is treated as not being removed.
  ATL::CHandle hMutex(CreateMutexW(nullptr, FALSE, wsName.c_str()));
  if (!hMutex) return false;
  // A zero timeout only tests the mutex, so the installation call never blocks on its holder.
  DWORD dwWait = WaitForSingleObject(hMutex, 0);
  if (dwWait == WAIT_OBJECT_0 || dwWait == WAIT_ABANDONED) ReleaseMutex(hMutex);
  if (dwWait == WAIT_OBJECT_0) return false;
  gTAVODebug.Print(L"%s is held (wait result %u): the device is being removed, nothing to do", wsName.c_str(),
                   dwWait);
  return true;
}

// The module stays loaded while the process runs: pages and threads of it outlive the
// call. It pins the image it runs in, not a file found by its name, by an address no
// other module can lend it (an exported name may resolve to another image's copy).
void PinModule() {
  // One successful pin lasts for the life of the process, so later calls have nothing to do.
  if (ghSelfModule) return;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                          reinterpret_cast<LPCWSTR>(&ghSelfModule), &ghSelfModule))
    gTAVODebug.Error(kSourceFile, __LINE__, L"Failed to load LoadLibrary QOR2TAVO.DLL");
}

bool HasLanguageLibrary() {
  if (gTAVOGlobalVariable.m_hInstTAVOLang) return true;
  gTAVODebug.Error(kSourceFile, __LINE__, L"gTAVOGlobalVariable.m_hInstTAVOLang is NULL");
  return false;
}

// Refuses the removal when the device carries a remote paging file or the FCoE boot, since the
// running system depends on it then. Otherwise the removal handler decides the result.
DWORD RemovalSteps(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
  // Both are asked, whatever the first answers.
  const bool bPagingFile = DoesDeviceHaveRemotePagingFile(hDevInfo, pDevInfoData);
  const bool bFcoeBoot = IsDeviceFcoeBooted(hDevInfo, pDevInfoData);
  if (bPagingFile || bFcoeBoot) {
    SP_DEVINSTALL_PARAMS_W cParams{};
    cParams.cbSize = sizeof(cParams);
    // A quiet installation gets the refusal without a message box, which would wait for a user; so
    // does one whose parameters cannot be read.
    if (SetupDiGetDeviceInstallParamsW(hDevInfo, pDevInfoData, &cParams) && !(cParams.Flags & DI_QUIETINSTALL))
      DisplayMessage(nullptr, IDS_ERROR_CAPTION, IDS_REMOVAL_REFUSED, kErrorIcon);
    return ERROR_CANT_REMOVE_DEVINST;
  }
  // Without the language library the handler is skipped, but the removal itself is not held up.
  if (!HasLanguageLibrary()) return NO_ERROR;
  return TAVO_DIF_REMOVE_Handler(hDevInfo, pDevInfoData);
}

// Carries the provider connection and the waiting team from the enable's
// pre-processing to its post-processing; made on the first enable.
struct CEnableState {
  CAccesor cAccesor{L"127.0.0.1"};
  std::wstring wsTeamId;
};

// One state serves the whole process, because the two passes of an enable are separate calls with
// no other link between them.
CEnableState& EnableState() {
  static CEnableState s_cEnable;
  return s_cEnable;
}

DWORD EnableSteps(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, bool bPostProcessing) {
  CEnableState& cState = EnableState();
  if (bPostProcessing) {
    ReloadTeamOnDeviceEnable(hDevInfo, pDevInfoData, cState.wsTeamId, cState.cAccesor);
    return NO_ERROR;
  }
  // Runs in the first pass and is given wsTeamId, which the second pass hands to
  // ReloadTeamOnDeviceEnable. Its result is returned unchanged, as it decides whether Windows
  // makes that second pass.
  DWORD dwResult = UnloadTeamOnDeviceEnable(hDevInfo, pDevInfoData, cState.wsTeamId, &cState.cAccesor);
  if (COSType().IsServer2008R2()) SyncMaxRssProcessorsValueOnDriverReload(hDevInfo, pDevInfoData);
  return dwResult;
}

DWORD PropertyChangeSteps(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, bool bPostProcessing) {
  SP_PROPCHANGE_PARAMS cParams{};
  // SetupDi expects the size of the header alone here; the size of the whole structure is passed
  // separately in the call.
  cParams.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
  if (!SetupDiGetClassInstallParamsW(hDevInfo, pDevInfoData, &cParams.ClassInstallHeader, sizeof(cParams),
                                     nullptr)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"ERROR: Getting class install params in Qor2TAVOEntry() FAILED");
    // Unreadable parameters are logged but do not stop the installation.
    return NO_ERROR;
  }
  if (cParams.StateChange == DICS_DISABLE) {
    HandleDisableStateChange(hDevInfo, pDevInfoData);
    return NO_ERROR;
  }
  // Other state changes, and an enable on a system before Vista, need no steps.
  if (cParams.StateChange == DICS_ENABLE && COSType().IsVistaOrLater())
    return EnableSteps(hDevInfo, pDevInfoData, bPostProcessing);
  return NO_ERROR;
}

// The thread that waits for the new sheet works on a copy of the device of its own.
void StartForegroundThread(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
  TAVOCOMInit cCom;
  if (!cCom.IsInitialised()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"CoInitializeEX failed");
    return;
  }
  // The caller's device set need not outlive this call, while the thread may run for a minute or
  // more.
  std::unique_ptr<CDeviceSetCopy> pDevice(new (std::nothrow) CDeviceSetCopy(hDevInfo, pDevInfoData));
  if (!pDevice || !pDevice->IsValid()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"The device could not be opened for the foreground thread");
    return;
  }
  // Closing the handle at the end of this function does not stop the thread.
  ATL::CHandle hThread(CreateThread(nullptr, 0, BringTaVoToForeground, pDevice.get(), 0, nullptr));
  if (!hThread) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"CreateThread for BringTaVoToForeground failed: %u", GetLastError());
    return;
  }
  // Ownership passes to the thread only once it exists; on the failures above the copy is freed
  // here. The thread may have deleted the copy by now, which does no harm, as release() does not
  // touch the object.
  pDevice.release();
}

// The first pass adds the pages and asks for a second, in which the thread is started that waits
// for the sheet. If the language library is missing, no second pass is asked for.
DWORD PageSteps(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, bool bPostProcessing) {
  if (!IsDeviceGuiSupported(hDevInfo, pDevInfoData)) return NO_ERROR;
  if (!bPostProcessing) {
    if (!HasLanguageLibrary()) return NO_ERROR;
    TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler(hDevInfo, pDevInfoData);
    return ERROR_DI_POSTPROCESSING_REQUIRED;
  }
  // The block is null if its allocation failed at start; the thread is not started then.
  if (TAVOPropPageData* pData = gTAVOGlobalVariable.m_pPropPageData) {
    pData->hDevInfo = hDevInfo;
    pData->pDevInfoData = pDevInfoData;
    StartForegroundThread(hDevInfo, pDevInfoData);
  }
  return NO_ERROR;
}

DWORD Dispatch(DI_FUNCTION difCode, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, bool bPostProcessing) {
  switch (difCode) {
    case DIF_INSTALLDEVICE:
      // An installed device is handled only after Windows has installed it, so the first pass just
      // asks for the second. PropertyChangeSteps then always sees post-processing, and an enable
      // goes straight to reloading the team.
      if (!bPostProcessing) return ERROR_DI_POSTPROCESSING_REQUIRED;
      return PropertyChangeSteps(hDevInfo, pDevInfoData, bPostProcessing);
    case DIF_REMOVE:
      return RemovalSteps(hDevInfo, pDevInfoData);
    case DIF_PROPERTYCHANGE:
      return PropertyChangeSteps(hDevInfo, pDevInfoData, bPostProcessing);
    case DIF_ADDPROPERTYPAGE_ADVANCED:
      return PageSteps(hDevInfo, pDevInfoData, bPostProcessing);
    default:
      gTAVODebug.Print(L"Unhandled DIF_CODE value: %.4x", difCode);
      return NO_ERROR;
  }
}

}  // namespace

QOR_EXPORT_C DWORD QOR2TAVOEntry(DI_FUNCTION difCode, HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData,
                                 PCOINSTALLER_CONTEXT_DATA pContext) {
  // DllMain sets nothing up in this process either, so the check must come before any use of the
  // module's state.
  if (IsHostProcess(L"Services")) return NO_ERROR;
  gTAVODebug.Print(L"DIF_CODE value: %.4x", difCode);
  if (!IsAdministrator()) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"IsAdministrator() == FALSE");
    // NO_ERROR lets Windows carry on with the installation as if this module had nothing to add.
    return NO_ERROR;
  }
  PinModule();
  wchar_t szGuid[kDeviceGuidChars] = L"";
  // A device whose GUID cannot be read skips the mutex test and is still dispatched.
  if (GetDeviceGUID(hDevInfo, pDevInfoData, szGuid) && IsDeviceBeingRemoved(szGuid)) return NO_ERROR;

  // A missing context counts as the first pass.
  const bool bPostProcessing = pContext && pContext->PostProcessing;
  DWORD dwResult = Dispatch(difCode, hDevInfo, pDevInfoData, bPostProcessing);
  gTAVODebug.Print(L"QOR2TAVOEntry(%.4x, %s) returns 0x%08x", difCode,
                   bPostProcessing ? L"post-processing" : L"pre-processing", dwResult);
  return dwResult;
}

// Looks for an enabled Administrators group in the caller's token. Any step that fails gives
// FALSE, so an unreadable token never passes for an administrator's.
BOOL IsAdministrator() {
  int nResult = FALSE;
  CQorFunctionTrace cTrace(L"IsAdministrator", &nResult);
  ATL::CHandle hToken;
  if (!OpenCallerToken(hToken)) return nResult;
  std::unique_ptr<BYTE[]> pGroupBlock = ReadTokenGroups(hToken);
  if (!pGroupBlock) return nResult;
  std::unique_ptr<void, CSidFreer> pAdministrators = AdministratorsSid();
  if (!pAdministrators) return nResult;
  const TOKEN_GROUPS* pGroups = reinterpret_cast<const TOKEN_GROUPS*>(pGroupBlock.get());
  for (DWORD nGroup = 0; nGroup < pGroups->GroupCount; ++nGroup)
    if (IsEnabledGroup(pGroups->Groups[nGroup], pAdministrators.get())) {
      nResult = TRUE;
      break;
    }
  return nResult;
}

// pszGuid needs room for kDeviceGuidChars characters, as the copy is bounded by that and not by a
// size from the caller. The text keeps its braces.
BOOL GetDeviceGUID(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, wchar_t* pszGuid) {
  HKEY hKey = SetupDiOpenDevRegKey(hDevInfo, pDevInfoData, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_READ);
  // SetupDiOpenDevRegKey reports failure as INVALID_HANDLE_VALUE, so a test for null alone would
  // miss it.
  if (hKey == static_cast<HKEY>(INVALID_HANDLE_VALUE) || !hKey) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Opening the miniport (of device) registry key FAILED");
    return FALSE;
  }
  CQorRegKey cKey(hKey);
  CQorString wsGuid;
  // The value becomes part of a mutex name, so only a well-formed GUID is let through.
  if (!cKey.GetTextValue(L"NetCfgInstanceId", wsGuid) || !IsBracedGuid(wsGuid) || !pszGuid) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Query for NetCfgInstanceID FAILED");
    return FALSE;
  }
  return QorSafeCopy(kSourceFile, __LINE__, pszGuid, kDeviceGuidChars, wsGuid.c_str()) == 0;
}

// Also drops what stands outside the braces: "x{AB}y" becomes "AB}y" and then "AB". Text without
// braces comes back unchanged.
std::wstring RemoveBracketsFromGUID(std::wstring wsGuid) {
  gTAVODebug.Print(L"RemoveBracketsFromGUID: %s", wsGuid.c_str());
  size_t nOpen = wsGuid.find(L'{');
  if (nOpen != std::wstring::npos) wsGuid.erase(0, nOpen + 1);
  size_t nClose = wsGuid.rfind(L'}');
  if (nClose != std::wstring::npos && nClose > 0) wsGuid.erase(nClose);
  gTAVODebug.Print(L"RemoveBracketsFromGUID gives %s", wsGuid.c_str());
  return wsGuid;
}

// Opens the same device in a new set by its instance ID, because an SP_DEVINFO_DATA is valid only
// with the set it came from. Any failure returns early with m_bOpened still false.
CDeviceSetCopy::CDeviceSetCopy(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData)
    : m_hDevInfo(INVALID_HANDLE_VALUE), m_DevInfoData{}, m_bOpened(false) {
  // Must be set before SetupDiOpenDeviceInfoW, which rejects a structure of the wrong size.
  m_DevInfoData.cbSize = sizeof(m_DevInfoData);
  if (!pDevInfoData) return;
  wchar_t szInstanceId[MAX_PATH] = L"";
  if (!SetupDiGetDeviceInstanceIdW(hDevInfo, pDevInfoData, szInstanceId, MAX_PATH, nullptr)) return;
  m_hDevInfo = SetupDiCreateDeviceInfoList(&pDevInfoData->ClassGuid, nullptr);
  if (m_hDevInfo == INVALID_HANDLE_VALUE) return;
  m_bOpened = SetupDiOpenDeviceInfoW(m_hDevInfo, szInstanceId, nullptr, 0, &m_DevInfoData) != FALSE;
}

CDeviceSetCopy::~CDeviceSetCopy() {
  // Tests the handle and not m_bOpened, since the set may exist although opening the device in it
  // failed.
  if (m_hDevInfo != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(m_hDevInfo);
}
