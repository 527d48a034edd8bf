#include "com/class_registry.h"

#include <mutex>
#include <optional>
#include <vector>

#include "base/faults.h"
#include "com/apartment.h"
#include "com/object.h"

namespace winplat::com {
namespace {

struct ClassEntry {
  CLSID clsid;
  Creator create;
  IClassFactory* factory = nullptr;  // one reference, for test registrations only
};

struct ClassRegistry {
  std::mutex lock;
  std::vector<ClassEntry> areaClasses;
  std::vector<ClassEntry> testClasses;
};

ClassRegistry& Registry() {
  static ClassRegistry* registry = new ClassRegistry;  // lives for the whole process
  return *registry;
}

// The entry for a class, with its own reference to a factory object.
std::optional<ClassEntry> Find(REFCLSID clsid) {
  ClassRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  for (auto* list : {&registry.testClasses, &registry.areaClasses}) {
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      if (it->clsid != clsid) continue;
      if (it->factory) it->factory->AddRef();
      return *it;
    }
  }
  return std::nullopt;
}

class CreatorFactory : public Implements<IClassFactory> {
 public:
  explicit CreatorFactory(Creator create) : create_(std::move(create)) {}

  STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    return create_(riid, ppvObject);
  }

  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

 private:
  Creator create_;
};

// The checks every activation call makes, in the platform's order.
HRESULT BeginActivation(const char* api, DWORD context, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (HRESULT hr = RequireCom(); FAILED(hr)) return hr;
  if (auto fault = faults::Take(api)) return static_cast<HRESULT>(*fault);
  // Every class here is an in-process server.
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  return S_OK;
}

}  // namespace

void RegisterClassFactory(REFCLSID clsid, Creator create) {
  ClassRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  registry.areaClasses.push_back({clsid, std::move(create)});
}

void RegisterTestClass(REFCLSID clsid, Creator create) {
  ClassRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  registry.testClasses.push_back({clsid, std::move(create)});
}

void RegisterTestClassFactory(REFCLSID clsid, IClassFactory* factory) {
  if (!factory) return;
  factory->AddRef();
  ClassRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  registry.testClasses.push_back({clsid, nullptr, factory});
}

void ReleaseTestClasses() {
  std::vector<ClassEntry> released;
  {
    ClassRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    released.swap(registry.testClasses);
  }
  for (ClassEntry& entry : released)
    if (entry.factory) entry.factory->Release();
}

}  // namespace winplat::com

using namespace winplat::com;

HRESULT WINAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (HRESULT hr = BeginActivation("CoCreateInstance", dwClsContext, ppv); FAILED(hr)) return hr;
  auto entry = Find(rclsid);
  if (!entry) return REGDB_E_CLASSNOTREG;
  if (entry->factory) {
    HRESULT hr = entry->factory->CreateInstance(pUnkOuter, riid, ppv);
    entry->factory->Release();
    return hr;
  }
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  return entry->create(riid, ppv);
}

HRESULT WINAPI CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
  if (HRESULT hr = BeginActivation("CoGetClassObject", dwClsContext, ppv); FAILED(hr)) return hr;
  auto entry = Find(rclsid);
  if (!entry) return REGDB_E_CLASSNOTREG;
  IClassFactory* factory = entry->factory ? entry->factory : new CreatorFactory(entry->create);
  HRESULT hr = factory->QueryInterface(riid, ppv);
  factory->Release();
  return hr;
}
