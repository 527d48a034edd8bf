#pragma once
#include <winnt.h>
#include <winplat/api.h>

WINBASEAPI void WINAPI OutputDebugStringW(LPCWSTR lpOutputString);
WINBASEAPI void WINAPI OutputDebugStringA(LPCSTR lpOutputString);
WINBASEAPI BOOL WINAPI IsDebuggerPresent(void);
#define OutputDebugString OutputDebugStringW
