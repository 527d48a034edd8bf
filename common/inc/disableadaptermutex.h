#pragma once
// The named mutex of one adapter ("QorDisableAdapterMutex" and the adapter's
// identity) that a party outside the module holds while it works on the adapter;
// disabling the adapter waits until it can take it.
#include <windows.h>

#include <string>

#include "qorexport.h"

class QOR_EXPORT DisableAdapterMutex {
 public:
  static const wchar_t* DISABLEMUTEX;

  // Opens or creates the mutex, not owned; a failure leaves no handle and is logged.
  explicit DisableAdapterMutex(const std::wstring& wsAdapterId);
  // Releases and closes; both quietly do nothing when there is nothing to give back.
  ~DisableAdapterMutex();
  // One handle, closed once: nothing copies the object.
  DisableAdapterMutex(const DisableAdapterMutex&) = delete;
  DisableAdapterMutex& operator=(const DisableAdapterMutex&) = delete;

  // Takes the mutex without waiting; true only when it was free. Without a handle it
  // throws a new std::runtime_error by pointer, which the catching caller deletes.
  bool acquire();
  void release();

 private:
  HANDLE m_hMutex;
};
