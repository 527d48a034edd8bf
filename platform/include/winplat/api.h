#pragma once
// Linkage of the stand-in platform's functions: C names, visible from the shared library.
#ifdef __cplusplus
#define WINPLAT_EXTERN_C extern "C"
#define WINPLAT_BEGIN_C extern "C" {
#define WINPLAT_END_C }
#else
#define WINPLAT_EXTERN_C extern
#define WINPLAT_BEGIN_C
#define WINPLAT_END_C
#endif
#define WINPLAT_API WINPLAT_EXTERN_C __attribute__((visibility("default")))
#define WINBASEAPI WINPLAT_API
#define WINADVAPI WINPLAT_API
#define WINUSERAPI WINPLAT_API
#define WINGDIAPI WINPLAT_API
#define NTSYSAPI WINPLAT_API
#define WINOLEAPI WINPLAT_API HRESULT
#define WINOLEAPI_(type) WINPLAT_API type
#define WINOLEAUTAPI WINPLAT_API HRESULT
#define WINOLEAUTAPI_(type) WINPLAT_API type
#define WINSETUPAPI WINPLAT_API
#define WINCOMMCTRLAPI WINPLAT_API
#define STDAPI WINPLAT_API HRESULT
#define STDAPI_(type) WINPLAT_API type
