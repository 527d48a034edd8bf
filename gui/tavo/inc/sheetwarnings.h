#pragma once
// The provider's warnings shown while a device's sheet opens.
#include <windows.h>

#include <string>

class CAccesor;

// The service stack's global warnings, once per process; TRUE.
BOOL ProcessGlobalWarnings(CAccesor* pAccesor);
// The adapter's hardware alarms, at every opening; TRUE.
BOOL ProcessAdapterWarnings(const std::wstring& wsAdapterPath, const wchar_t* pszNetCfgInstanceId,
                            CAccesor* pAccesor);
