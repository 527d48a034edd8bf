#pragma once
#include <winnt.h>
#include <winplat/api.h>

#define INFINITE 0xFFFFFFFF

WINBASEAPI void WINAPI Sleep(DWORD dwMilliseconds);
