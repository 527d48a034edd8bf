#include "com/security.h"

#include <atomic>
#include <cwchar>
#include <mutex>

#include "base/faults.h"
#include "com/apartment.h"

namespace winplat::com {
namespace {

struct SecurityState {
  std::mutex lock;
  std::vector<BlanketCall> journal;
  bool initialized = false;
};

SecurityState& State() {
  static SecurityState* state = new SecurityState;  // lives for the whole process
  return *state;
}

HRESULT Record(BlanketCall call) {
  SecurityState& state = State();
  std::lock_guard guard(state.lock);
  state.journal.push_back(std::move(call));
  return state.journal.back().result;
}

LPOLESTR CopyToTaskMemory(const std::wstring& text) {
  auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (copy) std::wmemcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

std::vector<BlanketCall> BlanketJournal() {
  SecurityState& state = State();
  std::lock_guard guard(state.lock);
  return state.journal;
}

void ResetSecurity() {
  SecurityState& state = State();
  std::lock_guard guard(state.lock);
  state.journal.clear();
  state.initialized = false;
}

}  // namespace winplat::com

using namespace winplat::com;

HRESULT WINAPI CoInitializeSecurity(void*, LONG, SOLE_AUTHENTICATION_SERVICE*, void*, DWORD, DWORD, void*, DWORD,
                                    void*) {
  SecurityState& state = State();
  std::lock_guard guard(state.lock);
  if (state.initialized) return RPC_E_TOO_LATE;
  state.initialized = true;
  return S_OK;
}

HRESULT WINAPI CoSetProxyBlanket(IUnknown* pProxy, DWORD dwAuthnSvc, DWORD dwAuthzSvc, OLECHAR* pServerPrincName,
                                 DWORD dwAuthnLevel, DWORD dwImpLevel, RPC_AUTH_IDENTITY_HANDLE pAuthInfo,
                                 DWORD dwCapabilities) {
  if (HRESULT hr = RequireCom(); FAILED(hr)) return hr;
  if (!pProxy) return E_INVALIDARG;
  ProxyBlanket blanket{dwAuthnSvc, dwAuthzSvc, std::nullopt, dwAuthnLevel, dwImpLevel, dwCapabilities};
  if (pServerPrincName && pServerPrincName != COLE_DEFAULT_PRINCIPAL) blanket.principal = pServerPrincName;
  BlanketCall call{pProxy, GetCurrentThreadId(), blanket, pAuthInfo != nullptr, S_OK};
  auto* object = dynamic_cast<Object*>(pProxy);
  if (auto fault = winplat::faults::Take("CoSetProxyBlanket")) {
    call.result = static_cast<HRESULT>(*fault);
  } else if (!object) {
    // Only the stand-in's own objects play proxies; others have no security to set.
    call.result = E_NOINTERFACE;
  } else {
    object->SetBlanket(blanket);
  }
  return Record(std::move(call));
}

HRESULT WINAPI CoQueryProxyBlanket(IUnknown* pProxy, DWORD* pwAuthnSvc, DWORD* pAuthzSvc, LPOLESTR* pServerPrincName,
                                   DWORD* pAuthnLevel, DWORD* pImpLevel, RPC_AUTH_IDENTITY_HANDLE* pAuthInfo,
                                   DWORD* pCapabilities) {
  if (HRESULT hr = RequireCom(); FAILED(hr)) return hr;
  if (!pProxy) return E_INVALIDARG;
  auto* object = dynamic_cast<Object*>(pProxy);
  if (!object) return E_NOINTERFACE;
  ProxyBlanket blanket = object->Blanket();
  if (pwAuthnSvc) *pwAuthnSvc = blanket.authnSvc;
  if (pAuthzSvc) *pAuthzSvc = blanket.authzSvc;
  if (pServerPrincName) *pServerPrincName = blanket.principal ? CopyToTaskMemory(*blanket.principal) : nullptr;
  if (pAuthnLevel) *pAuthnLevel = blanket.authnLevel;
  if (pImpLevel) *pImpLevel = blanket.impLevel;
  if (pAuthInfo) *pAuthInfo = nullptr;
  if (pCapabilities) *pCapabilities = blanket.capabilities;
  return S_OK;
}
