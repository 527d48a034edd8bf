/*
 * Handles work around a device's disable, enable and driver reload. A disable stops a diagnostics
 * test on the same adapter and waits a bounded time for its mutex. An enable is split in two:
 * UnloadTeamOnDeviceEnable may leave a provider transaction open and park its connection under the
 * NetCfgInstanceId, and ReloadTeamOnDeviceEnable takes it back and closes it after the driver
 * start. Both halves must run in one process, because the parked connections live in memory. The
 * RSS alignment is independent of these and works on the driver's registry key alone.
 */
#include "disableenable.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

#include "accesor.h"
#include "devicekinds.h"
#include "disableadaptermutex.h"
#include "helper.h"
#include "ostype.h"
#include "proppages.h"
#include "qor2tavoentry.h"
#include "qordebug.h"
#include "qorregkey.h"
#include "removal.h"
#include "siblinglibs.h"
#include "warningpartition.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\tavo\\src\\disableenable.cpp";

// The team answers a returning member with this warning when it must be reloaded once
// the member's driver runs again.
constexpr UINT kTeamReloadWarning = (3u << 28) | (1u << 24) | 5;

// With the 60 s limit below, this allows at most about 120 sleeps.
constexpr DWORD kDisableRetryMs = 500;
// Device Manager waits for the disable: the diagnostics side gets this long to let go.
constexpr ULONGLONG kDisableWaitLimitMs = 60 * 1000;

const wchar_t kDiagPaneLibrary[] = L"TAVO\\DiagPane.dll";
// Names both the value in the driver key and the subkey of Ndi\Params that holds its default.
const wchar_t kRssProcessors[] = L"*MaxRssProcessors";
const wchar_t kHyperVProfile[] = L"5";
const wchar_t kPreferRss[] = L"1";
const wchar_t kPreferVmq[] = L"0";
const wchar_t kRssProcessorsForRss[] = L"4";

// ---- Disable -------------------------------------------------------------------------

// Takes the adapter's disable mutex once it is free and gives it back at once. Gives up
// after the bound: a diagnostics side that never lets go must not hang Device Manager.
void WaitUntilDiagnosticsLetGo(const wchar_t* pszGuid) {
  DisableAdapterMutex cMutex(pszGuid);
  const ULONGLONG ullStart = GetTickCount64();
  for (;;) {
    bool bTaken = false;
    try {
      // The attempt comes before the time check, so a free mutex costs no sleep and one more
      // attempt follows the last sleep.
      bTaken = cMutex.acquire();
    } catch (std::runtime_error* pError) {
      // The exception is thrown as a pointer, so the handler has to delete it; the unique_ptr does
      // so after the text is logged.
      std::unique_ptr<std::runtime_error> pOwned(pError);
      gTAVODebug.Error(kSourceFile, __LINE__, L"DISABLE: %S, the disable goes on without waiting", pOwned->what());
      return;
    }
    // The mutex's destructor gives it back and closes it.
    if (bTaken) return;
    if (GetTickCount64() - ullStart >= kDisableWaitLimitMs) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"DISABLE: mutex not acquired in %I64u ms, the disable goes on",
                       kDisableWaitLimitMs);
      return;
    }
    gTAVODebug.Print(L"DISABLE: mutex not acquired. Looping ...");
    Sleep(kDisableRetryMs);
  }
}

// ---- Enable --------------------------------------------------------------------------

// The connections whose transaction waits for the driver start, by NetCfgInstanceId:
// enables of several devices may overlap.
class CPendingReloads {
 public:
  // Keeps the connection for the device; one left from an enable of the same device
  // that never got its post-processing is closed without applying.
  void Keep(const std::wstring& wsGuid, std::unique_ptr<CAccesor> pAccesor) {
    // Declared outside the locked block so that the old connection is closed and destroyed after
    // the lock is released; other devices need not wait for it.
    std::unique_ptr<CAccesor> pStale;
    {
      std::lock_guard<std::mutex> cGuard(m_Lock);
      // A device without an entry gets an empty slot here, which leaves pStale null.
      std::unique_ptr<CAccesor>& pSlot = m_Pending[wsGuid];
      pStale = std::move(pSlot);
      pSlot = std::move(pAccesor);
    }
    if (pStale) {
      gTAVODebug.Print(L"An earlier enable of %s left its team waiting; it is dropped", wsGuid.c_str());
      pStale->UninitAccesor();
    }
  }

