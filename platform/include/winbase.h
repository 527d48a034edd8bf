#pragma once
// The kernel's API sets, gathered as the platform's winbase.h gathers them.
#include <stdarg.h>
#include <winnt.h>
#include <minwinbase.h>
#include <winerror.h>
#include <handleapi.h>
#include <errhandlingapi.h>
#include <profileapi.h>
#include <debugapi.h>
#include <processenv.h>
#include <processthreadsapi.h>
#include <sysinfoapi.h>
#include <timezoneapi.h>
#include <synchapi.h>
#if __has_include(<fileapi.h>)
#include <fileapi.h>
#endif
#if __has_include(<libloaderapi.h>)
#include <libloaderapi.h>
#endif
#if __has_include(<heapapi.h>)
#include <heapapi.h>
#endif
#if __has_include(<securitybaseapi.h>)
#include <securitybaseapi.h>
#endif
#if __has_include(<stringapiset.h>)
#include <stringapiset.h>
#endif
#if __has_include(<winplat/winbase_extra.h>)
#include <winplat/winbase_extra.h>
#endif

#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
#define WAIT_OBJECT_0 ((STATUS_WAIT_0) + 0)
#define WAIT_ABANDONED ((STATUS_ABANDONED_WAIT_0) + 0)
#define WAIT_ABANDONED_0 ((STATUS_ABANDONED_WAIT_0) + 0)
#define WAIT_TIMEOUT 258L
#define WAIT_IO_COMPLETION 0x000000C0L

// Message texts (the message tables of modules and of the system).
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF
// With FORMAT_MESSAGE_ALLOCATE_BUFFER the text is in a LocalAlloc block for LocalFree.
WINBASEAPI DWORD WINAPI FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                                       LPWSTR lpBuffer, DWORD nSize, va_list* Arguments);
#define FormatMessage FormatMessageW
