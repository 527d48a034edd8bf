#pragma once
// The provider's warnings a user is told about while a sheet is being built: the
// global warnings of the service stack, once per process, and the hardware alarms of
// the adapter whose sheet opens, at every opening. Plain message boxes, owned by no
// window.
#include <windows.h>

#include <string>
#include <vector>

#include "warningpartition.h"

class CAccesor;

// Shows every global warning but those of message action 4 or 5, unless they were
// shown in this process already; the answer to warning 0x34000082 sets every adapter's
// performance profile. Until a query answers with records, the next opening asks again.
// Always TRUE.
BOOL ProcessGlobalWarnings(CAccesor* pAccesor);
// The query succeeded and gave at least one record.
bool DoGlobalWarningsExist(CAccesor* pAccesor, UINT uMask, std::vector<WarningMessage>* pvWarnings);
// Shows the adapter's most important hardware alarm, captioned with its display name.
// Always TRUE.
BOOL ProcessAdapterWarnings(const std::wstring& wsAdapterPath, const wchar_t* pszNetCfgInstanceId,
                            CAccesor* pAccesor);
// The query succeeded and some alarm bit is set; the bits start at 0.
bool DoAdapterWarningsExist(const std::wstring& wsAdapterPath, CAccesor* pAccesor, UINT64* pullBits);
