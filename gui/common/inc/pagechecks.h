#pragma once
// Yes-or-no questions that the pages and the co-installer ask about one adapter through
// the provider. Each opens nothing of its own and keeps no state; a failure is logged
// and gives the negative answer.
#include <string>

class CAccesor;

// The driver of the adapter (its provider object path) is an NDIS 6 driver or later, on
// Windows NT 6.0 or later; an older Windows is not asked about.
bool IsNDIS6_DriverLoaded(const std::wstring& wsAdapterID, CAccesor* pAccesor);
// The adapter is a 10/100 part: a 10/100 capability (flag 14 or 15) and neither the
// gigabit nor the 10-gigabit one (flag 16 or 17).
bool IsKesta100Adapter(CAccesor* pAccesor, std::wstring wsAdapterID);
