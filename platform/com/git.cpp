#include "com/git.h"

#include <map>
#include <mutex>

#include "base/faults.h"
#include "com/apartment.h"
#include "com/class_registry.h"
#include "com/object.h"

namespace winplat::com {
namespace {

constexpr DWORD kFirstCookie = 0x100;
constexpr DWORD kCookieStep = 0x100;

struct Registration {
  IUnknown* itf;  // the registered interface, as riid
  IID iid;
};

struct Table {
  std::mutex lock;
  std::map<DWORD, Registration> entries;
  DWORD nextCookie = kFirstCookie;
};

Table& TheTable() {
  static Table* table = new Table;  // lives for the whole process
  return *table;
}

// One object per CoCreateInstance, all of them views of the one table.
class GlobalInterfaceTableObject : public Implements<IGlobalInterfaceTable> {
 public:
  STDMETHODIMP RegisterInterfaceInGlobal(IUnknown* pUnk, REFIID riid, DWORD* pdwCookie) override {
    return RegisterInGlobal(pUnk, riid, pdwCookie);
  }
  STDMETHODIMP RevokeInterfaceFromGlobal(DWORD dwCookie) override { return RevokeFromGlobal(dwCookie); }
  STDMETHODIMP GetInterfaceFromGlobal(DWORD dwCookie, REFIID riid, void** ppv) override {
    return GetFromGlobal(dwCookie, riid, ppv);
  }
};

// The interface registered under a cookie, with a reference for the caller: a new one,
// or when revoking the table's own. Null for a cookie the table does not hold.
IUnknown* Lookup(DWORD cookie, bool revoke) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  auto it = table.entries.find(cookie);
  if (it == table.entries.end()) return nullptr;
  IUnknown* itf = it->second.itf;
  if (revoke) {
    table.entries.erase(it);
  } else {
    itf->AddRef();
  }
  return itf;
}

const ClassRegistration gitClass(CLSID_StdGlobalInterfaceTable, [](REFIID riid, void** ppv) {
  auto* git = new GlobalInterfaceTableObject;
  HRESULT hr = git->QueryInterface(riid, ppv);
  git->Release();
  return hr;
});

}  // namespace

HRESULT RegisterInGlobal(IUnknown* pUnk, REFIID riid, DWORD* pdwCookie) {
  if (HRESULT hr = RequireCom(); FAILED(hr)) return hr;
  if (!pUnk || !pdwCookie) return E_INVALIDARG;
  *pdwCookie = 0;
  if (auto fault = faults::Take("RegisterInterfaceInGlobal")) return static_cast<HRESULT>(*fault);
  void* itf = nullptr;
  if (HRESULT hr = pUnk->QueryInterface(riid, &itf); FAILED(hr)) return hr;
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  DWORD cookie = table.nextCookie;
  table.nextCookie += kCookieStep;
  table.entries.emplace(cookie, Registration{static_cast<IUnknown*>(itf), riid});
  *pdwCookie = cookie;
  return S_OK;
}

HRESULT RevokeFromGlobal(DWORD dwCookie) {
  if (HRESULT hr = RequireCom(); FAILED(hr)) return hr;
  IUnknown* itf = Lookup(dwCookie, true);
  if (!itf) return E_INVALIDARG;
  itf->Release();
  return S_OK;
}

HRESULT GetFromGlobal(DWORD dwCookie, REFIID riid, void** ppv) {
  if (HRESULT hr = RequireCom(); FAILED(hr)) return hr;
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (auto fault = faults::Take("GetInterfaceFromGlobal")) return static_cast<HRESULT>(*fault);
  IUnknown* itf = Lookup(dwCookie, false);
  if (!itf) return E_INVALIDARG;
  HRESULT hr = itf->QueryInterface(riid, ppv);
  if (SUCCEEDED(hr))
    if (auto* object = dynamic_cast<Object*>(itf)) object->AdmitCurrentApartment();
  itf->Release();
  return hr;
}

void RevokeAllGlobal() {
  std::map<DWORD, Registration> revoked;
  {
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    revoked.swap(table.entries);
    table.nextCookie = kFirstCookie;
  }
  for (auto& [cookie, registration] : revoked) registration.itf->Release();
}

}  // namespace winplat::com
