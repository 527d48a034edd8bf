#pragma once
// ATL's COM client classes: CComPtr, CComQIPtr, CComBSTR and CComVariant. Each owns what
// it holds and releases it exactly once; operator& hands out the raw slot for [out]
// parameters.
#include <ole2.h>

#include <cassert>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#ifndef ATLASSERT
#define ATLASSERT(expr) assert(expr)
#endif

namespace ATL {

template <class T>
class CComPtr {
 public:
  CComPtr() noexcept = default;
  CComPtr(std::nullptr_t) noexcept {}
  CComPtr(T* lp) noexcept : p(lp) {
    if (p) p->AddRef();
  }
  CComPtr(const CComPtr& lp) noexcept : CComPtr(lp.p) {}
  CComPtr(CComPtr&& lp) noexcept : p(std::exchange(lp.p, nullptr)) {}
  ~CComPtr() { Release(); }

  T* operator=(T* lp) noexcept {
    if (p != lp) CComPtr(lp).Swap(*this);
    return p;
  }
  T* operator=(const CComPtr& lp) noexcept { return *this = lp.p; }
  CComPtr& operator=(CComPtr&& lp) noexcept {
    if (this != std::addressof(lp)) CComPtr(std::move(lp)).Swap(*this);
    return *this;
  }

  operator T*() const noexcept { return p; }
  T& operator*() const {
    ATLASSERT(p != nullptr);
    return *p;
  }
  // The slot must be empty: filling a held pointer would leak it.
  T** operator&() {
    ATLASSERT(p == nullptr);
    return &p;
  }
  T* operator->() const {
    ATLASSERT(p != nullptr);
    return p;
  }
  bool operator!() const noexcept { return p == nullptr; }
  bool operator==(T* pT) const noexcept { return p == pT; }
  bool operator<(T* pT) const noexcept { return p < pT; }

  void Release() noexcept {
    if (T* temp = std::exchange(p, nullptr)) temp->Release();
  }
  // Takes over a reference the caller owns.
  void Attach(T* p2) noexcept {
    if (p) {
      ATLASSERT(p != p2);
      p->Release();
    }
    p = p2;
  }
  T* Detach() noexcept { return std::exchange(p, nullptr); }
  HRESULT CopyTo(T** ppT) const noexcept {
    ATLASSERT(ppT != nullptr);
    if (!ppT) return E_POINTER;
    *ppT = p;
    if (p) p->AddRef();
    return S_OK;
  }
  template <class Q>
  HRESULT QueryInterface(Q** pp) const noexcept {
    ATLASSERT(pp != nullptr && *pp == nullptr);
    return p->QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));
  }
  bool IsEqualObject(IUnknown* pOther) const noexcept {
    if (!p || !pOther) return p == nullptr && pOther == nullptr;
    CComPtr<IUnknown> mine;
    CComPtr<IUnknown> theirs;
    p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&mine.p));
    pOther->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&theirs.p));
    return mine.p == theirs.p;
  }
  HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter = nullptr, DWORD dwClsContext = CLSCTX_ALL) noexcept {
    ATLASSERT(p == nullptr);
    return ::CoCreateInstance(rclsid, pUnkOuter, dwClsContext, __uuidof(T), reinterpret_cast<void**>(&p));
  }
  void Swap(CComPtr& other) noexcept { std::swap(p, other.p); }

  T* p = nullptr;
};

// A CComPtr that takes any interface and asks the object for T.
template <class T, const IID* piid = &__uuidof(T)>
class CComQIPtr : public CComPtr<T> {
 public:
  CComQIPtr() noexcept = default;
  CComQIPtr(std::nullptr_t) noexcept {}
  CComQIPtr(T* lp) noexcept : CComPtr<T>(lp) {}
  CComQIPtr(const CComQIPtr& lp) noexcept : CComPtr<T>(lp.p) {}
  CComQIPtr(IUnknown* lp) noexcept
    requires(!std::is_same_v<T, IUnknown>)
  {
    if (lp) lp->QueryInterface(*piid, reinterpret_cast<void**>(&this->p));
  }

