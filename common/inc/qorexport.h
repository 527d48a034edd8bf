#pragma once
// Only what these macros mark leaves the module, so the module's export list stays what
// the sibling libraries link to: the platform exports what is declared for export, the
// stand-in builds with hidden visibility.
#ifdef _WIN32
#define QOR_EXPORT __declspec(dllexport)
#else
#define QOR_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define QOR_EXPORT_C extern "C" QOR_EXPORT
#else
#define QOR_EXPORT_C extern QOR_EXPORT
#endif
