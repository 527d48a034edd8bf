#pragma once
// Building the property pages of a device for its sheet.
#include <windows.h>

#include <setupapi.h>

// Adds the device's tabs to the request's add-property-page data; 0.
int TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
