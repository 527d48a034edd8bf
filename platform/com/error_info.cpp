#include "com/error_info.h"

#include <oleauto.h>
#include <processthreadsapi.h>

#include <map>
#include <mutex>

namespace winplat::com {
namespace {

struct Slots {
  std::mutex lock;
  std::map<DWORD, IErrorInfo*> byThread;
};

Slots& ErrorSlots() {
  static Slots slots;
  return slots;
}

// The thread's object, taken out of its slot; the caller owns its reference.
IErrorInfo* Exchange(IErrorInfo* replacement) {
  Slots& slots = ErrorSlots();
  std::lock_guard guard(slots.lock);
  IErrorInfo*& slot = slots.byThread[GetCurrentThreadId()];
  IErrorInfo* previous = slot;
  slot = replacement;
  if (!slot) slots.byThread.erase(GetCurrentThreadId());
  return previous;
}

}  // namespace

void ReleaseErrorInfo() {
  std::map<DWORD, IErrorInfo*> held;
  {
    Slots& slots = ErrorSlots();
    std::lock_guard guard(slots.lock);
    held.swap(slots.byThread);
  }
  for (auto& [thread, info] : held) info->Release();
}

}  // namespace winplat::com

using namespace winplat;

extern "C" HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo) {
  if (dwReserved != 0) return E_INVALIDARG;
  if (perrinfo) perrinfo->AddRef();
  // Released outside the lock: the old object's destructor may call back in.
  if (IErrorInfo* previous = com::Exchange(perrinfo)) previous->Release();
  return S_OK;
}

extern "C" HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo) {
  if (!pperrinfo) return E_INVALIDARG;
  *pperrinfo = nullptr;
  if (dwReserved != 0) return E_INVALIDARG;
  *pperrinfo = com::Exchange(nullptr);
  return *pperrinfo ? S_OK : S_FALSE;
}
