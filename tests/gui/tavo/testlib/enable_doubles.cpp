// The module's code with doubles of the device tests, the apply probe and the adapter
// path lookup that disabling and enabling ask, which answer what the test sets through
// the export TestSetDeviceFacts. The adapter path comes from the provider as the
// module's own lookup gives it. Linked first with multiple definitions allowed, so the
// doubles stand in whatever their owners' files hold.
#include <atomic>

#include "accesor.h"
#include "devicekinds.h"
#include "disableenable.h"
#include "proppages.h"
#include "qorexport.h"
#include "removal.h"

namespace {

std::atomic<bool> gAdapter{true};
std::atomic<bool> gTeamed{true};
std::atomic<bool> gApplying{false};

}  // namespace

bool IsThisAdapterDevice(HDEVINFO, PSP_DEVINFO_DATA) { return gAdapter; }

bool IsThisDeviceTeamed(CQorString) { return gTeamed; }

bool HasApplyBeenStarted() { return gApplying; }

void Qor2TAVO::GetAdapterID(const wchar_t* pszNetCfgInstanceId, std::wstring& wsPath, CAccesor* pAccesor) {
  if (pszNetCfgInstanceId && pAccesor) pAccesor->GetAdapterID(pszNetCfgInstanceId, wsPath);
}

// (the device is a physical adapter, it is teamed, a settings apply is in progress).
QOR_EXPORT_C void TestSetDeviceFacts(bool bAdapter, bool bTeamed, bool bApplying) {
  gAdapter = bAdapter;
  gTeamed = bTeamed;
  gApplying = bApplying;
}

// Makes a MultiMutexHolder, calls back while it lives, and tells whether it held the
// mutex.
QOR_EXPORT_C bool TestHoldMultiMutex(void (*pfnWhileAlive)(void* pContext), void* pContext) {
  MultiMutexHolder cHolder;
  pfnWhileAlive(pContext);
  return cHolder.IsHeld();
}
