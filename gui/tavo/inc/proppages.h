#pragma once
// Building the property pages of a device for its sheet.
#include <windows.h>

#include <setupapi.h>

class CAccesor;
class CCommonAdapDeviceInfo;

// Adds the device's tabs to the request's add-property-page data; 0.
int TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);

namespace Qor2TAVO {

// The adapter's basic information (its names) into the identity's record.
bool GetAdapterBasicInfo(CCommonAdapDeviceInfo* pAdapter, CAccesor* pAccesor);

}  // namespace Qor2TAVO
