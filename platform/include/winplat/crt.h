#pragma once
// The Microsoft C runtime's extensions, declared beside the host's C library.
// In the wide formatting functions %s and %c take wide arguments, %S/%hs/%hc narrow
// ones, %ls/%lc wide; %I64d/%I64u/%I64x, %I32d and %l (32 bits) as the Windows CRT has them.
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>

#include <minwindef.h>
#include <winplat/api.h>

#ifndef _TRUNCATE
#define _TRUNCATE ((size_t)-1)
#endif
#ifndef STRUNCATE
#define STRUNCATE 80
#endif
// What the comparisons without regard to case return after an invalid parameter.
#define _NLSCMPERROR 2147483647
#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
#define _countof(a) (sizeof(a) / sizeof((a)[0]))

typedef void(__cdecl* _invalid_parameter_handler)(const wchar_t* expression, const wchar_t* function,
                                                   const wchar_t* file, unsigned int line, uintptr_t reserved);

WINPLAT_BEGIN_C
// Returns the previous handler. While none is installed, an invalid parameter ends
// the process at once, as the release runtime does; a handler that returns lets
// the failing call return its documented error. The handler belongs to the process
// and outlives sim::Reset().
__attribute__((visibility("default"))) _invalid_parameter_handler _set_invalid_parameter_handler(
    _invalid_parameter_handler handler);
__attribute__((visibility("default"))) _invalid_parameter_handler _get_invalid_parameter_handler(void);

// Formatting, Windows rules.
__attribute__((visibility("default"))) int _vsnwprintf(wchar_t* buffer, size_t count, const wchar_t* format,
                                                       va_list args);
__attribute__((visibility("default"))) int _snwprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...);
__attribute__((visibility("default"))) int _vscwprintf(const wchar_t* format, va_list args);
__attribute__((visibility("default"))) int _scwprintf(const wchar_t* format, ...);
__attribute__((visibility("default"))) int vswprintf_s(wchar_t* buffer, size_t sizeInWords, const wchar_t* format,
                                                       va_list args);
__attribute__((visibility("default"))) int swprintf_s(wchar_t* buffer, size_t sizeInWords, const wchar_t* format,
                                                      ...);
__attribute__((visibility("default"))) int _vsnwprintf_s(wchar_t* buffer, size_t sizeInWords, size_t count,
                                                         const wchar_t* format, va_list args);
__attribute__((visibility("default"))) int _snwprintf_s(wchar_t* buffer, size_t sizeInWords, size_t count,
                                                        const wchar_t* format, ...);
__attribute__((visibility("default"))) int _vsnprintf(char* buffer, size_t count, const char* format, va_list args);
__attribute__((visibility("default"))) int _snprintf(char* buffer, size_t count, const char* format, ...);
__attribute__((visibility("default"))) int vsprintf_s(char* buffer, size_t sizeInBytes, const char* format,
                                                      va_list args);
__attribute__((visibility("default"))) int sprintf_s(char* buffer, size_t sizeInBytes, const char* format, ...);
__attribute__((visibility("default"))) int _vscprintf(const char* format, va_list args);
__attribute__((visibility("default"))) int fwprintf_s(FILE* stream, const wchar_t* format, ...);
__attribute__((visibility("default"))) int vfwprintf_s(FILE* stream, const wchar_t* format, va_list args);

// Bounded copies.
__attribute__((visibility("default"))) errno_t wcscpy_s(wchar_t* dest, size_t destSize, const wchar_t* src);
__attribute__((visibility("default"))) errno_t wcscat_s(wchar_t* dest, size_t destSize, const wchar_t* src);
__attribute__((visibility("default"))) errno_t wcsncpy_s(wchar_t* dest, size_t destSize, const wchar_t* src,
                                                         size_t count);
__attribute__((visibility("default"))) errno_t wcsncat_s(wchar_t* dest, size_t destSize, const wchar_t* src,
                                                         size_t count);
__attribute__((visibility("default"))) errno_t strcpy_s(char* dest, size_t destSize, const char* src);
__attribute__((visibility("default"))) errno_t strcat_s(char* dest, size_t destSize, const char* src);
__attribute__((visibility("default"))) errno_t strncpy_s(char* dest, size_t destSize, const char* src, size_t count);
__attribute__((visibility("default"))) errno_t memcpy_s(void* dest, size_t destSize, const void* src, size_t count);
__attribute__((visibility("default"))) errno_t wmemcpy_s(wchar_t* dest, size_t destSize, const wchar_t* src,
                                                         size_t count);
