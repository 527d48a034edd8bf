#pragma once
// The library is built with hidden visibility: only what these macros mark leaves
// the module, so the module's export list stays what the sibling libraries link to.
#define QOR_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
#define QOR_EXPORT_C extern "C" QOR_EXPORT
#else
#define QOR_EXPORT_C extern QOR_EXPORT
#endif
