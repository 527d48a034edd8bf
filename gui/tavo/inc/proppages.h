#pragma once
// Building the property pages of a device for its sheet.
#include <windows.h>

#include <setupapi.h>

#include <string>

class CAccesor;
class CCommonAdapDeviceInfo;

// Adds the device's tabs to the request's add-property-page data; 0.
int TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);

namespace Qor2TAVO {
// The adapter's provider object path for its NetCfgInstanceId.
void GetAdapterID(const wchar_t* pszNetCfgInstanceID, std::wstring& wsAdapterID, CAccesor* pAccesor);
// Fills the identity's basic information from the provider; false on failure.
bool GetAdapterBasicInfo(CCommonAdapDeviceInfo* pAdapter, CAccesor* pAccesor);
}  // namespace Qor2TAVO