  // The device's connection, no longer kept; null when none waits.
  std::unique_ptr<CAccesor> Take(const std::wstring& wsGuid) {
    std::lock_guard<std::mutex> cGuard(m_Lock);
    auto itFound = m_Pending.find(wsGuid);
    if (itFound == m_Pending.end()) return nullptr;
    // Moved out before the erase, which would otherwise destroy the connection. The caller becomes
    // the owner and must close it; a second Take for the same device gives null.
    std::unique_ptr<CAccesor> pAccesor = std::move(itFound->second);
    m_Pending.erase(itFound);
    return pAccesor;
  }

 private:
  std::mutex m_Lock;
  std::map<std::wstring, std::unique_ptr<CAccesor>> m_Pending;
};

CPendingReloads& PendingReloads() {
  // Built on first use, and C++ guarantees that this happens once even when several threads arrive
  // together.
  static CPendingReloads s_cPending;
  return s_cPending;
}

// Disconnects on every way out unless the connection is handed on.
class CConnection {
 public:
  CConnection() : m_pAccesor(new (std::nothrow) CAccesor(L"127.0.0.1")) {}
  ~CConnection() {
    if (m_pAccesor && m_bConnected) m_pAccesor->UninitAccesor();
  }
  CConnection(const CConnection&) = delete;
  CConnection& operator=(const CConnection&) = delete;

  bool Connect() {
    if (!m_pAccesor) {
      gTAVODebug.Error(kSourceFile, __LINE__, L"Memory Allocation for pAccesor FAILED");
      return false;
    }
    HRESULT hRes = m_pAccesor->InitAccesor();
    // Only S_OK counts as connected; other success codes are treated as failures too, and the
    // destructor then makes no UninitAccesor call.
    m_bConnected = hRes == S_OK;
    if (!m_bConnected) gTAVODebug.Error(kSourceFile, __LINE__, L"InitAccesor() FAILED: 0x%08x", hRes);
    return m_bConnected;
  }
  // Valid only after Connect answered true and before HandOn; otherwise the pointer may be null.
  CAccesor& Accesor() { return *m_pAccesor; }
  std::unique_ptr<CAccesor> HandOn() {
    // Cleared before the pointer leaves, so the destructor does not disconnect what now belongs to
    // the caller, who must call UninitAccesor.
    m_bConnected = false;
    return std::move(m_pAccesor);
  }

 private:
  std::unique_ptr<CAccesor> m_pAccesor;
  bool m_bConnected = false;
};

// A failure is only logged, so callers go on with their cleanup either way.
void CloseTransaction(CAccesor& cAccesor, const wchar_t* pszWhen) {
  bool bReboot = false;
  HRESULT hRes = cAccesor.ApplyDone(&bReboot);
  if (hRes != S_OK) gTAVODebug.Error(kSourceFile, __LINE__, L"%s: ApplyDone() FAILED: 0x%08x", pszWhen, hRes);
}

