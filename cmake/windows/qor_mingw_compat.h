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

#include <stdlib.h>

// stdlib.h: mingw-w64's libmsvcrt.a answers _set_invalid_parameter_handler and
// _get_invalid_parameter_handler itself, with a handler the runtime never calls; the
// SDK's are the runtime's own, which msvcrt.dll exports. They are called there.
namespace qor_mingw_compat {
template <class Function>
Function RuntimeExport(const char* pszName) {
  HMODULE hRuntime = GetModuleHandleW(L"msvcrt.dll");
  return hRuntime ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(hRuntime, pszName))) : nullptr;
}
inline _invalid_parameter_handler SetInvalidParameterHandler(_invalid_parameter_handler pfnHandler) {
  using Set = _invalid_parameter_handler(__cdecl*)(_invalid_parameter_handler);
  static const Set pfnSet = RuntimeExport<Set>("_set_invalid_parameter_handler");
  return pfnSet ? pfnSet(pfnHandler) : nullptr;
}
inline _invalid_parameter_handler GetInvalidParameterHandler() {
  using Get = _invalid_parameter_handler(__cdecl*)();
  static const Get pfnGet = RuntimeExport<Get>("_get_invalid_parameter_handler");
  return pfnGet ? pfnGet() : nullptr;
}
}  // namespace qor_mingw_compat
#define _set_invalid_parameter_handler qor_mingw_compat::SetInvalidParameterHandler
#define _get_invalid_parameter_handler qor_mingw_compat::GetInvalidParameterHandler
#endif
