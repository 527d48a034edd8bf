#pragma once
// The kernel's API sets, gathered as the platform's winbase.h gathers them.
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