// The team's answer to its member coming back, inside a transaction of the connection.
// True with the transaction left open when the team must be reloaded after the driver
// start; otherwise the transaction is closed.
bool AskTeamForReload(CAccesor& cAccesor, const std::wstring& wsAdapterPath) {
  HRESULT hRes = cAccesor.BeginApply();
  if (hRes != S_OK) {
    // No transaction was opened, so there is none to close on this path.
    gTAVODebug.Error(kSourceFile, __LINE__, L"BeginApply() FAILED: 0x%08x", hRes);
    return false;
  }
  bool bTeamed = false;
  std::vector<WarningMessage> vWarnings;
  hRes = cAccesor.ValidateSetSetting(wsAdapterPath, &bTeamed, L"DICS_DISABLE", 0, vWarnings);
  if (hRes != S_OK) {
    // An open transaction would hold the provider's client set until the process ends.
    gTAVODebug.Error(kSourceFile, __LINE__, L"ValidateSetSetting() FAILED: 0x%08x", hRes);
    CloseTransaction(cAccesor, L"UnloadTeamOnDeviceEnable");
    return false;
  }
  UINT uIndex = 0;
  // The one exit that leaves the transaction open. The caller must keep the connection alive until
  // ApplyDone is called on it, here by ReloadTeamOnDeviceEnable.
  if (FindWarningCode(vWarnings, kTeamReloadWarning, &uIndex)) return true;
  CloseTransaction(cAccesor, L"UnloadTeamOnDeviceEnable");
  return false;
}

// ---- RSS alignment -------------------------------------------------------------------

bool SupportsVmq() {
  COSType cOS(false);
  // All three conditions must hold: Windows 7 or later, not Itanium, and the Hyper-V service
  // present.
  if (cOS.IsWin7OrLater() && !cOS.IsIA64() && CHelper().IsHyperVServicePresent()) return true;
  gTAVODebug.Print(L"SyncMaxRssProcessorsValueOnDriverReload: the system does not support VMQ");
  return false;
}

bool IsUnteamedAdapter(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
  wchar_t szGuid[kDeviceGuidChars] = L"";
  // A device whose id cannot be read counts as unsuitable, so its registry values stay untouched.
  if (!GetDeviceGUID(hDevInfo, pDevInfoData, szGuid)) return false;
  return IsThisAdapterDevice(hDevInfo, pDevInfoData) && !IsThisDeviceTeamed(CQorString(szGuid));
}

// The value that the preference asks for, or false when nothing is to be written.
bool WantedRssProcessors(CQorRegKey& cDriverKey, const CQorString& wsPreference, const CQorString& wsCurrent,
                         CQorString& wsWanted) {
  // Preference "1" asks for "4": a current "8" is replaced by "4", while a current "4" gives false
  // and saves the write.
  if (wsPreference == kPreferRss) {
    wsWanted = kRssProcessorsForRss;
    return !(wsCurrent == wsWanted);
  }
  // Preference "0" goes back to the default the driver lists under its own key: with a Default of
  // "16", a current "8" becomes "16". Any other preference, or a missing default, writes nothing.
  if (!(wsPreference == kPreferVmq)) return false;
  CQorRegKey cParams;
  CQorString wsParamsKey = L"Ndi\\Params\\";
  wsParamsKey += kRssProcessors;
  if (!cParams.Open(cDriverKey.GetHKey(), wsParamsKey, false) || !cParams.GetValue(L"Default", wsWanted))
    return false;
  return !(wsCurrent == wsWanted);
}

}  // namespace

// ---- DiagPaneLib -------------------------------------------------------------------------

DiagPaneLib::~DiagPaneLib() {
  if (m_hDiagPane) FreeLibrary(m_hDiagPane);
}

HMODULE DiagPaneLib::LoadDiagPaneLib() {
  // A loaded library is reused, while a failed load is tried again at the next call.
  if (!m_hDiagPane) m_hDiagPane = CHelper().TVLoadLibrary(kDiagPaneLibrary);
  if (!m_hDiagPane) gTAVODebug.Error(kSourceFile, __LINE__, L"LoadLibrary for %s FAILED", kDiagPaneLibrary);
  return m_hDiagPane;
}

FARPROC DiagPaneLib::GetFunction(const char* pszName) {
  // Works without a loaded library too: the answer is then null, so callers test only the function
  // pointer.
  FARPROC pfnFound = m_hDiagPane ? GetProcAddress(m_hDiagPane, pszName) : nullptr;
  if (!pfnFound) gTAVODebug.Error(kSourceFile, __LINE__, L"Unable to obtain the function for %S.", pszName);
  return pfnFound;
}

