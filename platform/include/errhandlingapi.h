#pragma once
#include <winnt.h>
#include <winplat/api.h>

WINBASEAPI DWORD WINAPI GetLastError(void);
WINBASEAPI void WINAPI SetLastError(DWORD dwErrCode);
