#pragma once
// Where mingw-w64's headers differ from the published Windows SDK, the system's code
// follows the SDK; this header, included before every source of the Windows build,
// closes each gap. One entry per difference.
#ifdef __cplusplus
#include <windows.h>
#include <oleauto.h>

// oleauto.h: the SDK declares the source of VariantCopy and VariantChangeType const;
// mingw-w64 declares it non-const.
inline HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  return VariantCopy(pvargDest, const_cast<VARIANTARG*>(pvargSrc));
}
inline HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  return VariantChangeType(pvargDest, const_cast<VARIANTARG*>(pvarSrc), wFlags, vt);
}
#endif