  T* operator=(T* lp) noexcept { return CComPtr<T>::operator=(lp); }
  T* operator=(const CComQIPtr& lp) noexcept { return CComPtr<T>::operator=(lp.p); }
  T* operator=(IUnknown* lp) noexcept
    requires(!std::is_same_v<T, IUnknown>)
  {
    CComQIPtr other(lp);
    this->Swap(other);
    return this->p;
  }
};

class CComBSTR {
 public:
  CComBSTR() noexcept = default;
  explicit CComBSTR(int nSize) : m_str(nSize == 0 ? nullptr : ::SysAllocStringLen(nullptr, nSize)) {}
  CComBSTR(int nSize, LPCOLESTR sz) : m_str(nSize == 0 ? nullptr : ::SysAllocStringLen(sz, nSize)) {}
  CComBSTR(LPCOLESTR pSrc) : m_str(pSrc ? ::SysAllocString(pSrc) : nullptr) {}
  CComBSTR(const CComBSTR& src) : m_str(src.Copy()) {}
  CComBSTR(CComBSTR&& src) noexcept : m_str(std::exchange(src.m_str, nullptr)) {}
  ~CComBSTR() { ::SysFreeString(m_str); }

  CComBSTR& operator=(const CComBSTR& src) {
    if (m_str != src.m_str) Attach(src.Copy());
    return *this;
  }
  CComBSTR& operator=(CComBSTR&& src) noexcept {
    if (this != std::addressof(src)) Attach(std::exchange(src.m_str, nullptr));
    return *this;
  }
  CComBSTR& operator=(LPCOLESTR pSrc) {
    if (pSrc != m_str) Attach(pSrc ? ::SysAllocString(pSrc) : nullptr);
    return *this;
  }

  unsigned int Length() const noexcept { return ::SysStringLen(m_str); }
  unsigned int ByteLength() const noexcept { return ::SysStringByteLen(m_str); }
  operator BSTR() const noexcept { return m_str; }
  BSTR* operator&() noexcept { return &m_str; }
  bool operator!() const noexcept { return m_str == nullptr; }

  BSTR Copy() const {
    if (!m_str) return nullptr;
    return ::SysAllocStringByteLen(reinterpret_cast<const char*>(m_str), ::SysStringByteLen(m_str));
  }
  HRESULT CopyTo(BSTR* pbstr) const {
    ATLASSERT(pbstr != nullptr);
    if (!pbstr) return E_POINTER;
    *pbstr = Copy();
    return (*pbstr == nullptr && m_str != nullptr) ? E_OUTOFMEMORY : S_OK;
  }
  HRESULT CopyTo(VARIANT* pvarDest) const {
    ATLASSERT(pvarDest != nullptr);
    if (!pvarDest) return E_POINTER;
    pvarDest->vt = VT_BSTR;
    pvarDest->bstrVal = Copy();
    return (pvarDest->bstrVal == nullptr && m_str != nullptr) ? E_OUTOFMEMORY : S_OK;
  }
  // Takes over a string the caller owns.
  void Attach(BSTR src) noexcept {
    if (m_str != src) {
      ::SysFreeString(m_str);
      m_str = src;
    }
  }
  BSTR Detach() noexcept { return std::exchange(m_str, nullptr); }
  void Empty() noexcept { Attach(nullptr); }

