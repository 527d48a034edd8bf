#pragma once
// The native status codes the system compares with.
#include <winnt.h>

#define STATUS_SUCCESS ((NTSTATUS)0x00000000L)
