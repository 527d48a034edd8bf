#pragma once
// Disabling and enabling a device in step with what lies outside the module: the
// diagnostics library that may be testing the adapter, the provider's team of the
// adapter, and the adapter's driver key.
#include <windows.h>

#include <setupapi.h>

#include <string>

class CAccesor;

// Stops a diagnostics test that runs on the device and waits, for a bounded time, until
// the diagnostics side has let go of the adapter.
void HandleDisableStateChange(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// Before the driver starts: NO_ERROR, or ERROR_DI_POSTPROCESSING_REQUIRED when the
// adapter's team must be reloaded afterwards. The connection and the open transaction
// are kept for that device alone, under a lock, so that enables of several devices may
// overlap on several threads; the entry's process-wide id and connection (wsTeamId,
// pAccesor) are left untouched.
DWORD UnloadTeamOnDeviceEnable(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, std::wstring& wsTeamId,
                               CAccesor* pAccesor);
// After the driver started: applies the transaction that UnloadTeamOnDeviceEnable left
// open for this device, which reloads the team, and disconnects. A device with none
// waiting is logged and left alone; the arguments of the process-wide state are not
// needed for that.
void ReloadTeamOnDeviceEnable(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, const std::wstring& wsTeamId,
                              CAccesor cAccesor);
// Hyper-V on Windows Server 2008 R2: an adapter outside any team with the Hyper-V
// performance profile gets the maximum number of RSS processors that its RSS-or-VMQ
// preference calls for.
void SyncMaxRssProcessorsValueOnDriverReload(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);

// The diagnostics library ("TAVO\DiagPane.dll") for one disable; freed with the object.
// Each function is looked up by name when it is called; a missing library or function
// is logged and the call does nothing.
class DiagPaneLib {
 public:
  DiagPaneLib() = default;
  ~DiagPaneLib();
  DiagPaneLib(const DiagPaneLib&) = delete;
  DiagPaneLib& operator=(const DiagPaneLib&) = delete;

  // Loads the library unless it is loaded already; null (logged) when it cannot be.
  HMODULE LoadDiagPaneLib();
  // The NetCfgInstanceId of the adapter under test, possibly with braces; empty when
  // no test runs or the library cannot say.
  void ReturnTAVOAdapID(std::wstring& wsAdapterId);
  // False stops the running test.
  void ChangeTestState(bool bRun);

 private:
  FARPROC GetFunction(const char* pszName);

  HMODULE m_hDiagPane = nullptr;
};

// "Global\TAVOMULTI", which keeps a diagnostics run, a device removal and a team change
// of any process apart: each takes it without waiting and refuses its action while
// another holds it. The holder keeps the handle for its scope and gives the mutex back
// when it leaves.
class MultiMutexHolder {
 public:
  static const wchar_t kMutexName[];

  // Creates or opens the mutex, not owned, and tries to take it at once. A mutex whose
  // holder ended without giving it back is ours then, but counts as busy: the holder's
  // work may be half done.
  MultiMutexHolder();
  // Releases the mutex when this object took it, and closes the handle.
  ~MultiMutexHolder();
  MultiMutexHolder(const MultiMutexHolder&) = delete;
  MultiMutexHolder& operator=(const MultiMutexHolder&) = delete;

  // The mutex is held for this scope: the action may go on. False also when the mutex
  // could not be created or opened.
  bool IsHeld() const { return m_bHeld; }

 private:
  HANDLE m_hMutex = nullptr;
  bool m_bOwned = false;
  bool m_bHeld = false;
};
