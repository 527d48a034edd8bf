#include "disableadaptermutex.h"

#include <stdexcept>

#include "qordebug.h"

namespace {

const wchar_t kSourceFile[] = L"common\\src\\disableadaptermutex.cpp";

}  // namespace

const wchar_t* DisableAdapterMutex::DISABLEMUTEX = L"QorDisableAdapterMutex";

DisableAdapterMutex::DisableAdapterMutex(const std::wstring& wsAdapterId) {
  std::wstring wsName = std::wstring(DISABLEMUTEX) + wsAdapterId;
  m_hMutex = CreateMutexW(nullptr, FALSE, wsName.c_str());
  if (!m_hMutex) gTAVODebug.Error(kSourceFile, __LINE__, L"ERROR: Mutex creation failed: error= %d", GetLastError());
}

DisableAdapterMutex::~DisableAdapterMutex() {
  if (!m_hMutex) return;
  // Fails harmlessly when this thread does not own the mutex.
  ReleaseMutex(m_hMutex);
  CloseHandle(m_hMutex);
}

bool DisableAdapterMutex::acquire() {
  if (!m_hMutex) throw new std::runtime_error("DisableAdapterMutex invalid.");
  DWORD dwWait = WaitForSingleObjectEx(m_hMutex, 0, FALSE);
  // The previous owner ended while it held the adapter, so whatever it was doing
  // may be half done: that is no go-ahead, and the ownership the wait handed us
  // must not stay behind.
  if (dwWait == WAIT_ABANDONED) ReleaseMutex(m_hMutex);
  return dwWait == WAIT_OBJECT_0;
}

void DisableAdapterMutex::release() { ReleaseMutex(m_hMutex); }