  HRESULT Append(LPCOLESTR lpsz, int nLen) {
    if (!lpsz || nLen <= 0) return lpsz || nLen == 0 ? S_OK : E_INVALIDARG;
    UINT length = Length();
    BSTR joined = ::SysAllocStringLen(nullptr, length + static_cast<UINT>(nLen));
    if (!joined) return E_OUTOFMEMORY;
    if (length) std::wmemcpy(joined, m_str, length);
    std::wmemcpy(joined + length, lpsz, static_cast<size_t>(nLen));
    Attach(joined);
    return S_OK;
  }
  HRESULT Append(LPCOLESTR lpsz) { return lpsz ? Append(lpsz, static_cast<int>(std::wcslen(lpsz))) : S_OK; }
  HRESULT Append(const CComBSTR& bstrSrc) { return AppendBSTR(bstrSrc.m_str); }
  HRESULT Append(wchar_t ch) { return Append(&ch, 1); }
  HRESULT AppendBSTR(BSTR p) { return p ? Append(p, static_cast<int>(::SysStringLen(p))) : S_OK; }
  CComBSTR& operator+=(const CComBSTR& bstrSrc) {
    AppendBSTR(bstrSrc.m_str);
    return *this;
  }
  CComBSTR& operator+=(LPCOLESTR pszSrc) {
    Append(pszSrc);
    return *this;
  }

  // A null string equals the empty one.
  bool operator==(const CComBSTR& other) const noexcept { return View() == other.View(); }
  bool operator==(LPCOLESTR pszSrc) const noexcept {
    return View() == (pszSrc ? std::wstring_view(pszSrc) : std::wstring_view());
  }
  bool operator<(const CComBSTR& other) const noexcept { return View() < other.View(); }

  BSTR m_str = nullptr;

 private:
  std::wstring_view View() const noexcept { return m_str ? std::wstring_view(m_str, Length()) : std::wstring_view(); }
};

class CComVariant : public tagVARIANT {
 public:
  CComVariant() noexcept { ::VariantInit(this); }
  ~CComVariant() { Clear(); }

  CComVariant(const VARIANT& varSrc) {
    ::VariantInit(this);
    Copy(&varSrc);
  }
  CComVariant(const CComVariant& varSrc) : CComVariant(static_cast<const VARIANT&>(varSrc)) {}
  CComVariant(LPCOLESTR lpszSrc) {
    ::VariantInit(this);
    *this = lpszSrc;
  }
  CComVariant(const CComBSTR& bstrSrc) : CComVariant(static_cast<LPCOLESTR>(bstrSrc.m_str)) {}
  CComVariant(bool bSrc) { SetBool(bSrc); }
  CComVariant(char cSrc) noexcept { Set(VT_I1, &tagVARIANT::cVal, cSrc); }
  CComVariant(BYTE nSrc) noexcept { Set(VT_UI1, &tagVARIANT::bVal, nSrc); }
  CComVariant(short nSrc) noexcept { Set(VT_I2, &tagVARIANT::iVal, nSrc); }
  CComVariant(unsigned short nSrc) noexcept { Set(VT_UI2, &tagVARIANT::uiVal, nSrc); }
  CComVariant(int nSrc, VARTYPE vtSrc = VT_I4) noexcept { Set(vtSrc == VT_INT ? VT_INT : VT_I4, &tagVARIANT::intVal, nSrc); }
  CComVariant(unsigned int nSrc, VARTYPE vtSrc = VT_UI4) noexcept {
    Set(vtSrc == VT_UINT ? VT_UINT : VT_UI4, &tagVARIANT::uintVal, nSrc);
  }
  // The platform's long is 32 bits; the host's long is taken as such.
  CComVariant(long nSrc, VARTYPE vtSrc = VT_I4) noexcept : CComVariant(static_cast<int>(nSrc), vtSrc) {}
  CComVariant(unsigned long nSrc) noexcept : CComVariant(static_cast<unsigned int>(nSrc)) {}
  CComVariant(long long nSrc) noexcept { Set(VT_I8, &tagVARIANT::llVal, nSrc); }
  CComVariant(unsigned long long nSrc) noexcept { Set(VT_UI8, &tagVARIANT::ullVal, nSrc); }
  CComVariant(float fltSrc) noexcept { Set(VT_R4, &tagVARIANT::fltVal, fltSrc); }
  CComVariant(double dblSrc) noexcept { Set(VT_R8, &tagVARIANT::dblVal, dblSrc); }
  CComVariant(IUnknown* pSrc) noexcept { SetInterface(VT_UNKNOWN, pSrc); }
  CComVariant(IDispatch* pSrc) noexcept { SetInterface(VT_DISPATCH, pSrc); }
  CComVariant(const SAFEARRAY* pSrc) {
    ::VariantInit(this);
    VARTYPE elementType = VT_EMPTY;
    SAFEARRAY* copy = nullptr;
    auto* source = const_cast<SAFEARRAY*>(pSrc);
    if (SUCCEEDED(::SafeArrayGetVartype(source, &elementType)) && SUCCEEDED(::SafeArrayCopy(source, &copy))) {
      vt = static_cast<VARTYPE>(VT_ARRAY | elementType);
      parray = copy;
    }
  }