void DiagPaneLib::ReturnTAVOAdapID(std::wstring& wsAdapterId) {
  // Cleared first, so a missing library or function reads as no adapter under test.
  wsAdapterId.clear();
  if (auto pfn = reinterpret_cast<PfnReturnTAVOAdapID>(reinterpret_cast<void*>(GetFunction("ReturnTAVOAdapID"))))
    pfn(wsAdapterId);
}

void DiagPaneLib::ChangeTestState(bool bRun) {
  if (auto pfn = reinterpret_cast<PfnChangeTestState>(reinterpret_cast<void*>(GetFunction("ChangeTestState"))))
    pfn(bRun);
}

// ---- MultiMutexHolder ----------------------------------------------------------------------

const wchar_t MultiMutexHolder::kMutexName[] = L"Global\\TAVOMULTI";

MultiMutexHolder::MultiMutexHolder() : m_hMutex(CreateMutexW(nullptr, FALSE, kMutexName)) {
  if (!m_hMutex) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Creating %s FAILED: %u", kMutexName, GetLastError());
    return;
  }
  // A zero timeout only probes the mutex; the constructor never waits for another holder.
  DWORD dwWait = WaitForSingleObject(m_hMutex, 0);
  // An abandoned mutex does pass to this thread and must be released, so it counts as owned, but
  // not as held. Only a normal acquisition sets both flags.
  m_bOwned = dwWait == WAIT_OBJECT_0 || dwWait == WAIT_ABANDONED;
  m_bHeld = dwWait == WAIT_OBJECT_0;
}

MultiMutexHolder::~MultiMutexHolder() {
  if (!m_hMutex) return;
  // Windows lets only the owning thread release a mutex, so the holder has to be destroyed on the
  // thread that made it.
  if (m_bOwned) ReleaseMutex(m_hMutex);
  CloseHandle(m_hMutex);
}

// ---- The state changes -----------------------------------------------------------------------

void HandleDisableStateChange(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
  CQorFunctionTrace cTrace(L"HandleDisableStateChange");
  wchar_t szGuid[kDeviceGuidChars] = L"";
  if (!GetDeviceGUID(hDevInfo, pDevInfoData, szGuid)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"DISABLE: the device's NetCfgInstanceId could not be read");
    return;
  }
  const std::wstring wsDevice = RemoveBracketsFromGUID(szGuid);

  // Lives to the end of the function, so the library stays loaded through the stop request and the
  // wait.
  DiagPaneLib cDiagPane;
  cDiagPane.LoadDiagPaneLib();
  std::wstring wsUnderTest;
  cDiagPane.ReturnTAVOAdapID(wsUnderTest);
  if (wsUnderTest.empty()) gTAVODebug.Print(L"DISABLE: no diagnostics test runs on an adapter");
  // The library may give the id with braces; both sides are stripped so that they compare alike.
  wsUnderTest = RemoveBracketsFromGUID(wsUnderTest);

  // The empty tests matter because find with an empty string matches at position 0, which would
  // make every device look like the one under test.
  if (wsDevice.empty() || wsUnderTest.empty() || wsDevice.find(wsUnderTest) == std::wstring::npos) return;
  gTAVODebug.Print(L"DISABLE: the diagnostics test of %s is stopped", szGuid);
  // The stop comes before the wait, since the wait itself asks nobody to let go of the mutex.
  cDiagPane.ChangeTestState(false);
  WaitUntilDiagnosticsLetGo(szGuid);
}