__attribute__((visibility("default"))) size_t wcsnlen_s(const wchar_t* str, size_t maxCount);

// Comparison and case, ASCII folding as in the "C" locale.
__attribute__((visibility("default"))) int _wcsicmp(const wchar_t* a, const wchar_t* b);
__attribute__((visibility("default"))) int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count);
__attribute__((visibility("default"))) int _stricmp(const char* a, const char* b);
__attribute__((visibility("default"))) int _strnicmp(const char* a, const char* b, size_t count);
__attribute__((visibility("default"))) errno_t _wcslwr_s(wchar_t* str, size_t sizeInWords);
__attribute__((visibility("default"))) errno_t _wcsupr_s(wchar_t* str, size_t sizeInWords);
__attribute__((visibility("default"))) wchar_t* _wcslwr(wchar_t* str);
__attribute__((visibility("default"))) wchar_t* _wcsupr(wchar_t* str);
__attribute__((visibility("default"))) wchar_t* _wcsdup(const wchar_t* str);

// Conversions; 32-bit results, clamped as the Windows runtime clamps them.
__attribute__((visibility("default"))) int _wtoi(const wchar_t* str);
__attribute__((visibility("default"))) long _wtol(const wchar_t* str);
__attribute__((visibility("default"))) long long _wtoi64(const wchar_t* str);
__attribute__((visibility("default"))) double _wtof(const wchar_t* str);
__attribute__((visibility("default"))) errno_t _itow_s(int value, wchar_t* buffer, size_t sizeInWords, int radix);
__attribute__((visibility("default"))) errno_t _ultow_s(unsigned long value, wchar_t* buffer, size_t sizeInWords,
                                                        int radix);
__attribute__((visibility("default"))) errno_t _i64tow_s(long long value, wchar_t* buffer, size_t sizeInWords,
                                                         int radix);
__attribute__((visibility("default"))) errno_t _ui64tow_s(unsigned long long value, wchar_t* buffer,
                                                          size_t sizeInWords, int radix);
__attribute__((visibility("default"))) wchar_t* _itow(int value, wchar_t* buffer, int radix);
__attribute__((visibility("default"))) errno_t _itoa_s(int value, char* buffer, size_t sizeInBytes, int radix);

// Files of the sandbox, with the Windows share modes.
__attribute__((visibility("default"))) FILE* _wfsopen(const wchar_t* filename, const wchar_t* mode, int shflag);
__attribute__((visibility("default"))) FILE* _wfopen(const wchar_t* filename, const wchar_t* mode);
__attribute__((visibility("default"))) errno_t _wfopen_s(FILE** stream, const wchar_t* filename, const wchar_t* mode);
WINPLAT_END_C

#ifdef __cplusplus
// The runtime's template overloads for arrays of known size.
template <size_t N>
inline errno_t wcscpy_s(wchar_t (&dest)[N], const wchar_t* src) {
  return wcscpy_s(dest, N, src);
}
template <size_t N>
inline errno_t wcscat_s(wchar_t (&dest)[N], const wchar_t* src) {
  return wcscat_s(dest, N, src);
}
template <size_t N>
inline errno_t wcsncpy_s(wchar_t (&dest)[N], const wchar_t* src, size_t count) {
  return wcsncpy_s(dest, N, src, count);
}
template <size_t N>
inline int swprintf_s(wchar_t (&buffer)[N], const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  int result = vswprintf_s(buffer, N, format, args);
  va_end(args);
  return result;
}
template <size_t N>
inline int _snwprintf_s(wchar_t (&buffer)[N], size_t count, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  int result = _vsnwprintf_s(buffer, N, count, format, args);
  va_end(args);
  return result;
}
template <size_t N>
inline errno_t _itow_s(int value, wchar_t (&buffer)[N], int radix) {
  return _itow_s(value, buffer, N, radix);
}
template <size_t N>
inline errno_t strcpy_s(char (&dest)[N], const char* src) {
  return strcpy_s(dest, N, src);
}
#endif