  CComVariant& operator=(const CComVariant& varSrc) {
    if (this != &varSrc) Copy(&varSrc);
    return *this;
  }
  CComVariant& operator=(const VARIANT& varSrc) {
    if (static_cast<const VARIANT*>(this) != &varSrc) Copy(&varSrc);
    return *this;
  }
  CComVariant& operator=(LPCOLESTR lpszSrc) {
    BSTR copy = lpszSrc ? ::SysAllocString(lpszSrc) : nullptr;
    Clear();
    vt = VT_BSTR;
    bstrVal = copy;
    return *this;
  }
  template <class V>
  CComVariant& operator=(V value)
    requires std::is_arithmetic_v<V> || std::is_convertible_v<V, IUnknown*>
  {
    CComVariant fresh(value);
    Clear();
    std::memcpy(static_cast<VARIANT*>(this), static_cast<VARIANT*>(&fresh), sizeof(VARIANT));
    fresh.vt = VT_EMPTY;
    return *this;
  }

  HRESULT Clear() { return ::VariantClear(this); }
  HRESULT Copy(const VARIANT* pSrc) { return ::VariantCopy(this, pSrc); }
  HRESULT CopyTo(BSTR* pstrDest) const {
    if (!pstrDest) return E_POINTER;
    CComVariant text;
    HRESULT hr = ::VariantChangeType(&text, this, 0, VT_BSTR);
    *pstrDest = SUCCEEDED(hr) ? std::exchange(text.bstrVal, nullptr) : nullptr;
    return hr;
  }
  // Takes over the contents of *pSrc, which is left empty.
  HRESULT Attach(VARIANT* pSrc) {
    if (!pSrc) return E_INVALIDARG;
    if (HRESULT hr = Clear(); FAILED(hr)) return hr;
    std::memcpy(static_cast<VARIANT*>(this), pSrc, sizeof(VARIANT));
    pSrc->vt = VT_EMPTY;
    return S_OK;
  }
  // Hands the contents to *pDest (cleared first); this variant is left empty.
  HRESULT Detach(VARIANT* pDest) {
    if (!pDest) return E_POINTER;
    if (HRESULT hr = ::VariantClear(pDest); FAILED(hr)) return hr;
    std::memcpy(pDest, static_cast<VARIANT*>(this), sizeof(VARIANT));
    vt = VT_EMPTY;
    return S_OK;
  }
  HRESULT ChangeType(VARTYPE vtNew, const VARIANT* pSrc = nullptr) {
    return ::VariantChangeType(this, pSrc ? pSrc : this, 0, vtNew);
  }

 private:
  template <class Field, class Value>
  void Set(VARTYPE type, Field tagVARIANT::*field, Value value) noexcept {
    ::VariantInit(this);
    vt = type;
    this->*field = static_cast<Field>(value);
  }
  void SetBool(bool value) noexcept { Set(VT_BOOL, &tagVARIANT::boolVal, value ? VARIANT_TRUE : VARIANT_FALSE); }
  void SetInterface(VARTYPE type, IUnknown* pSrc) noexcept {
    ::VariantInit(this);
    vt = type;
    punkVal = pSrc;
    if (pSrc) pSrc->AddRef();
  }
};

}  // namespace ATL

#ifndef _ATL_NO_AUTOMATIC_NAMESPACE
using namespace ATL;
#endif
