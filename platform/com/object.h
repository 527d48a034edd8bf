#pragma once
// The base of the stand-in's COM objects: counted while alive and bound to the apartment
// that created it (the rule is in apartment.h). Every object must be gone when a test ends:
// an area that keeps objects between calls releases them in its reset, at a rank before
// ResetRank::Com, or the test that made them fails as having leaked them.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace winplat::com {

// The security blanket set on an object for calls from one apartment.
struct ProxyBlanket {
  DWORD authnSvc = RPC_C_AUTHN_WINNT;
  DWORD authzSvc = RPC_C_AUTHZ_NONE;
  std::optional<std::wstring> principal;
  DWORD authnLevel = RPC_C_AUTHN_LEVEL_CONNECT;
  DWORD impLevel = RPC_C_IMP_LEVEL_IDENTIFY;
  DWORD capabilities = EOAC_NONE;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // S_OK when the calling apartment may use the object, CO_E_NOTINITIALIZED on a thread
  // without COM, RPC_E_WRONG_THREAD from an apartment the object was never handed to.
  // Objects created on a thread without COM belong to no apartment and only need COM.
  HRESULT CheckApartment() const;

  // Lets the calling thread's apartment use the object (the GIT hands it there).
  void AdmitCurrentApartment();

  // A blanket belongs to the proxy of one apartment: each apartment sets its own, and one
  // that set none has the defaults above.
  void SetBlanket(const ProxyBlanket& blanket);
  ProxyBlanket Blanket() const;

 private:
  unsigned long long home_;
  mutable std::mutex lock_;
  std::vector<unsigned long long> admitted_;
  std::vector<std::pair<unsigned long long, ProxyBlanket>> blankets_;
};

template <class First, class... Rest>
struct FirstOf {
  using type = First;
};

// IUnknown for an object implementing the given interfaces: reference counting (a new
// object holds one reference, its creator's) and QueryInterface by the interfaces' ids.
// QueryOther answers further ids, such as the bases of an implemented interface.
template <class... Interfaces>
class Implements : public Object, public Interfaces... {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    void* found = riid == IID_IUnknown ? Identity() : Find(riid);
    if (!found) found = QueryOther(riid);
    *ppv = found;
    if (!found) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));
  }

  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }

  STDMETHODIMP_(ULONG) Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  IUnknown* Identity() { return static_cast<typename FirstOf<Interfaces...>::type*>(this); }
  ULONG RefCount() const { return refs_.load(); }

 protected:
  virtual void* QueryOther(REFIID) { return nullptr; }

 private:
  void* Find(REFIID riid) {
    void* found = nullptr;
    ((found = found ? found : (riid == __uuidof(Interfaces) ? static_cast<Interfaces*>(this) : nullptr)), ...);
    return found;
  }

  std::atomic<ULONG> refs_{1};
};

}  // namespace winplat::com
