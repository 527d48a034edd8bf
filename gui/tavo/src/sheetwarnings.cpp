#include "sheetwarnings.h"

// Nothing is shown; answers so until the sheet warnings are built.
BOOL ProcessGlobalWarnings(CAccesor*) { return TRUE; }

BOOL ProcessAdapterWarnings(const std::wstring&, const wchar_t*, CAccesor*) { return TRUE; }
