#pragma once
// The few native (ntdll) functions the system calls, found at run time in "ntdll".
#include <winnt.h>
#include <winplat/api.h>

#ifndef NTAPI
#define NTAPI
#endif
#ifndef NT_SUCCESS
#define NT_SUCCESS(Status) (((NTSTATUS)(Status)) >= 0)
#endif
#ifndef STATUS_INVALID_PARAMETER
#define STATUS_INVALID_PARAMETER ((NTSTATUS)0xC000000DL)
#endif

// Reports the true version whatever the caller's manifest says; the size field
// chooses between the plain and the extended record.
NTSYSAPI NTSTATUS NTAPI RtlGetVersion(PRTL_OSVERSIONINFOW lpVersionInformation);
