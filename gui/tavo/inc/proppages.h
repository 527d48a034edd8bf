#pragma once
// Building the property pages of a device for its sheet.
#include <windows.h>

#include <setupapi.h>

#include <string>

class CAccesor;

// Adds the device's tabs to the request's add-property-page data; 0.
int TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);

namespace Qor2TAVO {
// The provider's object path of the adapter with that NetCfgInstanceId.
void GetAdapterID(const wchar_t* pszNetCfgInstanceId, std::wstring& wsPath, CAccesor* pAccesor);
}  // namespace Qor2TAVO