// The two unnamed parameters are not used; the path and connection are the function's own. Every
// failure answers NO_ERROR, so trouble with the provider does not hold up the enable.
DWORD UnloadTeamOnDeviceEnable(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, std::wstring&, CAccesor*) {
  CQorFunctionTrace cTrace(L"UnloadTeamOnDeviceEnable");
  // While a settings apply runs, the team is not asked and no second transaction is begun.
  if (HasApplyBeenStarted()) return NO_ERROR;
  if (!IsThisAdapterDevice(hDevInfo, pDevInfoData)) return NO_ERROR;
  wchar_t szGuid[kDeviceGuidChars] = L"";
  if (!GetDeviceGUID(hDevInfo, pDevInfoData, szGuid)) return NO_ERROR;
  if (!IsThisDeviceTeamed(CQorString(szGuid))) return NO_ERROR;

  CConnection cConnection;
  if (!cConnection.Connect()) return NO_ERROR;
  std::wstring wsAdapterPath;
  Qor2TAVO::GetAdapterID(szGuid, wsAdapterPath, &cConnection.Accesor());
  if (!AskTeamForReload(cConnection.Accesor(), wsAdapterPath)) return NO_ERROR;

  gTAVODebug.Print(L"UnloadTeamOnDeviceEnable: the team of %s is reloaded after the driver start", szGuid);
  // Kept under the id exactly as GetDeviceGUID wrote it, which is how the reload half looks it up.
  // From here the connection outlives this call.
  PendingReloads().Keep(szGuid, cConnection.HandOn());
  // In SetupAPI, a co-installer returns this code to be called again once the class installer has
  // run.
  return ERROR_DI_POSTPROCESSING_REQUIRED;
}

void ReloadTeamOnDeviceEnable(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, const std::wstring&, CAccesor) {
  CQorFunctionTrace cTrace(L"ReloadTeamOnDeviceEnable");
  wchar_t szGuid[kDeviceGuidChars] = L"";
  if (!GetDeviceGUID(hDevInfo, pDevInfoData, szGuid))
    gTAVODebug.Error(kSourceFile, __LINE__, L"ReloadTeamOnDeviceEnable: reading the NetCfgInstanceId FAILED");
  // Finding nothing is normal: it means that the enable left no team waiting for this device.
  std::unique_ptr<CAccesor> pAccesor = PendingReloads().Take(szGuid);
  if (!pAccesor) {
    gTAVODebug.Print(L"ReloadTeamOnDeviceEnable GUIDS do not match, returning");
    return;
  }
  // The transaction is closed while the connection is still up; disconnecting first would leave
  // ApplyDone nothing to work through.
  CloseTransaction(*pAccesor, L"ReloadTeamOnDeviceEnable");
  pAccesor->UninitAccesor();
}

void SyncMaxRssProcessorsValueOnDriverReload(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData) {
  CQorFunctionTrace cTrace(L"SyncMaxRssProcessorsValueOnDriverReload");
  if (!SupportsVmq() || !IsUnteamedAdapter(hDevInfo, pDevInfoData)) return;
  HKEY hKey = SetupDiOpenDevRegKey(hDevInfo, pDevInfoData, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_ALL_ACCESS);
  // SetupDiOpenDevRegKey reports failure as INVALID_HANDLE_VALUE, so a null test alone would miss
  // it.
  if (hKey == static_cast<HKEY>(INVALID_HANDLE_VALUE) || !hKey) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Opening the driver key for writing FAILED");
    return;
  }
  CQorRegKey cDriverKey(hKey);
  CQorString wsProfile;
  // Only an adapter on profile "5" is aligned; a missing profile value also ends here.
  if (!cDriverKey.GetValue(L"PerformanceProfile", wsProfile) || !(wsProfile == kHyperVProfile)) return;
  CQorString wsPreference;
  // A missing preference is read as "0", which leads to the driver's default count.
  if (!cDriverKey.GetValue(L"*RssOrVmqPreference", wsPreference)) wsPreference = kPreferVmq;
  CQorString wsCurrent;
  // The value is only corrected, never created: an adapter without it is left alone.
  if (!cDriverKey.GetValue(kRssProcessors, wsCurrent)) return;
  CQorString wsWanted;
  if (!WantedRssProcessors(cDriverKey, wsPreference, wsCurrent, wsWanted)) return;
  gTAVODebug.Print(L"%s: %s -> %s", kRssProcessors, wsCurrent.c_str(), wsWanted.c_str());
  if (!cDriverKey.SetValue(kRssProcessors, wsWanted, false))
    gTAVODebug.Error(kSourceFile, __LINE__, L"Writing %s FAILED", kRssProcessors);
}
