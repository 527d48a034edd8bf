#pragma once
// ATL's CComSafeArray: a one-dimensional SAFEARRAY of T that owns its elements.
#include <atlcomcli.h>

namespace ATL {

template <class T>
struct CComSafeArrayType;
template <> struct CComSafeArrayType<BSTR> { static constexpr VARTYPE vt = VT_BSTR; };
template <> struct CComSafeArrayType<VARIANT> { static constexpr VARTYPE vt = VT_VARIANT; };
template <> struct CComSafeArrayType<IUnknown*> { static constexpr VARTYPE vt = VT_UNKNOWN; };
template <> struct CComSafeArrayType<IDispatch*> { static constexpr VARTYPE vt = VT_DISPATCH; };
template <> struct CComSafeArrayType<char> { static constexpr VARTYPE vt = VT_I1; };
template <> struct CComSafeArrayType<BYTE> { static constexpr VARTYPE vt = VT_UI1; };
template <> struct CComSafeArrayType<short> { static constexpr VARTYPE vt = VT_I2; };
template <> struct CComSafeArrayType<USHORT> { static constexpr VARTYPE vt = VT_UI2; };
template <> struct CComSafeArrayType<LONG> { static constexpr VARTYPE vt = VT_I4; };
template <> struct CComSafeArrayType<ULONG> { static constexpr VARTYPE vt = VT_UI4; };
template <> struct CComSafeArrayType<LONGLONG> { static constexpr VARTYPE vt = VT_I8; };
template <> struct CComSafeArrayType<ULONGLONG> { static constexpr VARTYPE vt = VT_UI8; };
template <> struct CComSafeArrayType<float> { static constexpr VARTYPE vt = VT_R4; };
template <> struct CComSafeArrayType<double> { static constexpr VARTYPE vt = VT_R8; };

template <class T, VARTYPE _vartype = CComSafeArrayType<T>::vt>
class CComSafeArray {
 public:
  CComSafeArray() noexcept = default;
  explicit CComSafeArray(ULONG ulCount, LONG lLBound = 0) { Create(ulCount, lLBound); }
  CComSafeArray(const SAFEARRAY* psaSrc) { CopyFrom(psaSrc); }
  CComSafeArray(const CComSafeArray& saSrc) { CopyFrom(saSrc.m_psa); }
  CComSafeArray& operator=(const CComSafeArray& saSrc) {
    if (this != &saSrc) CopyFrom(saSrc.m_psa);
    return *this;
  }
  ~CComSafeArray() { Destroy(); }

  HRESULT Create(ULONG ulCount = 0, LONG lLBound = 0) {
    ATLASSERT(m_psa == nullptr);
    m_psa = ::SafeArrayCreateVector(_vartype, lLBound, ulCount);
    return m_psa ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT Destroy() {
    if (!m_psa) return S_OK;
    HRESULT hr = ::SafeArrayDestroy(m_psa);
    if (SUCCEEDED(hr)) m_psa = nullptr;
    return hr;
  }
  // Takes over an array of this element type that the caller owns.
  HRESULT Attach(const SAFEARRAY* psaSrc) {
    VARTYPE vt = VT_EMPTY;
    auto* source = const_cast<SAFEARRAY*>(psaSrc);
    if (!source || FAILED(::SafeArrayGetVartype(source, &vt)) || vt != _vartype) return E_INVALIDARG;
    if (HRESULT hr = Destroy(); FAILED(hr)) return hr;
    m_psa = source;
    return S_OK;
  }
  LPSAFEARRAY Detach() noexcept { return std::exchange(m_psa, nullptr); }
  HRESULT CopyFrom(const SAFEARRAY* psaSrc) {
    SAFEARRAY* copy = nullptr;
    if (HRESULT hr = ::SafeArrayCopy(const_cast<SAFEARRAY*>(psaSrc), &copy); FAILED(hr)) return hr;
    if (HRESULT hr = Attach(copy); FAILED(hr)) {
      ::SafeArrayDestroy(copy);
      return hr;
    }
    return S_OK;
  }
  HRESULT CopyTo(LPSAFEARRAY* ppArray) const { return ::SafeArrayCopy(m_psa, ppArray); }

  ULONG GetCount(UINT uDim = 0) const { return static_cast<ULONG>(GetUpperBound(uDim) - GetLowerBound(uDim) + 1); }
  LONG GetLowerBound(UINT uDim = 0) const {
    LONG bound = 0;
    ::SafeArrayGetLBound(m_psa, uDim + 1, &bound);
    return bound;
  }
  LONG GetUpperBound(UINT uDim = 0) const {
    LONG bound = -1;
    ::SafeArrayGetUBound(m_psa, uDim + 1, &bound);
    return bound;
  }
  UINT GetDimensions() const { return ::SafeArrayGetDim(m_psa); }
  VARTYPE GetType() const { return _vartype; }

  T& GetAt(LONG lIndex) const {
    ATLASSERT(m_psa != nullptr && lIndex >= GetLowerBound() && lIndex <= GetUpperBound());
    return static_cast<T*>(m_psa->pvData)[lIndex - GetLowerBound()];
  }
  T& operator[](LONG lIndex) const { return GetAt(lIndex); }

  // With bCopy the element gets its own copy of t, else it takes over t.
  HRESULT SetAt(LONG lIndex, const T& t, BOOL bCopy = TRUE) {
    if (!m_psa || lIndex < GetLowerBound() || lIndex > GetUpperBound()) return E_INVALIDARG;
    if (bCopy) return ::SafeArrayPutElement(m_psa, &lIndex, ElementArgument(t));
    T& slot = GetAt(lIndex);
    ClearSlot(slot);
    std::memcpy(static_cast<void*>(&slot), static_cast<const void*>(&t), sizeof(T));
    return S_OK;
  }
  HRESULT Add(const T& t, BOOL bCopy = TRUE) {
    LONG lower = m_psa ? GetLowerBound() : 0;
    ULONG count = m_psa ? GetCount() : 0;
    SAFEARRAY* grown = ::SafeArrayCreateVector(_vartype, lower, count + 1);
    if (!grown) return E_OUTOFMEMORY;
    if (m_psa) {
      // The elements move to the new array; the old one is freed empty.
      std::memcpy(grown->pvData, m_psa->pvData, count * sizeof(T));
      std::memset(m_psa->pvData, 0, count * sizeof(T));
      ::SafeArrayDestroy(m_psa);
    }
    m_psa = grown;
    return SetAt(lower + static_cast<LONG>(count), t, bCopy);
  }

  operator LPSAFEARRAY() const noexcept { return m_psa; }

  LPSAFEARRAY m_psa = nullptr;

 private:
  static void* ElementArgument(const T& t) {
    if constexpr (_vartype == VT_BSTR || _vartype == VT_UNKNOWN || _vartype == VT_DISPATCH)
      return const_cast<void*>(static_cast<const void*>(t));
    else
      return const_cast<void*>(static_cast<const void*>(&t));
  }
  static void ClearSlot(T& slot) {
    if constexpr (_vartype == VT_BSTR) {
      ::SysFreeString(slot);
    } else if constexpr (_vartype == VT_VARIANT) {
      ::VariantClear(&slot);
    } else if constexpr (_vartype == VT_UNKNOWN || _vartype == VT_DISPATCH) {
      if (slot) slot->Release();
    }
  }
};

}  // namespace ATL
