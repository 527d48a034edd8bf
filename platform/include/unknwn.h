#pragma once
// IUnknown and the macros that declare and implement COM interfaces.
#include <winerror.h>
#include <winnt.h>
#include <winplat/api.h>
#include <winplat/uuid.h>

#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define STDMETHODV(method) virtual HRESULT STDMETHODVCALLTYPE method
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define STDMETHODVCALLTYPE
#define PURE = 0
#define THIS_
#define THIS void
#define DECLARE_INTERFACE(iface) struct iface
#define DECLARE_INTERFACE_(iface, baseiface) struct iface : public baseiface

typedef GUID UUID;

#ifdef __cplusplus
inline constexpr IID IID_NULL{};
inline constexpr GUID GUID_NULL{};
inline constexpr CLSID CLSID_NULL{};

WINPLAT_INTERFACE(IUnknown, "00000000-0000-0000-C000-000000000046") {
  STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) = 0;
  STDMETHOD_(ULONG, AddRef)() = 0;
  STDMETHOD_(ULONG, Release)() = 0;

  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));
  }
};
typedef IUnknown* LPUNKNOWN;
inline constexpr IID IID_IUnknown = __uuidof(IUnknown);

namespace winplat {
template <class T>
void** PpvArgs(T** pp) {
  static_assert(sizeof(static_cast<IUnknown*>(*pp)) != 0, "IID_PPV_ARGS needs a COM interface pointer");
  return reinterpret_cast<void**>(pp);
}
}  // namespace winplat

// The interface id of the pointee and the pointer as void**, as CoCreateInstance and
// QueryInterface take them.
#define IID_PPV_ARGS(ppType) ::winplat::UuidOfPointee(ppType), ::winplat::PpvArgs(ppType)
#endif
